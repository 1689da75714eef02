/*
 * Reads a controller's identification report, scans it for one tag and draws the four compared
 * curves. ScanReportFor gives nothing when the file cannot be found or read, and has then already
 * told the user. DrawCompareChart takes a finished scan, copies its points into the shared chart
 * settings and draws from there, so it overwrites whatever those settings held before.
 */
#include "torve/identification/CompareChart.h"

#include "torve/common/Text.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/identification/IdentificationScreen.h"

namespace torve::identification {

std::optional<CompareScan> ScanReportFor(const std::filesystem::path& folder,
                                         const std::string& controllerName, const std::string& tag,
                                         bool integrating) {
  const auto path = fs::FindFile(folder / (controllerName + ".TDD"));
  std::optional<std::string> bytes;
  if (path) {
    if (fs::Result<std::string> read = fs::ReadFile(*path)) bytes = std::move(read).value();
  }
  // A missing file and an unreadable one both leave `bytes` empty and end in the same message.
  if (!bytes) {
    ui::MsgBox(forms::Env().Dialogs(), "Identification File Not Available - Please ReIdentify",
               ui::Buttons::OK, ui::Icon::Stop, kIdentTitle);
    return std::nullopt;
  }
  forms::HourglassPointer busy;
  return ScanCompareReport(*bytes, tag, integrating);
}

void DrawCompareChart(const CompareScan& scan, const std::string& tag, forms::Chart& chart) {
  screens::ChartSettings& settings = screens::SharedChartSettings();
  const int n = static_cast<int>(scan.Points.size());
  for (int p = 1; p <= n; ++p) {
    for (int series = 1; series <= 4; ++series) {
      // The plot buffer counts points and series from 1, the scan from 0.
      settings.PlotBuffer(p, series) = scan.Points[static_cast<std::size_t>(p - 1)][series - 1];
    }
  }
  // Entry 0 is a filler, so that series 1 to 4 index their labels directly.
  settings.ChartSeriesLabels = {"", "RAW DATA", "FULL ID MODEL", "VALIDATED", "1st ORDER"};
  // The figures alone would not tell which CV they are of.
  settings.ChartTitle = common::TrimRight(tag) + " - " + CompareTitle(scan);
  settings.ChartTitleColor = screens::kCvTitleCode;
  settings.ChartLegendVisible = true;
  settings.ChartLegendLocation = 0;
  settings.ChartTitleVisible = true;
  screens::DrawChart(settings, 4, n - 1, chart, scan.PointNumbers);
}

}  // namespace torve::identification
