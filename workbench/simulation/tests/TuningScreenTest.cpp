/*
 * Drives the tuning screen over the SHELL controller's files and checks the grids, the
 * controller's data in memory and the files on disk against each other. A test prepares files or
 * data, opens the screen, then acts through clicks, typing, menus or direct handler calls.
 * Expected messages and their answers are queued before the action that raises them. In the grids,
 * row 2 shows variable 1, so a grid row is the array index plus one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ShellControllerTest.h"
#include "torve/forms/testing/MenuChecks.h"
#include "torve/simulation/TuningColors.h"

namespace torve::simulation {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;
using forms::testing::Key;
using forms::testing::Type;
using ui::Answer;

using TuningScreenTest = ShellControllerTest;

TEST_F(TuningScreenTest, OpensOnShellWithItsBaseCase) {
  TuningScreen& s = Open();
  EXPECT_EQ(s.Caption(), "Tuning/Simulation");
  EXPECT_EQ(s.controllerLabel.Caption(), "Controller: SHELL   ");
  // Two heading rows come before the variables: two CVs give 4 rows, one DV gives 3, and the 15
  // trajectory points give 17.
  EXPECT_EQ(s.cvGrid.Rows(), 4);
  EXPECT_EQ(s.mvGrid.Rows(), 4);
  EXPECT_EQ(s.dvGrid.Rows(), 3);
  EXPECT_EQ(s.trajectoryGrid.Rows(), 17);
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 0), "AI300           ");
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 3), "1.3");
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 9), "ON  ");
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 9), "COMP");
  EXPECT_TRUE(s.cmdSimulRun[0].Enabled());
  EXPECT_FALSE(s.cmdSimulRun[1].Enabled());
  EXPECT_FALSE(s.ResetSimul.Enabled());
  // Opening and filling the grids must not count as an edit, or closing at once would ask about
  // changes.
  EXPECT_FALSE(Controller().DataChanged);
  EXPECT_EQ(s.iterationsScroll.Max(), 2 * Controller().model.ModelHorizon);
  // Opening makes the base case: TB3 and TB4 start as byte copies of tv3 and tv4, and later tests
  // rely on them to undo a save.
  EXPECT_EQ(Bytes("SHELL.TB3"), Bytes("SHELL.tv3"));
  EXPECT_EQ(Bytes("SHELL.TB4"), Bytes("SHELL.tv4"));
  // With as many CVs as MVs no MV may rest: rest point and rest value are grey.
  EXPECT_EQ(s.mvGrid.BackColorAt(2, 17), kReadOnlyGrey);
  EXPECT_EQ(s.mvGrid.BackColorAt(2, 18), kReadOnlyGrey);
  EXPECT_EQ(s.mvGrid.BackColorAt(2, 4), kWritableWhite);
  SaveScreenshot(s, "TuningScreen.png");
}

// TI400 made a ramp CV, with the tag lines in the order given (PutTagLinesInOrder): each CV's ramp
// penalty is open for entry by its own tag's flag, AI300's grey and TI400's white.
class TuningTagLineOrderTest : public ShellControllerTest,
                               public ::testing::WithParamInterface<std::vector<std::size_t>> {};

TEST_P(TuningTagLineOrderTest, EachCvsRampCellFollowsItsOwnTag) {
  std::string tags = Bytes("SHELL.tv1");
  const std::string ti400 = "'Bottom temperature        ',' ',' ',' ',";
  // The replace below needs a valid position, since std::string::replace throws when given npos.
  // The assertion stops the test with a clear failure if the tag line's text ever changes.
  ASSERT_NE(tags.find(ti400), std::string::npos);
  tags.replace(tags.find(ti400), ti400.size(), "'Bottom temperature        ',' ',' ','X',");
  // The tag file has to be edited and its lines put in order before Open(), because the screen
  // takes its ramp flags from what is loaded then.
  folder.Put("torve/SHELL/SHELL.tv1", tags);
  PutTagLinesInOrder(GetParam());
  TuningScreen& s = Open();
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 0), "AI300           ");
  EXPECT_EQ(s.cvGrid.BackColorAt(2, 8), kReadOnlyGrey);
  EXPECT_EQ(s.cvGrid.TextMatrix(3, 0), "TI400           ");
  EXPECT_EQ(s.cvGrid.BackColorAt(3, 8), kWritableWhite);
}

INSTANTIATE_TEST_SUITE_P(Orders, TuningTagLineOrderTest,
                         ::testing::Values(std::vector<std::size_t>{0, 1, 2, 3, 4},
                                           std::vector<std::size_t>{2, 3, 0, 1, 4},
                                           std::vector<std::size_t>{0, 2, 4, 1, 3}));

// Each menu item shows an access key of its own, "Print Sc&reen" and "&Save" too. The File menu's
// is I, so Alt+F reaches Error_Find.
TEST_F(TuningScreenTest, EachMenuItemShowsAnAccessKeyOfItsOwn) {
  TuningScreen& s = Open();
  EXPECT_EQ(forms::testing::AccessKeyFaults(s), std::vector<std::string>{});
  EXPECT_EQ(s.mnuErrorFind.Caption(), "Error_F&ind");
}

// A data interval of 10, 30 or 240 is used as it is, while 0, 5 and 300 fall outside the accepted
// range and give 60. The interval is worked out in Load(), so each case needs a new screen,
// unloaded before the next one.
TEST_F(TuningScreenTest, ControlIntervalFromTheModelTimeUnit) {
  for (const auto& [dataInterval, interval] :
       {std::pair{0, 60}, std::pair{5, 60}, std::pair{300, 60}, std::pair{10, 10},
        std::pair{30, 30}, std::pair{240, 240}}) {
    Controller().model.DataInterval = dataInterval;
    TuningScreen s(*workbench);
    s.Load();
    EXPECT_EQ(s.ControlInterval, interval) << dataInterval;
    s.Unload();
  }
}

// The maximum is twice the horizon in steps of the interval: 2 * 100 * 60 / 30 = 400, and with 45
// it is 266.7, which becomes 267. A horizon of 480 at 10 would give 5760, but the maximum stops at
// 2880. Each accepted interval also puts the counter back to 1.
TEST_F(TuningScreenTest, IntervalChangeResetsAndSetsTheCounterMaximum) {
  TuningScreen& s = Open();
  for (const auto& [horizon, interval, maximum] :
       {std::tuple{100, "30", 400}, std::tuple{480, "10", 2880}, std::tuple{100, "45", 267}}) {
    Controller().model.ModelHorizon = horizon;
    s.intervalBox.SetText(interval);
    s.intervalBox_LostFocus();
    EXPECT_EQ(s.iterationsScroll.Max(), maximum) << interval;
    EXPECT_EQ(s.iterationsScroll.Value(), 1);
  }
  // The last accepted interval is 45. Both "5" and "1e30" are numbers but out of range, so the
  // message appears, and neither the shown interval nor the maximum may follow the refused text.
  const int before = s.iterationsScroll.Max();
  env.dialogs.ExpectMessageText(IntervalRangeText);
  s.intervalBox.SetText("5");
  s.intervalBox_LostFocus();
  EXPECT_EQ(s.intervalBox.Text(), "45");
  s.intervalBox.SetText("1e30");
  env.dialogs.ExpectMessageText(IntervalRangeText);
  s.intervalBox_LostFocus();
  EXPECT_EQ(s.iterationsScroll.Max(), before);
}

// Numbers are clamped to 1..200, and "1e30" must clamp too although it is far beyond any int.
// "abc" is no number, so the box takes the scroll bar's current value, which is 200 only because
// the case before left it there; the order of the cases matters. Box, scroll bar and SimRequested
// must agree after each entry.
TEST_F(TuningScreenTest, CounterIsClampedOrTakesTheScrollValue) {
  TuningScreen& s = Open();
  s.iterationsScroll.SetMax(200);
  s.iterationsScroll.SetValue(7);
  for (const auto& [typed, count] :
       {std::pair{"9999", 200}, std::pair{"1e30", 200}, std::pair{"abc", 200}, std::pair{"0", 1},
        std::pair{"12", 12}}) {
    s.iterationsBox.SetText(typed);
    s.iterationsBox_LostFocus();
    EXPECT_EQ(s.iterationsScroll.Value(), count) << typed;
    EXPECT_EQ(s.iterationsBox.Text(), std::to_string(count)) << typed;
    EXPECT_EQ(Controller().data.SimRequested, count) << typed;
  }
}

// The save changes tv3 while Cancel leaves the older bytes in TB3. Answering No on closing must
// then bring back the files as they were at opening, even though a save has happened in between,
// and remove both base case files.
TEST_F(TuningScreenTest, ClosingWithNoRestoresTheFilesAndDropsTheBaseCase) {
  const std::string tv3 = Bytes("SHELL.tv3");
  const std::string tv4 = Bytes("SHELL.tv4");
  TuningScreen& s = Open();
  TypeInto(s.cvGrid, 2, 1, "1.5");
  env.dialogs.ExpectMessageText(SaveBaseCaseText, Answer::Cancel);
  ChooseMenu(s.mnuSave);
  EXPECT_NE(Bytes("SHELL.tv3"), tv3);
  EXPECT_EQ(Bytes("SHELL.TB3"), tv3);  // Cancel keeps the base case
  // Saving clears DataChanged, so it is set again by hand to make closing ask its question.
  Controller().DataChanged = true;
  env.dialogs.ExpectMessageText(CloseQuestionText, Answer::No);
  EXPECT_TRUE(s.Unload());
  EXPECT_EQ(Bytes("SHELL.tv3"), tv3);
  EXPECT_EQ(Bytes("SHELL.tv4"), tv4);
  EXPECT_FALSE(Exists("SHELL.TB3"));
  EXPECT_FALSE(Exists("SHELL.TB4"));
}

TEST_F(TuningScreenTest, AnOldProcessDataBaseCaseAloneIsOffered) {
  // The controller's own process data, dated before it.
  std::string baseCase = Bytes("SHELL.tv4");
  // The date is the second line of the file: the search finds the end of the first line and skips
  // the two characters of its line break. The replacement runs up to the next break, so the rest
  // of the file keeps its layout.
  const std::size_t date = baseCase.find("\r\n") + 2;
  baseCase.replace(date, baseCase.find("\r\n", date) - date, "\"2026/01/01\"");
  folder.Put("torve/SHELL/SHELL.TB4", baseCase);
  // Only TB4 exists here, with no TB3 beside it, and that is enough for the offer. Yes makes the
  // old process data current, which shows in the loaded date and in tv4 matching TB4 afterwards.
  env.dialogs.ExpectMessageText(OldBaseCaseText, Answer::Yes);
  Open();
  EXPECT_EQ(Controller().data.LastSimulationDate, "2026/01/01");
  EXPECT_EQ(Bytes("SHELL.TB4"), Bytes("SHELL.tv4"));
}

TEST_F(TuningScreenTest, InvalidVariablesLeaveEveryCommandOff) {
  // The header lines are well formed, but no tag lines follow the row of numbers, so the screen
  // opens without data.
  folder.Put("torve/SHELL/SHELL.tv1",
             "\"SHELL   \"\r\n\"2026/12/13\"\r\n\"09:00:00\"\r\n0,0,0,15,0\r\n");
  const std::string tv3 = Bytes("SHELL.tv3");
  env.dialogs.ExpectMessageText(InvalidVariablesText);
  TuningScreen& s = Open();
  EXPECT_FALSE(s.HasData());
  EXPECT_FALSE(s.cmdSimulRun[0].Enabled());
  EXPECT_FALSE(s.ResetSimul.Enabled());
  EXPECT_FALSE(s.mnuSave.Enabled());
  // Even with DataChanged set, no close question is queued: a screen without data has nothing to
  // save. It closes, leaves tv3 untouched and creates no base case.
  Controller().DataChanged = true;
  EXPECT_TRUE(s.Unload());
  EXPECT_EQ(Bytes("SHELL.tv3"), tv3);
  EXPECT_FALSE(Exists("SHELL.TB3"));
}

TEST_F(TuningScreenTest, AnUnreadableCellRefusesTheSaveAndTheClose) {
  TuningScreen& s = Open();
  const std::string tv4 = Bytes("SHELL.tv4");
  // Setting the text directly goes around the entry check, so the bad value is first met when the
  // save reads the grid. The message names grid, tag and column; row 3 is the second MV, FIC200.
  s.mvGrid.SetTextMatrix(3, 7, "x1");
  Controller().DataChanged = true;
  env.dialogs.ExpectMessageText(CloseQuestionText, Answer::Yes);
  env.dialogs.ExpectMessageText("Please Enter a Numeric Value\r\nMV Grid, FIC200, Column 7");
  // A failed save must cancel the close, otherwise the user's edits would be lost with the screen.
  // The file keeps its old bytes, so the bad cell has to be found before tv4 is written.
  EXPECT_FALSE(s.Unload());
  EXPECT_EQ(Bytes("SHELL.tv4"), tv4);
  EXPECT_TRUE(s.IsLoaded());
}

TEST_F(TuningScreenTest, TypingCommitsThroughTheCheckAndAdvances) {
  TuningScreen& s = Open();
  // An accepted entry reaches the controller's data at once, without a save, marks it changed and
  // moves one column to the right.
  TypeInto(s.cvGrid, 2, 1, "1.5");
  EXPECT_EQ(s.cvGrid.Row(), 2);
  EXPECT_EQ(s.cvGrid.Col(), 2);
  EXPECT_EQ(Controller().tuning.Cv[1].CvTargetHigh, 1.5f);
  EXPECT_TRUE(Controller().DataChanged);
  // A refused value stays on its cell with its old text back.
  const std::string old = s.cvGrid.TextMatrix(2, 6);
  env.dialogs.ExpectMessageText(
      "All Deviations, Penalties, Or Noise Variance Must Not Be Less Than Zero.");
  TypeInto(s.cvGrid, 2, 6, "-1");
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 6), old);
  EXPECT_EQ(s.cvGrid.Col(), 6);
  // A grey cell and an excluded column open nothing.
  ClickCell(s.mvGrid, 2, 18);
  Type(s.mvGrid, "5");
  EXPECT_FALSE(s.mvCellEdit.Visible());
  ClickCell(s.cvGrid, 2, 4);
  Type(s.cvGrid, "5");
  EXPECT_FALSE(s.cvCellEdit.Visible());
}

// Clicks step through fixed rings: ON, OFF, CALC, ON for the CV status and HI, OK, LO, HI for the
// anti-windup. The grid shows the bare word after a click, but the stored status is padded to four
// characters, as in "ON  ".
TEST_F(TuningScreenTest, ClicksCycleEnumeratedCells) {
  TuningScreen& s = Open();
  for (const char* word : {"OFF", "CALC", "ON"}) {
    ClickCell(s.cvGrid, 2, 9);
    EXPECT_EQ(s.cvGrid.TextMatrix(2, 9), word);
  }
  EXPECT_EQ(Controller().data.Cv[1].CvStatus, "ON  ");
  // Puts the cell at a known place in the ring, so the first click must give OK whatever the files
  // hold.
  s.mvGrid.SetTextMatrix(2, 10, "HI");
  for (const auto& [word, code] : {std::pair{"OK", 0}, std::pair{"LO", -1}, std::pair{"HI", 1}}) {
    ClickCell(s.mvGrid, 2, 10);
    EXPECT_EQ(s.mvGrid.TextMatrix(2, 10), word);
    EXPECT_EQ(Controller().data.Mv[1].MvAntiWindup, code);
  }
  // Two MVs and two CVs: no rest point may be set.
  env.dialogs.ExpectMessageText(std::string(RestPointLimitText) + "0");
  ClickCell(s.mvGrid, 2, 17);
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 17), "NO  ");
}

TEST_F(TuningScreenTest, CopyPutsTheWholeGridOnTheClipboard) {
  TuningScreen& s = Open();
  // A third CV makes 5 rows of 22 columns. SetupTuningGrids() has to resize the grid before
  // Display_Update() fills it.
  Controller().tags.NumCV = 3;
  s.SetupTuningGrids();
  s.Display_Update();
  // The right click marks the CV grid as the active one, number 1, and the copy that follows takes
  // its text from that grid.
  forms::testing::RightClick(s.cvGrid);
  EXPECT_EQ(s.ActiveGrid, 1);
  s.mnuCopy_Click();
  const std::string text = env.clipboard.Text();
  // Rows are parted by a lone carriage return with none after the last, so 5 rows give 4. Tabs
  // stand between columns, 21 in each row.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 5 * 21);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.substr(0, 13), "TAG/VARIABLE\t");
}

// Escape drops the typed text but leaves the cell selected, so the second entry needs no new
// click. Up first commits, which moves from column 6 to 7, and then goes from row 3 to row 2; the
// selection therefore ends at row 2, column 7.
TEST_F(TuningScreenTest, EscapeKeepsTheCellAndUpCommitsBeforeMoving) {
  TuningScreen& s = Open();
  const std::string old = s.cvGrid.TextMatrix(3, 6);
  ClickCell(s.cvGrid, 3, 6);
  Type(s.cvGrid, "4");
  Key(s, forms::key::Escape);
  EXPECT_FALSE(s.cvCellEdit.Visible());
  EXPECT_EQ(s.cvGrid.TextMatrix(3, 6), old);
  EXPECT_EQ(s.cvGrid.Col(), 6);
  Type(s.cvGrid, "4");
  Key(s, forms::key::Up);
  EXPECT_EQ(s.cvGrid.TextMatrix(3, 6), "4.0");
  EXPECT_EQ(Controller().tuning.Cv[2].CvPenaltyHigh, 4.0f);
  EXPECT_EQ(s.cvGrid.Row(), 2);
  EXPECT_EQ(s.cvGrid.Col(), 7);
}

TEST_F(TuningScreenTest, ErrorFindReportsShell) {
  TuningScreen& s = Open();
  env.dialogs.ExpectMessageText("No Limit/Data Errors Found");
  ChooseMenu(s.mnuErrorFind);
}

TEST_F(TuningScreenTest, DisplayShowsKeywordsWordsAndColours) {
  TuningScreen& s = Open();
  // References, not copies: the edits below must reach the controller, and the checks after the
  // save must see what it read back.
  auto& t = Controller().tuning;
  auto& p = Controller().data;
  t.Cv[1].CvTargetHighHigh = 1000000;
  t.Cv[1].CvTargetLowLow = -999999.9375f;
  t.Cv[1].CvMaxDevLow = 1000000;
  t.Cv[1].CvValidLow = -1000000;
  t.Cv[1].CvPenaltyHigh = 1.23456f;
  p.Mv[1].MvAntiWindup = 2;
  t.Mv[1].MvAction = 0;
  // CV 1 exactly at its high target: black; CV 2 between inverted targets: blue.
  p.Cv[1].CvProcessValue = t.Cv[1].CvTargetHigh;
  // 150 is above the high target of 100 and also below the low target of 200. Blue is expected, so
  // the low target has to win when both conditions hold.
  t.Cv[2].CvTargetHigh = 100;
  t.Cv[2].CvTargetLow = 200;
  p.Cv[2].CvProcessValue = 150;
  // MV 2 off and above its high limit: the whole row grey.
  p.Mv[2].MvStatus = "OFF ";
  p.Mv[2].MvSetpointInitial = 99;
  // Slot 0 is filler again. Display_Update() shows the points in time order, so the point with
  // time 5 and penalty 1 drops to grid row 4.
  const int times[] = {0, 5, 3, 3, 10};
  for (int i = 1; i <= 4; ++i) {
    t.TrajectoryTime[i] = times[i];
    t.TrajectoryPenalty[i] = static_cast<float>(i);
  }
  s.Display_Update();
  const auto& cv = s.cvGrid;
  EXPECT_EQ(cv.TextMatrix(2, 10), "+INF");
  EXPECT_EQ(cv.TextMatrix(2, 11), "-999999.9");
  EXPECT_EQ(cv.TextMatrix(2, 15), "+INF");
  EXPECT_EQ(cv.TextMatrix(2, 19), "-INF");
  EXPECT_EQ(cv.TextMatrix(2, 6), "1.235");
  EXPECT_EQ(cv.ForeColorAt(2, 3), kBlackText);
  EXPECT_EQ(cv.ForeColorAt(3, 3), kBlueText);
  const auto& mv = s.mvGrid;
  EXPECT_EQ(mv.TextMatrix(2, 10), "LO");
  EXPECT_EQ(mv.TextMatrix(2, 16), "REV");
  for (int col : {0, 3, 18}) EXPECT_EQ(mv.ForeColorAt(3, col), kGreyText) << col;
  const auto& trajectory = s.trajectoryGrid;
  EXPECT_EQ(trajectory.TextMatrix(2, 0), "3");
  EXPECT_EQ(trajectory.TextMatrix(2, 1), "2.0");
  EXPECT_EQ(trajectory.TextMatrix(3, 0), "3");
  EXPECT_EQ(trajectory.TextMatrix(3, 1), "3.0");
  EXPECT_EQ(trajectory.TextMatrix(4, 0), "5");
  EXPECT_EQ(trajectory.TextMatrix(4, 1), "1.0");
  EXPECT_TRUE(Controller().DataChanged);
  // Saving reads the shown texts back.
  env.dialogs.ExpectMessageText(SaveBaseCaseText, Answer::Cancel);
  ChooseMenu(s.mnuSave);
  // Saving takes values from the shown texts, so it can change them: 1.23456 was shown as 1.235
  // and is now exactly that, and the codes 2 and 0 come back as -1 through LO and REV.
  EXPECT_EQ(t.Cv[1].CvTargetHighHigh, 1000000);
  EXPECT_EQ(t.Cv[1].CvPenaltyHigh, 1.235f);
  EXPECT_EQ(p.Mv[1].MvAntiWindup, -1);
  EXPECT_EQ(t.Mv[1].MvAction, -1);
  EXPECT_FALSE(Controller().DataChanged);
}

TEST_F(TuningScreenTest, RedIsStrictlyAboveTheHighTarget) {
  TuningScreen& s = Open();
  Controller().data.Cv[1].CvProcessValue = 2.5f;  // targets 0.5 .. 1.0
  Controller().data.Cv[2].CvProcessValue = 100;   // targets 120 .. 125
  s.Display_Update();
  EXPECT_EQ(s.cvGrid.ForeColorAt(2, 3), kRedText);
  EXPECT_EQ(s.cvGrid.ForeColorAt(3, 3), kBlueText);
  // OFF outranks the target colours: the value is still above its high target, yet the whole row
  // turns grey. The status needs its padding, and the colours change only with the next
  // Display_Update().
  Controller().data.Cv[1].CvStatus = "OFF ";
  s.Display_Update();
  for (int col : {0, 3, 21}) EXPECT_EQ(s.cvGrid.ForeColorAt(2, col), kGreyText) << col;
}

TEST_F(TuningScreenTest, RestPointsWithFiveMvsAndThreeCvs) {
  TuningScreen& s = Open();
  auto& tags = Controller().tags;
  tags.NumMV = 5;
  tags.NumCV = 3;
  tags.NumDV = 0;
  // All five are set so that the number of resting MVs is known. At most 5 - 3 = 2 may rest, and
  // MVs 1 and 2 already use up that allowance.
  for (int i = 1; i <= 5; ++i) Controller().tuning.Mv[i].MvRestPoint = i <= 2 ? "YES " : "NO  ";
  s.SetupTuningGrids();
  s.Display_Update();
  // With no DVs the grid is disabled but keeps one empty row under its headings.
  EXPECT_FALSE(s.dvGrid.Enabled());
  EXPECT_EQ(s.dvGrid.Rows(), 3);
  EXPECT_EQ(s.mvGrid.BackColorAt(4, 18), kReadOnlyGrey);
  env.dialogs.ExpectMessageText(std::string(RestPointLimitText) + "2");
  ClickCell(s.mvGrid, 4, 17);
  EXPECT_EQ(s.mvGrid.TextMatrix(4, 17), "NO  ");
  // Freeing MV 1 makes room, so the same click on row 4 that was refused before now succeeds. The
  // rest value cell follows the rest point each way: grey on NO, writable on YES.
  ClickCell(s.mvGrid, 2, 17);
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 17), "NO");
  EXPECT_EQ(s.mvGrid.BackColorAt(2, 18), kReadOnlyGrey);
  ClickCell(s.mvGrid, 4, 17);
  EXPECT_EQ(s.mvGrid.TextMatrix(4, 17), "YES");
  EXPECT_EQ(s.mvGrid.BackColorAt(4, 18), kWritableWhite);
  EXPECT_EQ(Controller().tuning.Mv[3].MvRestPoint, "YES ");
}

}  // namespace
}  // namespace torve::simulation
