#pragma once
// The trend window's reading of the history database: the newest records, at most the horizon of
// them, into one array per series and variable, point 1 oldest and point `horizon` newest.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/db/Database.h"
#include "torve/history/HistoryOpen.h"
#include "torve/history/HistoryTime.h"
#include "torve/ui/Clock.h"

namespace torve::history {

// The last point a trend holds: a horizon of at most 2880 steps and one point more.
inline constexpr int MaxTrendPoint = 2881;
// Every 100th point the reading pauses this long, letting events run.
inline constexpr int PointsPerPause = 100;
inline constexpr float PauseSeconds = 1;

// A trend per variable 0..`variables`, points 0..2881, all allocated at once.
class TrendTable {
 public:
  explicit TrendTable(int variables)
      : values_(static_cast<std::size_t>(variables + 1) * (MaxTrendPoint + 1), 0.0f) {}
  float operator()(int variable, int point) const { return values_[Index(variable, point)]; }
  float& operator()(int variable, int point) { return values_[Index(variable, point)]; }

 private:
  static std::size_t Index(int variable, int point) {
    return static_cast<std::size_t>(variable) * (MaxTrendPoint + 1) +
           static_cast<std::size_t>(point);
  }
  std::vector<float> values_;
};

struct TrendArrays {
  TrendTable TrendCvValue{common::MaxCV};
  TrendTable TrendCvHighLimit{common::MaxCV};
  TrendTable TrendCvLowLimit{common::MaxCV};
  TrendTable TrendMvValue{common::MaxMV};
  TrendTable TrendMvHighLimit{common::MaxMV};
  TrendTable TrendMvLowLimit{common::MaxMV};
  TrendTable TrendDvValue{common::MaxDV};
};

struct TrendCounts {
  int NumMV = 0;
  int NumCV = 0;
  int NumDV = 0;
};

// What a reading found: the lowest and the highest point holding a record of its own (0 when
// none), and how many records it read.
struct TrendSpan {
  int oldest = 0;
  int newest = 0;
  int records = 0;
};

// Reads the records of the last `horizon` steps of `stepSeconds` before `now` (seconds since 1970
// UTC) from an open history database into points 1..horizon: point horizon - k holds the newest
// record written within the k-th step before now, the steps counted back from now (a record
// stamped ahead of now counts as written now). The records are walked newest first in the order
// the tables hold them (the order they were written), never their header record (the first), and
// only those whose Date_Time text is one the window's instants show or later; each is placed at
// the instant its local text names, of two readings (the hour the clock is set back) the one
// nearest to the record written after it. A record outside the window, or whose text names no
// instant, is passed over, and the walk goes on to the records written before it. Each
// Service_Factors record's CV_Factors partner is the
// record of the same Date_Time text met walking that table in the same order; without one, the
// CV values of its point stay 0. Values are taken by column position (a column the table lacks,
// or a NULL, gives 0). A point between two records without one of its own keeps the values of the
// point before it, as the controller's values stood until the next record; the points below the
// oldest take its values; those above the newest stay 0. Every 100th record pauses 1 s on
// `clock`; the reading stops when `stopped` is then true. Points 1..horizon + 1 are cleared first.
TrendSpan ReadTrendRecords(db::Database& database, const TrendCounts& counts, int horizon,
                           int stepSeconds, long long now, ui::Clock& clock,
                           const StopRequested& stopped, TrendArrays& trends);

// Opens the database (OpenHistoryForReading) and reads it as above up to the clock's now, closing
// it before returning. When it cannot be opened, or a table is missing, the trends are cleared to
// 0 and nothing is found.
TrendSpan Hist_Data(const std::filesystem::path& database, const TrendCounts& counts, int horizon,
                    int stepSeconds, ui::Clock& clock, const StopRequested& stopped,
                    TrendArrays& trends);

}  // namespace torve::history
