// The DMC conversion screen: choosing a file (by a double click, Return or Space), the name box,
// the two buttons and their progress, a conversion that fails, and the way there from the option
// window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DmcFixture.h"
#include "ScreensFolder.h"
#include "TestFiles.h"
#include "torve/forms/testing/Harness.h"
#include "torve/wizard/Wizard.h"

namespace torve::wizard {
namespace {

using namespace forms::testing;
using wizard::testing::DmcFilePlan;
using wizard::testing::DmcFileText;
using wizard::testing::ThreeByTwo;

using wizard::testing::kScreens;
// Names stand in quotes, padded with blanks to eight characters. The tests compare the whole text,
// to show either that one line was appended or that nothing changed.
const std::string kDatabase = "2\r\n'OLD     '\r\n'OLD     '\r\n";

class DmcScreenTest : public ::testing::Test {
 protected:
  // The clock is set to 2026/05/07 09:05:03, so the date and time written into a model file can be
  // compared as text.
  TestEnvironment env{ui::WallTime{} + std::chrono::seconds(1778144703)};
  fs::testing::TempFolder offline;
  WizardState state;
  ModelFileConversion screen{state};

  DmcScreenTest() {
    // The screen already refers to the state here, but it reads the folder when it is shown, so
    // the tests can still change OfflineDir before Show.
    state.OfflineDir = offline.path();
    offline.Put("torvedbs.tvx", kDatabase);
    offline.Put("column.mdl", DmcFileText(ThreeByTwo()));
    // Just the header's counts are changed, so a refusal of this file comes from the 70000
    // announced there and not from the coefficients that follow.
    DmcFilePlan huge = ThreeByTwo();
    huge.counts = "3,2,70000";
    offline.Put("huge.mdl", DmcFileText(huge));
    // The counts line stops after two of its three numbers, and the extension is in capitals to
    // show that the list ignores case.
    offline.Put("short.MDL", "title\r\n\"text\"\r\n3,2\r\n");
    offline.Put("notes.txt", "");
    offline.Put("models/other.mdl", DmcFileText(ThreeByTwo()));
  }
  // Fails the test when a message it announced has not come up by the end.
  ~DmcScreenTest() override { EXPECT_TRUE(env.dialogs.AllAnswered()); }

  // Double-clicks the file, which reads it. The file is looked up by name, so the order of the
  // list doesn't matter. FAIL leaves just this helper; the test itself runs on.
  void Open(const std::string& file) {
    for (int i = 0; i < screen.modelFileList.ListCount(); ++i) {
      if (screen.modelFileList.List(i) == file) return ChooseFile(screen.modelFileList, i, true);
    }
    FAIL() << file;
  }
  // Selects the file with a single click, which does not read it.
  void Choose(const std::string& file) {
    for (int i = 0; i < screen.modelFileList.ListCount(); ++i) {
      if (screen.modelFileList.List(i) == file) return ChooseFile(screen.modelFileList, i);
    }
    FAIL() << file;
  }
  // True when all three controls are enabled, so a false result says that at least one is
  // disabled, not which.
  bool Ready() const {
    return screen.txtCntlName.Enabled() && screen.cmdConfig.Enabled() && screen.CmdModel.Enabled();
  }
};

TEST_F(DmcScreenTest, AFileWithinTheLimitsBecomesTagAndModelFiles) {
  screen.Show();
  const forms::ScreenArea area = forms::WorkArea();
  EXPECT_NEAR(screen.Left(), area.left + (area.width - screen.Width()) / 2, 1);
  EXPECT_NEAR(screen.Top(), area.top + (area.height - screen.Height()) / 2, 1);
  EXPECT_EQ(screen.Caption(), "Upgrade DMC to TORVE");
  EXPECT_FALSE(screen.txtCntlName.Enabled());
  EXPECT_FALSE(screen.cmdConfig.Enabled());
  EXPECT_FALSE(screen.CmdModel.Enabled());
  ASSERT_EQ(screen.modelFileList.ListCount(), 3);  // *.mdl in any case, no other file
  // This is the bar's range before a conversion; CmdModel sets it to the file's two dependents, as
  // checked further down.
  EXPECT_EQ(screen.conversionProgress.Max(), 40);

  Open("column.mdl");
  EXPECT_EQ(screen.lblIndep.Caption(), "Independent Variables = 3");
  EXPECT_EQ(screen.lblDep.Caption(), "Dependent Variables = 2");
  EXPECT_EQ(screen.lblModel.Caption(), "Model Length = 7");
  EXPECT_TRUE(Ready());
  EXPECT_TRUE(SavePng(screen, kScreens / "wizard_frmDMC.png"));
  Choose("column.mdl");  // the picture reads the folder again, which clears the choice

  Type(screen.txtCntlName, "dmc1");
  Click(screen.cmdConfig);
  EXPECT_EQ(screen.LblNotes.Caption(),
            "Notes: Please Check Goals/Variables Configuration to split the Independent variables "
            "between Safety and Disturbance variables.  Also, please update Tag Description");
  // The name is taken in upper case, as the controller database and every program spell it.
  EXPECT_EQ(screen.txtCntlName.Text(), "DMC1");
  // The 12 characters are the name padded to eight, its two quotes and the line end.
  EXPECT_EQ(offline.Get("DMC1/DMC1.TV1").substr(0, 12), "\"DMC1    \"\r\n");
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase + "'DMC1    '\r\n");
  EXPECT_EQ(state.NewControllerName, "DMC1");

