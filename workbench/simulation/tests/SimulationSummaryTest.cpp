/*
 * Opens a simulation summary window on a controller filled by hand and checks what it shows,
 * offers and writes back. The fixture sets up the tags and the facts of a run, tests adjust that
 * shared controller, and the window picks the changes up when it is shown or when FillSummaryGrid
 * is called. Grid texts, widths, labels and the clipboard are compared with literal values, and
 * closing is judged by the two plot fields left in the controller. The screen scale is a global,
 * so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "torve/common/TagTable.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/testing/Harness.h"
#include "torve/simulation/SimulationSummary.h"
#include "torve/workbench/ControllerData.h"

namespace torve::simulation {
namespace {

using forms::testing::Click;

// Three MVs and two CVs, tagged MVs first, then CVs.
class SimulationSummaryTest : public ::testing::Test {
 protected:
  // The tag table counts from 1, hence the empty name in slot 0. FillNameLists comes after the
  // loop because it works on the finished tags. Horizon and requested time are both 60, which
  // gives the last column its steady state heading.
  SimulationSummaryTest() {
    auto& tags = controller.tags;
    tags.NumMV = 3;
    tags.NumCV = 2;
    tags.NumTags = 5;
    const char* names[] = {"", "MV1", "MV2", "MV3", "CV1", "CV2"};
    for (int i = 1; i <= 5; ++i) {
      tags.Tags[i].TagName = common::PadName(names[i]);
      tags.Tags[i].TagSpFlag = i <= 3 ? 'X' : ' ';
    }
    common::FillNameLists(tags);
    controller.model.ModelHorizon = 60;
    controller.data.SimRequested = 60;
    controller.RunResultsHeld = true;  // a run has been made
    screens::ScreenScaleX = 1;         // as a screen fitted to the design area leaves it
  }
  ~SimulationSummaryTest() override { screens::ScreenScaleX = scale_; }
  SimulationSummary& Open() {
    window.Show();
    return window;
  }

  // Declared first so that it reads the global before env is built and before the constructor body
  // sets it to 1. Read any later than that, it would restore 1 instead of the earlier scale.
  const float scale_ = screens::ScreenScaleX;
  forms::testing::TestEnvironment env;
  workbench::ControllerData controller;
  // Built on the controller and so declared after it: members are destroyed in reverse order, and
  // the window goes while the controller still exists.
  SimulationSummary window{controller};
};

TEST_F(SimulationSummaryTest, MvRowsThenAnEmptyRowThenCvRows) {
  auto& solver = controller.results.solver;
  // Row and column 0 are padding, so mv[i][c] lines up with Mv(i, c). The values try the number
  // format: 45 gains a decimal and reads 45.0, -2.25 stays as it is, and 0.123456 is rounded to
  // five decimals as 0.12346.
  const float mv[4][4] = {{}, {0, 45, 1.5f, 44}, {0, 0, 3, 12.5f}, {0, -2.25f, 0.123456f, 1}};
  for (int i = 1; i <= 3; ++i) {
    for (int c = 1; c <= 3; ++c) solver.Mv(i, c) = mv[i][c];
  }
  // Unlike an MV's, a CV's results are not stored in column order: index 3 goes to grid column 1,
  // index 1 to column 2 and index 2 to column 3, so CV2 reads 9.0, 0.5, 7.0.
  solver.Cv(2, 1) = 0.5f;  // prediction error
  solver.Cv(2, 2) = 7;     // steady state
  solver.Cv(2, 3) = 9;     // new value
  controller.SolverStatus = 0;
  SimulationSummary& w = Open();
  const auto& grid = w.resultsGrid;
  EXPECT_EQ(w.Caption(), "Simulation - Summary Results");
  // One header row, three MVs, the empty row and two CVs make 7.
  ASSERT_EQ(grid.Rows(), 7);
  ASSERT_EQ(grid.Cols(), 4);
  const std::string expected[7][4] = {
      {"Variable", "New SP/CV Value", "Delta SP/Pred Err", "@ Steady State"},
      {"MV1             ", "45.0", "1.5", "44.0"},
      {"MV2             ", "0.0", "3.0", "12.5"},
      {"MV3             ", "-2.25", "0.12346", "1.0"},
      {"", "", "", ""},
      {"CV1             ", "0.0", "0.0", "0.0"},
      {"CV2             ", "9.0", "0.5", "7.0"}};
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(grid.TextMatrix(row, col), expected[row][col]) << row << "," << col;
    }
  }
  EXPECT_EQ(grid.AlignmentAt(0, 0), forms::Alignment::Center);
  EXPECT_EQ(grid.AlignmentAt(1, 0), forms::Alignment::Left);
  // Columns keep their design widths on the screen's scale, widened where a text needs it.
  EXPECT_EQ(grid.ColWidth(0), 1425);
  EXPECT_GT(grid.ColWidth(1), 884);  // "New SP/CV Value" needs more
  screens::ScreenScaleX = 2;
  // The window is already open, so the grid is refilled by hand to pick up the new scale: 1425
  // doubles to 2850.
  w.FillSummaryGrid();
  EXPECT_EQ(grid.ColWidth(0), 2850);
  EXPECT_NEAR(grid.ColWidth(3), 1767, 15);  // whole pixels
  EXPECT_EQ(w.statusLabel.Caption(), "Status: Simulation");
  EXPECT_EQ(w.modeLabel.Caption(), "Mode: Start");
  EXPECT_EQ(w.errorLabel.Caption(), "Error #: 0");
}

TEST_F(SimulationSummaryTest, LastColumnHeaderAndLabelsFollowTheRun) {
  struct Case {
    int requested;
    int horizon;
    std::int16_t continueFlag;
    std::int32_t status;
    const char* header;
    const char* mode;
    const char* error;
  };
  // Where the requested time exceeds the horizon, the header gives twice the horizon: 60 gives
  // 120, and 52 gives 104 although 60 was requested. Where both are 120 it says steady state.
  for (const auto& c : {Case{120, 60, 0, 0, "@ Time = 120", "Mode: Start", "Error #: 0"},
                        Case{120, 120, -1, 0, "@ Steady State", "Mode: Continue", "Error #: 0"},
                        Case{60, 52, -1, 12, "@ Time = 104", "Mode: Continue", "Error #: 12"}}) {
    controller.data.SimRequested = c.requested;
    controller.model.ModelHorizon = static_cast<std::int16_t>(c.horizon);
    controller.SimContinueFlag = c.continueFlag;
    controller.SolverStatus = c.status;
    window.FillSummaryGrid();
    EXPECT_EQ(window.resultsGrid.TextMatrix(0, 3), c.header) << c.requested << "/" << c.horizon;
    EXPECT_EQ(window.modeLabel.Caption(), c.mode);
    EXPECT_EQ(window.errorLabel.Caption(), c.error);
  }
}

TEST_F(SimulationSummaryTest, ButtonsCloseAndSayWhetherChartsFollow) {
  struct Case {
    forms::CommandButton* button;
    std::int16_t requested;
    std::int16_t span;
  };
  // The span starts at 5, which neither plot button writes, so finding 5 after cmdEXIT shows that
  // the field was left alone. Both plot buttons request with -1 and differ only in the span.
  for (const auto& c : {Case{&window.cmdEXIT, 0, 5}, Case{&window.cmdSPlots[0], -1, -1},
                        Case{&window.cmdSPlots[1], -1, 0}}) {
    controller.PlotsRequested = -1;  // a request of an earlier opening
    controller.PlotSpanFlag = 5;
    Open();
    // Checked before the click, since opening itself has to clear the old request; cmdEXIT could
    // otherwise leave a stale one behind.
    EXPECT_EQ(controller.PlotsRequested, 0);
    Click(*c.button);
    EXPECT_FALSE(window.IsLoaded()) << c.button->Caption();
    EXPECT_EQ(controller.PlotsRequested, c.requested) << c.button->Caption();
    EXPECT_EQ(controller.PlotSpanFlag, c.span) << c.button->Caption();
  }
  controller.PlotsRequested = -1;
  Open();
  EXPECT_TRUE(forms::testing::CloseByUser(window));
  EXPECT_EQ(controller.PlotsRequested, 0);
}

// Opened before any run, the summary has no run to describe: it says so, shows no values and
// offers no plots.
TEST_F(SimulationSummaryTest, BeforeAnyRunItSaysSoAndOffersNoPlots) {
  controller.RunResultsHeld = false;
  SimulationSummary& w = Open();
  EXPECT_EQ(w.statusLabel.Caption(), NoRunStatus);
  EXPECT_EQ(w.modeLabel.Caption(), "Mode:");
  EXPECT_EQ(w.errorLabel.Caption(), "Error:");
  EXPECT_EQ(w.resultsGrid.TextMatrix(1, 0), "MV1             ");
  EXPECT_EQ(w.resultsGrid.TextMatrix(1, 1), "");
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(w.cmdSPlots[i].IsReachable()) << w.cmdSPlots[i].Caption();
  }
  Click(w.cmdEXIT);
  EXPECT_EQ(controller.PlotsRequested, 0);

  // A controller simulated before it was opened this time: its header names that run, whose
  // results are not held, and the summary does not say it never ran.
  controller.data.LastSimulationDate = "2026/01/01";
  // RunResultsHeld is still false here, so the date and time alone change the status text.
  controller.data.LastSimulationTime = "10:00:00";
  Open();
  EXPECT_EQ(w.statusLabel.Caption(), NoRunThisSessionStatus);
}

TEST_F(SimulationSummaryTest, RightClickOffersTheCopyOfTheWholeGrid) {
  SimulationSummary& w = Open();
  forms::testing::RightClick(w.resultsGrid);
  EXPECT_EQ(w.LastPopupMenu(), &w.mnuEdit);
  w.mnuCopy_Click();
  const std::string text = env.clipboard.Text();
  // Seven rows are parted by six carriage returns, with none after the last row, and four columns
  // need three tabs in each row.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 6);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 7 * 3);
  EXPECT_EQ(text.substr(0, 25), "Variable\tNew SP/CV Value\t");
}

}  // namespace
}  // namespace torve::simulation
