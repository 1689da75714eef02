#pragma once
// A workbench in a fresh offline folder with its own online folder, on the headless harness of
// the windows layer: a virtual clock, scripted dialogs and recording services.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/forms/testing/Harness.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench::testing {

// The folder the tests' screen pictures are written to.
std::filesystem::path ScreenshotFolder();

// The shipped file `name` as the program ships it.
std::filesystem::path ShippedFile(const std::string& name);

class WorkbenchTest : public ::testing::Test {
 protected:
  WorkbenchTest();
  ~WorkbenchTest() override;

  // Puts every shipped file into the offline folder, with stand-ins for the online program and the
  // computation library: a fresh installation.
  void PutShippedFiles();
  // Writes the controller database: `code`, the active controller, then the listed ones.
  void PutDatabase(int code, const std::string& active, const std::vector<std::string>& listed);
  std::vector<std::string> DatabaseLines() const;

  // Runs `action` once, on the first tick of a 100 ms probe on which `ready` holds; the probe runs
  // inside every wait of the program, as a user's action would.
  void WhenReady(std::function<bool()> ready, std::function<void()> action);
  // The names of the forms visible at each tick of the probe, each name once, in order of first
  // sight.
  const std::vector<std::string>& SeenForms() const { return seen_; }

  StartOutcome RunMain(const std::vector<std::string>& arguments = {});
  // Makes ready for another start in the same folders: a new workbench, no pending actions, no
  // forms seen, no end of the program recorded.
  void NewRun();

  fs::testing::TempFolder folder;
  std::filesystem::path offline;
  std::filesystem::path online;
  forms::testing::TestEnvironment env;
  std::unique_ptr<Workbench> workbench;

 private:
  std::vector<std::string> seen_;
  ui::Clock::TimerId probe_ = 0;
  std::vector<std::shared_ptr<ui::Clock::TimerId>> actions_;
  std::string savedOnlineDir_;
  bool hadOnlineDir_ = false;
};

}  // namespace torve::workbench::testing
