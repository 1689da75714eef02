// The input tags screen: opening from the main window, the grids as loaded, the handshake box,
// the watchdog question, leaving the screen, the hand-overs and the help.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "DesktopInput.h"
#include "TagSetupFixture.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/tags/MiscHistoryTagsScreen.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;
using forms::testing::CloseByUser;
using forms::testing::Key;
using forms::testing::Type;
using testing::ActivateOnDesktop;
using testing::ClickCellOnDesktop;
using testing::PressOnDesktop;
using testing::TypeOnDesktop;

class InputTags : public testing::TagSetupFixture {
 protected:
  // Call this before the action that raises the question, because the answer is needed while that
  // action is still running.
  void ExpectSaveQuestion(ui::Answer answer) {
    env.dialogs.ExpectMessage(
        {online::OnlineTitle, SaveQuestion, ui::Icon::Question, ui::Buttons::YesNo}, answer);
  }
};

// Each tag is planted under its config index and looked for at its grid cell. Two heading rows
// shift the numbers by one, so CV 4 is row 5 and MV 3 is row 4. InputDcsTags holds the DVs after
// the three MVs, so index 5 is DV 2, in row 3 of its own grid.
TEST_F(InputTags, OpensOverTheHiddenMainWindowAndFillsTheGrids) {
  StartWith("PU01", [](processlink::DcsTagConfig& c) {
    c.CvDcsTags[4][21] = "CV4.RESET";
    c.CvLabTimeTag[2] = "LAB2.TIME";
    c.InputDcsTags[3][18] = "MV3.HS";
    c.InputDcsTags[5][6] = "DV2.CRIT";
    c.LabUpdateSwitchTag = "LABSW";
  });
  InputTagsScreen& s = OpenInputTags();
  EXPECT_FALSE(W().Visible());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), -1);
  // The help file is switched while the tag set-up is open; the handshake test checks that Exit
  // switches it back.
  EXPECT_EQ(setup.HelpFile(), S().StartUp().OfflineDir / "torve_opc_dde.hlp");
  EXPECT_EQ(s.Caption(), "TORVE_DCS OPC/DDE/API - INPUT TAGS");
  EXPECT_EQ(s.lblName.Caption(), "PU01    ");
  EXPECT_EQ(s.cvGrid.Rows(), 6);
  EXPECT_EQ(s.cvGrid.Cols(), 25);
  EXPECT_EQ(s.mvGrid.Rows(), 5);
  EXPECT_EQ(s.mvGrid.Cols(), 19);
  EXPECT_EQ(s.dvGrid.Rows(), 4);
  EXPECT_TRUE(s.dvGrid.Enabled());
  EXPECT_EQ(s.cvGrid.TextMatrix(1, 24), "hhmm");
  EXPECT_EQ(s.cvGrid.TextMatrix(5, 0), N16("CV4"));
  EXPECT_EQ(s.cvGrid.TextMatrix(5, 21), "CV4.RESET");
  EXPECT_EQ(s.cvGrid.TextMatrix(3, 24), "LAB2.TIME");
  EXPECT_EQ(s.mvGrid.TextMatrix(4, 18), "MV3.HS");
  EXPECT_EQ(s.dvGrid.TextMatrix(3, 0), N16("DV2"));
  EXPECT_EQ(s.dvGrid.TextMatrix(3, 6), "DV2.CRIT");
  EXPECT_EQ(s.switchGrid.TextMatrix(9, 0), "LAB UPDATE SWITCH");
  EXPECT_EQ(s.switchGrid.TextMatrix(9, 1), "LABSW");
  EXPECT_EQ(s.cvGrid.BackColorAt(2, 7), forms::RGB(255, 255, 210));
  EXPECT_EQ(s.mvGrid.BackColorAt(4, 17), forms::RGB(255, 210, 210));
  EXPECT_EQ(s.dvGrid.BackColorAt(3, 3), forms::RGB(210, 210, 255));
  // Filling the grids must not count as a change, or leaving an untouched screen would ask to
  // save.
  EXPECT_FALSE(s.editing.TagDataChanged);
  EXPECT_EQ(s.handshakeCheck.Caption(), "No Loop HandShake");
  EXPECT_TRUE(testing::SaveScreen(s, "InputTagsScreen.png"));
}

