/*
 * Opens the results window on made-up results and checks its layout, paging, enlarging, display
 * format, read-out, copying and printing. Fill writes the results and the span flag into the
 * workbench, and Open builds the window on that same workbench, so Fill comes first wherever
 * charts are expected. The tests then work the window through its menus and chart events and look
 * at the page state and the visible charts. Answers to dialogs are queued before the menu choice
 * that brings them up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "torve/forms/testing/Harness.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/SimulationTables.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

using forms::testing::ChooseMenu;

// Results of `mvs` MVs, `cvs` CVs and `dvs` DVs over 20 intervals with a model horizon of 30;
// every value tells its variable and point apart.
class SimulationChartsTest : public ::testing::Test {
 protected:
  // Point k of MV m is 100m + k, of CV c 1000c + k and of DV d 10000d + k, so an expected 503 can
  // be read back as MV 5 at point 3. The 61 points reach past the 60 that the charts plot with
  // these settings.
  void Fill(int mvs, int cvs, int dvs) {
    auto& r = workbench.controller.results;
    r.NumMV = static_cast<std::int16_t>(mvs);
    r.NumCV = static_cast<std::int16_t>(cvs);
    r.NumDV = static_cast<std::int16_t>(dvs);
    r.ModelHorizon = 30;
    r.SimulationTime = 20;
    // One running number names all variables, with the CVs before the MVs, although the charts
    // show the MVs first.
    for (int v = 1; v <= mvs + cvs + dvs; ++v) r.SimVarNames[v] = "VAR" + std::to_string(v);
    for (int k = 1; k <= 61; ++k) {
      for (int m = 1; m <= mvs; ++m) r.SimMvValue(m, k) = 100.0f * m + k;
      for (int c = 1; c <= cvs; ++c) r.SimCvValue(c, k) = 1000.0f * c + k;
      for (int d = 1; d <= dvs; ++d) r.SimDvValue(d, k) = 10000.0f * d + k;
    }
    workbench.controller.PlotSpanFlag = -1;
  }
  // Can be called again within a test: the new window is built before the old one is destroyed,
  // and references to the old one are then dead.
  SimulationCharts& Open() {
    window = std::make_unique<SimulationCharts>(workbench);
    window->Show();
    return *window;
  }
  int VisibleCharts() const {
    int visible = 0;
    for (int i = 0; i <= window->resultCharts.UBound(); ++i) {
      // The control array may have gaps, so an index is checked for existence before its chart is
      // touched.
      if (window->resultCharts.Exists(i) && window->resultCharts[i].Visible()) ++visible;
    }
    return visible;
  }

  forms::testing::TestEnvironment env;
  workbench::Workbench workbench;
  // Declared last so that it is destroyed first, while the workbench and the environment it was
  // built on still exist.
  std::unique_ptr<SimulationCharts> window;
};

TEST_F(SimulationChartsTest, TwoVariablesShowOnOneRowAndNextStays) {
  Fill(1, 1, 0);
  SimulationCharts& w = Open();
  EXPECT_EQ(w.Caption(), "TORVE - SIMULATION RESULTS");
  EXPECT_FALSE(w.lblNoResults.Visible());
  // The layout reads rows, columns, pages.
  EXPECT_EQ(w.Pages().Layout(), (screens::ChartLayout{1, 2, 1}));
  EXPECT_EQ(VisibleCharts(), 2);
  EXPECT_EQ(w.resultCharts[0].Title(), "VAR2");  // the MV's name follows the CVs'
  EXPECT_EQ(w.resultCharts[1].Title(), "VAR1");
  ChooseMenu(w.mnuNEXT);
  // On a single page NEXT comes round to the same first chart; 105 is MV 1 at point 5.
  EXPECT_EQ(w.Pages().FirstChart(), 0);
  EXPECT_EQ(w.resultCharts[0].Value(5, 1), 105.0);
  env.dialogs.ExpectMessage({"TORVE",
                             "To Zoom A Chart, Click Near Its Boundary\r\nTo Return Click Near The "
                             "Boundary Again\r\n",
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(w.mnuZoom);
}

// Before any run the window holds no results: it says so, draws no chart and names no span.
TEST_F(SimulationChartsTest, WithoutResultsItSaysSoAndDrawsNothing) {
  SimulationCharts& w = Open();
  EXPECT_TRUE(w.lblNoResults.Visible());
  EXPECT_EQ(w.lblNoResults.Caption(), NoResultsText);
  EXPECT_EQ(VisibleCharts(), 0);
  EXPECT_FALSE(w.LblHorizon.Visible());
  EXPECT_FALSE(w.mnuPrintAll.IsReachable());
  EXPECT_FALSE(w.mnuNEXT.IsReachable());
  EXPECT_TRUE(w.mnuExit.IsReachable());
}

TEST_F(SimulationChartsTest, ChartsEndWithTheTablesAndTheSpanChosen) {
  struct Case {
    int horizon;
    int spanFlag;
    int points;
  };
  for (const auto& c : {Case{30, -1, 60}, Case{30, 0, 30}, Case{3000, -1, common::SimLastStep}}) {
    // Fill resets the horizon and the span flag, so the case's own values are written after it and
    // before the window opens. A horizon of 3000 asks for more than the tables hold, and the
    // charts stop at their last step.
    Fill(1, 1, 0);
    workbench.controller.results.ModelHorizon = static_cast<std::int16_t>(c.horizon);
    workbench.controller.PlotSpanFlag = static_cast<std::int16_t>(c.spanFlag);
    SimulationCharts& w = Open();
    EXPECT_EQ(w.resultCharts[0].RowCount(), c.points) << c.horizon << " " << c.spanFlag;
    EXPECT_EQ(w.Pointer(), forms::MousePointer::Arrow);
  }
}

TEST_F(SimulationChartsTest, TwentyOneVariablesPageAndZoomOnTheLastPage) {
  // 8 + 10 + 3 = 21 variables, one more than the 4 by 5 charts of a page, which leaves a single
  // chart for page 2.
  Fill(8, 10, 3);
  SimulationCharts& w = Open();
  EXPECT_EQ(w.Pages().Layout(), (screens::ChartLayout{4, 5, 2}));
  EXPECT_EQ(VisibleCharts(), 20);
  // Chart 4 heads the second column: variable 5, an MV.
  EXPECT_EQ(w.resultCharts[4].Value(3, 1), 503.0);
  ChooseMenu(w.mnuNEXT);
  // The first chart counts variables from 0, so 20 is variable 21. The chart controls are reused
  // on each page, which is why that variable sits in control 0 below.
  EXPECT_EQ(w.Pages().FirstChart(), 20);
  EXPECT_EQ(VisibleCharts(), 1);
  EXPECT_EQ(w.resultCharts[0].ColumnCount(), 1);  // variable 21, the last DV
  EXPECT_EQ(w.resultCharts[0].Value(7, 1), 30007.0);
  // Selecting a chart enlarges it and selecting it again restores the page. Paging is off in
  // between.
  w.resultCharts_ChartSelected(0);
  EXPECT_EQ(VisibleCharts(), 1);
  EXPECT_FALSE(w.mnuNEXT.Enabled());
  // A resize keeps the enlarged chart enlarged.
  forms::testing::ResizeByUser(w, w.Width() * 0.9, w.Height() * 0.9);
  EXPECT_EQ(VisibleCharts(), 1);
  EXPECT_TRUE(screens::IsEnlarged(w.resultCharts[0].Width(), w.resultCharts[0].Height(),
                                  w.ScaleWidth(), w.ScaleHeight()));
  w.resultCharts_ChartSelected(0);
  EXPECT_EQ(VisibleCharts(), 1);  // no chart of page 1 comes back
  EXPECT_TRUE(w.mnuNEXT.Enabled());
  ChooseMenu(w.mnuNEXT);
  EXPECT_EQ(w.Pages().FirstChart(), 0);
  EXPECT_EQ(VisibleCharts(), 20);
}

TEST_F(SimulationChartsTest, DisplayFormatHoldsItsLimitsAndSurvivesDisplayAll) {
  Fill(2, 2, 1);
  SimulationCharts& w = Open();
  // Entries above the limit are cut to it with a message of their own: 9 rows become 4 and 99999
  // columns become 5.
  env.dialogs.ExpectInput("Enter # of Rows", "9");
  env.dialogs.ExpectMessageText("MAXIMUM NUMBER OF ROWS =  4");
  env.dialogs.ExpectInput("Enter # of Columns", "99999");
  env.dialogs.ExpectMessageText("MAXIMUM NUMBER OF COLUMNS =  5");
  ChooseMenu(w.mnuFormat);
  EXPECT_EQ(w.Pages().Layout(), (screens::ChartLayout{4, 5, 1}));
  // Zero, no answer and text that is no number each keep the present count. In the third round the
  // rows stay at 4 while the 2 columns are taken, and 4 by 2 still holds the 5 variables on one
  // page.
  env.dialogs.ExpectInput("Enter # of Rows", "0");
  env.dialogs.ExpectInput("Enter # of Columns", std::nullopt);
  ChooseMenu(w.mnuFormat);
  EXPECT_EQ(w.Pages().Layout(), (screens::ChartLayout{4, 5, 1}));
  env.dialogs.ExpectInput("Enter # of Rows", "abc");
  env.dialogs.ExpectInput("Enter # of Columns", "2");
  ChooseMenu(w.mnuFormat);
  EXPECT_EQ(w.Pages().Layout(), (screens::ChartLayout{4, 2, 1}));
  ChooseMenu(w.mnuDisplayAll);
  EXPECT_EQ(w.Pages().Layout(), (screens::ChartLayout{4, 2, 1}));
  EXPECT_EQ(VisibleCharts(), 5);
}

TEST_F(SimulationChartsTest, ReadOutCopyAndPrinting) {
  Fill(8, 10, 3);
  SimulationCharts& w = Open();
  auto& chart = w.resultCharts[4];
  // Chart 4 is MV 5, so point 12 of its first series reads 500 + 12 = 512. The read-out's colour
  // tells the series apart, cyan for the first and red for the second.
  forms::testing::ClickPoint(chart, 1, 12);
  EXPECT_TRUE(w.LblStatusShow.Visible());
  EXPECT_EQ(w.LblStatusShow.Caption(), "X,Y = 12, 512.0");
  EXPECT_EQ(w.LblStatusShow.BackColor(), forms::colors::Cyan);
  chart.SetValue(12, 2, 3.5);
  forms::testing::ClickPoint(chart, 2, 12);
  EXPECT_EQ(w.LblStatusShow.Caption(), "X,Y = 12, 3.5");
  EXPECT_EQ(w.LblStatusShow.BackColor(), forms::colors::Red);

  forms::testing::RightClick(chart);
  // The right click records which chart it hit, and the Copy command has no other argument to go
  // by.
  EXPECT_EQ(w.CopyChartIndex, 4);
  EXPECT_EQ(w.LastPopupMenu(), &w.mnuEdit);
  w.mnuCopy_Click();
  EXPECT_FALSE(env.clipboard.image.IsEmpty());

  ChooseMenu(w.mnuPrintAll);
  // One picture for each of the two pages. Printing has to page through them and then restore the
  // first page and the black backdrops, as checked below.
  EXPECT_EQ(env.printing.printed.size(), 2u);
  EXPECT_EQ(w.Pages().FirstChart(), 0);
  EXPECT_FALSE(w.LblStatusShow.Visible());
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(w.resultCharts[i].BackdropColor(), forms::RGB(0, 0, 0)) << i;
  }
  env.printing.failing = true;
  env.dialogs.ExpectMessageText(std::string("Error #: 482; - ") +
                                forms::testing::kFailingPrinterText);
  ChooseMenu(w.mnuPrintScreen);
}

}  // namespace
}  // namespace torve::simulation
