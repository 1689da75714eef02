/*
 * Builds small history databases whose contents a test can predict. WriteHistory creates each
 * table and then fills it, all inside one transaction that is committed last. Dates and values are
 * computed from the cycle number and field position alone, so a test can call the same two
 * functions to get its expected results.
 */
#include "HistoryFixture.h"

#include <ctime>

#include "torve/db/Database.h"

namespace torve::identification::testing {
namespace {

// 2026-03-05 08:00:00 as seconds since 1970 (UTC; the tests run with TZ=UTC).
constexpr std::time_t kBase = 1772697600;

std::string Text(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Column p is bound to parameter p + 1, because parameters count from 1. The first column must be
// the date, since it receives text and the others numbers.
void Fill(db::Database& db, const std::string& table, const std::vector<std::string>& columns,
          const HistoryShape& shape, int cycles) {
  std::string sql = "INSERT INTO " + db::QuoteIdentifier(table) + " VALUES (?1";
  for (std::size_t p = 1; p < columns.size(); ++p) sql += ",?" + std::to_string(p + 1);
  db::Statement insert = db.Prepare(sql + ")");
  for (int n = 1; n <= cycles; ++n) {
    insert.Reset();
    insert.Bind(1, HistoryDateTime(n));
    for (std::size_t p = 1; p < columns.size(); ++p) {
      insert.Bind(static_cast<int>(p) + 1, HistoryValue(static_cast<int>(p), n));
    }
    insert.Run();
  }
  insert.Reset();
  // 365 days before the base gives 2025-03-05 08:00:00, earlier than every cycle.
  insert.Bind(1, Text(kBase - 365 * 86400));
  const int counts[] = {shape.mvs, shape.dvs, shape.cvs, shape.misc};
  for (int k = 0; k < 4; ++k) {
    // A table with few columns takes only the counts that fit: four columns hold just the MV and
    // DV counts.
    if (static_cast<std::size_t>(k + 2) < columns.size()) {
      insert.Bind(k + 3, static_cast<double>(counts[k]));
    }
  }
  insert.Run();
}

void Create(db::Database& db, const std::string& table, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + db::QuoteIdentifier(table) + " (";
  for (std::size_t p = 0; p < columns.size(); ++p) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    // g++ 12 at -O3 falsely reports a copy beyond bounds inside std::string's own code here.
    sql += (p > 0 ? "," : "") + db::QuoteIdentifier(columns[p]) + (p == 0 ? " DATE" : " REAL");
#pragma GCC diagnostic pop
  }
  db.Execute(sql + ")");
  db.Execute("CREATE INDEX " + db::QuoteIdentifier("Chrono_" + table) + " ON " +
             db::QuoteIdentifier(table) + " (\"Date_Time\")");
}

}  // namespace

// Position 3 in cycle 2 gives 3002.125. Values stay distinct below 1000 cycles, and the fraction
// is exact in binary.
double HistoryValue(int position, int cycle) {
  return position * 1000.0 + cycle + 0.125;
}

std::string HistoryDateTime(int cycle) {
  return Text(kBase + 60 * static_cast<std::time_t>(cycle));
}

void WriteHistory(const std::filesystem::path& path, const HistoryShape& shape) {
  db::Database db = db::Database::Create(path);
  db::Transaction transaction(db);
  Create(db, "Service_Factors", shape.service);
  Fill(db, "Service_Factors", shape.service, shape, shape.cycles);
  if (!shape.cv.empty()) {
    Create(db, "CV_Factors", shape.cv);
    Fill(db, "CV_Factors", shape.cv, shape, shape.cvCycles);
  }
  transaction.Commit();
}

// CVs precede DVs here, although the header counts put DVs first. One MV, one CV and one DV have
// their values at positions 2, 7 and 12.
std::vector<std::string> OlderServiceColumns(const std::vector<std::string>& mvs,
                                             const std::vector<std::string>& cvs,
                                             const std::vector<std::string>& dvs) {
  std::vector<std::string> columns{"Date_Time", "ServFac"};
  for (const auto* group : {&mvs, &cvs}) {
    for (const std::string& tag : *group) {
      columns.insert(columns.end(), {tag, tag + "_Hi", tag + "_Lo", tag + "_SS", tag + "_Mode"});
    }
  }
  columns.insert(columns.end(), dvs.begin(), dvs.end());
  return columns;
}

}  // namespace torve::identification::testing
