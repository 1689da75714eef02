#pragma once
// The data charts of the identification screen: which chosen tag each chart of a page shows, the
// scaled/transformed second series, and the set-up of one chart from the shared PlotBuffer (value
// scales, number patterns, category spacing, values rounded as the chart holds them).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Chart.h"

namespace torve::identification {

// How a screen's data charts differ: the smallest value span drawn, the pattern values go into
// the chart through, and whether the value axes get the screen's own label patterns (and the
// secondary axis its range) or keep the chart's.
struct DataChartStyle {
  float smallestSpan = 0.025f;
  const char* valuePattern = "#000.00#";
  bool formatsAxes = true;
};
// The identification screen's data charts.
inline constexpr DataChartStyle kIdentChartStyle{};

// The value range of one series: the extremes of the values above -999.985, widened to a span of
// at least 0.0025 x (maximum + minimum) and then of at least `smallestSpan`.
struct SeriesRange {
  float maximum = 0;
  float minimum = 0;
};
SeriesRange DataSeriesRange(std::span<const float> values, float smallestSpan = 0.025f);

// The primary axis pattern by |maximum|: "###0.0000" below 10, "###0.000" below 100, "###0.00"
// below 1000, else "###0.0".
const char* PrimaryPattern(float absMaximum);
// The pattern through which the secondary axis's range of a second series is rounded: "###0.0###",
// "###0.0##", "###0.0#", "###0.0" at the same bounds.
const char* SecondaryRangePattern(float absMaximum);
// Rows per category label for m rows; nothing for 30 rows or fewer (the chart keeps its setting).
std::optional<int> DataDivisionsPerLabel(int rows);
// A value as the chart holds it: written through `pattern` and read back.
double ChartValue(float value, const char* pattern = kIdentChartStyle.valuePattern);

// A tag is drawn twice when its offset is not 0, its factor not 1 or its transform not "NONE".
bool IsScaledTag(float offset, float factor, std::string_view transform);

struct TransformFailure {
  std::string transform;  // "SQRT" or "LOG"
  float raw = 0;
  float scaled = 0;
};
// Series 2 from series 1: factor x raw + offset, then the square root or base-10 logarithm; a
// missing raw value (below -999.9) stays as it is. Stops at the first value the transform cannot
// take.
std::optional<TransformFailure> ScaleSeries(std::span<const float> raw, float factor, float offset,
                                            std::string_view transform, std::span<float> scaled);
// The error box text of a failed transform for the tag's 16-character name.
std::string TransformFailureText(const std::string& name, const TransformFailure& failure);

// The first chosen position from `from` on (positions 1..chosen.size(), chosen[p - 1]), wrapping
// from the last to 1 and looking at every position at most once.
std::optional<int> NextChosenTag(const std::vector<bool>& chosen, int from);

// Configures `chart` from PlotBuffer rows 1..rows of series 1..seriesCount as a line chart whose
// rows are numbered from `startPoint`; the primary axis has 10 major divisions when fewer than 3
// charts share the page, else 5.
void SetupDataChart(const screens::ChartSettings& settings, int seriesCount, int rows,
                    forms::Chart& chart, int startPoint, int chartsPerPage,
                    const DataChartStyle& style = kIdentChartStyle);

}  // namespace torve::identification
