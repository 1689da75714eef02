#pragma once
// A small controller for the file tests, a fixed clock, scripted dialogs and a fresh folder.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "torve/common/ControllerFiles.h"
#include "torve/common/ModelData.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"
#include "torve/common/Text.h"
#include "torve/common/TuningData.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::common::testing {

// 2026-05-07 09:05:03 UTC (the tests run with TZ=UTC).
ui::WallTime FixedTime();

// The folder of hand-made fixtures (TORVE_TEST_DATA).
std::filesystem::path TestData();

// The whole content of a file, byte for byte.
std::string Bytes(const std::filesystem::path& path);

// The text joined with CR LF after every line.
std::string CrLfLines(std::initializer_list<std::string> lines);

// Controller TEST: MVs FIC101, TIC102; CVs AI201, LI202 (ramp), PI203; DV TI301; TIC102 acts on
// AI201 as a disturbance; units given for some tags and empty for others. Sorted.
TagTable FixtureTags();
ModelData FixtureModel();
TuningData FixtureTuning();
ProcessData FixtureProcessData();

// A tag with the given name and flags ("SDRAYQE" letters: SP, DV, Ramp, Analyzer, safetY, Quality,
// Econ).
Tag MakeTag(const std::string& name, const std::string& flags);

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() : clock(FixedTime()) {}
  ControllerFiles Files(const std::string& name = "TEST    ") {
    return ControllerFiles{folder.path(), name, dialogs, clock};
  }
  // Writes `bytes` as the controller's file with this extension.
  void Put(const std::string& extension, const std::string& bytes) {
    folder.Put("TEST" + extension, bytes);
  }
  std::string Get(const std::string& extension) { return folder.Get("TEST" + extension); }

  fs::testing::TempFolder folder;
  ui::ScriptedDialogs dialogs;
  ui::VirtualClock clock;
};

}  // namespace torve::common::testing