  Click(screen.CmdModel);
  EXPECT_EQ(screen.conversionProgress.Max(), 2);
  EXPECT_EQ(screen.conversionProgress.Value(), 2);
  EXPECT_EQ(screen.LblNotes.Caption(), "Notes: Model Transfer Completed For BOTTOMQ         ");
  // The 44 characters are the name line (12), the date line (14), the time line (12) and the six
  // of 7,1,60, where 7 is the model length shown above.
  EXPECT_EQ(offline.Get("DMC1/DMC1.tw0").substr(0, 44),
            "\"DMC1    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n7,1,60");
  EXPECT_EQ(screen.Pointer(), forms::MousePointer::Default);
  EXPECT_TRUE(screen.Enabled());
  EXPECT_TRUE(SavePng(screen, kScreens / "wizard_frmDMC_models.png"));
}

TEST_F(DmcScreenTest, AHeaderBeyondTheLimitsOrUnreadableDisablesTheControls) {
  screen.Show();
  // An expected message is announced before the step that raises it, because the dialog is
  // answered while that step runs.
  env.dialogs.ExpectMessage({"TORVEWIZ", DmcLimitsText(), ui::Icon::Exclamation});
  Open("huge.mdl");
  // A header that can be read but is beyond the limits still shows its counts; one that can't be
  // read leaves the labels empty, as with short.MDL below.
  EXPECT_EQ(screen.lblModel.Caption(), "Model Length = 70000");
  EXPECT_FALSE(Ready());
  Open("column.mdl");
  EXPECT_TRUE(Ready());
  env.dialogs.ExpectMessage(
      {"TORVEWIZ",
       "Error # 62\n\rError Description: Input past end of file\n\rThe File Ends Before The "
       "Count Of Coefficients\n\rDMI File short.MDL May Be Corrupted/Incomplete",
       ui::Icon::Exclamation});
  Open("short.MDL");
  EXPECT_FALSE(Ready());
  EXPECT_EQ(screen.lblIndep.Caption(), "");
  Open("column.mdl");  // the screen stays usable
  EXPECT_TRUE(Ready());
}

// Return and Space on the file chosen in the list read it, as a double click does.
class DmcFileByKey : public DmcScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(DmcFileByKey, ReadsTheChosenFile) {
  screen.Show();
  Choose("column.mdl");
  // The key goes to the screen, which hands it to the control with the focus, so the list needs
  // the focus first.
  screen.modelFileList.SetFocus();
  if (GetParam() == forms::key::Return) {
    Key(screen, forms::key::Return);
  } else {
    Type(screen, " ");  // Space is typed: it comes as the character
  }
  EXPECT_EQ(screen.lblIndep.Caption(), "Independent Variables = 3");
  EXPECT_EQ(screen.lblModel.Caption(), "Model Length = 7");
  EXPECT_TRUE(Ready());
}

INSTANTIATE_TEST_SUITE_P(ReturnAndSpace, DmcFileByKey,
                         ::testing::Values(forms::key::Return, forms::key::Space),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == forms::key::Return ? "Return"
                                                                               : "Space");
                         });

