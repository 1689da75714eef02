#include "HistoryCsv.h"

#include <cctype>
#include <optional>
#include <string>

#include "torve/fs/ReplacingFile.h"
#include "torve/textio/FormatPattern.h"

namespace torve::identification {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kValuePattern = "######0.0###";
// Progress is shown, with a pause, whenever the line counter reaches a multiple of this.
constexpr int kProgressEvery = 2000;
constexpr int kFirstLineCount = 3;

bool IsStoredDateTime(const std::string& text) {
  static constexpr const char* kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != std::char_traits<char>::length(kShape)) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[k])) != 0;
    if (kShape[k] == 'd' ? !digit : text[k] != kShape[k]) return false;
  }
  return true;
}

// Appends the value fields 1..fields-1 of the current row (empty fields for a row not there).
void AppendValues(std::string& line, const HistoryQuery& query, bool rowThere) {
  for (int column = 1; column < query.fields; ++column) {
    line += ',';
    if (rowThere && !query.rows.IsNull(column)) {
      line += textio::FormatNumber(query.rows.Double(column), kValuePattern);
    }
  }
}

std::string Repeated(const std::string& first, const std::string& field, int columns) {
  std::string line = first;
  for (int k = 0; k < columns; ++k) line += "," + field;
  return line + kLineEnd;
}

// One csv file of `driver`'s records, one line per cycle after the header record. With a
// `companion`, its records are paired with the driver's by Date_Time (both come in ascending
// Date_Time): a cycle only one of them holds gets empty fields for the other, and is counted in
// `pairing`.
fs::Status WriteOneCsv(fs::ReplacingFile& out, HistoryQuery& driver, HistoryQuery* companion,
                       const std::string& progressLabel, Progress& progress,
                       HistoryPairing& pairing) {
  const int columns = driver.fields - 1 + (companion != nullptr ? companion->fields - 1 : 0);
  std::string header = driver.headerLine;
  if (companion != nullptr)
    header += companion->headerLine.substr(std::string(kDateTimeField).size());
  driver.rows.Reset();
  driver.rows.Step();  // the header record
  bool driverRow = driver.rows.Step();
  bool companionRow = false;
  if (companion != nullptr) {
    companion->rows.Reset();
    companionRow = companion->rows.Step() && companion->rows.Step();
  }
  const std::string start = driverRow ? CsvDateTime(driver.rows.Text(0)) : std::string();
  const std::string points =
      textio::FormatNumber(static_cast<long long>(driver.records - 1), "#####0");
  std::string line = header + kLineEnd + Repeated("StartTime", start, columns) +
                     Repeated("NumberPoints", points, columns);
  if (fs::Status written = out.Write(line); !written) return written;
  int counter = kFirstLineCount;
  while (driverRow || companionRow) {
    // -1: the driver's cycle comes first, 1: the companion's, 0: they are one cycle.
    int order = companionRow ? 1 : -1;
    if (driverRow && companionRow) {
      const int compared = driver.rows.Text(0).compare(companion->rows.Text(0));
      order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
    }
    line = CsvDateTime(order <= 0 ? driver.rows.Text(0) : companion->rows.Text(0));
    AppendValues(line, driver, order <= 0);
    if (companion != nullptr) {
      AppendValues(line, *companion, order >= 0);
      if (order < 0) ++pairing.withoutCompanion;
      if (order > 0) ++pairing.withoutDriver;
    }
    line += kLineEnd;
    if (fs::Status written = out.Write(line); !written) return written;
    if (++counter % kProgressEvery == 0) {
      progress.SetStatus(progressLabel + textio::FormatNumber(counter, "#####0"));
      progress.Pause(1.0f);
    }
    // A finished query is not stepped again: it would start over.
    if (order <= 0) driverRow = driver.rows.Step();
    if (order >= 0 && companionRow) companionRow = companion->rows.Step();
  }
  return {};
}

}  // namespace

bool SingleHistoryCsv(const HistoryQueries& queries) {
  return queries.cv && queries.service.fields + queries.cv->fields <= kMaxSingleCsvFields;
}

std::string CsvDateTime(std::string stored) {
  if (IsStoredDateTime(stored)) {
    stored[4] = '/';
    stored[7] = '/';
  }
  return stored;
}

fs::Status WriteHistoryCsv(HistoryQueries& queries, const std::filesystem::path& csv,
                           const std::filesystem::path& cvCsv, Progress& progress,
                           HistoryPairing& pairing) {
  pairing = {};
  const bool single = SingleHistoryCsv(queries);
  fs::Result<fs::ReplacingFile> out = fs::ReplacingFile::Create(csv);
  if (!out) return out.error();
  HistoryQuery* companion = single ? &*queries.cv : nullptr;
  if (fs::Status written =
          WriteOneCsv(out.value(), queries.service, companion, "Record - ", progress, pairing);
      !written) {
    return written;
  }
  std::optional<fs::ReplacingFile> cvOut;
  if (queries.cv && !single) {
    fs::Result<fs::ReplacingFile> created = fs::ReplacingFile::Create(cvCsv);
    if (!created) return created.error();
    cvOut.emplace(std::move(created).value());
    if (fs::Status written =
            WriteOneCsv(*cvOut, *queries.cv, nullptr, "CV Record - ", progress, pairing);
        !written) {
      return written;
    }
  }
  if (fs::Status placed = out.value().Commit(); !placed) return placed;
  return cvOut ? cvOut->Commit() : fs::Status();
}

}  // namespace torve::identification
