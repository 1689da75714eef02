/*
 * Checks how a buffer of series values becomes a drawn chart: the range and label pattern from
 * ScaleChart, the divisions from CategoryDivisions, and what DrawChart writes into a chart
 * control. Most tests fill a ChartSettings, call the function, and read back the returned scale or
 * the chart's own properties. Points and series count from 1. A value of -999999 or below marks a
 * gap, which scaling leaves out although the drawn series keeps it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Form.h"
#include "torve/forms/testing/Contrast.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

using forms::testing::TestEnvironment;

// Stores values[0] at point 1 of series 1 and so on, because PlotBuffer counts both from 1. Points
// past the last value keep what a fresh ChartSettings holds.
ChartSettings WithSeries(const std::vector<float>& values) {
  ChartSettings settings;
  for (std::size_t i = 0; i < values.size(); ++i) {
    settings.PlotBuffer(static_cast<int>(i) + 1, 1) = values[i];
  }
  return settings;
}

TEST(DrawChart, ScalesFromTheValuesWidensFlatSeriesAndPicksThePatternFromTheLargest) {
  struct Case {
    std::vector<float> values;
    double minimum, maximum;  // before rounding
    const char* pattern;
    // The axis ends after rounding. 4.99975 becomes 4.9998 and -0.00025 becomes -0.0003, yet
    // 99.99975 stays as it is, so the rounding is not the same for values of every size.
    double axisMinimum, axisMaximum;
  };
  const float gap = -999999.0f;
  // A flat series is widened by 0.00025 each way to give the axis a span, so {5, 5, 5} runs from
  // 4.99975 to 5.00025; a series of gaps alone is treated as flat at 0. The pattern loses decimals
  // as values grow: four at 9.99, three at 10, two at 100 and 999, one at 1000. Size counts and
  // not sign, since {-50, -40} gets three.
  const std::vector<Case> cases = {
      {{5, 5, 5}, 4.99975, 5.00025, "###0.0000", 4.9998, 5.0003},
      {{1, 1234.5f}, 1, 1234.5, "###0.0", 1, 1234.5},
      {{100, 100}, 99.99975, 100.00025, "###0.00", 99.99975, 100.00025},
      {{1, gap, 3}, 1, 3, "###0.0000", 1, 3},
      {{gap - 5, 2, 9.99f}, 2, 9.99f, "###0.0000", 2, 9.99},
      {{0, 10}, 0, 10, "###0.000", 0, 10},
      {{-50, -40}, -50, -40, "###0.000", -50, -40},
      {{1, 100}, 1, 100, "###0.00", 1, 100},
      {{1, 999}, 1, 999, "###0.00", 1, 999},
      {{-1000, 1000}, -1000, 1000, "###0.0", -1000, 1000},
      {{gap, gap}, -0.00025, 0.00025, "###0.0000", -0.0003, 0.0003},
  };
  for (const Case& c : cases) {
    const ChartScale scale = ScaleChart(WithSeries(c.values), 1, static_cast<int>(c.values.size()));
    EXPECT_NEAR(scale.minimum, c.minimum, 1e-6) << c.pattern;
    EXPECT_NEAR(scale.maximum, c.maximum, 1e-6) << c.pattern;
    EXPECT_EQ(scale.pattern, c.pattern) << c.maximum;
    EXPECT_NEAR(scale.axisMinimum, c.axisMinimum, 1e-9) << c.minimum;
    // Held to 1e-9, which tells the rounded 9.99 from the float 9.99f in the buffer; the two
    // differ by about 2e-7.
    EXPECT_NEAR(scale.axisMaximum, c.axisMaximum, 1e-9) << c.maximum;
  }
}

// Asks for 2 series of 3 points from a buffer that holds more. Reading the 500 or the 900 would
// raise the maximum above 3, and missing the second series would leave the minimum at 1 instead of
// -80.
TEST(DrawChart, ScansOnlyTheSeriesAndPointsAskedFor) {
  ChartSettings settings = WithSeries({1, 2, 3});
  settings.PlotBuffer(4, 1) = 500;  // beyond the points drawn
  settings.PlotBuffer(2, 2) = -80;  // a series drawn
  settings.PlotBuffer(2, 3) = 900;  // a series not drawn
  const ChartScale scale = ScaleChart(settings, 2, 3);
  EXPECT_EQ(scale.minimum, -80);
  EXPECT_EQ(scale.maximum, 3);
}

TEST(DrawChart, CategoryDivisionsFollowThePointCount) {
  // The upper limit of a step belongs to it: 30 points still take 5 divisions and 31 take 10,
  // 10000 take 720 and 10001 take 960. A comparison changed from <= to < would fail at 30, 90,
  // 500, 1000, 7500 and 10000.
  const std::pair<int, int> cases[] = {{1, 5},      {30, 5},      {31, 10},    {90, 10},
                                       {91, 30},    {500, 30},    {501, 60},   {1000, 60},
                                       {1001, 120}, {2501, 360},  {5001, 480}, {7500, 480},
                                       {7501, 720}, {10000, 720}, {10001, 960}};
  for (const auto& [points, divisions] : cases) {
    EXPECT_EQ(CategoryDivisions(points), divisions) << points;
  }
}

// Whether `shade` is of the colour `hue` (components 0 or 255): its strongest components are
// those of the hue, the others weaker.
bool OfHue(forms::Color shade, forms::Color hue) {
  const int strongest = std::max({shade.red, shade.green, shade.blue});
  const std::pair<int, int> components[] = {
      {shade.red, hue.red}, {shade.green, hue.green}, {shade.blue, hue.blue}};
  for (const auto& [mine, pure] : components) {
    // Components that tie count as strongest together. For cyan, the shade (0, 238, 238) matches
    // because green and blue tie at 238 where the hue has 255, and red stays below. Grey or black
    // ties in all three and so fails for each hue tested here.
    if ((mine == strongest) != (pure == 255)) return false;
  }
  return true;
}

// Each title colour code gives its colour (codes are blue-green-red) in a shade that reads on the
// chart's black backdrop: the MV titles' blue among them.
TEST(DrawChart, TitleColourCodesReadOnTheBlackBackdrop) {
  const TestEnvironment env;
  forms::Form form("frmChart");
  forms::Chart chart(form, "MSChart1");
  // Code 0 gives green and not black, which would vanish on the backdrop.
  const std::pair<std::int32_t, forms::Color> cases[] = {{0xEE0000, forms::colors::Blue},
                                                         {0xEEEE00, forms::colors::Cyan},
                                                         {0xEE, forms::colors::Red},
                                                         {0, forms::colors::Green},
                                                         {0xEE00, forms::colors::Green}};
  for (const auto& [code, hue] : cases) {
    ChartSettings settings = WithSeries({1, 2, 3});
    settings.ChartTitleColor = code;
    DrawChart(settings, 1, 3, chart, 1);
    const forms::Color drawn = chart.TitleColor();
    EXPECT_TRUE(OfHue(drawn, hue)) << code;
    // The right hue alone is not enough, because pure blue is dark against black. OfHue therefore
    // accepts lighter shades, and this check demands one that is light enough.
    EXPECT_GE(forms::testing::ContrastRatio(drawn, forms::colors::Black),
              forms::testing::kReadableContrast)
        << code;
  }
}

// Above 30 points only rows 1, 31, 61 and so on are labelled and the rest are blank. A label is
// the first label plus the row minus 1, so row 31 with first label 100 reads 130.
TEST(DrawChart, LabelsEveryRowUpToThirtyPointsElseEveryThirtiethRow) {
  TestEnvironment env;
  forms::Form form("CHARTS");
  forms::Chart chart(form, "MSChart1");
  struct Case {
    int points;
    int firstLabel;
    std::vector<std::pair<int, std::string>> labels;  // row, label
    int divisions;
  };
  const std::vector<Case> cases = {
      {30, 1, {{1, "1"}, {2, "2"}, {30, "30"}}, 5},
      {31, 100, {{1, "100"}, {2, ""}, {30, ""}, {31, "130"}}, 10},
      {91, 1, {{31, "31"}, {61, "61"}, {91, "91"}, {90, ""}}, 30},
  };
  // The cases share one chart on purpose: row 2 is labelled "2" by the 30-point run and must be
  // blank after the 31-point run, so labels left over from an earlier drawing would show.
  for (const Case& c : cases) {
    ChartSettings settings;
    settings.ChartTitle = "FIC101";
    settings.ChartSeriesLabels[1] = "With Control";
    settings.ChartTitleColor = 0xEEEE00;
    settings.ChartLegendVisible = true;
    for (int p = 1; p <= c.points; ++p) settings.PlotBuffer(p, 1) = static_cast<float>(p);
    DrawChart(settings, 1, c.points, chart, c.firstLabel);
    for (const auto& [row, label] : c.labels) EXPECT_EQ(chart.RowLabel(row), label) << row;
    EXPECT_EQ(chart.Axis(forms::AxisId::X).divisionsPerLabel, c.divisions);
    EXPECT_EQ(chart.Axis(forms::AxisId::X).divisionsPerTick, c.divisions);
    EXPECT_EQ(chart.RowCount(), c.points);
  }
  // These are the settings left by the last case, whose values run from 1 to 91. The maximum is
  // therefore 91, and a largest value between 10 and 100 gives three decimals.
  const forms::AxisSettings& y = chart.Axis(forms::AxisId::Y);
  EXPECT_FALSE(y.autoScale);
  EXPECT_EQ(y.majorDivisions, 5);
  EXPECT_EQ(y.labelFormat, "###0.000");
  EXPECT_EQ(y.maximum, 91);
  EXPECT_EQ(chart.ColumnLabel(1), "With Control");
  EXPECT_EQ(chart.TitleColor(), forms::colors::Cyan);
  EXPECT_TRUE(chart.LegendVisible());
}

TEST(DrawChart, GapsStayInTheSeriesAsTheyAre) {
  TestEnvironment env;
  forms::Form form("CHARTS");
  forms::Chart chart(form, "MSChart1");
  const ChartSettings settings = WithSeries({1, -999999.0f, 3});
  DrawChart(settings, 1, 3, chart, 1);
  // The gap reaches the chart as the plain number -999999, while the Y axis still starts at 1
  // because scaling skipped it.
  EXPECT_EQ(chart.Series(1), (std::vector<double>{1, -999999, 3}));
  EXPECT_EQ(chart.Axis(forms::AxisId::Y).minimum, 1);
  SetChartBackdropColor(chart, 0, 0, 0);
  EXPECT_EQ(chart.BackdropColor(), forms::colors::Black);
}

}  // namespace
}  // namespace torve::screens