// A conversion that fails after a dependent was transferred does not leave the notes saying it
// was, nor the progress bar where that dependent put it.
TEST_F(DmcScreenTest, AFailedConversionSaysNoModelFileWasWritten) {
  screen.Show();
  Open("column.mdl");
  Type(screen.txtCntlName, "dmc1");
  Click(screen.cmdConfig);
  // The file is replaced after it was read and configured, so the fault first shows when CmdModel
  // reads it again. It sits in the second block, so the first dependent has been transferred by
  // then; index 6 is the coefficient reported as 7.
  DmcFilePlan broken = ThreeByTwo();
  broken.blocks[1].responses[0].coefficients[6] = "7x";
  const std::string text = DmcFileText(broken);
  offline.Put("column.mdl", text);
  const auto brokenLine = 1 + std::count(text.begin(), text.begin() + text.find("7x"), '\n');
  env.dialogs.ExpectMessageText("Error # 13\n\rError Description: Type mismatch\n\rLine " +
                                std::to_string(brokenLine) +
                                ": Coefficient 7 Of The Response Of BOTTOMQ To FEED\n\rDMI File "
                                "May Be Corrupted/Incomplete - Aborting Model File Conversion");
  Click(screen.CmdModel);
  EXPECT_EQ(screen.LblNotes.Caption(),
            "Notes: Model Transfer Not Completed - No Model File Written");
  EXPECT_EQ(screen.conversionProgress.Value(), 0);
  EXPECT_FALSE(std::filesystem::exists(offline / "DMC1/DMC1.tw0"));
}

TEST_F(DmcScreenTest, TheNameBoxIsCheckedWhenItLosesTheFocus) {
  // Putting a file there creates the folder EXISTS, which is what makes the name count as taken.
  offline.Put("EXISTS/keep", "");
  screen.Show();
  Open("column.mdl");
  // Ten letters are typed and eight remain, the width of a name in the database.
  Type(screen.txtCntlName, "abcdefghij");
  screen.modelFileList.SetFocus();
  EXPECT_EQ(screen.txtCntlName.Text(), "ABCDEFGH");
  screen.txtCntlName.SetText("");
  env.dialogs.ExpectMessageText("Controller Name Cannot Be Blank");
  Type(screen.txtCntlName, "  ");
  screen.modelFileList.SetFocus();
  screen.txtCntlName.SetText("");
  // Cancel empties the box, while the default answer further down keeps the name in upper case.
  env.dialogs.ExpectMessageText("Controller Already Exists - Files Will Be Overwritten",
                                ui::Answer::Cancel);
  Type(screen.txtCntlName, "exists");
  screen.modelFileList.SetFocus();
  EXPECT_EQ(screen.txtCntlName.Text(), "");
  env.dialogs.ExpectMessageText("Controller Already Exists - Files Will Be Overwritten");
  Type(screen.txtCntlName, "exists");
  screen.modelFileList.SetFocus();
  EXPECT_EQ(screen.txtCntlName.Text(), "EXISTS");
  screen.txtCntlName.SetText("../x");  // never looked up as a folder; the buttons refuse it
  // The focus is still in the list from the step before, so the box has to gain it before it can
  // lose it and be checked.
  screen.txtCntlName.SetFocus();
  screen.modelFileList.SetFocus();
  EXPECT_EQ(screen.txtCntlName.Text(), "../X");
}

