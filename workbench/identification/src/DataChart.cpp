/*
 * Prepares the numbers behind a data chart and sets up its axes, labels and values. Raw tag values
 * can go through ScaleSeries first; SetupDataChart then reads the plot buffer, finds each axis
 * range with DataSeriesRange and rounds the limits through a label pattern that depends on their
 * size. NextChosenTag is separate from the drawing and picks which tag comes next. Points, rows
 * and tag positions count from 1, the vectors behind them from 0.
 */
#include "torve/identification/DataChart.h"

#include <cmath>

#include "torve/common/Messages.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {

namespace {

// The scale arithmetic is in 32-bit floats, in the order given.
constexpr float kMissingBound = -999.985f;

// Rounds a number to what the pattern would show, by formatting it and reading the text back:
// 12.3456 through "###0.000" becomes 12.346. A text that does not parse gives the value back
// unchanged.
double ThroughPattern(double value, std::string_view pattern) {
  return textio::ParseDouble(textio::FormatNumber(value, pattern)).value_or(value);
}

std::string TrimmedRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The value axes with the screen's label patterns: the primary one `primaryPattern`, the secondary
// one the range and pattern of `second` when there is a second series.
void SetValueAxes(forms::Chart& chart, forms::AxisSettings axis1, const char* primaryPattern,
                  std::span<const float> second, float smallestSpan) {
  axis1.labelFormat = primaryPattern;
  forms::AxisSettings axis2 = axis1;
  axis2.labelFormat = "###0.00###";
  if (!second.empty()) {
    // The secondary limits are rounded with one pattern but labelled with another; both are chosen
    // from the size of the maximum.
    const SeriesRange secondary = DataSeriesRange(second, smallestSpan);
    const float absMaximum = std::fabs(secondary.maximum);
    const char* rangePattern = SecondaryRangePattern(absMaximum);
    axis2.maximum = ThroughPattern(secondary.maximum, rangePattern);
    axis2.minimum = ThroughPattern(secondary.minimum, rangePattern);
    axis2.labelFormat = PrimaryPattern(absMaximum);
  }
  chart.SetAxis(forms::AxisId::Y, axis1);
  chart.SetAxis(forms::AxisId::Y2, axis2);
}

}  // namespace

// Finds the range of the values above the missing bound. With no such value the start limits
// cancel out: their sum is 0, the first widening sets both limits to 0, and a positive
// `smallestSpan` then spreads them evenly around 0.
SeriesRange DataSeriesRange(std::span<const float> values, float smallestSpan) {
  float maximum = -999999.99f;
  float minimum = 999999.99f;
  for (float value : values) {
    if (value <= kMissingBound) continue;
    if (value > maximum) maximum = value;
    if (value < minimum) minimum = value;
  }
  float span = maximum - minimum;
  // Nearly flat data get a span of 0.25 % of the sum of the limits. A constant 100 gives 0.0025 *
  // 200 = 0.5, so the axis runs from 99.75 to 100.25.
  if (span < 0.0025f * (maximum + minimum)) {
    span = 0.0025f * (maximum + minimum);
    maximum = (maximum + minimum) * 0.5f + span * 0.5f;
    minimum = maximum - span;
  }
  // Half of what is still lacking goes to each side: with a smallest span of 2, 99.75 to 100.25
  // becomes 99 to 101.
  if (span < smallestSpan) {
    maximum = maximum + (smallestSpan - span) / 2;
    minimum = minimum - (smallestSpan - span) / 2;
  }
  return {maximum, minimum};
}

// Larger numbers get fewer decimals: 9.5 has four, 10 already three, 1000 one. The callers pass
// the size of the maximum, so the minimum has no say.
const char* PrimaryPattern(float absMaximum) {
  if (absMaximum < 10) return "###0.0000";
  if (absMaximum < 100) return "###0.000";
  if (absMaximum < 1000) return "###0.00";
  return "###0.0";
}

const char* SecondaryRangePattern(float absMaximum) {
  if (absMaximum < 10) return "###0.0###";
  if (absMaximum < 100) return "###0.0##";
  if (absMaximum < 1000) return "###0.0#";
  return "###0.0";
}

// The first step that is exceeded wins, so the table must stay in falling order. 600 rows give 60,
// exactly 500 give 30, and 30 or fewer give nothing.
std::optional<int> DataDivisionsPerLabel(int rows) {
  static constexpr struct {
    int above;
    int divisions;
  } kSteps[] = {{10000, 960}, {7500, 720}, {5000, 480}, {2500, 360},
                {1000, 120},  {500, 60},   {30, 30}};
  for (const auto& step : kSteps) {
    if (rows > step.above) return step.divisions;
  }
  return std::nullopt;
}

double ChartValue(float value, const char* pattern) {
  return ThroughPattern(static_cast<double>(value), pattern);
}

bool IsScaledTag(float offset, float factor, std::string_view transform) {
  return offset != 0 || factor != 1 || transform != "NONE";
}

