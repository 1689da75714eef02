/*
 * Helpers for the console's windows: they scale and fill a chart from a plot buffer, save a screen
 * image and report print and copy failures. DrawChart first has ScaleOnlineChart find the value
 * range and patterns, then sets the axes, labels and values. The scale is worked out from the same
 * buffer and counts that are drawn, so both calls must get the same arguments. Points and series
 * are numbered from 1 throughout.
 */
#include "torve/console/OnlineFormHelpers.h"

#include <cmath>
#include <cstdlib>

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ProgramProfile.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/forms/Services.h"
#include "torve/fs/Copy.h"
#include "torve/online/Messages.h"
#include "torve/online/OpenDialogs.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console {
namespace {

// Values at or below this are missing (such as -999.99) and stay out of the value range.
constexpr double MissingAtOrBelow = -999.985;
// Smallest distance allowed between the axis ends; a narrower range is widened evenly to both
// sides.
constexpr double LeastSpan = 0.025;
// Text goes on rows 1, 31, 61 and so on. This is separate from the axis spacing, which
// OnlineCategoryDivisions chooses.
constexpr int RowsPerLabel = 30;

// Rounds by printing with the pattern and reading the text back, so the number agrees with what
// the pattern shows: 12.3456 with "###0.0##" becomes 12.346.
double Rounded(double value, const std::string& pattern) {
  return std::strtod(textio::FormatNumber(value, pattern).c_str(), nullptr);
}

// Rows per category label: the last row whose point count is exceeded wins; 0 for 30 or fewer.
int OnlineCategoryDivisions(int pointCount) {
  // The limits must stay in falling order because the first match returns. The test is strict:
  // 5000 points do not exceed 5000 and take 360, while 5001 take 480.
  const struct {
    int above;
    int divisions;
  } rows[] = {{10000, 960}, {7500, 720}, {5000, 480}, {2500, 360},
              {1000, 120},  {500, 60},   {30, 30}};
  for (const auto& row : rows) {
    if (pointCount > row.above) return row.divisions;
  }
  return 0;
}

}  // namespace

// The magnitude of the maximum alone picks the decimals, from four below 10 down to one from 1000
// up. A maximum of -150 counts as 150 and gets two; the minimum has no say.
OnlineChartPatterns PatternsForMaximum(double maximum) {
  const double size = std::fabs(maximum);
  if (size < 10) return {"###0.0###", "###0.0000"};
  if (size < 100) return {"###0.0##", "###0.000"};
  if (size < 1000) return {"###0.0#", "###0.00"};
  return {"###0.0", "###0.0"};
}

bool SaveScreenImage(forms::Form& form, const online::OnlineState& state) {
  const std::string name = common::TrimRight(state.Displayed().Name);
  return screens::SaveScreenImage(form, state.StartUp().OnlineDir / name, screens::OnlineProfile());
}

// The printer is checked first: without one the user sees that text, and the error number and
// description are not shown.
void ShowPrintError(int number, const std::string& description) {
  if (!forms::Env().Printing().HasPrinter()) {
    forms::Env().Dialogs().ShowMessage(
        {online::OnlineTitle, screens::NoPrinterText, ui::Icon::Exclamation, ui::Buttons::OK});
    return;
  }
  forms::Env().Dialogs().ShowMessage(
      {online::OnlineTitle,
       "Unable to Print, Error # " + std::to_string(number) + ": " + description, ui::Icon::Stop,
       ui::Buttons::OK});
}

// A file in use gets its own text; every other failure kind shows both paths, so the user can
// check the names.
ui::Message OnlineCopyFailureMessage(fs::ErrorKind kind, const std::filesystem::path& source,
                                     const std::filesystem::path& target) {
  if (kind == fs::ErrorKind::InUse) {
    return {online::OnlineTitle, common::CopyOpenFileText, ui::Icon::Stop, ui::Buttons::OK};
  }
  return {online::OnlineTitle,
          std::string(common::CopyBadNamesPrefix) + source.string() + " & " + target.string(),
          ui::Icon::Exclamation, ui::Buttons::OK};
}

// A failure is shown to the user but not returned, so the caller carries on either way and cannot
// tell from this call whether the target was written.
void CopyFileChecked(online::OnlineState& state, const std::filesystem::path& source,
                     const std::filesystem::path& target) {
  const fs::Status copied = fs::CopyFile(source, target);
  if (copied) return;
  const online::DialogOpen open(state.Dialogs, online::Dialog::Message);
  forms::Env().Dialogs().ShowMessage(OnlineCopyFailureMessage(copied.error().kind, source, target));
}

