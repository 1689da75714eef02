#pragma once
// The chart routine every chart screen draws through: it scales the value axis from the data,
// picks the number pattern from the size of the largest value, and labels the points.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "torve/forms/Chart.h"

namespace torve::screens {

// What a screen sets before it calls DrawChart.
struct ChartSettings {
  static constexpr int kMaxPoint = 20105;
  static constexpr int kMaxSeries = 4;
  static constexpr float kGapMark = -999999.0f;

  // PlotBuffer(point, series): points 0..20105, series 0..4 (series 1..4 used); values at or
  // below kGapMark are gaps.
  float& PlotBuffer(int point, int series);
  float PlotBuffer(int point, int series) const;

  std::string ChartTitle;
  std::array<std::string, kMaxSeries + 1> ChartSeriesLabels;  // 1..4
  bool ChartLegendVisible = false;
  int ChartLegendLocation = 0;
  bool ChartTitleVisible = true;
  // &HEE0000 MV charts (blue title), &HEEEE00 CV charts (cyan), &HEE DV charts (red); any other
  // code gives a green title.
  std::int32_t ChartTitleColor = 0;

 private:
  std::vector<float> plotBuffer_ =
      std::vector<float>(static_cast<std::size_t>(kMaxPoint + 1) * (kMaxSeries + 1), 0.0f);
};

// The title colour codes of MV, CV and DV charts (ChartTitleColor).
inline constexpr std::int32_t kMvTitleCode = 0xEE0000;
inline constexpr std::int32_t kCvTitleCode = 0xEEEE00;
inline constexpr std::int32_t kDvTitleCode = 0xEE;

// The settings the chart screens share.
ChartSettings& SharedChartSettings();

// The value range and category spacing DrawChart gives a chart.
struct ChartScale {
  double maximum = 0;  // before rounding to the pattern
  double minimum = 0;
  std::string pattern;     // number pattern of the value axis
  double axisMaximum = 0;  // maximum and minimum rounded through the pattern
  double axisMinimum = 0;
  int divisionsPerLabel = 0;  // category axis: rows per label and per tick
};

// The smallest span of a chart's value axis: the workbench's charts and the online program's.
inline constexpr double kWorkbenchLeastSpan = 0.0005;
inline constexpr double kOnlineLeastSpan = 0.025;

// Scales series 1..seriesCount over points 1..pointCount: from the smallest to the largest value,
// a span under `leastSpan` widened to it about its middle; the pattern by the largest magnitude of
// the two ends ("###0.0000" under 10, "###0.000" under 100, "###0.00" under 1000, else "###0.0").
ChartScale ScaleChart(const ChartSettings& settings, int seriesCount, int pointCount,
                      double leastSpan = kWorkbenchLeastSpan);
// Rows per category label for a chart of `pointCount` points.
int CategoryDivisions(int pointCount);
// The title colour of a colour code.
forms::Color TitleColorOf(std::int32_t code);

// Draws series 1..seriesCount, points 1..pointCount of `settings` on `chart` as a 2-D line chart
// scaled by ScaleChart with `leastSpan`; the first point is labelled `firstLabel`.
void DrawChart(const ChartSettings& settings, int seriesCount, int pointCount, forms::Chart& chart,
               int firstLabel, double leastSpan = kWorkbenchLeastSpan);
// As above, with the points labelled by their own numbers: point p by pointNumbers[p - 1] (one
// number for each of points 1..pointCount).
void DrawChart(const ChartSettings& settings, int seriesCount, int pointCount, forms::Chart& chart,
               const std::vector<int>& pointNumbers, double leastSpan = kWorkbenchLeastSpan);

// Series 2 and 3 of a chart of a variable with limits, its high and low limit, are drawn as limit
// lines, under its values.
void MarkLimitLines(forms::Chart& chart);

// Fills the chart's backdrop with a solid colour (components 0..255).
void SetChartBackdropColor(forms::Chart& chart, int red, int green, int blue);

}  // namespace torve::screens
