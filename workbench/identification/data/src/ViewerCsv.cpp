/*
 * Reads a csv file for the viewer by handing ReadCsvData the viewer's own column limit, message
 * title and icons, then shows the row count in the status, but only after a successful read.
 */
#include "torve/identification/ViewerCsv.h"

#include "torve/textio/FormatPattern.h"

namespace torve::identification {

CsvRead ReadViewerCsv(const std::filesystem::path& path, ui::Dialogs& dialogs, Progress& progress) {
  static constexpr CsvReadRules kRules{kViewerMaxColumns, "TORVE", ui::Icon::Exclamation,
                                       ui::Icon::Exclamation};
  CsvRead read = ReadCsvData(path, kRules, dialogs, progress);
  if (read.outcome == CsvReadOutcome::Read) {
    progress.SetStatus("Total Lines in File - " + textio::FormatNumber(read.data.rows, "####0"));
  }
  return read;
}

}  // namespace torve::identification