OnlineChartScale ScaleOnlineChart(const screens::ChartSettings& settings, int seriesCount,
                                  int pointCount) {
  // Kept in double: an all-missing chart widens -1000000 .. 1000000 to exactly +-0.0125, which
  // single precision would lose.
  double maximum = -1000000;
  // The limits start crossed so that the first ordinary value replaces both of them.
  double minimum = 1000000;
  for (int k = 1; k <= pointCount; ++k) {
    for (int s = 1; s <= seriesCount; ++s) {
      const double value = settings.PlotBuffer(k, s);
      if (value <= MissingAtOrBelow) continue;
      if (value > maximum) maximum = value;
      if (value < minimum) minimum = value;
    }
  }
  // Values from 5.00 to 5.01 span 0.01, so each side moves by 0.0075 and the range becomes 4.9925
  // to 5.0175.
  if (maximum - minimum < LeastSpan) {
    const double half = (LeastSpan - (maximum - minimum)) / 2;
    maximum += half;
    minimum -= half;
  }
  // Chosen after the widening, since that can lift the maximum into the next size class.
  const OnlineChartPatterns patterns = PatternsForMaximum(maximum);
  OnlineChartScale scale;
  scale.maximum = maximum;
  scale.minimum = minimum;
  scale.roundPattern = patterns.round;
  scale.labelPattern = patterns.label;
  // The axis ends get the rounding of their labels, so 123.456 becomes 123.46; the unrounded
  // limits stay in maximum and minimum.
  scale.axisMaximum = Rounded(maximum, scale.roundPattern);
  scale.axisMinimum = Rounded(minimum, scale.roundPattern);
  scale.divisionsPerLabel = OnlineCategoryDivisions(pointCount);
  return scale;
}

void DrawChart(const screens::ChartSettings& settings, int seriesCount, int pointCount,
               forms::Chart& chart, int firstPoint) {
  const OnlineChartScale scale = ScaleOnlineChart(settings, seriesCount, pointCount);
  chart.SetColumnCount(1);
  chart.SetRowCount(1);
  chart.SetColumnCount(seriesCount);
  chart.SetRowCount(pointCount);
  chart.SetTitle(settings.ChartTitle);

  forms::AxisSettings values = chart.Axis(forms::AxisId::Y);
  // Automatic scaling is turned off so that the computed ends apply. The settings are a copy and
  // take effect only through SetAxis.
  values.autoScale = false;
  values.maximum = scale.axisMaximum;
  values.minimum = scale.axisMinimum;
  values.labelFormat = scale.labelPattern;
  chart.SetAxis(forms::AxisId::Y, values);

  forms::AxisSettings categories = chart.Axis(forms::AxisId::X);
  categories.autoScale = false;
  // With 30 points or fewer the scale gives 0, and the axis keeps the spacing it already had. The
  // ticks then follow the labels in both cases.
  if (scale.divisionsPerLabel > 0) categories.divisionsPerLabel = scale.divisionsPerLabel;
  categories.divisionsPerTick = categories.divisionsPerLabel;
  categories.labelTick = true;
  chart.SetAxis(forms::AxisId::X, categories);

  chart.SetColumnLabel(1, "");
  for (int k = 1; k <= pointCount; ++k) {
    const bool labelled = (k - 1) % RowsPerLabel == 0;
    // firstPoint shifts the numbers for a window into longer data: with 101, rows 1 and 31 read
    // 101 and 131, and the rows between stay blank.
    chart.SetRowLabel(k, labelled ? textio::FormatNumber(firstPoint + k - 1, "####0") : "");
  }
  for (int s = 1; s <= seriesCount; ++s) {
    chart.SetColumnLabel(s, settings.ChartSeriesLabels[static_cast<std::size_t>(s)]);
    for (int k = 1; k <= pointCount; ++k) {
      // Missing values are passed on as well. Only the scale leaves them out, so they fall below
      // the axis minimum.
      chart.SetValue(k, s, Rounded(settings.PlotBuffer(k, s), "0000.000"));
    }
  }
  chart.SetLegendVisible(settings.ChartLegendVisible);
  chart.SetLegendLocation(settings.ChartLegendLocation);
  chart.SetTitleVisible(settings.ChartTitleVisible);
  chart.SetTitleColor(screens::TitleColorOf(settings.ChartTitleColor));
}

}  // namespace torve::console
