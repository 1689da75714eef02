#include "torve/history/TrendHistory.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "torve/common/Helpers.h"
#include "torve/db/LocalDateTime.h"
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

// The columns of one table's walk and, in the same order, the trend each fills.
struct TableWalk {
  std::string list = "\"Date_Time\"";
  std::vector<TrendSource> sources;
  void Add(const TableColumns& table, int position, TrendTable& trend, int variable) {
    list += ", " + table.QualifiedAt("t", position);
    sources.push_back({&trend, variable});
  }
  // The table's records after its header whose Date_Time text is `earliest` or later, newest first
  // in the order they were written. The text bound goes through the Date_Time index, so that
  // records dated before the window are never touched, however many were written after the ones
  // inside it.
  db::Statement Start(db::Database& database, const char* table,
                      const std::string& earliest) const {
    const std::string name = db::QuoteIdentifier(table);
    db::Statement walk = database.Prepare(
        "SELECT " + list + " FROM " + name + " AS t WHERE t.rowid IN (SELECT rowid FROM " + name +
        " WHERE \"Date_Time\" >= ?1) AND t.rowid > (SELECT min(rowid) FROM " + name +
        ") ORDER BY t.rowid DESC");
    walk.Bind(1, std::string_view(earliest));
    return walk;
  }
};

// Per MV its value and limits (positions 6(k-1)+3..+5) and per DV its value (6 NumMV + 2 + d)
// from Service_Factors.
TableWalk ServiceWalk(const TableColumns& service, const TrendCounts& counts, TrendArrays& t) {
  TableWalk walk;
  for (int k = 1; k <= counts.NumMV; ++k) {
    walk.Add(service, 6 * (k - 1) + 3, t.TrendMvValue, k);
    walk.Add(service, 6 * (k - 1) + 4, t.TrendMvHighLimit, k);
    walk.Add(service, 6 * (k - 1) + 5, t.TrendMvLowLimit, k);
  }
  for (int d = 1; d <= counts.NumDV; ++d) {
    walk.Add(service, 6 * counts.NumMV + 2 + d, t.TrendDvValue, d);
  }
  return walk;
}

// Per CV its value and limits (positions 6(j-1)+2..+4) from CV_Factors.
TableWalk CvWalk(const TableColumns& cv, const TrendCounts& counts, TrendArrays& t) {
  TableWalk walk;
  for (int j = 1; j <= counts.NumCV; ++j) {
    walk.Add(cv, 6 * (j - 1) + 2, t.TrendCvValue, j);
    walk.Add(cv, 6 * (j - 1) + 3, t.TrendCvHighLimit, j);
    walk.Add(cv, 6 * (j - 1) + 4, t.TrendCvLowLimit, j);
  }
  return walk;
}

// One record as read: its Date_Time text and its values in the order of its walk's sources.
struct WalkedRecord {
  std::string stamp;
  std::vector<float> values;
};

WalkedRecord Current(const db::Statement& walk, std::size_t columns) {
  WalkedRecord record{walk.Text(0), {}};
  for (std::size_t c = 1; c <= columns; ++c) {
    const int column = static_cast<int>(c);
    record.values.push_back(walk.IsNull(column) ? 0.0f : static_cast<float>(walk.Double(column)));
  }
  return record;
}

