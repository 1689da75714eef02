#pragma once
// The online program's variants of the helpers its windows share: the screen image into the
// displayed controller's folder, the print-error report, the checked file copy and the chart
// routine of the trend and prediction windows. Fitting a window to the screen is
// screens::FitFormToScreen as it is.

#include <filesystem>
#include <string>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/fs/Result.h"
#include "torve/online/OnlineState.h"
#include "torve/ui/Dialogs.h"

namespace torve::console {

// Asks for a file name (input box titled "TORVEON") and saves a picture of `form` as
// `<OnlineDir>/<NAME>/<name>.BMP`, NAME the displayed controller without trailing blanks. An
// empty answer writes nothing; a name with a folder part, "." or "..", and a save that fails, are
// reported. True when the file was written.
bool SaveScreenImage(forms::Form& form, const online::OnlineState& state);

// Reports a failed print: "Unable to Print, Error # " number ": " description (critical icon); when
// no printer has been chosen, says so and how to choose one instead.
void ShowPrintError(int number, const std::string& description);

// The message of a failed copy: an open file gets "Cannot Copy An Open File. Close It And Try
// Again" (critical), any other failure "Incorrect File Name(s): " source " & " target
// (exclamation); both titled "TORVEON".
ui::Message OnlineCopyFailureMessage(fs::ErrorKind kind, const std::filesystem::path& source,
                                     const std::filesystem::path& target);

// Copies `source` to `target`, replacing a target that exists (written beside and renamed, so a
// failed copy leaves it as it was). A failure shows its message, noted as a message open
// (online::OpenDialogs) while it is; the caller learns nothing of it.
void CopyFileChecked(online::OnlineState& state, const std::filesystem::path& source,
                     const std::filesystem::path& target);

// The value range and category spacing of an online chart.
struct OnlineChartScale {
  double maximum = 0;  // the range before rounding, widened to at least 0.025
  double minimum = 0;
  std::string roundPattern;  // the pattern the axis ends are rounded through
  std::string labelPattern;  // the axis labels' pattern
  double axisMaximum = 0;
  double axisMinimum = 0;
  int divisionsPerLabel = 0;  // 0: left as the chart has it (30 points or fewer)
};

// The patterns of a chart whose largest value is `maximum`: only its size chooses them, however
// large the minimum.
struct OnlineChartPatterns {
  const char* round;  // for the axis ends
  const char* label;  // for the axis labels
};
OnlineChartPatterns PatternsForMaximum(double maximum);

// Scales series 1..seriesCount over points 1..pointCount; values at or below -999.985 (missing)
// are left out of the range.
OnlineChartScale ScaleOnlineChart(const screens::ChartSettings& settings, int seriesCount,
                                  int pointCount);

// Draws series 1..seriesCount, points 1..pointCount of `settings` on `chart` as a 2-D line chart:
// the scale above, a row label (firstPoint + k - 1) at every 30th point from point 1, the data
// rounded as "0000.000" (missing values too), legend and title as the settings say. Call it as
// console::DrawChart: argument lookup also finds the workbench's screens::DrawChart.
void DrawChart(const screens::ChartSettings& settings, int seriesCount, int pointCount,
               forms::Chart& chart, int firstPoint);

}  // namespace torve::console
