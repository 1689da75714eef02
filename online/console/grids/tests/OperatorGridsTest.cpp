/*
 * Drives the four operator grids through a console window: a test loads a controller, changes its
 * tables or clicks and types in cells, and then compares cell texts, colours, labels and dialogs
 * with the tables. Table changes reach the screen through UpdateDisplay, which refills the cells,
 * or InitGrids, which also lays the grids out again. Edits travel the other way, from the cell
 * through the check into the tables, and mark themselves in GridEditPending. Expected dialogs are
 * registered before the action that opens them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/console/grids/CellTexts.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/forms/Keys.h"
#include "torve/online/Messages.h"

namespace torve::console::testing {
namespace {

using forms::testing::ClickCell;
using forms::testing::DblClickCell;
using forms::testing::Key;
using forms::testing::Type;
namespace key = forms::key;
using namespace grids;

// Grids are numbered 1 for CVs, 2 for MVs, 3 for DVs and 4 for the trajectory, matching the values
// of OperatorGrid. In the first three, rows 0 and 1 are headings, so item i of a table stands in
// row i + 1.
class GridsTest : public ConsoleFixture {
 protected:
  // The hooks are installed before a test calls Start, so the grids are already hooked in when the
  // controller is loaded.
  GridsTest() { InstallOperatorGrids(hooks); }

  // PU01 with `mvs` MVs, `cvs` CVs and `dvs` DVs, loaded as the displayed controller.
  void Load(int mvs = 2, int cvs = 3, int dvs = 1) {
    // The controller has to exist before Start can name it in the queue line that follows.
    PutController("PU01", mvs, cvs, 60, 30, dvs);
    Start("PU01", {"\"PU01\",0,0,1,60"});
  }
  OperatorGrids& G() { return W().operatorGrids; }
  forms::Grid& Grid(int n) { return G().GridOf(n); }
  const online::ControllerContext& C() { return S().Displayed(); }
  // Sets the displayed controller's tables up as the test needs them.
  template <class Edit>
  void Arrange(Edit&& edit) {
    // Changes only the tables; the cells keep their old texts until the test calls UpdateDisplay
    // or InitGrids.
    online::testing::EditDisplayed(S(), std::forward<Edit>(edit));
  }
  // The operator opens the editor on (row, col) of grid n by typing `text` there.
  void TypeInto(int n, int row, int col, const std::string& text) {
    // The click makes the cell current, which matters because the keystrokes go to the window and
    // not to a cell.
    ClickCell(Grid(n), row, col);
    Type(W(), text);
  }
};

// ---------------------------------------------------------------- layout

TEST_F(GridsTest, LaysOutWidthsHeadersAndRowsForTheController) {
  Load();
  // The scales are globals shared with other tests, so they are kept here and put back at the end.
  const float scaleX = screens::ScreenScaleX, scaleY = screens::ScreenScaleY;
  screens::ScreenScaleX = 1;
  screens::ScreenScaleY = 1;
  // Has to follow the change of scale, because the column widths are computed during this call.
  W().InitGrids();

  // Each column is at least its scaled width (whole pixels on the desktop) and never cuts its
  // heading, however wide the desktop draws the grid font.
  forms::Grid& cv = Grid(1);
  forms::Canvas& canvas = W().Drawing();
  for (int n = 1; n <= 4; ++n) {
    const auto columns = Columns(static_cast<OperatorGrid>(n));
    // Text widths depend on the canvas font, so each grid's own font is set before its headings
    // are measured.
    canvas.SetFont(Grid(n).Font());
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      const GridColumnDesign& column = columns[static_cast<std::size_t>(c)];
      EXPECT_GE(Grid(n).ColWidth(c), column.width - 15) << n << "/" << c;
      EXPECT_GE(Grid(n).ColWidth(c), canvas.TextWidth(column.header1)) << n << "/" << c;
    }
  }
  // Two heading rows plus one row per item: 2 + 3 CVs = 5, 2 + 2 MVs = 4 and 2 + 1 DV = 3. The
  // trajectory grid's 17 rows leave 15 for its points.
  EXPECT_EQ(cv.Rows(), 5);
  EXPECT_EQ(Grid(2).Rows(), 4);
  EXPECT_EQ(Grid(3).Rows(), 3);
  EXPECT_EQ(Grid(4).Rows(), 17);
  EXPECT_EQ(cv.TextMatrix(0, 10), "STATUS");
  EXPECT_EQ(cv.TextMatrix(1, 10), "ON/OFF/CALC");
  EXPECT_EQ(Grid(2).TextMatrix(1, 0), "SAFETY/MANIPULATED");
  EXPECT_EQ(Grid(3).TextMatrix(0, 6), "VALIDITY");
  EXPECT_EQ(Grid(4).TextMatrix(1, 1), "PENALTY");
  EXPECT_EQ(cv.AlignmentAt(0, 0), forms::Alignment::Left);
  EXPECT_EQ(cv.AlignmentAt(1, 5), forms::Alignment::Center);
  EXPECT_EQ(cv.AlignmentAt(2, 10), forms::Alignment::Center);
  EXPECT_EQ(cv.AlignmentAt(2, 1), forms::Alignment::General);
  EXPECT_EQ(Grid(4).AlignmentAt(0, 0), forms::Alignment::Center);
  EXPECT_TRUE(Grid(3).Enabled());

  // The trajectory grid, its frame and the OKAY button under it.
  forms::Grid& trajectory = Grid(4);
  double rows = 0;
  // Adds up the real row heights instead of multiplying one of them, so the check also holds if
  // rows differ.
  for (int r = 0; r < 17; ++r) rows += trajectory.RowHeight(r);
  EXPECT_DOUBLE_EQ(trajectory.Width(), trajectory.ColWidth(0) + trajectory.ColWidth(1) + 57);
  EXPECT_DOUBLE_EQ(trajectory.Height(), rows + 85.5);
  EXPECT_DOUBLE_EQ(W().tuningFrame.Width(), trajectory.Width() + 85.5);
  EXPECT_DOUBLE_EQ(W().cmdOkay.Top(), trajectory.Top() + trajectory.Height() + 114);
  // The frame reaches its margin below the grid and holds OKAY whole, as far below it as OKAY
  // lies below the grid.
  EXPECT_GE(W().tuningFrame.Height(), trajectory.Height() + 712.5);
  EXPECT_GE(W().tuningFrame.Height() - (W().cmdOkay.Top() + W().cmdOkay.Height()), 114);
  EXPECT_DOUBLE_EQ(W().cmdOkay.Left() + W().cmdOkay.Width() / 2,
                   trajectory.Left() + trajectory.Width() / 2);

  // The script frame's two rows of two.
  EXPECT_EQ(G().scriptCountNames[1].Left(), G().scriptCountNames[0].Left());
  EXPECT_EQ(G().scriptCountNames[2].Top(), G().scriptCountNames[0].Top());
  EXPECT_EQ(G().scriptCountNames[3].Top(), G().scriptCountNames[1].Top());
  EXPECT_EQ(G().lblScriptBuf[0].Left(), G().lblScriptFlag[0].Left());
  EXPECT_EQ(G().lblScriptKount[1].Top(), G().scriptCountNames[1].Top());

  // No controller has begun a run, so the label falls back to WAIT.
  EXPECT_EQ(W().execLabel.Caption(), "Exec: WAIT");
  // The frame shows the controller name padded with blanks to eight characters.
  EXPECT_EQ(W().modeButtonsFrame.Caption(), "PU01    ");
  screens::ScreenScaleX = scaleX;
  screens::ScreenScaleY = scaleY;
}

TEST_F(GridsTest, ExecLabelShowsTheExecutingController) {
  Load();
  // The running name need not be the displayed controller: PU01 stays on screen while CRUDE runs.
  S().Running.Begin("CRUDE   ");
  W().InitGrids();
  EXPECT_EQ(W().execLabel.Caption(), "Exec: CRUDE   ");
}

TEST_F(GridsTest, AControllerWithoutDvsShowsOneBlankDisabledRow) {
  Load();
  // Shows that the row was filled at first, so the blanks found later come from clearing it.
  ASSERT_EQ(Grid(3).TextMatrix(2, 0), N16("DV1"));
  ASSERT_EQ(Grid(3).TextMatrix(2, 1), "0.0");
  // Another controller without DVs becomes the displayed one.
  Arrange([](online::ControllerContext& shown) { shown.Tags.NumDV = 0; });
  W().InitGrids();
  // The row count stays at 3 because one empty row is kept under the two headings even without a
  // DV.
  EXPECT_EQ(Grid(3).Rows(), 3);
  EXPECT_FALSE(Grid(3).Enabled());
  for (int c = 0; c < 7; ++c) EXPECT_EQ(Grid(3).TextMatrix(2, c), "") << c;
  // The harness throws when a control cannot be reached, which is how the disabled grid shows
  // itself here.
  EXPECT_THROW(ClickCell(Grid(3), 2, 2), forms::testing::UnreachableControl);
  // Nor does a copy reach it.
  env.clipboard.text = "before";
  // Set by hand, since a disabled grid cannot become the active one through a click. The clipboard
  // must still hold its marker text after the copy.
  W().ActiveGrid = 3;
  W().mnuCopy_Click();
  EXPECT_EQ(env.clipboard.text, "before");
}

TEST_F(GridsTest, OkayRewritesTheTuningFileWithoutEdits) {
  Load();
  // With the file gone, finding lines in it afterwards proves that OKAY wrote it although no cell
  // was edited.
  std::filesystem::remove(C().PathOf(".tv3"));
  forms::testing::Click(W().cmdTune);
  forms::testing::Click(W().cmdOkay);
  EXPECT_FALSE(FileLines(".tv3").empty());
  EXPECT_FALSE(W().tuningFrame.Visible());
}

TEST_F(GridsTest, WithoutAQueueEntryTheEntryLabelsKeepTheirTexts) {
  Load();
  // Marker texts that no refresh would produce, so an unchanged caption shows that the label was
  // left alone.
  W().modeLabel.SetCaption("Mode:before");
  W().lastRunLabel.SetCaption("LastRun:before");
  G().lblSF.SetCaption("SF before");
  W().linkStateLabel.SetCaption("link before");
  // This name is not in the queue, so the lookup ends with index -1 and a message instead of an
  // entry.
  S().Queue.ChooseCurrent("GONE    ");
  const std::string notFound = std::string(online::NotFoundPrefix) + "GONE    " +
                               online::NotFoundMiddle + S().CrLf + online::NotFoundSuffix;
  // Said once for the queue file as it stands: the layout looks, the refresh looks again.
  env.dialogs.ExpectMessageText(notFound);
  // Answering No declines to exit, which lets InitGrids run on to its end.
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::No);
  W().InitGrids();
  EXPECT_EQ(S().Queue.Index(), -1);
  EXPECT_EQ(W().modeLabel.Caption(), "Mode:before");
  EXPECT_EQ(W().lastRunLabel.Caption(), "LastRun:before");
  EXPECT_EQ(G().lblSF.Caption(), "SF before");
  EXPECT_EQ(W().linkStateLabel.Caption(), "link before");
  EXPECT_FALSE(G().alarmBanner.Visible());
  // The cells come from the displayed controller's tables and not from the queue entry, so they
  // are filled all the same.
  EXPECT_EQ(Grid(1).TextMatrix(2, 0), N16("CV1"));
}

// ---------------------------------------------------------------- refresh

struct RefreshCase {
  const char* name;
  std::function<void(online::ControllerContext&)> set;
  int grid, row, col;
  std::string text;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one the fixture already has.
class RefreshTextTest : public GridsTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTextTest, ShowsTheValueInItsFormat) {
  const RefreshCase& c = GetParam();
  Load();
  // Runs after Load, because the edit goes to whichever controller is displayed at that moment.
  Arrange(c.set);
  W().UpdateDisplay();
  EXPECT_EQ(Grid(c.grid).TextMatrix(c.row, c.col), c.text);
}

// The markers begin exactly at one million either way: 999999.9f is held as 999999.875 and still
// reads 999999.9, while 1000000 reads +INF and -2000000 reads -INF. Decimals differ by column:
// 1.23456 becomes 1.2346 as a process value and 1.235 as a penalty. The trajectory penalty 2.25 is
// exact in binary and must read 2.3, so this half rounds up and not to the even digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshTextTest,
    ::testing::Values(
        RefreshCase{"HighHighJustBelowInf",
                    [](auto& c) { c.Tuning.Cv[1].CvTargetHighHigh = 999999.9f; }, 1, 2, 11,
                    "999999.9"},
        RefreshCase{"HighHighInf", [](auto& c) { c.Tuning.Cv[1].CvTargetHighHigh = 1000000; }, 1, 2,
                    11, "+INF"},
        RefreshCase{"LowLowInf", [](auto& c) { c.Tuning.Cv[2].CvTargetLowLow = -1000000; }, 1, 3,
                    12, "-INF"},
        RefreshCase{"LowLowJustAboveInf",
                    [](auto& c) { c.Tuning.Cv[2].CvTargetLowLow = -999999.9f; }, 1, 3, 12,
                    "-999999.9"},
        RefreshCase{"MaxDevLowShowsPlusInf", [](auto& c) { c.Tuning.Cv[3].CvMaxDevLow = 1000000; },
                    1, 4, 16, "+INF"},
        RefreshCase{"ProcessValueFourDecimals",
                    [](auto& c) { c.Process.Cv[1].CvProcessValue = 1.23456f; }, 1, 2, 3, "1.2346"},
        RefreshCase{"PenaltyThreeDecimals",
                    [](auto& c) { c.Tuning.Cv[1].CvPenaltyHigh = 1.23456f; }, 1, 2, 7, "1.235"},
        RefreshCase{"StatusAsStored", [](auto& c) { c.Process.Cv[1].CvStatus = "CALC"; }, 1, 2, 10,
                    "CALC"},
        RefreshCase{"NoLabSampleIsABlank", [](auto&) {}, 1, 2, 22, " "},
        RefreshCase{"AntiWindupOtherIsLo", [](auto& c) { c.Process.Mv[1].MvAntiWindup = -1; }, 2, 2,
                    10, "LO"},
        RefreshCase{"ActionZeroIsRev", [](auto& c) { c.Tuning.Mv[2].MvAction = 0; }, 2, 3, 16,
                    "REV"},
        RefreshCase{"Setpoint", [](auto& c) { c.Process.Mv[1].MvSetpointInitial = 5.5f; }, 2, 2, 3,
                    "5.5"},
        RefreshCase{"MvValidLowInf", [](auto& c) { c.Tuning.Mv[1].MvValidLow = -2000000; }, 2, 2,
                    15, "-INF"},
        RefreshCase{"DvValidHighInf", [](auto& c) { c.Tuning.Dv[1].DvValidHigh = 1000000; }, 3, 2,
                    5, "+INF"},
        RefreshCase{"TrajectoryTime", [](auto& c) { c.Tuning.TrajectoryTime[15] = 30; }, 4, 16, 0,
                    "30"},
        RefreshCase{"TrajectoryPenalty", [](auto& c) { c.Tuning.TrajectoryPenalty[1] = 2.25f; }, 4,
                    2, 1, "2.3"}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

struct ColourCase {
  const char* name;
  std::function<void(online::ControllerContext&)> set;
  int grid;
  forms::Color value;  // of the value in column 3 (column 1 in the DV grid)
  // When set, the other columns of the row are expected in InactiveText too, otherwise in
  // NormalText.
  bool allGrey;
};

class RefreshColourTest : public GridsTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(RefreshColourTest, ColoursTheRow) {
  const ColourCase& c = GetParam();
  Load();
  // Gives the first CV and the first MV the range 0 to 10, against which the case's own value is
  // judged; that edit follows so that it has the last word.
  Arrange([](online::ControllerContext& shown) {
    shown.Tuning.Cv[1].CvTargetHigh = 10;
    shown.Tuning.Cv[1].CvTargetLow = 0;
    shown.Tuning.Mv[1].MvLimitHigh = 10;
    shown.Tuning.Mv[1].MvLimitLow = 0;
  });
  Arrange(c.set);
  W().UpdateDisplay();
  forms::Grid& grid = Grid(c.grid);
  const int valueCol = c.grid == 3 ? 1 : 3;
  EXPECT_EQ(grid.ForeColorAt(2, valueCol), c.value);
  for (int col = 0; col < grid.Cols(); ++col) {
    // The value's own column was compared above and may differ from the rest of the row.
    if (col == valueCol) continue;
    EXPECT_EQ(grid.ForeColorAt(2, col), c.allGrey ? InactiveText : NormalText) << col;
  }
}

// The limits themselves still count as inside, so 10 stays normal and 11 is coloured. Bad quality
// or status OFF outranks the limits: a CV at 11 with quality BAD turns the whole row grey and does
// not show AboveText. The DV case stays normal even at 100000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshColourTest,
    ::testing::Values(ColourCase{"CvInside", [](auto& c) { c.Process.Cv[1].CvProcessValue = 5; }, 1,
                                 NormalText, false},
                      ColourCase{"CvEqualToTarget",
                                 [](auto& c) { c.Process.Cv[1].CvProcessValue = 10; }, 1,
                                 NormalText, false},
                      ColourCase{"CvAbove", [](auto& c) { c.Process.Cv[1].CvProcessValue = 11; }, 1,
                                 AboveText, false},
                      ColourCase{"CvBelow", [](auto& c) { c.Process.Cv[1].CvProcessValue = -1; }, 1,
                                 BelowText, false},
                      ColourCase{"CvBadAbove",
                                 [](auto& c) {
                                   c.Process.Cv[1].CvProcessValue = 11;
                                   c.Process.Cv[1].CvQuality = "BAD ";
                                 },
                                 1, InactiveText, true},
                      ColourCase{"CvOffBelow",
                                 [](auto& c) {
                                   c.Process.Cv[1].CvProcessValue = -1;
                                   c.Process.Cv[1].CvStatus = "OFF ";
                                 },
                                 1, InactiveText, true},
                      ColourCase{"MvAbove", [](auto& c) { c.Process.Mv[1].MvSetpointInitial = 12; },
                                 2, AboveText, false},
                      ColourCase{"MvBadBelow",
                                 [](auto& c) {
                                   c.Process.Mv[1].MvSetpointInitial = -5;
                                   c.Process.Mv[1].MvQuality = "BAD ";
                                 },
                                 2, InactiveText, true},
                      ColourCase{"DvNeverRed",
                                 [](auto& c) { c.Process.Dv[1].DvProcessValue = 1e5f; }, 3,
                                 NormalText, false},
                      ColourCase{"DvOff", [](auto& c) { c.Process.Dv[1].DvStatus = "OFF "; }, 3,
                                 InactiveText, true}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST_F(GridsTest, GreysTheCellsThatDoNotApply) {
  Load();  // 2 MVs, 3 CVs: no rest points
  // With 2 MVs and 3 CVs no rest point is possible, so both the rest point column and its value
  // column are greyed for each MV.
  for (int row : {2, 3}) {
    for (int col : {17, 18}) EXPECT_EQ(Grid(2).BackColorAt(row, col), NotApplicable) << row;
  }
  for (int col : {9, 21, 22}) EXPECT_EQ(Grid(1).BackColorAt(2, col), NotApplicable) << col;
  EXPECT_EQ(Grid(1).BackColorAt(2, 8), Applicable);
  // CV 1 a ramp and analyzer variable: its cells apply once the controller is laid out again.
  Arrange([](online::ControllerContext& shown) {
    // In this controller the MV tags come first and counting starts at 1, so index 2 + 1 = 3 is
    // the tag of CV1.
    common::Tag& tag = shown.Tags.Tags[static_cast<std::size_t>(shown.Tags.NumMV + 1)];
    tag.TagRampFlag = 'X';
    tag.TagAnalyzerFlag = 'X';
  });
  W().InitGrids();
  for (int col : {9, 21, 22}) EXPECT_EQ(Grid(1).BackColorAt(2, col), Applicable) << col;
  // CV2 kept its tag, so its ramp cell must stay grey; the flags act on one row and not on the
  // whole column.
  EXPECT_EQ(Grid(1).BackColorAt(3, 9), NotApplicable);
}

class GridsTagLineOrderTest : public GridsTest,
                              public ::testing::WithParamInterface<TagLineOrderCase> {};

TEST_P(GridsTagLineOrderTest, GreysEachCvsCellsByItsOwnTag) {
  PutController("PU01", 2, 3);
  // CV2 alone a ramp and analyzer variable.
  RewriteTagLines(GetParam().lines, [](common::Tag& tag) {
    // Finds the tag by name, because its position changes with the order under test.
    if (tag.TagName != N16("CV2")) return;
    tag.TagRampFlag = 'X';
    tag.TagAnalyzerFlag = 'X';
  });
  Start("PU01", {"\"PU01\",0,0,1,60"});
  for (int row : {2, 3, 4}) {
    EXPECT_EQ(Grid(1).TextMatrix(row, 0), N16("CV" + std::to_string(row - 1)));
    for (int col : {9, 21, 22}) {
      // Only CV2, in row 3, carries the flags; the rows above and below catch a shift by one in
      // either direction.
      EXPECT_EQ(Grid(1).BackColorAt(row, col), row == 3 ? Applicable : NotApplicable)
          << row << "," << col;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, GridsTagLineOrderTest,
    ::testing::Values(
        TagLineOrderCase{"CvsAboveTheMvs", {"CV1", "CV2", "CV3", "MV1", "MV2", "DV1"}},
        TagLineOrderCase{"RolesInterleaved", {"MV1", "CV1", "DV1", "MV2", "CV2", "CV3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridsTest, LinkLabelsFromTheEntry) {
  Load();
  S().LinkControl.SetPeriod(1, 20);
  S().LinkControl.TurnOn(1);
  // The link is on but its input status is cleared, and this pair of states gives the trouble
  // colour.
  S().LinkInput.ClearStatus(1);
  W().UpdateDisplay();
  EXPECT_EQ(W().linkStateLabel.Caption(), "OPC File");
  EXPECT_EQ(W().linkStateLabel.BackColor(), LinkTrouble);
  EXPECT_EQ(G().linkPeriodLabel.Caption(), "Link: 20 sec");
  S().LinkControl.TurnOff(1);
  W().UpdateDisplay();
  EXPECT_EQ(W().linkStateLabel.Caption(), "OPC OFF");
  // With the link off the label takes the colour of the frame around it and so no longer stands
  // out.
  EXPECT_EQ(W().linkStateLabel.BackColor(), W().statusFrame.BackColor());
}

TEST_F(GridsTest, TitlesInstanceStatusLabelsAndControllerList) {
  PutController("PU01", 2, 3);
  Start("PU01", {"\"PU01\",0,0,1,60", "\"CRUDE\",0,0,1,30"});
  {
    // Works on a copy of entry 2, CRUDE; the changed flag counts only once HoldEntry hands the
    // copy back. It is what turns CRUDE into Pred in the list below.
    common::QueueEntry line = S().Queue.Entry(2);
    line.QueueStartFlag = 1;
    S().Queue.HoldEntry(2, line);
  }
  S().QueueLastRun[1] = "08:00:05";
  S().Runs.NoteJudged(1, {.serviceFactor = 97.4f});
  W().UpdateDisplay();
  EXPECT_EQ(forms::ApplicationTitle(), "TORVEON - PU01");
  EXPECT_EQ(W().Caption(), "PU01-TORVEON");
  // The running instance is registered under the new window title, so the two have to change
  // together.
  EXPECT_TRUE(env.instances.IsRunning("TORVEON - PU01"));
  EXPECT_EQ(W().modeLabel.Caption(), "Mode:OFF     ");
  EXPECT_EQ(W().lastRunLabel.Caption(), "LastRun:08:00:05");
  // The service factor is shown without decimals, so 97.4 becomes 97.
  EXPECT_EQ(G().lblSF.Caption(), "SF = 97%");
  EXPECT_EQ(G().dateLabel.Caption().substr(0, 6), "Date: ");
  // Six characters of heading and ten of date; the date itself depends on the day of the run and
  // is not compared.
  EXPECT_EQ(G().dateLabel.Caption().size(), 16u);
  ASSERT_EQ(W().controllerList.ListCount(), 2);
  // CRUDE is second in the queue but first in the list, so list positions must not be used as
  // queue indexes.
  EXPECT_EQ(W().controllerList.List(0), "CRUDE   -Pred");
  EXPECT_EQ(W().controllerList.List(1), "PU01    -OFF ");
}

TEST_F(GridsTest, AFailingStepShowsItsErrorUnlessAnAlarmShows) {
  Load();
  Arrange([](online::ControllerContext& shown) {
    // UpdateDisplay fills the existing rows without adding one, so the fourth CV makes that step
    // fail.
    shown.Tags.NumCV = 4;  // one CV more than the grid has rows for
  });
  W().UpdateDisplay();
  EXPECT_TRUE(G().alarmBanner.Visible());
  // Compares only the start of the error text, which leaves the wording after it free.
  EXPECT_EQ(G().alarmBanner.Caption().substr(0, 3), "9, ");
  S().Diagnostics.SayAlarm("08:00 HIGH ALARM");
  // The failing step is still there, so this shows that the alarm text takes precedence over the
  // error.
  W().UpdateDisplay();
  EXPECT_TRUE(G().alarmBanner.Visible());
  EXPECT_EQ(G().alarmBanner.Caption(), "08:00 HIGH ALARM");
  // Both causes have to go before the banner may hide: the surplus CV and the alarm.
  Arrange([](online::ControllerContext& shown) { shown.Tags.NumCV = 3; });
  S().Diagnostics.ClearAlarm();
  W().UpdateDisplay();
  EXPECT_FALSE(G().alarmBanner.Visible());
}

TEST_F(GridsTest, ScriptFrameOptionsAndDebugList) {
  // Each word's values follow from its number n, so a label showing the wrong word is noticed.
  // Words count from 1 and labels from 0: label 1 shows word 2, hence 20.
  hooks.ScriptWordAt = [](int n) { return ScriptWord{n == 1, n * 10, n * 0.5f}; };
  Load();
  Arrange([](online::ControllerContext& shown) {
    // A pass of 0 selects the second of the two options, while a suppression type of 7 fits
    // neither and leaves both unset.
    shown.Tuning.SolutionPass = 0;
    shown.Tuning.MoveSuppressionType = 7;
  });
  W().UpdateDisplay();
  EXPECT_EQ(G().lblScriptKount[0].Caption(), "10");
  EXPECT_EQ(G().lblScriptKount[1].Caption(), "20");
  EXPECT_EQ(G().lblScriptFlag[0].Caption(), "True");
  EXPECT_EQ(G().lblScriptBuf[0].Caption(), "0.5");
  EXPECT_FALSE(G().solutionOptions[0].Value());
  EXPECT_TRUE(G().solutionOptions[1].Value());
  EXPECT_FALSE(G().moveSuppressionOptions[0].Value());
  EXPECT_FALSE(G().moveSuppressionOptions[1].Value());
  EXPECT_EQ(G().lstDebugScript.ListCount(), 0);  // hidden: left alone
  G().lstDebugScript.SetVisible(true);
  W().UpdateDisplay();
  // Three leading lines and 100 words, so word n stands at index n + 2 and word 100 at index 102.
  ASSERT_EQ(G().lstDebugScript.ListCount(), 103);
  EXPECT_EQ(G().lstDebugScript.List(1), " ");
  EXPECT_EQ(G().lstDebugScript.List(2), DebugHeading);
  EXPECT_EQ(G().lstDebugScript.List(3), ScriptDebugLine(1, true, 10, 0.5f));
  EXPECT_EQ(G().lstDebugScript.List(102), ScriptDebugLine(100, false, 1000, 50));
}

// ---------------------------------------------------------------- editing

struct ToggleCase {
  const char* name;
  int grid, col;
  std::string before;
  std::vector<std::string> shown;  // after each click
  std::function<std::string(const online::ControllerContext&)> table;
  std::string stored;  // after the last click
};

class ToggleTest : public GridsTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTest, ClicksFlipTheWord) {
  const ToggleCase& c = GetParam();
  Load();
  // Puts the word into the cell only and leaves the table alone, since the click decides by the
  // word it finds in the cell.
  Grid(c.grid).SetTextMatrix(2, c.col, c.before);
  for (const std::string& word : c.shown) {
    ClickCell(Grid(c.grid), 2, c.col);
    EXPECT_EQ(Grid(c.grid).TextMatrix(2, c.col), word);
  }
  EXPECT_EQ(c.table(C()), c.stored);
  // The click itself is the whole edit: it marks the change pending and makes this grid the active
  // one without an editor.
  EXPECT_EQ(W().GridEditPending, -1);
  EXPECT_EQ(W().ActiveGrid, c.grid);
}

// CV status runs ON, OFF, CALC and back to ON, whereas the other words have two states. A blank
// cell becomes ON, YES or DIR, and an unknown CV status becomes CALC. The action is stored as a
// number, 1 for DIR and -1 for REV.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleTest,
    ::testing::Values(
        ToggleCase{"CvStatusCycles",
                   1,
                   10,
                   "ON  ",
                   {"OFF", "CALC", "ON"},
                   [](const auto& c) { return c.Process.Cv[1].CvStatus; },
                   "ON  "},
        ToggleCase{"CvStatusBlankIsOn",
                   1,
                   10,
                   "",
                   {"ON"},
                   [](const auto& c) { return c.Process.Cv[1].CvStatus; },
                   "ON  "},
        ToggleCase{"CvStatusOtherIsCalc",
                   1,
                   10,
                   "X",
                   {"CALC"},
                   [](const auto& c) { return c.Process.Cv[1].CvStatus; },
                   "CALC"},
        ToggleCase{"CvCritical",
                   1,
                   18,
                   "NO  ",
                   {"YES", "NO"},
                   [](const auto& c) { return c.Tuning.Cv[1].CvCritical; },
                   "NO  "},
        ToggleCase{"MvStatus",
                   2,
                   11,
                   "ON  ",
                   {"OFF", "ON"},
                   [](const auto& c) { return c.Process.Mv[1].MvStatus; },
                   "ON  "},
        ToggleCase{"MvCriticalBlankIsYes",
                   2,
                   13,
                   "",
                   {"YES"},
                   [](const auto& c) { return c.Tuning.Mv[1].MvCritical; },
                   "YES "},
        ToggleCase{"MvActionToRev",
                   2,
                   16,
                   "DIR",
                   {"REV"},
                   [](const auto& c) { return std::to_string(c.Tuning.Mv[1].MvAction); },
                   "-1"},
        ToggleCase{"MvActionBlankToDir",
                   2,
                   16,
                   "",
                   {"DIR"},
                   [](const auto& c) { return std::to_string(c.Tuning.Mv[1].MvAction); },
                   "1"},
        ToggleCase{"DvStatus",
                   3,
                   2,
                   "OFF ",
                   {"ON"},
                   [](const auto& c) { return c.Process.Dv[1].DvStatus; },
                   "ON  "},
        ToggleCase{"DvCritical",
                   3,
                   4,
                   "YES ",
                   {"NO"},
                   [](const auto& c) { return c.Tuning.Dv[1].DvCritical; },
                   "NO  "}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(GridsTest, AHeaderOrNameClickOnlyMarksTheEditPending) {
  Load();
  for (const auto& [row, col] : {std::pair{0, 10}, {1, 10}, {2, 0}}) {
    // Cleared before each click, so that every click has to set the mark itself.
    W().GridEditPending = 0;
    const std::string before = Grid(1).TextMatrix(row, col);
    ClickCell(Grid(1), row, col);
    EXPECT_EQ(W().GridEditPending, -1);
    EXPECT_EQ(Grid(1).TextMatrix(row, col), before);
  }
}

// The limit is the number of MVs less the number of CVs, held at zero when it would be negative;
// it also appears at the end of the warning.
struct RestCase {
  int mvs, cvs;
  int allowed;  // rest points that become YES before the message
  std::string limit;
};

class RestPointTest : public GridsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestPointTest, AtMostNumMvLessNumCvRestPoints) {
  const RestCase& c = GetParam();
  Load(c.mvs, c.cvs);
  for (int i = 0; i < c.allowed; ++i) {
    ClickCell(Grid(2), 2 + i, 17);
    EXPECT_EQ(Grid(2).TextMatrix(2 + i, 17), "YES");
    // Grid row 2 + i belongs to table element 1 + i, because the two heading rows stand above an
    // index that starts at 1.
    EXPECT_EQ(C().Tuning.Mv[static_cast<std::size_t>(1 + i)].MvRestPoint, "YES ");
    // Turning the rest point on also opens the value cell beside it for editing.
    EXPECT_EQ(Grid(2).BackColorAt(2 + i, 18), Applicable);
  }
  const int next = 2 + c.allowed;
  // Registered before the click, since the message opens and is answered while the click is being
  // handled.
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, RestPointLimitText + c.limit, ui::Icon::Exclamation, ui::Buttons::OK});
  ClickCell(Grid(2), next, 17);
  // A refused click leaves the cell as the refresh wrote it, with its padding; an accepted one
  // would write NO without blanks.
  EXPECT_EQ(Grid(2).TextMatrix(next, 17), "NO  ");
  EXPECT_EQ(C().Tuning.Mv[static_cast<std::size_t>(next - 1)].MvRestPoint, "NO  ");
}

// 5 - 3 allows two rest points and the third click warns; 3 - 3 allows none; 2 - 3 would be -1 and
// is reported as 0.
INSTANTIATE_TEST_SUITE_P(Cases, RestPointTest,
                         ::testing::Values(RestCase{5, 3, 2, "2"}, RestCase{3, 3, 0, "0"},
                                           RestCase{2, 3, 0, "0"}));

TEST_F(GridsTest, ARestPointSetBackToNoGreysItsValue) {
  // 4 - 3 leaves room for one rest point, so the first click is accepted without a message and the
  // second takes it back.
  Load(4, 3);
  ClickCell(Grid(2), 2, 17);
  ClickCell(Grid(2), 2, 17);
  EXPECT_EQ(Grid(2).TextMatrix(2, 17), "NO");
  EXPECT_EQ(Grid(2).BackColorAt(2, 18), NotApplicable);
  TypeInto(2, 2, 18, "4");
  EXPECT_FALSE(G().txtEdit2.Visible());
  // A rest point after a refresh reads "YES " and still counts.
  Arrange([](online::ControllerContext& shown) { shown.Tuning.Mv[1].MvRestPoint = "YES "; });
  W().UpdateDisplay();
  // MV1 already uses the single place, so the click on MV2 must be refused. If the padded word
  // were not counted, no message would come.
  env.dialogs.ExpectMessageText(std::string(RestPointLimitText) + "1");
  ClickCell(Grid(2), 3, 17);
}

TEST_F(GridsTest, TypingOpensTheEditorEscapeDropsEnterChecksAndMovesOn) {
  Load();
  TypeInto(1, 2, 1, "7");
  EXPECT_TRUE(G().txtEdit1.Visible());
  EXPECT_EQ(G().txtEdit1.Text(), "7");
  EXPECT_EQ(W().EditRow, 2);
  EXPECT_EQ(W().EditCol, 1);
  Key(W(), key::Escape);
  EXPECT_FALSE(G().txtEdit1.Visible());
  EXPECT_EQ(Grid(1).TextMatrix(2, 1), "0.0");
  // Escape keeps the current cell, which is why the next keystroke needs no new click.
  EXPECT_EQ(Grid(1).Col(), 1);

  // Cleared so that the mark checked after Enter can only come from committing this value.
  W().GridEditPending = 0;
  Type(W(), "7");
  Key(W(), key::Return);
  EXPECT_FALSE(G().txtEdit1.Visible());
  EXPECT_EQ(Grid(1).TextMatrix(2, 1), "7.0");
  EXPECT_EQ(C().Tuning.Cv[1].CvTargetHigh, 7);
  EXPECT_EQ(W().GridEditPending, -1);
  EXPECT_EQ(Grid(1).Row(), 2);
  // Enter commits first and then moves one column to the right in the same row.
  EXPECT_EQ(Grid(1).Col(), 2);
}

TEST_F(GridsTest, EnterInTheLastColumnMovesToTheNextRowButNotPastTheLast) {
  // Two DVs are needed here, so that row 2 has a row below it to move to.
  Load(2, 3, 2);
  TypeInto(3, 2, 6, "-5");
  Key(W(), key::Return);
  EXPECT_EQ(Grid(3).TextMatrix(2, 6), "-5.0");
  EXPECT_EQ(C().Tuning.Dv[1].DvValidLow, -5);
  EXPECT_EQ(Grid(3).Row(), 3);
  // The move lands in column 1, passing over the name column.
  EXPECT_EQ(Grid(3).Col(), 1);
  TypeInto(3, 3, 6, "-6");
  Key(W(), key::Return);
  EXPECT_EQ(Grid(3).TextMatrix(3, 6), "-6.0");
  EXPECT_EQ(Grid(3).Row(), 3);
  // Nothing lies beyond the last cell, so the value is committed and the cursor stays where it is.
  EXPECT_EQ(Grid(3).Col(), 6);
}

TEST_F(GridsTest, UpOnTheFirstDataRowCommitsAndMovesOnAlongTheRow) {
  Load();
  TypeInto(1, 2, 7, "3");
  // Above row 2 there are only headings, so Up commits and then moves to the right, as Enter does.
  Key(W(), key::Up);
  EXPECT_EQ(Grid(1).TextMatrix(2, 7), "3.0");
  EXPECT_EQ(Grid(1).Row(), 2);
  EXPECT_EQ(Grid(1).Col(), 8);
}

TEST_F(GridsTest, EnterOnTheGridMovesOnAndChecksAnEditableCellsOwnValue) {
  Load();
  ClickCell(Grid(1), 2, 3);  // a display cell: only the move
  W().GridEditPending = 0;
  Key(W(), key::Return);
  EXPECT_FALSE(G().txtEdit1.Visible());
  EXPECT_EQ(Grid(1).Col(), 4);
  // Column 3 has nothing to check, so leaving it must not count as an edit.
  EXPECT_EQ(W().GridEditPending, 0);
  Arrange([](online::ControllerContext& shown) { shown.Tuning.Cv[1].CvPenaltyHigh = 2.5f; });
  W().UpdateDisplay();
  ClickCell(Grid(1), 2, 7);
  Arrange([](online::ControllerContext& shown) {
    // No refresh follows, so the cell still reads 2.5 while the table holds 9. Enter takes the
    // cell's text and puts 2.5 back into the table.
    shown.Tuning.Cv[1].CvPenaltyHigh = 9;  // the cell's own value is what the check stores again
  });
  W().GridEditPending = 0;
  Key(W(), key::Return);
  EXPECT_FALSE(G().txtEdit1.Visible());
  EXPECT_EQ(C().Tuning.Cv[1].CvPenaltyHigh, 2.5f);
  EXPECT_EQ(W().GridEditPending, -1);
  EXPECT_EQ(Grid(1).Col(), 8);
}

TEST_F(GridsTest, DoubleClicksOpenTheEditorOnlyOnEditableDataCells) {
  Load();
  // Two headings, the name, the status word that clicks flip, a process value for display only,
  // and a ramp cell greyed because CV1 is no ramp variable.
  for (const auto& [row, col] : {std::pair{0, 1}, {1, 2}, {2, 0}, {2, 10}, {2, 3}, {2, 9}}) {
    DblClickCell(Grid(1), row, col);
    EXPECT_FALSE(G().txtEdit1.Visible()) << row << "," << col;
  }
  DblClickCell(Grid(1), 3, 2);
  EXPECT_TRUE(G().txtEdit1.Visible());
  // A double click opens the editor with the cell's present text, whereas typing starts it with
  // the typed characters.
  EXPECT_EQ(G().txtEdit1.Text(), "0.0");
}

TEST_F(GridsTest, ARefillKeepsAnOpenEditOnItsOwnCell) {
  Load();
  TypeInto(1, 2, 1, "12");
  W().GridEditPending = 0;
  // Changes another CV, so the refill has something to write in the same column while the editor
  // is open on CV1.
  Arrange([](online::ControllerContext& shown) { shown.Tuning.Cv[2].CvTargetHigh = 3; });
  W().UpdateDisplay();
  EXPECT_TRUE(G().txtEdit1.Visible());
  EXPECT_EQ(G().txtEdit1.Text(), "12");
  EXPECT_EQ(W().GridEditPending, 0);  // nothing was committed
  EXPECT_EQ(C().Tuning.Cv[1].CvTargetHigh, 0);
  EXPECT_EQ(Grid(1).TextMatrix(3, 1), "3.0");
  // Filling the cells must not leave the cursor on the last row written, or Enter would commit to
  // the wrong CV.
  EXPECT_EQ(Grid(1).Row(), 2);
  EXPECT_EQ(Grid(1).Col(), 1);
  Key(W(), key::Return);
  EXPECT_EQ(Grid(1).TextMatrix(2, 1), "12.0");
  EXPECT_EQ(C().Tuning.Cv[1].CvTargetHigh, 12);
  // Neither of the other CVs may have received the text meant for row 2.
  for (int row : {3, 4}) EXPECT_NE(Grid(1).TextMatrix(row, 1), "12.0");
}

TEST_F(GridsTest, ARefusalWarnsAndCancelActsAsOk) {
  Load();
  // Gives the cell a value other than zero, so that restoring it can be told from clearing it.
  Arrange([](online::ControllerContext& shown) { shown.Tuning.Cv[1].CvTargetHigh = 5; });
  W().UpdateDisplay();
  // The lower bound 0.0 is the low target. The upper bound of one million is written as a number
  // here, although the cell would show it as +INF.
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       std::string("Target High Must Be Between 0.0 and 1000000.0") + S().CrLf + OrderLineText,
       ui::Icon::Exclamation, ui::Buttons::OKCancel},
      ui::Answer::Cancel);
  TypeInto(1, 2, 1, "-INF");
  Key(W(), key::Return);
  EXPECT_EQ(Grid(1).TextMatrix(2, 1), "5.0");
  EXPECT_EQ(C().Tuning.Cv[1].CvTargetHigh, 5);
  // The cursor moves on after a refusal too, so Cancel does not hold the operator in the cell.
  EXPECT_EQ(Grid(1).Col(), 2);
}

TEST_F(GridsTest, CopyOfTheTrajectoryGridThroughThePopUp) {
  Load();
  forms::testing::Click(W().cmdTune);
  forms::testing::RightClick(Grid(4));
  // The right click makes this grid the active one, and the copy takes its rows from the active
  // grid.
  EXPECT_EQ(W().ActiveGrid, 4);
  EXPECT_EQ(W().LastPopupMenu(), &W().mnuEdit);
  // The harness refuses items of a hidden top menu even while it is popped up (a hidden menu's
  // action reads as disabled), so the item's handler runs directly.
  W().mnuCopy_Click();
  const std::string& text = env.clipboard.text;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Cuts at each carriage return; start ends up behind the last one, so the remaining text still
  // has to be added as the final line.
  for (std::size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1) {
    lines.push_back(text.substr(start, cr - start));
  }
  lines.push_back(text.substr(start));
  // One line for each grid row, headings included; a trailing separator would add an empty
  // eighteenth line.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "TRAJECTORY\tTRAJECTORY");
  EXPECT_EQ(lines[1], "TIME\tPENALTY");
  EXPECT_EQ(lines[2], Grid(4).TextMatrix(2, 0) + "\t" + Grid(4).TextMatrix(2, 1));
  // Rows are separated by a carriage return alone, without a line feed.
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

// ---------------------------------------------------------------- pictures

TEST_F(GridsTest, SavesPicturesOfTheGrids) {
  PutController("PU01", 2, 3);
  Start("PU01", {"\"PU01\",0,0,1,60", "\"CRUDE\",1,0,1,30"});
  // Brings several states into one picture: CV1 at 12.5 above its target of 10, CV2 grey through
  // bad quality, and an MV setpoint with decimals.
  Arrange([](online::ControllerContext& shown) {
    shown.Tuning.Cv[1].CvTargetHigh = 10;
    shown.Process.Cv[1].CvProcessValue = 12.5f;
    shown.Process.Cv[2].CvQuality = "BAD ";
    shown.Process.Cv[2].CvProcessValue = 44;
    shown.Process.Mv[1].MvSetpointInitial = 3.25f;
  });
  S().Runs.NoteJudged(1, {.serviceFactor = 98});
  S().LinkControl.SetPeriod(1, 20);
  S().LinkControl.TurnOn(1);
  S().LinkInput.NoteInputTaken(1);
  W().UpdateDisplay();
  // Leaves the editor open, so that the first picture shows a cell being edited.
  TypeInto(1, 3, 2, "-2.5");
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  // Checks only that the picture could be saved; its content is not compared.
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_grids.png"));
  // Drops the open edit before the trajectory frame is shown, so -2.5 never reaches the tables.
  Key(W(), key::Escape);
  forms::testing::Click(W().cmdTune);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_penalties.png"));
}

}  // namespace
}  // namespace torve::console::testing
