/*
 * Checks a chart's number formats, its table of values, the events a user's picks raise and the
 * moment a change reaches the screen. ChartForm binds the chart's events to handlers that append
 * to one log, so a single string comparison proves which events came, with what arguments and in
 * what order. The tests that need a chart build their own environment and form, so nothing carries
 * over between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <string>
#include <vector>

#include "DesktopWidgets.h"
#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

TEST(Chart, NumberPatternsBecomePrintfFormats) {
  // The precision is the number of places after the point, counting 0 and # alike: "###0.00###"
  // has five. Without a point it is zero.
  const std::pair<const char*, const char*> cases[] = {
      {"###0.0000", "%.4f"}, {"###0.0", "%.1f"}, {"####0", "%.0f"}, {"###0.00###", "%.5f"}};
  for (const auto& [pattern, format] : cases) EXPECT_EQ(PrintfFormatOf(pattern), format);
}

class ChartForm : public Form {
 public:
  ChartForm() : Form("ChartForm") {
    TORVE_BIND(MSChart1, PointSelected);
    TORVE_BIND(MSChart1, ChartSelected);
    TORVE_BIND(MSChart1, PlotActivated);
    MSChart1.Move(0, 0, 6000, 4000);
  }
  Chart MSChart1{*this, "MSChart1"};
  void MSChart1_PointSelected(int series, int point) {
    log += "Point" + std::to_string(series) + "," + std::to_string(point) + ";";
  }
  void MSChart1_ChartSelected() { log += "Chart;"; }
  void MSChart1_PlotActivated(int flags) { log += "Plot" + std::to_string(flags) + ";"; }
  std::string log;
};

TEST(Chart, KeepsItsDataAndReportsPickedPoints) {
  TestEnvironment env;
  ChartForm form;
  Chart& chart = form.MSChart1;
  chart.SetColumnCount(2);
  chart.SetRowCount(3);
  for (int row = 1; row <= 3; ++row) {
    chart.SetValue(row, 1, row * 1.5);
    chart.SetValue(row, 2, -row);
  }
  chart.SetOnSecondaryAxis(2, true);
  chart.SetColumnLabel(2, "scaled");
  // The added fourth row starts at 0.0. Rows and columns count from 1, so row 5 and column 3 are
  // both out of range below.
  chart.SetRowCount(4);  // keeps the rows it had
  EXPECT_EQ(chart.Series(1), (std::vector<double>{1.5, 3.0, 4.5, 0.0}));
  EXPECT_EQ(chart.ColumnLabel(2), "scaled");
  EXPECT_THROW(chart.Value(5, 1), std::out_of_range);
  EXPECT_THROW(chart.SetValue(1, 3, 0), std::out_of_range);

  form.Show();
  chart.Refresh();
  // Series 2, point 3 is column 2, row 3, where the loop stored -3; picking it moves the chart's
  // current column and row, which Data then reads.
  testing::ClickPoint(chart, 2, 3);
  EXPECT_EQ(chart.Column(), 2);
  EXPECT_EQ(chart.Row(), 3);
  EXPECT_EQ(chart.Data(), -3);
  testing::ClickOutsidePlot(chart);
  testing::DblClickPlot(chart, mouse_flags::Left + mouse_flags::Shift);
  EXPECT_EQ(form.log, "Point2,3;Chart;Plot5;");

  chart.CopyPicture();
  EXPECT_FALSE(env.clipboard.image.IsEmpty());
}

// A change is drawn when the window next runs its events, as a print's white backdrops are shown
// during the wait before the window is printed.
TEST(Chart, AChangeIsDrawnWhenTheWindowNextRunsItsEvents) {
  TestEnvironment env;
  ChartForm form;
  form.Move(0, 0, 7000, 5000);
  form.MSChart1.SetRowCount(3);
  form.Show();
  form.MSChart1.Refresh();
  QApplication::processEvents();
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  // Returning to black at the end checks a change in both directions.
  for (const Color backdrop : {colors::Black, colors::White, colors::Black}) {
    form.MSChart1.SetBackdropColor(backdrop);
    QApplication::processEvents();
    EXPECT_EQ(view->chart()->backgroundBrush().color(),
              QColor(backdrop.red, backdrop.green, backdrop.blue));
  }
}

}  // namespace
}  // namespace torve::forms
