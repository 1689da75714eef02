/*
 * Checks the arithmetic behind the data charts and the chart built from it. Free functions pick
 * the next tag to plot, derive axis ranges, number patterns, label spacing and rounded values, and
 * scale a series; they are called directly with small literal inputs. The last two tests fill a
 * settings buffer, pass it to SetupDataChart and read back axes, labels and values, so they show
 * those rules combined. Tags, series and rows count from 1, and -999.99 marks a missing value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/DataChart.h"

namespace torve::identification {
namespace {

TEST(DataChartTest, PagesWalkTheChosenTagsAndWrap) {
  const std::vector<bool> chosen(7, true);
  std::vector<int> shown;
  int next = 1;
  for (int page = 0; page < 4; ++page) {
    for (int chart = 0; chart < 3; ++chart) {
      const auto tag = NextChosenTag(chosen, next);
      ASSERT_TRUE(tag);
      shown.push_back(*tag);
      // Restarting at 1 after tag 7 makes twelve draws from seven tags give 1 to 7, then 1 to 5,
      // so the third page is 7, 1, 2.
      next = *tag == 7 ? 1 : *tag + 1;
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5}));
}

TEST(DataChartTest, NoChosenTagFindsNone) {
  const std::vector<bool> chosen(4, false);
  EXPECT_FALSE(NextChosenTag(chosen, 2));
  const std::vector<bool> one = {false, false, true, false};
  // A start past the end wraps too: from 4, in a list of three, the search comes round to tag 3.
  EXPECT_EQ(NextChosenTag(one, 4), 3);
}

struct RangeCase {
  const char* name;
  std::vector<float> values;
  float maximum;
  float minimum;
};

class SeriesRangeTest : public ::testing::TestWithParam<RangeCase> {};

// A constant series would leave the axis without height, so the range is opened on both sides: 100
// gets 0.25 each way. Zero and -50 both get 0.0125, so the margin does not follow a negative
// value's magnitude. A series of missing values reads like zeros, and 1 to 3 is wide enough to
// stay as it is.
TEST_P(SeriesRangeTest, WidensNarrowSpans) {
  const SeriesRange range = DataSeriesRange(GetParam().values);
  EXPECT_FLOAT_EQ(range.maximum, GetParam().maximum);
  EXPECT_FLOAT_EQ(range.minimum, GetParam().minimum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesRangeTest,
    ::testing::Values(RangeCase{"Constant100", {100, 100}, 100.25f, 99.75f},
                      RangeCase{"Constant0", {0, 0}, 0.0125f, -0.0125f},
                      RangeCase{"ConstantMinus50", {-50, -50}, -49.9875f, -50.0125f},
                      RangeCase{"AllMissing", {-999.99f, -999.99f}, 0.0125f, -0.0125f},
                      RangeCase{"MissingIgnored", {1, -999.99f, 3}, 3.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataChartTest, PatternsByLargestMagnitude) {
  struct Case {
    float value;
    const char* primary;
    const char* secondary;
  };
  for (const Case& c : {Case{9.99f, "###0.0000", "###0.0###"}, Case{10, "###0.000", "###0.0##"},
                        Case{999.9f, "###0.00", "###0.0#"}, Case{1000, "###0.0", "###0.0"}}) {
    EXPECT_STREQ(PrimaryPattern(c.value), c.primary) << c.value;
    EXPECT_STREQ(SecondaryRangePattern(c.value), c.secondary) << c.value;
  }
}

TEST(DataChartTest, DivisionsGrowWithRows) {
  struct Case {
    int rows;
    std::optional<int> divisions;
  };
  // Up to 30 rows there is no spacing to set. 500 is the last count spaced by 30, and the later
  // cases stand one row past a step.
  for (const Case& c :
       {Case{30, std::nullopt}, Case{31, 30}, Case{500, 30}, Case{501, 60}, Case{1001, 120},
        Case{2501, 360}, Case{5001, 480}, Case{7501, 720}, Case{10001, 960}}) {
    EXPECT_EQ(DataDivisionsPerLabel(c.rows), c.divisions) << c.rows;
  }
}

TEST(DataChartTest, ChartValueRoundsToThreeDecimals) {
  EXPECT_DOUBLE_EQ(ChartValue(0.12345f), 0.123);
  EXPECT_DOUBLE_EQ(ChartValue(-999.99f), -999.99);
  EXPECT_DOUBLE_EQ(ChartValue(12.3456f), 12.346);
}

TEST(DataChartTest, ScaledTagRules) {
  // The neutral setting is 0, 1 and NONE; a change to one of the three is enough to count as
  // scaled.
  EXPECT_FALSE(IsScaledTag(0, 1, "NONE"));
  EXPECT_TRUE(IsScaledTag(0, 2, "NONE"));
  EXPECT_TRUE(IsScaledTag(1, 1, "NONE"));
  EXPECT_TRUE(IsScaledTag(0, 1, "LOG "));
}

TEST(DataChartTest, ScaleSeriesKeepsMissingAndTransforms) {
  const std::vector<float> raw = {1, -999.99f, 4};
  std::vector<float> scaled(3);
  EXPECT_FALSE(ScaleSeries(raw, 2, 1, "NONE", scaled));
  // The multiplier comes before the offset: 1 * 2 + 1 = 3 and 4 * 2 + 1 = 9. The missing value
  // passes through unscaled.
  EXPECT_EQ(scaled, (std::vector<float>{3, -999.99f, 9}));
  EXPECT_FALSE(ScaleSeries(raw, 25, 0, "SQRT", scaled));
  // The root is taken after scaling: 1 * 25 gives 5 and 4 * 25 gives 10.
  EXPECT_EQ(scaled, (std::vector<float>{5, -999.99f, 10}));
  EXPECT_FALSE(ScaleSeries(raw, 10, 0, "LOG ", scaled));
  EXPECT_FLOAT_EQ(scaled[0], 1.0f);
}

TEST(DataChartTest, FailedTransformNamesRawAndScaledValues) {
  const std::vector<float> raw = {1, -2};
  std::vector<float> scaled(2);
  // -2 * 2 = -4 has no real root, so the failure carries the raw and the scaled number for the
  // message.
  const auto failure = ScaleSeries(raw, 2, 0, "SQRT", scaled);
  ASSERT_TRUE(failure);
  EXPECT_EQ(TransformFailureText("F1              ", *failure),
            "INVALID SQRT Transform for F1              \r\nRaw Data Value is -2.0\r\n"
            "Scaled Value is -4.0");
  const std::vector<float> zero = {0};
  const auto log = ScaleSeries(zero, 1, 0, "LOG ", scaled);
  ASSERT_TRUE(log);
  EXPECT_EQ(log->transform, "LOG");
}

class SetupDataChartTest : public ::testing::Test {
 protected:
  forms::testing::TestEnvironment env;
  forms::Form form{"IdentificationScreen"};
  forms::Chart chart{form, "MSChart1", 0};
  screens::ChartSettings settings;
};

TEST_F(SetupDataChartTest, TwoSeriesPutTheScaledOneOnTheSecondaryAxis) {
  for (int j = 1; j <= 31; ++j) {
    settings.PlotBuffer(j, 1) = static_cast<float>(j);
    settings.PlotBuffer(j, 2) = 2.0f * static_cast<float>(j);
  }
  settings.ChartSeriesLabels[1] = "F1";
  settings.ChartSeriesLabels[2] = "F1 - Scaled/Xformed";
  // Labels start from 500 and 31 rows are spaced by 30, so row 1 reads 500, row 31 reads 530 and
  // row 2 stays blank.
  SetupDataChart(settings, 2, 31, chart, 500, 3);
  EXPECT_EQ(chart.ColumnCount(), 2);
  EXPECT_EQ(chart.RowCount(), 31);
  EXPECT_TRUE(chart.OnSecondaryAxis(2));
  EXPECT_FALSE(chart.OnSecondaryAxis(1));
  EXPECT_EQ(chart.Axis(forms::AxisId::Y).labelFormat, "###0.000");
  EXPECT_DOUBLE_EQ(chart.Axis(forms::AxisId::Y).maximum, 31);
  EXPECT_EQ(chart.Axis(forms::AxisId::Y).majorDivisions, 5);
  EXPECT_DOUBLE_EQ(chart.Axis(forms::AxisId::Y2).maximum, 62);
  EXPECT_DOUBLE_EQ(chart.Axis(forms::AxisId::Y2).minimum, 2);
  EXPECT_EQ(chart.Axis(forms::AxisId::X).divisionsPerLabel, 30);
  EXPECT_EQ(chart.RowLabel(1), "500");
  EXPECT_EQ(chart.RowLabel(2), "");
  EXPECT_EQ(chart.RowLabel(31), "530");
  EXPECT_EQ(chart.ColumnLabel(2), "F1 - Scaled/Xformed");
  EXPECT_DOUBLE_EQ(chart.Value(3, 2), 6);
}

TEST_F(SetupDataChartTest, OneSeriesOnAPageOfFewerThanThreeHasTenDivisions) {
  settings.PlotBuffer(1, 1) = 0.12345f;
  settings.PlotBuffer(2, 1) = 5.0f;
  SetupDataChart(settings, 1, 2, chart, 1, 2);
  // A page of two charts leaves room for 10 divisions, where the page of three above gets 5.
  EXPECT_EQ(chart.Axis(forms::AxisId::Y).majorDivisions, 10);
  EXPECT_EQ(chart.Axis(forms::AxisId::Y2).labelFormat, "###0.00###");
  EXPECT_DOUBLE_EQ(chart.Value(1, 1), 0.123);
}

}  // namespace
}  // namespace torve::identification
