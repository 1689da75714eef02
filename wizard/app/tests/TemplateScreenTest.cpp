// The template screen: choosing a template, editing new names and descriptions, saving the clone
// and leaving.

#include <gtest/gtest.h>

#include "ScreensFolder.h"
#include "TemplateFixture.h"
#include "torve/common/ControllerDatabase.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/wizard/Wizard.h"

namespace torve::wizard {
namespace {

using namespace forms::testing;
using wizard::testing::TemplateFixture;

using wizard::testing::kScreens;
constexpr forms::Color kYellow = forms::RGB(255, 255, 0);

class TemplateScreenTest : public ::testing::Test {
 protected:
  TestEnvironment env;
  TemplateFixture fixture;
  WizardState state;
  TemplateScreen screen{state};

  TemplateScreenTest() {
    state.OfflineDir = fixture.offline.path();
    fixture.offline.Put("template/AAA/notes.txt", "");
  }
  void ChooseTpl() {
    screen.Show();
    ASSERT_EQ(screen.templateList.ListCount(), 2);
    Select(screen.templateList, 1);
  }
  void EditCell(forms::Grid& grid, int row, int col, const std::string& prompt,
                std::optional<std::string> answer) {
    env.dialogs.ExpectInput(prompt, std::move(answer));
    ClickCell(grid, row, col);
  }
};

TEST_F(TemplateScreenTest, ChoosingATemplateFillsTheGridsByRole) {
  ChooseTpl();
  EXPECT_EQ(screen.templateList.List(0), "AAA");
  EXPECT_EQ(screen.TemplateName(), "TPL");
  EXPECT_TRUE(screen.UnsavedChanges());
  EXPECT_EQ(screen.mvGrid.Rows(), 3);
  EXPECT_EQ(screen.mvGrid.TextMatrix(2, 1), "MV2             ");
  EXPECT_EQ(screen.mvGrid.TextMatrix(2, 3), "MV2             ");
  EXPECT_EQ(screen.cvGrid.TextMatrix(1, 2), "Top temperature           ");
  EXPECT_EQ(screen.dvGrid.TextMatrix(0, 2), "Disturbance - Tag Description");
  EXPECT_TRUE(screen.dvGrid.Visible());
  EXPECT_TRUE(screen.controllerNameBox.Visible());
  EXPECT_FALSE(screen.cloneProgress.Visible());
  EXPECT_TRUE(SavePng(screen, kScreens / "wizard_FrmTemplate.png"));

  Select(screen.templateList, 0);  // a folder without a tag file gets an empty one
  EXPECT_TRUE(std::filesystem::exists(fixture.offline / "template/AAA/AAA.tv1"));
  EXPECT_EQ(screen.mvGrid.TextMatrix(1, 1), "");
  EXPECT_EQ(screen.cvGrid.TextMatrix(1, 1), "");
  EXPECT_EQ(screen.mvGrid.TextMatrix(0, 3), "New Tag Name");
  ClickCell(screen.mvGrid, 1, 3);  // the blank row takes no input
  EXPECT_FALSE(screen.dvGrid.Visible());
}

TEST_F(TemplateScreenTest, CellInputFollowsTheNameAndDescriptionRules) {
  ChooseTpl();
  forms::Grid& mvs = screen.mvGrid;
  EditCell(mvs, 1, 3, "Enter New Tag Name", "FEED_FLOW_CONTROLLER");
  EXPECT_EQ(mvs.TextMatrix(1, 3), "FEED_FLOW_CONTRO");
  EditCell(mvs, 1, 3, "Enter New Tag Name", std::nullopt);
  EXPECT_EQ(mvs.TextMatrix(1, 3), "FEED_FLOW_CONTRO");
  env.dialogs.ExpectInput("Enter New Tag Name", "FE ED");
  env.dialogs.ExpectMessageText(
      "Valid TagName Characters are A-Z, 0-9, _, -, and : Only - Please Retry");
  ClickCell(mvs, 1, 3);
  EXPECT_EQ(mvs.TextMatrix(1, 3), "FEED_FLOW_CONTRO");
  env.dialogs.ExpectInput("Enter Revised Tag Description", "Operator's valve");
  env.dialogs.ExpectMessageText("Tag Description Cannot Have a \" or '  - Please Retry");
  ClickCell(mvs, 1, 2);
  EXPECT_EQ(mvs.TextMatrix(1, 2), "Feed valve                ");
  EditCell(mvs, 1, 2, "Enter Revised Tag Description", "A description of thirty chars");
  EXPECT_EQ(mvs.TextMatrix(1, 2), "A description of thirty ch");
  ClickCell(mvs, 1, 1);  // the old name is not editable: no input box
}

TEST_F(TemplateScreenTest, SaveWritesTheCloneAndRegistersIt) {
  ChooseTpl();
  EditCell(screen.mvGrid, 1, 3, "Enter New Tag Name", "FEED");
  Type(screen.controllerNameBox, "new1xxxxxx");
  ChooseMenu(screen.mnuSave);
  // The name is taken in upper case, as the controller database and every program spell it.
  EXPECT_EQ(screen.controllerNameBox.Text(), "NEW1XXXX");
  EXPECT_EQ(screen.cloneProgress.Value(), 8);
  EXPECT_EQ(screen.cloneStepLabel.Caption(), "New Controller NEW1XXXX Files Completed");
  EXPECT_FALSE(screen.UnsavedChanges());
  EXPECT_TRUE(screen.Enabled());
  EXPECT_NE(fixture.offline.Get("NEW1XXXX/NEW1XXXX.tv1").find("'FEED            '"),
            std::string::npos);
  common::ControllerDatabase db;
  common::ReadControllerDatabase(fixture.offline.path(), env.dialogs, db);
  EXPECT_EQ(db.RestartState, 2);
  EXPECT_EQ(db.ControllerNames.back(), "NEW1XXXX");
  ChooseMenu(screen.mnuExit);
  EXPECT_FALSE(screen.Visible());
}

TEST_F(TemplateScreenTest, SaveRefusesBlankCellsRepeatedNamesAndABlankControllerName) {
  ChooseTpl();
  env.dialogs.ExpectMessageText("Controller Name Cannot Be Blank");
  env.dialogs.ExpectMessageText("Controller Name Cannot Be Blank - Please Reenter");
  ChooseMenu(screen.mnuSave);

  Type(screen.controllerNameBox, "N1");
  EditCell(screen.cvGrid, 1, 3, "Enter New Tag Name", "mv1");
  env.dialogs.ExpectMessageText("Duplicate Tag Name - Please Retry");
  ChooseMenu(screen.mnuSave);

  screen.dvGrid.SetTextMatrix(1, 2, " ");
  env.dialogs.ExpectMessageText("Date Cell is Empty - Please Reenter");
  ChooseMenu(screen.mnuSave);
  EXPECT_EQ(screen.dvGrid.BackColorAt(1, 2), kYellow);
  EXPECT_FALSE(std::filesystem::exists(fixture.offline / "N1"));
  EXPECT_TRUE(screen.UnsavedChanges());
}

TEST_F(TemplateScreenTest, ExitAsksOnlyWithUnsavedChanges) {
  ChooseTpl();
  env.dialogs.ExpectMessage(
      {"TORVEWIZ", "Changes Will Not Be Saved - Exit?", ui::Icon::None, ui::Buttons::OKCancel},
      ui::Answer::Cancel);
  ChooseMenu(screen.mnuExit);
  EXPECT_TRUE(screen.Visible());
  env.dialogs.ExpectMessageText("Changes Will Not Be Saved - Exit?", ui::Answer::OK);
  ChooseMenu(screen.mnuExit);
  EXPECT_FALSE(screen.Visible());
}

TEST_F(TemplateScreenTest, EveryOpeningFitsTheDesignToTheScreen) {
  screen.Show();
  const double width = screen.Width();
  const double gridWidth = screen.cvGrid.Width();
  const double gridTop = screen.cvGrid.Top();
  ASSERT_TRUE(screen.Unload());
  screen.Show();
  EXPECT_EQ(screen.Width(), width);
  EXPECT_EQ(screen.cvGrid.Width(), gridWidth);
  EXPECT_EQ(screen.cvGrid.Top(), gridTop);
}

TEST_F(TemplateScreenTest, WithoutTemplatesTheLabelBlinks) {
  std::filesystem::remove_all(fixture.offline / "template");
  screen.Show();
  EXPECT_EQ(screen.templatesLabel.Caption(),
            "No TORVE Configuration Templates Found - Please Exit");
  EXPECT_TRUE(screen.templatesLabel.Visible());
  env.Advance(std::chrono::milliseconds(750));
  EXPECT_FALSE(screen.templatesLabel.Visible());
  env.Advance(std::chrono::milliseconds(750));
  EXPECT_TRUE(screen.templatesLabel.Visible());
  // Where the templates are looked for stands in the empty list's place.
  EXPECT_FALSE(screen.templateList.Visible());
  EXPECT_TRUE(screen.templateFolderLabel.Visible());
  EXPECT_EQ(screen.templateFolderLabel.Caption(),
            "Templates are looked for in the folder " + (fixture.offline / "template").string());

  // Opened again once a template is there, the screen lists it under its plain title.
  ASSERT_TRUE(screen.Unload());
  fixture.offline.Put("template/NEW/NEW.tv1", "");
  screen.Show();
  EXPECT_EQ(screen.templatesLabel.Caption(), "TORVE Configuration Templates");
  EXPECT_EQ(screen.templatesLabel.BackColor(), screen.BackColor());
  EXPECT_TRUE(screen.templateList.Visible());
  EXPECT_FALSE(screen.templateFolderLabel.Visible());
  env.Advance(std::chrono::milliseconds(1500));
  EXPECT_TRUE(screen.templatesLabel.Visible());
}

// The key that opens a cell's box is the first of what the user enters: a letter or a digit is
// the box's text, Return (or a space) shows the cell's own text. Cancel keeps the cell as it was.
struct FirstKeyCase {
  const char* name;
  int role;  // 0 the MV grid, 1 the CV grid, 2 the DV grid
  int col;
  int key;
  std::string shown;
  std::optional<std::string> answer;
  std::string cell;
};
void PrintTo(const FirstKeyCase& c, std::ostream* os) { *os << c.name; }

class FirstKeyOnACell : public TemplateScreenTest,
                        public ::testing::WithParamInterface<FirstKeyCase> {};

TEST_P(FirstKeyOnACell, TheBoxHoldsWhatWasTyped) {
  const FirstKeyCase& c = GetParam();
  ChooseTpl();
  forms::Grid* grids[3] = {&screen.mvGrid, &screen.cvGrid, &screen.dvGrid};
  forms::Grid& grid = *grids[c.role];
  grid.SetFocus();
  grid.SetRow(1);
  grid.SetCol(c.col);
  env.dialogs.ExpectInput(c.col == 3 ? "Enter New Tag Name" : "Enter Revised Tag Description",
                          c.answer);
  if (c.key == forms::key::Return) {
    Key(screen, c.key);
  } else {
    Type(screen, std::string(1, static_cast<char>(c.key)));
  }
  ASSERT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(env.dialogs.InputDefaults().back(), c.shown);
  // A typed first key is not selected in the box: the next key adds to it.
  EXPECT_EQ(env.dialogs.InputsTyped().back(), c.key != forms::key::Return);
  EXPECT_EQ(grid.TextMatrix(1, c.col), c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    NameAndDescription, FirstKeyOnACell,
    ::testing::Values(
        FirstKeyCase{"NameLetter", 0, 3, 'F', "F", "FC101", "FC101"},
        FirstKeyCase{"NameDigit", 1, 3, '1', "1", "1TI", "1TI"},
        FirstKeyCase{"NameReturn", 2, 3, forms::key::Return, "TI10            ", "TI11",
                     "TI11"},
        FirstKeyCase{"NameLetterCancelled", 0, 3, 'F', "F", std::nullopt, "MV1             "},
        FirstKeyCase{"DescriptionLetter", 1, 2, 'X', "X", "Xbottoms", "Xbottoms"},
        FirstKeyCase{"DescriptionDigit", 2, 2, '2', "2", "2nd feed", "2nd feed"},
        FirstKeyCase{"DescriptionReturn", 0, 2, forms::key::Return, "Feed valve                ",
                     "Feed valve 2", "Feed valve 2"}),
    [](const ::testing::TestParamInfo<FirstKeyCase>& info) { return info.param.name; });

// The keys do what the mouse does: Return on the list chooses the current template; on a grid,
// Return or a typed character opens the box of the current cell, and a heading, a number or an old
// name opens nothing.
TEST_F(TemplateScreenTest, TheKeysChooseATemplateAndEditTheCurrentCell) {
  screen.Show();
  ASSERT_EQ(screen.templateList.ListCount(), 2);
  screen.templateList.SetFocus();
  Key(screen, forms::key::Return);
  EXPECT_EQ(screen.TemplateName(), "AAA");
  Key(screen, forms::key::Down);
  ASSERT_EQ(screen.TemplateName(), "TPL");
  ASSERT_EQ(screen.mvGrid.Rows(), 3);

  screen.mvGrid.SetFocus();
  screen.mvGrid.SetRow(2);
  screen.mvGrid.SetCol(3);
  env.dialogs.ExpectInput("Enter New Tag Name", "FIC2");
  Key(screen, forms::key::Return);
  EXPECT_EQ(screen.mvGrid.TextMatrix(2, 3), "FIC2");
  screen.cvGrid.SetFocus();
  screen.cvGrid.SetRow(1);
  screen.cvGrid.SetCol(2);
  env.dialogs.ExpectInput("Enter Revised Tag Description", "Top tray temperature");
  Type(screen, "T");
  EXPECT_EQ(screen.cvGrid.TextMatrix(1, 2), "Top tray temperature");
  screen.cvGrid.SetCol(1);
  Key(screen, forms::key::Return);
  Type(screen, "x");
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // Return on the list again keeps the chosen template with its edits.
  screen.templateList.SetFocus();
  Key(screen, forms::key::Return);
  EXPECT_EQ(screen.mvGrid.TextMatrix(2, 3), "FIC2");
}

// The wizard started from the workbench's command line, with a template to clone.
class WizardRun : public ::testing::Test {
 protected:
  WizardRun() {
    wizard.state.ProgramDir = "/opt/torve/bin";
    started = Main(wizard, {"!!Version 6.1.1!!" + fixture.offline.path().string()}, "/x");
  }
  // Clone Controller: the template screen clones the first template as "Made" and exits.
  void CloneMade() {
    env.modals.Expect("TemplateScreen", [](forms::Form& form) {
      auto& screen = static_cast<TemplateScreen&>(form);
      Select(screen.templateList, 0);
      Type(screen.controllerNameBox, "Made");
      ChooseMenu(screen.mnuSave);
      ChooseMenu(screen.mnuExit);
    });
    Click(wizard.option.cmdClone);
  }

  TestEnvironment env;
  TemplateFixture fixture;
  Wizard wizard;
  bool started = false;
};

TEST_F(WizardRun, ACloneMadeInTheWizardIsInTheDatabaseWhenTheWorkbenchStarts) {
  ASSERT_TRUE(started);
  CloneMade();
  EXPECT_TRUE(wizard.option.Visible());
  ChooseMenu(wizard.option.mnuExit);
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  EXPECT_EQ(env.launcher.launches[0].folder, fixture.offline.path());
  common::ControllerDatabase db;
  common::ReadControllerDatabase(fixture.offline.path(), env.dialogs, db);
  EXPECT_EQ(db.RestartState, 2);
  EXPECT_EQ(db.ControllerNames.back(), "MADE    ");
}

// An opening after a save and Exit shows nothing of the last one: no status, no progress, no grids,
// no template chosen and no controller name.
TEST_F(WizardRun, TheTemplateScreenOpensCleanAfterASaveAndExit) {
  ASSERT_TRUE(started);
  CloneMade();
  bool clean = false;
  env.modals.Expect("TemplateScreen", [&](forms::Form& form) {
    auto& screen = static_cast<TemplateScreen&>(form);
    clean = !screen.cloneStepLabel.Visible() && !screen.cloneProgress.Visible() &&
            !screen.controllerNameBox.Visible() && !screen.mvGrid.Visible() &&
            screen.templateList.ListIndex() < 0 && screen.controllerNameBox.Text().empty();
    ChooseMenu(screen.mnuExit);
  });
  Click(wizard.option.cmdClone);
  EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace torve::wizard
