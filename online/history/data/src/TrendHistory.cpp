#include "torve/history/TrendHistory.h"

#include <algorithm>
#include <string>

#include "torve/common/Helpers.h"
#include "torve/history/HistoryTables.h"

namespace torve::history {
namespace {

// One trend filled from one result column of the walk.
struct TrendSource {
  TrendTable* table;
  int variable;
};

void ClearTrends(const TrendCounts& counts, int horizon, TrendArrays& t) {
  for (int p = 1; p <= horizon + 1; ++p) {
    for (int k = 1; k <= counts.NumMV; ++k) {
      t.TrendMvValue(k, p) = t.TrendMvHighLimit(k, p) = t.TrendMvLowLimit(k, p) = 0;
    }
    for (int j = 1; j <= counts.NumCV; ++j) {
      t.TrendCvValue(j, p) = t.TrendCvHighLimit(j, p) = t.TrendCvLowLimit(j, p) = 0;
    }
    for (int d = 1; d <= counts.NumDV; ++d) t.TrendDvValue(d, p) = 0;
  }
}

// The select list of the walk and, in the same order, the trend each column fills: per MV its
// value and limits (positions 6(k-1)+3..+5) and per DV its value (6 NumMV + 2 + d) from
// Service_Factors, per CV its value and limits (6(j-1)+2..+4) from CV_Factors.
std::string SelectList(const TableColumns& service, const TableColumns& cv,
                       const TrendCounts& counts, TrendArrays& t,
                       std::vector<TrendSource>& sources) {
  std::string list = "s.\"Date_Time\"";
  const auto add = [&](const TableColumns& table, const char* alias, int position,
                       TrendTable& trend, int variable) {
    list += ", " + table.QualifiedAt(alias, position);
    sources.push_back({&trend, variable});
  };
  for (int k = 1; k <= counts.NumMV; ++k) {
    add(service, "s", 6 * (k - 1) + 3, t.TrendMvValue, k);
    add(service, "s", 6 * (k - 1) + 4, t.TrendMvHighLimit, k);
    add(service, "s", 6 * (k - 1) + 5, t.TrendMvLowLimit, k);
  }
  for (int d = 1; d <= counts.NumDV; ++d) {
    add(service, "s", 6 * counts.NumMV + 2 + d, t.TrendDvValue, d);
  }
  for (int j = 1; j <= counts.NumCV; ++j) {
    add(cv, "c", 6 * (j - 1) + 2, t.TrendCvValue, j);
    add(cv, "c", 6 * (j - 1) + 3, t.TrendCvHighLimit, j);
    add(cv, "c", 6 * (j - 1) + 4, t.TrendCvLowLimit, j);
  }
  return list;
}

}  // namespace

int ReadTrendRecords(db::Database& database, const TrendCounts& counts, int horizon,
                     LocalSeconds now, ui::Clock& clock, const StopRequested& stopped,
                     TrendArrays& trends) {
  horizon = std::clamp(horizon, 0, MaxTrendPoint - 1);
  ClearTrends(counts, horizon, trends);
  const TableColumns service(database, ServiceFactorsTable);
  const TableColumns cv(database, CvFactorsTable);
  if (service.Empty() || cv.Empty()) return 0;
  const auto header = HeaderStamp(database, ServiceFactorsTable);
  if (!header || horizon <= 0) return 0;

  std::vector<TrendSource> sources;
  const std::string list = SelectList(service, cv, counts, trends, sources);
  db::Statement walk = database.Prepare(
      "SELECT " + list + " FROM \"Service_Factors\" AS s LEFT JOIN \"CV_Factors\" AS c ON " +
      "c.\"Date_Time\" = s.\"Date_Time\" WHERE s.\"Date_Time\" > ?1 " +
      "ORDER BY s.\"Date_Time\" DESC LIMIT ?2");
  walk.Bind(1, std::string_view(*header)).Bind(2, static_cast<std::int64_t>(horizon));

  // Every record of the last `horizon` minutes, those of the present minute too: a controller
  // that runs every few seconds writes many records a minute, all of them history to draw. A
  // record stamped ahead of now (a clock set back) or older than that ends the walk.
  int lowest = 0;
  for (int point = horizon; point > 0 && walk.Step(); --point) {
    if (point != horizon) {
      const auto stamp = ParseStamp(walk.Text(0));
      const long long age = stamp ? MinutesBetween(*stamp, now) : -1;
      if (age < 0 || age > horizon) break;
    }
    for (std::size_t c = 0; c < sources.size(); ++c) {
      const int column = static_cast<int>(c) + 1;
      (*sources[c].table)(sources[c].variable, point) =
          walk.IsNull(column) ? 0.0f : static_cast<float>(walk.Double(column));
    }
    lowest = point;
    if (point % PointsPerPause == 0) {
      common::WaitSeconds(clock, PauseSeconds);
      if (stopped && stopped()) break;
    }
  }
  if (lowest == 0) return 0;
  for (const TrendSource& source : sources) {
    const float oldest = (*source.table)(source.variable, lowest);
    for (int p = 1; p < lowest; ++p) (*source.table)(source.variable, p) = oldest;
  }
  return lowest;
}

int Hist_Data(const std::filesystem::path& database, const TrendCounts& counts, int horizon,
              ui::Clock& clock, const StopRequested& stopped, TrendArrays& trends) {
  ClearTrends(counts, std::clamp(horizon, 0, MaxTrendPoint - 1), trends);
  auto history = OpenHistoryForReading(database, clock, stopped);
  if (!history) return 0;
  try {
    return ReadTrendRecords(*history, counts, horizon, LocalSecondsOf(clock.Now()), clock, stopped,
                            trends);
  } catch (const db::DbError&) {
    // What was read stays; the rest stays 0.
    return 0;
  }
}

}  // namespace torve::history
