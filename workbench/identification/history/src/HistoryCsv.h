#pragma once
// The csv files of a history conversion, written from the prepared queries.

#include <filesystem>

#include "HistoryQueries.h"
#include "torve/fs/Result.h"
#include "torve/identification/Progress.h"

namespace torve::identification {

// The most fields the two query results may hold together for one csv file to take both.
inline constexpr int kMaxSingleCsvFields = 255;

// Whether the CV values go into `csv` beside the other values (else into their own file).
bool SingleHistoryCsv(const HistoryQueries& queries);

// The cycles of one csv file that only one of its two tables holds.
struct HistoryPairing {
  long long withoutCompanion = 0;  // Service_Factors cycles without their CV_Factors record
  long long withoutDriver = 0;     // CV_Factors cycles without their Service_Factors record
};

// Writes `csv` (and `cvCsv` when the CVs go into their own file), each beside its target and
// renamed over it once both are complete, so that a failure leaves the earlier files as they
// were. In one file the CV values of a line are those of the CV_Factors record of the line's
// Date_Time; `pairing` counts the cycles only one table holds. The record counts must have been
// taken. Throws DbError when a record cannot be read.
fs::Status WriteHistoryCsv(HistoryQueries& queries, const std::filesystem::path& csv,
                           const std::filesystem::path& cvCsv, Progress& progress,
                           HistoryPairing& pairing);

// Date_Time as the csv files show it: the stored "yyyy-mm-dd hh:mm:ss" as "yyyy/mm/dd hh:mm:ss";
// any other text as it is stored.
std::string CsvDateTime(std::string stored);

}  // namespace torve::identification
