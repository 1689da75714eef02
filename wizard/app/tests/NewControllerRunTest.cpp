// A controller the wizard makes, its name typed in lower, upper or mixed case, is a controller the
// workbench can work: the workbench takes it from the controller database, as choosing it in its
// controllers list does, and Start on the tuning screen runs it through the computation library.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DmcFixture.h"
#include "TestFiles.h"
#include "torve/common/ControllerDatabase.h"
#include "torve/common/ModelFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/simulation/SimulationSummary.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/wizard/Wizard.h"
#include "torve/workbench/Workbench.h"

namespace torve::wizard {
namespace {

namespace stdfs = std::filesystem;
using namespace forms::testing;

enum class Way { Clone, Dmc };

struct NameCase {
  Way way;
  const char* typed;
  const char* test;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.test;
}

class NewControllerRun : public ::testing::TestWithParam<NameCase> {
 protected:
  NewControllerRun() {
    offline = folder.path() / "torve";
    folder.Put("torve/torvedbs.tvx", "2\r\n'SHELL   '\r\n'SHELL   '\r\n");
    state.OfflineDir = offline;
  }

  // Clones the shipped controller SHELL, kept as a template, under the typed name.
  void Clone(const std::string& typed) {
    stdfs::create_directories(offline / "template" / "SHELL");
    for (int n = 1; n <= 4; ++n) {
      stdfs::copy_file(stdfs::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + std::to_string(n) + "V"),
                       offline / "template" / "SHELL" / ("SHELL.tv" + std::to_string(n)));
    }
    folder.Put("torve/template/SHELL/SHELL.tvf",
               "\"VERSION 5.6.5 \"\r\n\"SHELL   \"\r\n\"2026/01/02\"\r\n\"03:04:05\"\r\n");
    TemplateScreen screen{state};
    screen.Show();
    ASSERT_EQ(screen.templateList.ListCount(), 1);
    Select(screen.templateList, 0);
    Type(screen.controllerNameBox, typed);
    ChooseMenu(screen.mnuSave);
    EXPECT_FALSE(screen.UnsavedChanges());
  }

  // Converts a DMC model file (three independents, two dependents) under the typed name.
  void Convert(const std::string& typed) {
    folder.Put("torve/column.mdl", testing::DmcFileText(testing::ThreeByTwo()));
    ModelFileConversion screen{state};
    screen.Show();
    ASSERT_EQ(screen.modelFileList.ListCount(), 1);
    ChooseFile(screen.modelFileList, 0, true);
    Type(screen.txtCntlName, typed);
    Click(screen.cmdConfig);
    Click(screen.CmdModel);
  }

  // The workbench with the new controller, the last of its list, made the active one.
  void ChooseInWorkbench() {
    workbench.state.OfflineDir = offline;
    common::ReadControllerDatabase(offline, env.dialogs, workbench.state.Database);
    auto& names = workbench.state.Database.ControllerNames;
    ASSERT_EQ(names.size(), 3u);
    names[0] = names.back();
  }

  // What the engineer does in the model editor for a converted controller: every pair takes its
  // step response from the converted model file <NAME>.tw0.
  void UseConvertedResponses() {
    const common::ControllerFiles files{workbench.state.ActiveControllerFolder(),
                                        workbench.state.ActiveController(), env.dialogs, env.clock};
    auto& c = workbench.controller;
    common::FileStamp stamp;
    ASSERT_EQ(common::ReadTagFile(files, c.tags, stamp), common::ReadResult::Read);
    c.model.CurrentModelFile = '0';
    for (int cv = 1; cv <= c.tags.NumCV; ++cv) {
      for (int input = 1; input <= c.tags.NumMV + c.tags.NumDV; ++input) {
        c.model.ModelSource[cv][input] = '0';
      }
    }
    common::WriteModelFile(files, c.tags, c.model, {}, stamp);
  }

