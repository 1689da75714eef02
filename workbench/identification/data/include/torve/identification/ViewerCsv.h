#pragma once
// The data viewer's reading of a plant-data csv file: the import's reader with the viewer's own
// limit of 80 columns (the leftmost, normally the time stamp, included), its "TORVE" message
// boxes and their icons. Every counted row is kept, up to the 20004 the viewer's notes promise.

#include <filesystem>

#include "torve/identification/CsvImport.h"
#include "torve/identification/Progress.h"
#include "torve/ui/Dialogs.h"

namespace torve::identification {

inline constexpr int kViewerMaxColumns = 80;

// Reads `path` for the viewer; after a whole read the status shows "Total Lines in File - " and
// the number of data rows.
CsvRead ReadViewerCsv(const std::filesystem::path& path, ui::Dialogs& dialogs, Progress& progress);

}  // namespace torve::identification
