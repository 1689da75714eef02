/*
 * Draws the plot buffer of a settings object into a chart control. ScaleChart first derives the
 * value range, number pattern and label spacing from the buffer; DrawChart then hands these to the
 * two axes and copies labels, values, legend and title into the chart. Points and series count
 * from 1 in the drawing loops. One settings object is shared through SharedChartSettings, so what
 * a caller leaves in it shows in the next chart drawn from it.
 */
#include "torve/common/ui/ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

#include "torve/textio/FormatPattern.h"

namespace torve::screens {
namespace {

// The MV titles' blue, light enough to be read on a chart's black backdrop as pure blue is not.
constexpr forms::Color kMvTitleBlue = forms::RGB(96, 128, 255);
constexpr int kLabelEvery = 30;  // rows between row labels on longer charts

// Points lie one after another, each with kMaxSeries + 1 values, so index 0 has a place of its
// own. Both PlotBuffer accessors rely on this check for their bounds.
std::size_t Slot(int point, int series) {
  if (point < 0 || point > ChartSettings::kMaxPoint || series < 0 ||
      series > ChartSettings::kMaxSeries) {
    throw std::out_of_range("plot buffer has no point " + std::to_string(point) + " of series " +
                            std::to_string(series));
  }
  return static_cast<std::size_t>(point) * (ChartSettings::kMaxSeries + 1) +
         static_cast<std::size_t>(series);
}

// Larger values get fewer decimals, which keeps axis labels short: 45.678 takes three decimals,
// 4567.8 takes one.
std::string PatternFor(double largest) {
  const double size = std::fabs(largest);
  if (size < 10) return "###0.0000";
  if (size < 100) return "###0.000";
  if (size < 1000) return "###0.00";
  return "###0.0";
}

}  // namespace

float& ChartSettings::PlotBuffer(int point, int series) {
  return plotBuffer_[Slot(point, series)];
}

float ChartSettings::PlotBuffer(int point, int series) const {
  return plotBuffer_[Slot(point, series)];
}

ChartSettings& SharedChartSettings() {
  static ChartSettings settings;
  return settings;
}

// The limits are exclusive: 30 points give 5, 31 give 10.
int CategoryDivisions(int pointCount) {
  if (pointCount > 10000) return 960;
  if (pointCount > 7500) return 720;
  if (pointCount > 5000) return 480;
  if (pointCount > 2500) return 360;
  if (pointCount > 1000) return 120;
  if (pointCount > 500) return 60;
  if (pointCount > 90) return 30;
  if (pointCount > 30) return 10;
  return 5;
}

ChartScale ScaleChart(const ChartSettings& settings, int seriesCount, int pointCount,
                      double leastSpan) {
  // The range is kept in double: in single precision the widening of an empty chart (from
  // -1000000 .. 1000000) would lose the 0.00025 it is meant to give.
  double maximum = -1000000;
  double minimum = 1000000;
  for (int point = 1; point <= pointCount; ++point) {
    for (int series = 1; series <= seriesCount; ++series) {
      const double value = settings.PlotBuffer(point, series);
      // Values at or below the gap mark are missing points; counting them would drag the minimum
      // down to the mark.
      if (value <= ChartSettings::kGapMark) continue;
      if (value > maximum) maximum = value;
      if (value < minimum) minimum = value;
    }
  }
  // Widens evenly about the middle: a flat 5 with a least span of 0.5 becomes 4.75 to 5.25. With
  // no values at all the start limits give a negative span, and the same sum yields a range
  // centred on 0.
  if (maximum - minimum < leastSpan) {
    const double half = (leastSpan - (maximum - minimum)) / 2;
    maximum += half;
    minimum -= half;
  }
  ChartScale scale;
  scale.maximum = maximum;
  scale.minimum = minimum;
  // The end with the larger magnitude chooses the pattern, so both ends show the same number of
  // decimals.
  scale.pattern = PatternFor(std::max(std::fabs(maximum), std::fabs(minimum)));
  // The axis ends are rounded to the numbers their labels show, while maximum and minimum keep the
  // unrounded range. An end of 12.3456 becomes 12.346.
  scale.axisMaximum = std::strtod(textio::FormatNumber(maximum, scale.pattern).c_str(), nullptr);
  scale.axisMinimum = std::strtod(textio::FormatNumber(minimum, scale.pattern).c_str(), nullptr);
  // For example, 5000.01 and 5000.02 both round to 5000.0.
  if (scale.axisMaximum <= scale.axisMinimum) {
    // A flat series of large values: its widened range rounds to one number through the
    // pattern, and an empty axis would hide the line. The unrounded range keeps it in view.
    scale.axisMaximum = maximum;
    scale.axisMinimum = minimum;
  }
  scale.divisionsPerLabel = CategoryDivisions(pointCount);
  return scale;
}

forms::Color TitleColorOf(std::int32_t code) {
  switch (code) {
    case kMvTitleCode:
      return kMvTitleBlue;
    case kCvTitleCode:
      return forms::colors::Cyan;
    case kDvTitleCode:
      return forms::colors::Red;
    default:
      return forms::colors::Green;
  }
}

void DrawChart(const ChartSettings& settings, int seriesCount, int pointCount, forms::Chart& chart,
               int firstLabel, double leastSpan) {
  // Numbers the points consecutively: firstLabel 101 with three points gives 101, 102, 103. A
  // negative count gives an empty list.
  std::vector<int> pointNumbers(static_cast<std::size_t>(std::max(pointCount, 0)));
  std::iota(pointNumbers.begin(), pointNumbers.end(), firstLabel);
  DrawChart(settings, seriesCount, pointCount, chart, pointNumbers, leastSpan);
}

// pointNumbers must hold at least pointCount entries, as they are read without a bounds check.
// Scaling comes first, so a point or series beyond the plot buffer throws before the chart is
// changed.
void DrawChart(const ChartSettings& settings, int seriesCount, int pointCount, forms::Chart& chart,
               const std::vector<int>& pointNumbers, double leastSpan) {
  const ChartScale scale = ScaleChart(settings, seriesCount, pointCount, leastSpan);
  chart.SetColumnCount(seriesCount);
  chart.SetRowCount(pointCount);
  chart.SetTitle(settings.ChartTitle);

  forms::AxisSettings values;
  values.autoScale = false;
  values.maximum = scale.axisMaximum;
  values.minimum = scale.axisMinimum;
  values.labelFormat = scale.pattern;
  values.majorDivisions = 5;
  chart.SetAxis(forms::AxisId::Y, values);

  forms::AxisSettings categories;
  categories.autoScale = false;
  categories.divisionsPerLabel = scale.divisionsPerLabel;
  categories.divisionsPerTick = scale.divisionsPerLabel;
  categories.labelTick = true;
  chart.SetAxis(forms::AxisId::X, categories);

  for (int row = 1; row <= pointCount; ++row) {
    // Up to 30 rows are all labelled; beyond that rows 1, 31, 61 and so on are, and the others get
    // an empty text.
    const bool labelled = pointCount <= kLabelEvery || (row - 1) % kLabelEvery == 0;
    const int number = pointNumbers[static_cast<std::size_t>(row - 1)];
    chart.SetRowLabel(row, labelled ? textio::FormatNumber(number, "####0") : "");
  }
  for (int series = 1; series <= seriesCount; ++series) {
    chart.SetColumnLabel(series, settings.ChartSeriesLabels[static_cast<std::size_t>(series)]);
    for (int row = 1; row <= pointCount; ++row) {
      chart.SetValue(row, series, settings.PlotBuffer(row, series));
    }
  }
  chart.SetLegendVisible(settings.ChartLegendVisible);
  chart.SetLegendLocation(settings.ChartLegendLocation);
  chart.SetTitleVisible(settings.ChartTitleVisible);
  chart.SetTitleColor(TitleColorOf(settings.ChartTitleColor));
}

// Series 2 and 3 are marked where the chart has them, so a chart of one column is left unchanged.
// Nothing here removes a mark set earlier.
void MarkLimitLines(forms::Chart& chart) {
  for (int series = 2; series <= std::min(chart.ColumnCount(), 3); ++series) {
    chart.SetLimitLine(series, true);
  }
}

void SetChartBackdropColor(forms::Chart& chart, int red, int green, int blue) {
  chart.SetBackdropColor(forms::RGB(red, green, blue));
}

}  // namespace torve::screens
