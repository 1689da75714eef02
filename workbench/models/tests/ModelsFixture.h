#pragma once
// A small controller for the model tests: MVs FIC101 and TIC102, DV TI301, CVs AI201 and LI202
// (integrating), in a fresh folder with a virtual clock and scripted dialogs.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/common/ControllerFiles.h"
#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::models::testing {

common::TagTable SmallTags();
// Their places in the sorted table: inputs (MVs, then the DV) and CVs.
constexpr int kFic = 1, kTic = 2, kTi = 3;
constexpr int kAi = 1, kLi = 2;  // LI202 is integrating

// The text joined with CR LF after every line.
std::string CrLfLines(const std::vector<std::string>& lines);

// A step-response file of controller TEST with horizon line `horizonLine` and the models given as
// (CV, input, ordinates), each name padded in apostrophes and the ordinates on one line.
struct FileModel {
  std::string cv;
  std::string input;
  std::string ordinates;
};
std::string StepFile(const std::string& horizonLine, const std::vector<FileModel>& models);

// The ordinates 1..n as "f(1) f(2) ..." for f(t) = step * t.
std::string Ramp(int n, float step);

class ModelsTest : public ::testing::Test {
 protected:
  ModelsTest();
  common::ControllerFiles Files() { return {folder.path(), "TEST    ", dialogs, clock}; }
  void Put(const std::string& fileName, const std::string& bytes) { folder.Put(fileName, bytes); }
  std::string Get(const std::string& fileName) { return folder.Get(fileName); }
  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Snapshot() const;

  fs::testing::TempFolder folder;
  ui::ScriptedDialogs dialogs;
  ui::VirtualClock clock;
  common::TagTable tags = SmallTags();
  common::ModelData model;
};

}  // namespace torve::models::testing
