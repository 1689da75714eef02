/*
 * Fills a workbench with the results of one simulation, opens the tables form on it and checks the
 * CV, MV and DV grids, the labels, the column widths and the ways out. Tests change the shared
 * results either before Open, which builds a new form, or afterwards, followed by FillResultTables
 * to refresh the open one. Values over time are read at two points, the simulation time and twice
 * the model horizon. On leaving, the form reports through ReportReturnView in the controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/testing/Harness.h"
#include "torve/simulation/SimulationTables.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

// Pads to the 16 characters in which the results hold names. The name must not be longer than
// that: the unsigned subtraction would wrap and the string constructor would throw.
std::string Name(const std::string& name) {
  return name + std::string(16 - name.size(), ' ');
}

// Results of a run of two CVs and three MVs over 20 intervals with a model horizon of 60.
class SimulationTablesTest : public ::testing::Test {
 protected:
  // Time t is stored at index t + 1, so time 20 is index 21 and twice the horizon, 120, is index
  // 121. Variable names run through one list counted from 1, CVs first and MVs next, which puts
  // FC1 at index 3. Slot 0 of each list is padding.
  SimulationTablesTest() {
    workbench.state.Database.ControllerNames[0] = "COLUMN  ";
    auto& r = workbench.controller.results;
    r.NumCV = 2;
    r.NumMV = 3;
    r.NumDV = 0;
    r.SimulationTime = 20;
    r.ModelHorizon = 60;
    r.stamp = {"2026/12/13", "10:11:12"};
    const char* names[] = {"", "TI1", "TI2", "FC1", "FC2", "FC3"};
    for (int i = 1; i <= 5; ++i) r.SimVarNames[i] = Name(names[i]);
    for (int j = 1; j <= 2; ++j) {
      r.SimCvHighLimit(j, 21) = 10.0f * j;
      r.SimCvLowLimit(j, 21) = -0.25f;
      r.SimCvValue(j, 21) = 12.34567f;
      r.SimCvValue(j, 121) = 3;
      r.SimCvPredError[j] = 0.12345f;
    }
    // The second CV has a blank quality, which the grid has to show as BAD.
    r.CvQuality = {"", "GOOD", "    "};
    r.CvStatus = {"", "ON  ", "CALC"};
    // Anti-windup codes, one per MV from index 1: 1 is shown as HI, 0 as OK and -1 as LO.
    const int codes[] = {0, 1, 0, -1};
    const char* statuses[] = {"", "ON  ", "OFF ", "ON  "};
    for (int k = 1; k <= 3; ++k) {
      r.SimMvHighLimit(k, 21) = 100;
      r.SimMvLowLimit(k, 21) = 0;
      r.SimMvValue(k, 21) = 50.5f;
      r.SimMvValue(k, 121) = 60;
      r.SimMvLastMove[k] = -1.5f;
      r.MvQuality[k] = "GOOD";
      r.MvStatus[k] = statuses[k];
      r.MvAntiWindup[k] = static_cast<std::int16_t>(codes[k]);
      r.MvMode[k] = "COMP";
    }
  }
  // Each call replaces the form, so a reference from an earlier call dangles once this one
  // returns.
  SimulationTables& Open() {
    window = std::make_unique<SimulationTables>(workbench);
    window->Show();
    return *window;
  }

  forms::testing::TestEnvironment env;
  workbench::Workbench workbench;
  // Declared after the workbench so that the form is destroyed before the data it was built on.
  std::unique_ptr<SimulationTables> window;
};

TEST_F(SimulationTablesTest, ValuesAtTheSimulationTimeAndTwiceTheHorizon) {
  SimulationTables& w = Open();
  EXPECT_EQ(w.Caption(), "TORVE - SIMULATION RESULTS");
  EXPECT_EQ(w.controllerNameLabel.Caption(), "COLUMN  ");
  EXPECT_EQ(w.resultsDateLabel.Caption(), "2026/12/13");
  EXPECT_EQ(w.resultsTimeLabel.Caption(), "10:11:12");
  EXPECT_EQ(w.simulationTimeLabel.Caption(), "SIMULATION TIME: 20 units");
  EXPECT_EQ(w.steadyStateTimeLabel.Caption(), "STEADY STATE TIME: 60 units");
  const auto& cv = w.MSGrid1;
  ASSERT_EQ(cv.Rows(), 4);
  ASSERT_EQ(cv.Cols(), 8);
  // Numbers are rounded to four decimals here, 12.34567 to 12.3457, and keep at least one, 3 to
  // 3.0. The CV status keeps its padding, as in "ON  ", whereas the MV grid below shows the status
  // trimmed to "ON".
  const std::string cvRows[][8] = {
      {"TAGNAME", "HIGH", "LOW", "PROCESS", "TOTAL", "PRED", "GOOD/", "ON/"},
      {"VARIABLE", "LIMIT", "LIMIT", "VALUE", "TIME = 120", "ERROR", "BAD", "OFF"},
      {Name("TI1"), "10.0", "-0.25", "12.3457", "3.0", "0.1235", "GOOD", "ON  "},
      {Name("TI2"), "20.0", "-0.25", "12.3457", "3.0", "0.1235", "BAD", "CALC"}};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 8; ++col) {
      EXPECT_EQ(cv.TextMatrix(row, col), cvRows[row][col]) << row << "," << col;
    }
  }
  EXPECT_EQ(cv.AlignmentAt(2, 0), forms::Alignment::Left);
  const auto& mv = w.MSGrid2;
  ASSERT_EQ(mv.Rows(), 5);
  ASSERT_EQ(mv.Cols(), 10);
  const std::string mvRows[][10] = {
      {Name("FC1"), "100.0", "0.0", "50.5", "-1.5", "60.0", "GOOD", "ON", "HI", "COMP"},
      {Name("FC2"), "100.0", "0.0", "50.5", "-1.5", "60.0", "GOOD", "OFF", "OK", "COMP"},
      {Name("FC3"), "100.0", "0.0", "50.5", "-1.5", "60.0", "GOOD", "ON", "LO", "COMP"}};
  // The MV grid also has two header rows, so its data starts at row 2.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 10; ++col) {
      EXPECT_EQ(mv.TextMatrix(row + 2, col), mvRows[row][col]) << row << "," << col;
    }
  }
  EXPECT_EQ(mv.TextMatrix(0, 8), "ANTI-");
  EXPECT_EQ(mv.TextMatrix(1, 5), "STATE");
  // Without DVs the third grid is hidden and holds nothing but its two header rows.
  EXPECT_FALSE(w.MSGrid3.Visible());
  EXPECT_EQ(w.MSGrid3.Rows(), 2);
}

TEST_F(SimulationTablesTest, DvGridAndPointsBeyondTheTables) {
  auto& r = workbench.controller.results;
  r.NumDV = 1;
  // The DV name follows two CVs and three MVs in the shared list, hence index 6.
  r.SimVarNames[6] = Name("FI9");
  r.SimDvValue(1, 21) = 7.5f;
  r.DvQuality[1] = "GOOD";
  r.DvStatus[1] = "OFF ";
  SimulationTables& w = Open();
  ASSERT_TRUE(w.MSGrid3.Visible());
  ASSERT_EQ(w.MSGrid3.Rows(), 3);
  const std::string dv[] = {Name("FI9"), "7.5", "GOOD", "OFF "};
  for (int col = 0; col < 4; ++col) EXPECT_EQ(w.MSGrid3.TextMatrix(2, col), dv[col]) << col;
  // A simulation time or horizon beyond the tables leaves those cells empty.
  r.SimulationTime = 5800;
  // The second point in time is twice this, 6000. It empties CV column 4 and MV column 5, while
  // the simulation time of 5800 empties the limits and the value in columns 1 to 3.
  r.ModelHorizon = 3000;
  w.FillResultTables();
  for (int col : {1, 2, 3, 4}) EXPECT_EQ(w.MSGrid1.TextMatrix(2, col), "") << col;
  for (int col : {1, 2, 3, 5}) EXPECT_EQ(w.MSGrid2.TextMatrix(2, col), "") << col;
  // The last move is held once per MV and not per point in time, so it stays when the cells around
  // it go empty.
  EXPECT_EQ(w.MSGrid2.TextMatrix(2, 4), "-1.5");
  EXPECT_EQ(w.MSGrid3.TextMatrix(2, 1), "");
}

TEST_F(SimulationTablesTest, GridsGrowForAScrollBarBeyondTenRows) {
  auto& r = workbench.controller.results;
  SimulationTables& w = Open();
  const double scale = screens::ScreenScaleX;
  // Ten rows still fit and eleven need the scroll bar, so the pair tests both sides of the limit.
  for (const auto& [count, scrollBar] : {std::pair{10, false}, std::pair{11, true}}) {
    r.NumCV = static_cast<std::int16_t>(count);
    w.FillResultTables();
    EXPECT_EQ(w.MSGrid1.Rows(), count + 2);
    double columns = 0;
    for (int col = 0; col < 8; ++col) {
      // The design widths add up to 1710 + 5 x 855 + 2 x 570 = 7125.
      const double design = col == 0 ? 1710 : col < 6 ? 855 : 570;
      EXPECT_GE(w.MSGrid1.ColWidth(col), std::nearbyint(design * scale) - 15) << col;
      columns += w.MSGrid1.ColWidth(col);
    }
    // Without a scroll bar the grid is 1% wider than its columns, about 71 on 7125; with one, the
    // extra is 199.5 at scale 1. The two differ by about 128 there, more than the tolerance of 75,
    // so a grid that failed to grow would be noticed.
    const double width = scrollBar ? columns + 199.5 * scale : columns * 1.01;
    EXPECT_NEAR(w.MSGrid1.Width(), width, 75) << count;  // whole pixels per column
  }
}

TEST_F(SimulationTablesTest, LeavingTellsTheChartsWhatFollows) {
  for (const auto& [menu, view] :
       {std::pair{&SimulationTables::mnuGraphics, 6}, std::pair{&SimulationTables::mnuExit, 0}}) {
    // Neither menu writes 3, so a menu that left the field alone would fail the check.
    workbench.controller.ReportReturnView = 3;
    SimulationTables& w = Open();
    forms::testing::ChooseMenu(w.*menu);
    // The fixture still owns the closed form, so the reference can be used here.
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(workbench.controller.ReportReturnView, view);
  }
  workbench.controller.ReportReturnView = 3;
  EXPECT_TRUE(forms::testing::CloseByUser(Open()));
  // Closing the form without a menu leaves the return view as it was.
  EXPECT_EQ(workbench.controller.ReportReturnView, 3);
}

}  // namespace
}  // namespace torve::simulation
