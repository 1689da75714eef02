#pragma once
// The shipped controller SHELL (MVs FIC100 and FIC200, CVs AI300 and TI400, DV FI500) as the
// active controller of a workbench, its tag and model files read.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestFiles.h"
#include "torve/forms/testing/Harness.h"
#include "torve/workbench/Workbench.h"

namespace torve::models::testing {

class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  ~ShellTest() override;

  workbench::ControllerData& Controller() { return workbench->controller; }
  std::filesystem::path ControllerFolder() const { return offline / "SHELL"; }
  void Put(const std::string& fileName, const std::string& bytes);
  bool Exists(const std::string& fileName) const;
  // Saves a picture of `form` in the test screenshot folder.
  bool SaveScreen(forms::Form& form, const std::string& file);

  forms::testing::TestEnvironment env;
  fs::testing::TempFolder folder;
  std::filesystem::path offline;
  std::unique_ptr<workbench::Workbench> workbench;
};

}  // namespace torve::models::testing