// Scales by factor and offset, then applies the transform: LOG with factor 2 and offset 0 turns 50
// into 100 and then into 2. It stops at the first value the transform cannot take, with the
// earlier results already written. `scaled` must be at least as long as `raw`.
std::optional<TransformFailure> ScaleSeries(std::span<const float> raw, float factor, float offset,
                                            std::string_view transform, std::span<float> scaled) {
  const std::string kind = TrimmedRight(transform);
  for (std::size_t j = 0; j < raw.size(); ++j) {
    const float x = raw[j];
    // Missing values are copied unscaled; scaling would turn the marker into an ordinary-looking
    // number.
    if (x < -999.9f) {
      scaled[j] = x;
      continue;
    }
    float y = factor * x + offset;
    if (kind == "SQRT") {
      if (y < 0) return TransformFailure{kind, x, y};
      y = std::sqrt(y);
    } else if (kind == "LOG") {
      // Zero has a square root but no logarithm, hence the stricter test than for SQRT.
      if (y <= 0) return TransformFailure{kind, x, y};
      y = std::log10(y);
    }
    scaled[j] = y;
  }
  return std::nullopt;
}

std::string TransformFailureText(const std::string& name, const TransformFailure& failure) {
  return "INVALID " + failure.transform + " Transform for " + name + common::CrLf +
         "Raw Data Value is " + textio::FormatNumber(failure.raw, "###0.0##") + common::CrLf +
         "Scaled Value is " + textio::FormatNumber(failure.scaled, "###0.0##");
}

// Looks from `from` itself onwards and wraps round at the end, visiting each position at most
// once. With tags 1 and 3 of three chosen, 2 gives 3 and an out-of-range 4 starts again at 1. An
// empty vector gives nothing.
std::optional<int> NextChosenTag(const std::vector<bool>& chosen, int from) {
  const int count = static_cast<int>(chosen.size());
  int position = from < 1 || from > count ? 1 : from;
  for (int looked = 0; looked < count; ++looked) {
    if (chosen[static_cast<std::size_t>(position - 1)]) return position;
    position = position == count ? 1 : position + 1;
  }
  return std::nullopt;
}

void SetupDataChart(const screens::ChartSettings& settings, int seriesCount, int rows,
                    forms::Chart& chart, int startPoint, int chartsPerPage,
                    const DataChartStyle& style) {
  std::vector<float> column(static_cast<std::size_t>(rows));
  // Each call refills the one `column` buffer, so a returned span holds its series only until the
  // next call. The primary range is therefore worked out before series 2 is fetched.
  const auto seriesValues = [&](int series) {
    for (int j = 1; j <= rows; ++j) {
      column[static_cast<std::size_t>(j - 1)] = settings.PlotBuffer(j, series);
    }
    return std::span<const float>(column);
  };
  const SeriesRange primary = DataSeriesRange(seriesValues(1), style.smallestSpan);

  chart.SetColumnCount(seriesCount);
  chart.SetRowCount(rows);
  chart.SetTitle(settings.ChartTitle);

  const char* p1 = PrimaryPattern(std::fabs(primary.maximum));
  forms::AxisSettings axis1 = chart.Axis(forms::AxisId::Y);
  axis1.autoScale = false;
  axis1.maximum = ThroughPattern(primary.maximum, p1);
  axis1.minimum = ThroughPattern(primary.minimum, p1);
  axis1.majorDivisions = chartsPerPage < 3 ? 10 : 5;
  if (!style.formatsAxes) {
    chart.SetAxis(forms::AxisId::Y, axis1);
  } else {
    SetValueAxes(chart, axis1, p1, seriesCount == 2 ? seriesValues(2) : std::span<const float>(),
                 style.smallestSpan);
  }

  forms::AxisSettings category = chart.Axis(forms::AxisId::X);
  category.autoScale = false;
  // With 30 rows or fewer the chart keeps the divisions it already has.
  if (const auto divisions = DataDivisionsPerLabel(rows)) {
    category.divisionsPerLabel = *divisions;
    category.divisionsPerTick = *divisions;
  }
  category.labelTick = true;
  chart.SetAxis(forms::AxisId::X, category);

  for (int row = 1; row <= rows; ++row) {
    // The first row and each 30th after it carry their point number, the rest an empty label: a
    // start point of 101 gives 101, 131, 161.
    chart.SetRowLabel(row, (row - 1) % 30 == 0 ? textio::FormatNumber(startPoint + row - 1, "####0")
                                               : std::string());
  }
  for (int series = 1; series <= seriesCount; ++series) {
    chart.SetColumnLabel(series, settings.ChartSeriesLabels[static_cast<std::size_t>(series)]);
    chart.SetOnSecondaryAxis(series, series == 2);
    for (int row = 1; row <= rows; ++row) {
      // The values are rounded as well, through the style's pattern, so the chart holds the
      // rounded numbers rather than the buffer's.
      chart.SetValue(row, series, ChartValue(settings.PlotBuffer(row, series), style.valuePattern));
    }
  }
  chart.SetLegendVisible(settings.ChartLegendVisible);
  chart.SetLegendLocation(settings.ChartLegendLocation);
}

}  // namespace torve::identification