// After an edit of the second grid ends with Return, the keys typed next go into that grid's next
// cell, as they do in the first grid; none lands in another grid.
TEST_F(InputTags, KeysAfterReturnStayInTheGridThatWasEdited) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  // Taken before any typing, so a key that strays into the first grid's next cell shows up as a
  // difference at the end.
  const std::string firstGridAfter = s.cvGrid.TextMatrix(2, 2);
  // Keys go to the widget with the focus, so the window has to be active before the first click
  // and key.
  ActivateOnDesktop(s, s.cvGrid);
  ClickCellOnDesktop(s, s.cvGrid, 2, 1);
  TypeOnDesktop("AA");
  PressOnDesktop(Qt::Key_Return);
  ClickCellOnDesktop(s, s.mvGrid, 2, 1);
  TypeOnDesktop("BB");
  PressOnDesktop(Qt::Key_Return);
  // No click comes before these keys: Return has moved the second grid on from column 1 to column
  // 2, and "CC" must land there.
  TypeOnDesktop("CC");
  PressOnDesktop(Qt::Key_Return);
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 1), "AA");
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 2), firstGridAfter);
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 1), "BB");
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 2), "CC");
}

TEST_F(InputTags, AResizeFitsTheLabelsToTheirTextsAboveTheCvGrid) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  forms::testing::ResizeByUser(s, 11000, 8000);
  EXPECT_TRUE(s.lblDefault.AutoSize());
  EXPECT_TRUE(s.lblName.AutoSize());
  // The label's top lies one and a half label heights above the grid, which leaves half a label
  // height free between them.
  EXPECT_DOUBLE_EQ(s.lblDefault.Top(), s.cvGrid.Top() - 1.5 * s.lblDefault.Height());
  EXPECT_DOUBLE_EQ(s.lblName.Top(), s.lblDefault.Top());
  EXPECT_DOUBLE_EQ(s.handshakeCheck.Height(), s.lblHandshake.Height());
  EXPECT_GT(s.lblDefault.Top(), 0.0);
  // The two labels share a line, so the first must end before the second begins.
  EXPECT_LT(s.lblDefault.Left() + s.lblDefault.Width(), s.lblName.Left());
}

// A unit without DVs still shows three rows, two headings and one spare. The edit of another grid
// makes the save a real one, and the spare row must leave the DV tag empty.
TEST_F(InputTags, WithoutDvsTheDvGridIsDisabledAndSavesNoDvTags) {
  StartWith("PU02", [](processlink::DcsTagConfig& c) { c.MasterSwitchTag = "M0"; });
  InputTagsScreen& s = OpenInputTags();
  EXPECT_EQ(s.dvGrid.Rows(), 3);
  EXPECT_FALSE(s.dvGrid.Enabled());
  ClickCell(s.switchGrid, 1, 1);
  Type(s, "M1");
  Key(s, forms::key::Return);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.MasterSwitchTag, "M1");
  EXPECT_EQ(plant.Config.InputDcsTags[4][1], "");
}

// The option is stored padded to four characters. Loading it sets the box to checked, and that
// must not be taken for a user's change, since Exit is expected to ask nothing.
TEST_F(InputTags, AHandshakeOfYesShowsRedAndExitRightAfterOpeningAsksNothing) {
  StartWith("PU01", [](processlink::DcsTagConfig& c) { c.LoopHandshake = "YES "; });
  InputTagsScreen& s = OpenInputTags();
  EXPECT_EQ(s.handshakeCheck.Value(), 1);
  EXPECT_EQ(s.handshakeCheck.Caption(), "YES, Send Loop HandShake");
  EXPECT_EQ(s.handshakeCheck.ForeColor(), forms::RGB(255, 0, 0));
  EXPECT_EQ(s.lblHandshake.BackColor(), forms::RGB(255, 0, 0));
  ChooseMenu(s.mnuExit);
  EXPECT_FALSE(s.IsLoaded());
  EXPECT_TRUE(W().Visible());
  // The flag was -1 while the screen was open; Exit has to clear it as well as bring the main
  // window back.
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_EQ(setup.HelpFile(), S().StartUp().OfflineDir / "torve.hlp");
}

