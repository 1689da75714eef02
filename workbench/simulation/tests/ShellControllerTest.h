#pragma once
// The shipped controller SHELL (2 MVs, 2 CVs, 1 DV) as the active controller of a workbench, with
// the tuning screen opened on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/textio/Lines.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {

class ShellControllerTest : public ::testing::Test {
 protected:
  ShellControllerTest() {
    offline = folder.path() / "torve";
    std::filesystem::create_directories(offline / "SHELL");
    for (int n = 1; n <= 4; ++n) {
      std::filesystem::copy_file(
          std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + std::to_string(n) + "V"),
          offline / "SHELL" / ("SHELL.tv" + std::to_string(n)));
    }
    // The main menu that a closing screen shows again reads the controller database.
    folder.Put("torve/torvedbs.tvx", "0\r\n'SHELL   '\r\n'SHELL   '\r\n");
    workbench = std::make_unique<workbench::Workbench>();
    workbench->state.OfflineDir = offline;
    workbench->state.Database.ControllerNames[0] = "SHELL   ";
  }

  // Rewrites SHELL.tv1 with its tag lines (FIC100 and FIC200 MVs, AI300 and TI400 CVs, FI500 the
  // DV, lines 5-9) and their unit lines (12-16) in `order`: the shipped order's indices, 0-based.
  // The tags of each role keep their order, as the disturbance lines name the CVs in it.
  void PutTagLinesInOrder(const std::vector<std::size_t>& order) {
    constexpr std::size_t kFirstTagLine = 5, kFirstUnitLine = 12;
    const std::vector<std::string> shipped = textio::SplitLines(Bytes("SHELL.tv1"));
    std::vector<std::string> lines = shipped;
    for (std::size_t k = 0; k < order.size(); ++k) {
      lines.at(kFirstTagLine - 1 + k) = shipped.at(kFirstTagLine - 1 + order[k]);
      lines.at(kFirstUnitLine - 1 + k) = shipped.at(kFirstUnitLine - 1 + order[k]);
    }
    folder.Put("torve/SHELL/SHELL.tv1", textio::JoinLines(lines));
  }
  TuningScreen& Open() {
    screen = std::make_unique<TuningScreen>(*workbench);
    screen->Show();
    return *screen;
  }
  std::string Bytes(const std::string& name) const {
    return folder.Get(std::filesystem::path("torve") / "SHELL" / name);
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(offline / "SHELL" / name);
  }
  workbench::ControllerData& Controller() { return workbench->controller; }
  // Clicks the cell, types `text` into its editor and commits it with Enter.
  void TypeInto(forms::Grid& grid, int row, int col, const std::string& text) {
    forms::testing::ClickCell(grid, row, col);
    forms::testing::Type(grid, text);
    forms::testing::Key(*screen, forms::key::Return);
  }
  // Saves a picture of `form` among the screenshots.
  static void SaveScreenshot(forms::Form& form, const std::string& name) {
    const auto png = std::filesystem::path(TORVE_SCREENSHOT_DIR) / name;
    std::filesystem::create_directories(png.parent_path());
    EXPECT_TRUE(forms::testing::SavePng(form, png));
  }

  forms::testing::TestEnvironment env;
  fs::testing::TempFolder folder;
  std::filesystem::path offline;
  std::unique_ptr<workbench::Workbench> workbench;
  std::unique_ptr<TuningScreen> screen;
};

}  // namespace torve::simulation
