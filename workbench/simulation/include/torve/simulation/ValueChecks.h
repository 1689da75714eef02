#pragma once
// The checks of a value typed into a tuning grid cell: what each column accepts, what it refuses
// and with which message, the text the cell then shows and the value its table receives. Limit
// columns keep each variable's limits in order (validity low <= low-low <= low <= high <=
// high-high <= validity high for a CV, validity low <= low <= high <= validity high for an MV,
// validity low <= validity high for a DV; equal neighbours are in order), reading the other limit
// cells of the row through ParseLimitValue.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torve::simulation {

enum class TuningGrid { Cv = 1, Mv = 2, Dv = 3, Trajectory = 4 };

struct CheckResult {
  std::string text;      // what the cell shows after the check
  float stored = 0;      // what the column's table receives
  bool refused = false;  // the typed text was refused and the cell's previous text restored
  std::string message;   // the warning shown for a refusal ("" when accepted)
};

// The text grid row shows in column `col` (before the edit, for the edited column too).
using RowTexts = std::function<std::string(int col)>;

// Whether column `col` of `grid` has a check.
bool HasCheck(TuningGrid grid, int col);

// Runs the check of column `col` of `grid` on `typed`; nothing when the column has none.
std::optional<CheckResult> CheckCell(TuningGrid grid, int col, std::string_view typed,
                                     const RowTexts& row);

}  // namespace torve::simulation
