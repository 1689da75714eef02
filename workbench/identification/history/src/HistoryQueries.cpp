/*
 * Works out from the copy itself which fields to read and prepares one ordered SELECT per table.
 * PrepareHistoryQueries takes the field names, derives the markers, has ReadCounts read the header
 * record, and passes the positions from SelectHistoryFields to Query. An unsound layout travels up
 * as an empty optional, whereas a database error is thrown. CountRecords must run before the csv
 * files are written, since `records` stays 0 until then.
 */
#include "HistoryQueries.h"

#include <vector>

#include "torve/common/Text.h"
#include "torve/identification/HistoryFields.h"

namespace torve::identification {
namespace {

// Positions of the header record's counts.
constexpr int kMvCountPosition = 2;
constexpr int kDvCountPosition = 3;
// Serves both tables: ReadCounts prefers the count at this position of CV_Factors when that table
// exists.
constexpr int kCvCountPosition = 4;
constexpr int kMiscCountPosition = 5;

// The header record is expected to sort before the cycles; both the LIMIT 1 read of the counts and
// the skipping of the first row depend on this order.
std::string OrderedByDateTime(const std::string& table) {
  return " FROM " + db::QuoteIdentifier(table) + " ORDER BY " +
         db::QuoteIdentifier(kDateTimeField) + " ASC";
}

// The values at `positions` of the table's first record in Date_Time order; nothing when the
// table has no record or fewer fields. A NULL value is an empty optional.
std::optional<std::vector<std::optional<double>>> HeaderValues(
    db::Database& db, const std::string& table, const std::vector<std::string>& names,
    const std::vector<int>& positions) {
  std::string sql = "SELECT ";
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (static_cast<std::size_t>(positions[k]) >= names.size()) return std::nullopt;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    sql += (k > 0 ? "," : "") + db::QuoteIdentifier(names[positions[k]]);
#pragma GCC diagnostic pop
  }
  db::Statement header = db.Prepare(sql + OrderedByDateTime(table) + " LIMIT 1");
  if (!header.Step()) return std::nullopt;
  std::vector<std::optional<double>> values;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const int column = static_cast<int>(k);
    // SQLite reads a NULL as 0.0, which would pass for a valid count of 0, so NULL has to be told
    // apart here.
    values.push_back(header.IsNull(column) ? std::nullopt
                                           : std::optional<double>(header.Double(column)));
  }
  return values;
}

// The counts of the Service_Factors header record (and NumCV of the CV_Factors one).
std::optional<HistoryCounts> ReadCounts(db::Database& db, const std::vector<std::string>& service,
                                        const std::vector<std::string>& cv) {
  const auto values =
      HeaderValues(db, kServiceFactorsTable, service,
                   {kMvCountPosition, kDvCountPosition, kCvCountPosition, kMiscCountPosition});
  if (!values) return std::nullopt;
  std::optional<double> storedCvs = (*values)[2];
  if (!cv.empty()) {
    const auto cvValues = HeaderValues(db, kCvFactorsTable, cv, {kCvCountPosition});
    if (!cvValues) return std::nullopt;
    storedCvs = (*cvValues)[0];
  }
  // No count can exceed the fields of its table.
  const int limit = static_cast<int>(std::max(service.size(), cv.size()));
  const auto mvs = HeaderCount((*values)[0], limit);
  const auto dvs = HeaderCount((*values)[1], limit);
  const auto cvs = HeaderCount(storedCvs, limit);
  const auto misc = HeaderCount((*values)[3], limit);
  if (!mvs || !dvs || !cvs || !misc) return std::nullopt;
  return HistoryCounts{*mvs, *dvs, *cvs, *misc};
}

std::optional<HistoryQuery> Query(db::Database& db, const std::string& table,
                                  const std::vector<std::string>& names,
                                  const std::vector<int>& positions) {
  // Date_Time is always column 0 of the result, so the value fields start at column 1 and `fields`
  // is one more than the number of positions.
  std::string sql = "SELECT " + db::QuoteIdentifier(kDateTimeField);
  std::string headerLine = kDateTimeField;
  for (int position : positions) {
    if (static_cast<std::size_t>(position) >= names.size()) return std::nullopt;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    sql += "," + db::QuoteIdentifier(names[position]);
    // Only the csv heading loses trailing blanks; the SELECT must use the name exactly as the
    // table has it.
    headerLine += "," + common::TrimRight(names[position]);
#pragma GCC diagnostic pop
  }
  return HistoryQuery{db.Prepare(sql + OrderedByDateTime(table)), std::move(headerLine),
                      static_cast<int>(positions.size()) + 1, 0};
}

}  // namespace

std::optional<HistoryQueries> PrepareHistoryQueries(db::Database& db) {
  const std::vector<std::string> service = db.ColumnNames(kServiceFactorsTable);
  if (service.empty()) return std::nullopt;
  const std::vector<std::string> cv = db.ColumnNames(kCvFactorsTable);
  HistoryMarkers markers;
  // An empty list of names stands for a table that does not exist.
  markers.cvTable = !cv.empty();
  markers.abortCode = service.size() > 1 ? AbortCodeMarker(service[1]) : 0;
  const std::optional<HistoryCounts> counts = ReadCounts(db, service, cv);
  if (!counts) return std::nullopt;
  const HistoryFields fields = SelectHistoryFields(*counts, markers);
  std::optional<HistoryQuery> serviceQuery =
      Query(db, kServiceFactorsTable, service, fields.service);
  if (!serviceQuery) return std::nullopt;
  HistoryQueries queries{std::move(*serviceQuery), std::nullopt};
  if (markers.cvTable) {
    queries.cv = Query(db, kCvFactorsTable, cv, fields.cv);
    if (!queries.cv) return std::nullopt;
  }
  return queries;
}

void CountRecords(HistoryQuery& query) {
  // Starting from 0 keeps a second count from adding to the first.
  query.records = 0;
  while (query.rows.Step()) ++query.records;
  query.rows.Reset();
}

}  // namespace torve::identification