// The click changes the config in memory at once, but the file keeps its old text until Save. The
// second click comes after that save and shows the box going back to "NO  " with its caption and
// colour.
TEST_F(InputTags, TheHandshakeBoxActsAtOnceAndIsSaved) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  Click(s.handshakeCheck);
  EXPECT_EQ(plant.Config.LoopHandshake, "YES ");
  EXPECT_TRUE(s.editing.TagDataChanged);
  // The quotes and the padding blank are part of the search, so only the stored option matches and
  // not some other YES.
  EXPECT_EQ(FileBytes(".tvf").find("\"YES \""), std::string::npos);
  ChooseMenu(s.mnuSave);
  EXPECT_NE(FileBytes(".tvf").find("\"YES \""), std::string::npos);
  Click(s.handshakeCheck);
  EXPECT_EQ(plant.Config.LoopHandshake, "NO  ");
  EXPECT_EQ(s.handshakeCheck.Caption(), "No Loop HandShake");
  EXPECT_EQ(s.lblHandshake.BackColor(), forms::RGB(0, 0, 0));
}

// One row of the watchdog table: the option loaded, the question it leads to, the answer given,
// and the option expected after Save. Options are padded to four characters.
struct WatchdogCase {
  const char* loaded;
  const char* question;
  ui::Answer answer;
  const char* saved;
};

class Watchdog : public testing::TagSetupFixture,
                 public ::testing::WithParamInterface<WatchdogCase> {};

TEST_P(Watchdog, IsAskedAndChangesOnlyAtSave) {
  const WatchdogCase& c = GetParam();
  StartWith("PU01", [&](processlink::DcsTagConfig& config) { config.WatchdogOption = c.loaded; });
  InputTagsScreen& s = OpenInputTags();
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, c.question, ui::Icon::Question, ui::Buttons::YesNo}, c.answer);
  ChooseMenu(s.mnuWatchDog);
  // Only Yes marks the data as changed; after No the save must write the option that was loaded.
  EXPECT_EQ(s.editing.TagDataChanged, c.answer == ui::Answer::Yes);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.WatchdogOption, c.saved);
}

// Both options meet both answers. The question offers the option that is not set, so "ONE " asks
// about ALT and "ALT " asks about ONE.
INSTANTIATE_TEST_SUITE_P(
    Options, Watchdog,
    ::testing::Values(WatchdogCase{"ONE ", WatchdogToAltQuestion, ui::Answer::Yes, "ALT "},
                      WatchdogCase{"ONE ", WatchdogToAltQuestion, ui::Answer::No, "ONE "},
                      WatchdogCase{"ALT ", WatchdogToOneQuestion, ui::Answer::Yes, "ONE "},
                      WatchdogCase{"ALT ", WatchdogToOneQuestion, ui::Answer::No, "ALT "}));

TEST_F(InputTags, ExitAnsweredNoKeepsTheFileAndTheNextOpeningShowsItsTags) {
  StartWith("PU01", [](processlink::DcsTagConfig& c) { c.MasterSwitchTag = "M0"; });
  InputTagsScreen& s = OpenInputTags();
  // Read after the screen has opened, so the comparison covers just the edit and the exit.
  const std::string before = FileBytes(".tvf");
  ClickCell(s.switchGrid, 1, 1);
  Type(s, "M1");
  Key(s, forms::key::Return);
  ExpectSaveQuestion(ui::Answer::No);
  ChooseMenu(s.mnuExit);
  EXPECT_EQ(FileBytes(".tvf"), before);
  InputTagsScreen& again = OpenInputTags();
  // The typed "M1" was dropped with the answer No, so the second opening must show the loaded "M0"
  // and not a cell left over from the first.
  EXPECT_EQ(again.switchGrid.TextMatrix(1, 1), "M0");
}

// Closing the window must take the same way out as Exit: the question comes up, Yes puts the tag
// into both the config and the file, and the main window returns.
TEST_F(InputTags, ClosingTheWindowWithChangesAsksAndSavesOnYes) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  ClickCell(s.switchGrid, 2, 1);
  Type(s, "WD1");
  Key(s, forms::key::Return);
  ExpectSaveQuestion(ui::Answer::Yes);
  EXPECT_TRUE(CloseByUser(s));
  EXPECT_EQ(plant.Config.WatchdogTag, "WD1");
  EXPECT_NE(FileBytes(".tvf").find("\"WD1\""), std::string::npos);
  EXPECT_TRUE(W().Visible());
}

