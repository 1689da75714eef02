#pragma once
// A fixture for tests of a run's results: a fresh temporary controller folder, scripted dialogs, a
// virtual clock, a tag table of one MV and one CV, and empty result tables.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "torve/common/SimulationResults.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::common {

class ResultFolderTest : public ::testing::Test {
 protected:
  ResultFolderTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "results-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    tags.NumMV = 1;
    tags.NumCV = 1;
  }
  ~ResultFolderTest() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  ui::ScriptedDialogs dialogs;
  ui::VirtualClock clock;
  TagTable tags;
  std::unique_ptr<SimulationResults> results = std::make_unique<SimulationResults>();
};

}  // namespace torve::common
