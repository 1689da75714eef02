#pragma once
// The statistics windows' figures: per history column the average and the sample standard
// deviation over five windows ending now (2, 8 and 24 hours, 7 and 30 calendar days, both ends
// included). The database engine computes count, avg and stdev of every column at once over one
// slice of the widest window at a time (about a day of records, the window edges among the slice
// edges), so that no step holds the window thread long; the slices are then merged per window.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/db/Database.h"
#include "torve/history/HistoryTables.h"
#include "torve/history/HistoryTime.h"

namespace torve::history {

enum class HistoryTable { ServiceFactors, CvFactors };

// One data row of a statistics grid: its label and the column whose figures fill it.
struct StatisticsRow {
  std::string label;
  HistoryTable table = HistoryTable::ServiceFactors;
  std::string column;

  bool operator==(const StatisticsRow&) const = default;
};

// A window ending now: `hours` back on the clock, or `days` calendar days back at the same time.
struct StatisticsWindow {
  int hours = 0;
  int days = 0;
};
inline constexpr std::array<StatisticsWindow, 5> StatisticsWindows{
    {{2, 0}, {8, 0}, {24, 0}, {0, 7}, {0, 30}}};

// Average and standard deviation of each window in window order (columns 1..10 of a grid).
using RowFigures = std::array<float, 10>;

// The service-factor rows: "Total SF" (ServFac), per MV its setpoint column and its "_SF" row on
// "<tag>_Mode", per CV its value on CV_Factors, per DV its value. Labels come from the name
// lists (as stored, the "_SF" label trimmed), columns from the tags, trimmed.
std::vector<StatisticsRow> ServiceFactorRows(const common::TagTable& tags);
// The prediction-error rows: per CV its value, "<tag>_SS" and "<tag>_PredErr", all on CV_Factors.
std::vector<StatisticsRow> PredictionErrorRows(const common::TagTable& tags);

// The start of `window` ending at `now`.
LocalSeconds WindowStart(LocalSeconds now, StatisticsWindow window);

// Called between two slices; false stops the computation.
using BetweenSteps = std::function<bool()>;

class HistoryStatistics {
 public:
  // Adds the deviation aggregate to the connection and reads both tables' columns.
  explicit HistoryStatistics(db::Database& database);
  // True when both tables are there.
  bool TablesPresent() const { return !service_.Empty() && !cv_.Empty(); }
  // The rows' figures over the records of each window up to `now`, the header record left out.
  // An empty window, a deviation of fewer than two values, a column the table lacks or a slice
  // whose query fails gives 0. Nothing when `between` stopped it.
  std::optional<std::vector<RowFigures>> ComputeAll(const std::vector<StatisticsRow>& rows,
                                                    LocalSeconds now,
                                                    const BetweenSteps& between = nullptr);
  // One row's figures.
  RowFigures Compute(const StatisticsRow& row, LocalSeconds now);

 private:
  db::Database& database_;
  TableColumns service_;
  TableColumns cv_;
};

}  // namespace torve::history