// Going to the attributes and back asks nothing, even with an unsaved edit. The screen is hidden
// and not unloaded, so the typed cell and the change mark are both still there on return.
TEST_F(InputTags, AttributesHidesTheScreenWithItsCellsAndComesBack) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  ClickCell(s.switchGrid, 3, 1);
  Type(s, "PC1");
  Key(s, forms::key::Return);
  ChooseMenu(s.mnuAttributes);
  EXPECT_FALSE(s.Visible());
  TagAttributesScreen& attributes = s.Attributes();
  EXPECT_TRUE(attributes.Visible());
  ChooseMenu(attributes.mnuExit);
  EXPECT_TRUE(s.Visible());
  EXPECT_EQ(s.switchGrid.TextMatrix(3, 1), "PC1");
  EXPECT_TRUE(s.editing.TagDataChanged);
}

// Unlike the attributes, the misc tags ask first. The click alone raises the question, because
// TagGridEditing marks a change on a click in an open cell. No still opens the next screen but
// leaves the mark set, so the edit is not forgotten.
TEST_F(InputTags, MiscTagsAsksToSaveFirstAndKeepsTheChangeMarkOnNo) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  ClickCell(s.switchGrid, 3, 1);
  ExpectSaveQuestion(ui::Answer::No);
  ChooseMenu(s.mnuMiscTags);
  EXPECT_FALSE(s.Visible());
  EXPECT_TRUE(s.MiscTags().Visible());
  EXPECT_TRUE(s.editing.TagDataChanged);
  ChooseMenu(s.MiscTags().mnuExit);
  EXPECT_TRUE(s.Visible());
}

// The File menu shows Save with its key S, which no other item uses, and that key saves (it once
// reached Print Screen, whose key was S).
TEST_F(InputTags, TheKeyTheFileMenuShowsForSaveSaves) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  EXPECT_EQ(s.mnuSave.Caption(), "&Save");
  QMenu* file = nullptr;
  for (QAction* title : forms::testing::DesktopWindowOf(s)->menuBar()->actions()) {
    if (title->text() == "&File") file = title->menu();
  }
  ASSERT_NE(file, nullptr);
  QKeySequence saveKey;
  for (QAction* item : file->actions()) {
    // The key is read from the menu's own text, so the test follows the letter the user sees.
    // mnemonic gives it together with Alt, which is why only its key part is used below.
    if (item->text().remove('&') == "Save") saveKey = QKeySequence::mnemonic(item->text());
  }
  ASSERT_FALSE(saveKey.isEmpty());
  ClickCell(s.switchGrid, 1, 1);
  Type(s, "M1");
  Key(s, forms::key::Return);
  // The menu has to be open for a plain letter, without Alt, to choose one of its items.
  file->popup(QPoint(0, 0));
  QKeyEvent press(QEvent::KeyPress, saveKey[0].key(), Qt::NoModifier,
                  QKeySequence(saveKey[0].key()).toString().toLower());
  QApplication::sendEvent(file, &press);
  env.Idle();
  // Config, file and change mark are checked together, since a key that reached another item would
  // leave all three as they were.
  EXPECT_EQ(plant.Config.MasterSwitchTag, "M1");
  EXPECT_NE(FileBytes(".tvf").find("\"M1\""), std::string::npos);
  EXPECT_FALSE(s.editing.TagDataChanged);
}

// A printer error must end in a message and not close the screen. The expected text joins the
// error number with the failing printer's own words.
TEST_F(InputTags, AFailedPrintIsReportedAndTheScreenGoesOn) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  env.printing.failing = true;
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       std::string("Unable to Print, Error # 482: ") + forms::testing::kFailingPrinterText,
       ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(s.mnuPrintScreen);
  EXPECT_TRUE(s.Visible());
}

TEST_F(InputTags, HelpOpensTopic52OfTheTagSetUpHelpFile) {
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  InputTagsScreen& s = OpenInputTags();
  ChooseMenu(s.mnuHelp);
  // Checked with ASSERT, because the lines below read the first entry and there must be one.
  ASSERT_EQ(env.media.helpTopics.size(), 1U);
  EXPECT_EQ(env.media.helpTopics[0].first, S().StartUp().OfflineDir / "torve_opc_dde.hlp");
  EXPECT_EQ(env.media.helpTopics[0].second, 52);
}

}  // namespace
}  // namespace torve::tags
