#pragma once
// The checks of a value typed into an operator grid cell. The range checks keep each variable's
// limits in order (validity low <= target low-low <= target low <= target high <= target
// high-high <= validity high for a CV, validity low <= limit low <= limit high <= validity high for
// an MV, validity low <= validity high for a DV; a value equal to a bound is in order), reading the
// other limit cells of the row as shown, through ParseLimitValue. The number checks refuse a text
// that is no number and, in most columns, a value below 0.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "torve/common/TuningData.h"
#include "torve/console/grids/GridColumns.h"
#include "torve/online/OperatorEdit.h"

namespace torve::console::grids {

struct GridCheckResult {
  std::string text;      // what the cell shows after the check
  float stored = 0;      // what the column's table receives
  bool refused = false;  // the typed text was refused and the cell's previous text restored
  std::string message;   // the warning of a refusal, lines joined by the given line break
};

// The text the edited row shows in column `col` (before the edit, for the edited column too).
using RowTexts = std::function<std::string(int col)>;

// Whether column `col` of `grid` has a check.
bool HasCheck(OperatorGrid grid, int col);

// Runs the check of column `col` of `grid` on `typed`; nothing when the column has none.
std::optional<GridCheckResult> CheckGridCell(OperatorGrid grid, int col, std::string_view typed,
                                             const RowTexts& row, std::string_view lineBreak);

// The value of the tuning table that column `col` of `grid` edits; nothing for a column without a
// check.
std::optional<online::TuningValueField> CheckedField(OperatorGrid grid, int col);

}  // namespace torve::console::grids
