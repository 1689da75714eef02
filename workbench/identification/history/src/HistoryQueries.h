#pragma once
// The queries of one conversion on the open history copy: per table, Date_Time and the selected
// value fields of every record in ascending Date_Time, the header record first.

#include <cstdint>
#include <optional>
#include <string>

#include "torve/db/Database.h"
#include "torve/identification/HistoryFields.h"

namespace torve::identification {

struct HistoryQuery {
  db::Statement rows;
  std::string headerLine;    // "Date_Time" and the field names, each after a comma
  int fields = 0;            // Date_Time and the value fields
  std::int64_t records = 0;  // with the header record; set by CountRecords
};

struct HistoryQueries {
  HistoryQuery service;
  std::optional<HistoryQuery> cv;  // when the copy has CV_Factors
};

// Reads the layout of the copy (markers, header counts) and prepares the queries. Nothing when
// Service_Factors is missing or the tables do not describe themselves soundly: a header record
// missing or holding a count that is no whole number, or a value field beyond its table. Throws
// DbError when the copy cannot be read.
std::optional<HistoryQueries> PrepareHistoryQueries(db::Database& db);

// Steps through the query to count its records, and makes it ready to run again.
void CountRecords(HistoryQuery& query);

}  // namespace torve::identification