TEST_F(DmcScreenTest, EachButtonReadsTheFileChosenAtItsClick) {
  screen.Show();
  Open("column.mdl");
  screen.txtCntlName.SetText("dmc1");
  // The controls are still enabled from column.mdl, so the button has to look at the file selected
  // now and not at the one read last.
  Choose("huge.mdl");  // a single click is not checked, the button checks it
  env.dialogs.ExpectMessage({"TORVEWIZ", DmcLimitsText(), ui::Icon::Exclamation});
  Click(screen.cmdConfig);
  int models = -1;
  for (int i = 0; i < screen.folderPicker.ListCount(); ++i) {
    if (screen.folderPicker.List(i) == "models") models = i;
  }
  // Stops the test here, before -1 could be used as an index into the picker.
  ASSERT_GE(models, 0);
  OpenFolder(screen.folderPicker, models);
  ASSERT_EQ(screen.modelFileList.ListCount(), 1);
  // The choice made in the other folder is not carried over, so the next click finds no file
  // selected.
  EXPECT_EQ(screen.modelFileList.ListIndex(), -1);
  env.dialogs.ExpectMessageText("No DMC Model File Selected - Please Select One");
  Click(screen.cmdConfig);
  EXPECT_FALSE(std::filesystem::exists(offline / "dmc1"));
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase);
  EXPECT_EQ(screen.LblNotes.Caption(), "Notes");
}

TEST_F(DmcScreenTest, ExitClosesAndTheScreenStartsAfreshWhenShownAgain) {
  screen.Show();
  ChooseMenu(screen.mnuHelp);
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0], std::make_pair(offline / "torve.hlp", 7));
  Open("column.mdl");
  ASSERT_TRUE(Ready());
  ChooseMenu(screen.mnuExit);
  EXPECT_FALSE(screen.Visible());
  // The same object is shown again, so whatever the first showing left in its controls would be
  // seen here.
  screen.Show();
  EXPECT_FALSE(Ready());
  EXPECT_EQ(screen.lblIndep.Caption(), "");
  EXPECT_EQ(screen.modelFileList.ListCount(), 3);
}

TEST_F(DmcScreenTest, AMissingFolderIsReportedAndTheScreenStaysOpen) {
  // The folder was not created, so reading it fails while the screen loads.
  state.OfflineDir = offline / "missing";
  env.dialogs.ExpectMessageText("Folder " + state.OfflineDir.string() + " Cannot Be Read");
  screen.Show();
  EXPECT_TRUE(screen.Visible());
  EXPECT_EQ(screen.modelFileList.ListCount(), 0);
  ChooseMenu(screen.mnuExit);
}

TEST(DmcFromOptions, TheOptionWindowShowsTheScreenModallyAndReturns) {
  TestEnvironment env;
  Wizard wizard;
  // Main connects the DMC screen to the option window, so the button checked next is enabled
  // through the real start-up path.
  ASSERT_TRUE(Main(wizard, {"x!y!Version 6.1.1!z!/tmp"}, "/elsewhere"));
  ASSERT_TRUE(wizard.option.cmdDMC.Enabled());
  bool optionHidden = false;
  env.modals.Expect("ModelFileConversion", [&](forms::Form& form) {
    // Visibility is noted while the modal screen is up, because the option window is back by the
    // time Click returns. Unloading the form ends the modal showing and lets Click go on.
    optionHidden = !wizard.option.Visible();
    form.Unload();
  });
  Click(wizard.option.cmdDMC);
  EXPECT_TRUE(optionHidden);
  EXPECT_TRUE(wizard.option.Visible());
  EXPECT_TRUE(env.modals.AllShown());
}

}  // namespace
}  // namespace torve::wizard
