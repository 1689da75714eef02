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

// Reads the newest records of an open history database into points horizon, horizon - 1, ...
// and returns the lowest point read (0 when none). Service_Factors is walked newest first in
// Date_Time order, its header record (the oldest) never read as data; each record's CV_Factors
// partner is the record of the same Date_Time, and without one the CV values of that point stay 0.
// Values are taken by column position (a column the table lacks, or a NULL, gives 0). The newest
// record is always read; an older one only while it lies 0..horizon whole minutes before `now`
// (however many records a minute holds). Every 100th point pauses 1 s on `clock`; the reading
// stops when `stopped` is then true. Points 1..horizon + 1 are cleared first; the points below the
// lowest read take its values.
int ReadTrendRecords(db::Database& database, const TrendCounts& counts, int horizon,
                     LocalSeconds now, ui::Clock& clock, const StopRequested& stopped,
                     TrendArrays& trends);

// Opens the database (OpenHistoryForReading) and reads it as above, closing it before returning.
// When it cannot be opened, or a table is missing, the trends are cleared to 0.
int Hist_Data(const std::filesystem::path& database, const TrendCounts& counts, int horizon,
              ui::Clock& clock, const StopRequested& stopped, TrendArrays& trends);

}  // namespace torve::history