// The CV_Factors records met walking newest first, read a few ahead of the Service_Factors walk
// so that a record missing from either table leaves the others paired.
class CvPartners {
 public:
  CvPartners(db::Statement walk, std::size_t columns) : walk_(std::move(walk)), columns_(columns) {}
  // The next record of the walk stamped `stamp`, within a few records; the records passed over
  // had no Service_Factors partner. Nothing when none is that near.
  std::optional<WalkedRecord> PartnerOf(const std::string& stamp) {
    for (std::size_t i = 0; i < kLookAhead; ++i) {
      if (i == ahead_.size()) {
        if (!walk_.Step()) break;
        ahead_.push_back(Current(walk_, columns_));
      }
      if (ahead_[i].stamp == stamp) {
        WalkedRecord partner = std::move(ahead_[i]);
        ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<long>(i) + 1);
        return partner;
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr std::size_t kLookAhead = 3;
  db::Statement walk_;
  std::size_t columns_;
  std::deque<WalkedRecord> ahead_;
};

// The lowest Date_Time text any instant of the window [from, to] (seconds since 1970 UTC) shows:
// its start read with the lower of the local clock's offsets at its two ends, which covers a
// window across the change of local time (a window spans days at most, so one change).
std::string EarliestStampOf(long long from, long long to) {
  const auto offset = [](long long at) {
    return LocalSecondsOf(ui::WallTime(std::chrono::seconds(at))) - at;
  };
  return StampText(from + std::min(offset(from), offset(to)));
}

void Put(const std::vector<TrendSource>& sources, const std::vector<float>& values, int point) {
  for (std::size_t c = 0; c < sources.size(); ++c) {
    (*sources[c].table)(sources[c].variable, point) = values[c];
  }
}

void CopyPoint(const std::vector<TrendSource>& sources, int from, int to) {
  for (const TrendSource& source : sources) {
    (*source.table)(source.variable, to) = (*source.table)(source.variable, from);
  }
}

}  // namespace

TrendSpan ReadTrendRecords(db::Database& database, const TrendCounts& counts, int horizon,
                           int stepSeconds, long long now, ui::Clock& clock,
                           const StopRequested& stopped, TrendArrays& trends) {
  horizon = std::clamp(horizon, 0, MaxTrendPoint - 1);
  stepSeconds = std::max(1, stepSeconds);
  ClearTrends(counts, horizon, trends);
  const TableColumns service(database, ServiceFactorsTable);
  const TableColumns cv(database, CvFactorsTable);
  if (service.Empty() || cv.Empty() || horizon <= 0) return {};

  const TableWalk serviceWalk = ServiceWalk(service, counts, trends);
  const TableWalk cvWalk = CvWalk(cv, counts, trends);
  const long long window = static_cast<long long>(horizon) * stepSeconds;
  const std::string earliest = EarliestStampOf(now - window, now);
  db::Statement walk = serviceWalk.Start(database, ServiceFactorsTable, earliest);
  CvPartners partners(cvWalk.Start(database, CvFactorsTable, earliest), cvWalk.sources.size());

  std::vector<bool> recorded(static_cast<std::size_t>(horizon) + 1, false);
  TrendSpan span;
  // Each record's text is read by the record written after it (now for the newest): of two
  // readings the one nearest to that record's instant.
  long long neighbour = now;
  long long walked = 0;
  while (walk.Step()) {
    const WalkedRecord record = Current(walk, serviceWalk.sources.size());
    const std::optional<std::int64_t> instant = db::InstantNearest(record.stamp, neighbour);
    if (instant) neighbour = *instant;
    const long long age = instant ? std::max(0LL, now - *instant) : window;
    // A record outside the window (written while the clock was set back) is passed over: records
    // inside it may have been written before.
    if (age < window) {
      const int point = horizon - static_cast<int>(age / stepSeconds);
      const std::optional<WalkedRecord> partner = partners.PartnerOf(record.stamp);
      if (!recorded[static_cast<std::size_t>(point)]) {
        recorded[static_cast<std::size_t>(point)] = true;
        Put(serviceWalk.sources, record.values, point);
        if (partner) Put(cvWalk.sources, partner->values, point);
        span.oldest = span.oldest == 0 ? point : std::min(span.oldest, point);
        span.newest = std::max(span.newest, point);
      }
      ++span.records;
    }
    if (++walked % PointsPerPause == 0) {
      common::WaitSeconds(clock, PauseSeconds);
      if (stopped && stopped()) break;
    }
    // Records stamped ahead of the ones written after them all land on one point: the walk is
    // bounded by one record a second over the horizon.
    if (span.records > window) break;
  }
  if (span.records == 0) return span;
  for (const std::vector<TrendSource>* sources : {&serviceWalk.sources, &cvWalk.sources}) {
    for (int p = span.oldest + 1; p <= span.newest; ++p) {
      if (!recorded[static_cast<std::size_t>(p)]) CopyPoint(*sources, p - 1, p);
    }
    for (int p = 1; p < span.oldest; ++p) CopyPoint(*sources, span.oldest, p);
  }
  return span;
}

TrendSpan Hist_Data(const std::filesystem::path& database, const TrendCounts& counts, int horizon,
                    int stepSeconds, ui::Clock& clock, const StopRequested& stopped,
                    TrendArrays& trends) {
  ClearTrends(counts, std::clamp(horizon, 0, MaxTrendPoint - 1), trends);
  auto history = OpenHistoryForReading(database, clock, stopped);
  if (!history) return {};
  try {
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(clock.Now().time_since_epoch()).count();
    return ReadTrendRecords(*history, counts, horizon, stepSeconds, now, clock, stopped, trends);
  } catch (const db::DbError&) {
    // What was read stays; the rest stays 0.
    return {};
  }
}

}  // namespace torve::history
