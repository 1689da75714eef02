#pragma once
// The fit comparison chart of one CV, drawn from the identification report into a chart of the
// identification screen or of its comparison view.

#include <filesystem>
#include <optional>
#include <string>

#include "torve/forms/Chart.h"
#include "torve/identification/CompareReport.h"

namespace torve::identification {

// Scans <folder>/<NAME>.TDD (found whatever its case) for the CV `tag`. Nothing, after the error
// "Identification File Not Available - Please ReIdentify", when the report cannot be read.
[[nodiscard]] std::optional<CompareScan> ScanReportFor(const std::filesystem::path& folder,
                                                       const std::string& controllerName,
                                                       const std::string& tag, bool integrating);

// Draws the scan's points (all but the closing gap), labelled with their numbers in the report, as
// four series under a title in the colour of CV charts that names the CV `tag` and gives the fit's
// figures, through the shared chart settings.
void DrawCompareChart(const CompareScan& scan, const std::string& tag, forms::Chart& chart);

}  // namespace torve::identification