  // Clicks the enumerated cell until it reads `word`.
  static void ClickTo(forms::Grid& grid, int row, int col, const std::string& word) {
    for (int click = 0; click < 3 && grid.TextMatrix(row, col).rfind(word, 0) != 0; ++click) {
      ClickCell(grid, row, col);
    }
    EXPECT_EQ(grid.TextMatrix(row, col).substr(0, word.size()), word) << row << "," << col;
  }

  // What the engineer sets in a converted controller's empty tuning: each MV's high limit,
  // initial setpoint and move size, every MV good, on and in computer mode, every CV good and on.
  void Tune(simulation::TuningScreen& tuning) {
    const auto& tags = workbench.controller.tags;
    for (int mv = 1; mv <= tags.NumMV; ++mv) {
      for (const auto& [col, text] : {std::pair{1, "100"}, std::pair{3, "50"}, std::pair{6, "5"}}) {
        ClickCell(tuning.mvGrid, mv + 1, col);
        Type(tuning.mvGrid, text);
        Key(tuning, forms::key::Return);
      }
      ClickTo(tuning.mvGrid, mv + 1, 9, "COMP");
      ClickTo(tuning.mvGrid, mv + 1, 11, "ON");
      ClickTo(tuning.mvGrid, mv + 1, 12, "GOOD");
    }
    for (int cv = 1; cv <= tags.NumCV; ++cv) {
      ClickTo(tuning.cvGrid, cv + 1, 9, "ON");
      ClickTo(tuning.cvGrid, cv + 1, 16, "GOOD");
    }
  }

  TestEnvironment env{ui::WallTime{} + std::chrono::seconds(1778144703)};
  fs::testing::TempFolder folder;
  stdfs::path offline;
  WizardState state;
  workbench::Workbench workbench;
};

TEST_P(NewControllerRun, TheWorkbenchFindsAndRunsIt) {
  const NameCase& c = GetParam();
  if (c.way == Way::Clone) {
    Clone(c.typed);
  } else {
    Convert(c.typed);
  }
  ChooseInWorkbench();
  const std::string name = common::TrimRight(workbench.state.ActiveController());
  EXPECT_EQ(name, common::ToUpper(c.typed));
  if (c.way == Way::Dmc) UseConvertedResponses();

  simulation::TuningScreen tuning(workbench);
  tuning.Show();
  ASSERT_TRUE(tuning.HasData());
  if (c.way == Way::Dmc) Tune(tuning);
  bool summaryShown = false;
  env.modals.Expect("SimulationSummary", [&](forms::Form& form) {
    summaryShown = true;
    Click(dynamic_cast<simulation::SimulationSummary&>(form).cmdEXIT);
  });
  Click(tuning.cmdSimulRun[0]);
  EXPECT_TRUE(summaryShown);
  EXPECT_EQ(workbench.controller.SolverStatus, 0);
  EXPECT_EQ(tuning.SolverErrorLine, "");
  // Every file of the controller lies in its folder, spelled as the workbench spells the name.
  ASSERT_TRUE(stdfs::is_directory(offline / name));
  for (const auto& entry : stdfs::directory_iterator(offline / name)) {
    const std::string file = entry.path().filename().string();
    if (file.find('.') == std::string::npos) continue;
    EXPECT_EQ(file.substr(0, file.find('.')), name) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, NewControllerRun,
                         ::testing::Values(NameCase{Way::Clone, "coltest", "CloneLower"},
                                           NameCase{Way::Clone, "COLTEST", "CloneUpper"},
                                           NameCase{Way::Clone, "ColTest", "CloneMixed"},
                                           NameCase{Way::Dmc, "coltest", "DmcLower"},
                                           NameCase{Way::Dmc, "COLTEST", "DmcUpper"},
                                           NameCase{Way::Dmc, "ColTest", "DmcMixed"}),
                         [](const auto& info) { return std::string(info.param.test); });

}  // namespace
}  // namespace torve::wizard
