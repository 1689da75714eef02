/*
 * Decides what a typed cell shows and what value its table receives. CheckGridCell looks the
 * column up in two tables, first the range checks and then the number checks, and runs the
 * matching routine; CheckedField searches the same tables, so value and destination come from one
 * entry. Range checks read the other limits of the row through the callback and collect them in
 * ScratchSeries, which is shared storage that each Bound call overwrites. A refused text is
 * replaced by the cell's previous one, so a result always carries a text and a value to store.
 */
#include "torve/console/grids/GridChecks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/common/ui/LimitValue.h"
#include "torve/common/ui/NotANumber.h"
#include "torve/common/ui/Series.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::console::grids {
namespace {

using common::Unbounded;
using G = OperatorGrid;
using Target = online::TuningValueField;

// The side selects which infinity word a limit accepts and where its value is capped: "+INF" and
// 1000000 for Upper, "-INF" and -1000000 for Lower.
enum class Side { Upper, Lower };

// A range check: the side of its marker, the cells of the row that bound it from below and from
// above (none: no bound on that side), its message head and whether the order line follows.
struct RangeCheck {
  G grid;
  int col;
  Side side;
  std::vector<int> lowerCells;
  std::vector<int> upperCells;
  const char* head;
  bool orderLine;
  Target target;
};

// A number check: which texts it refuses, the pattern the cell shows and its message.
struct NumberRule {
  bool nonNegative;  // refuses a value below 0; "+INF" (kept from a previous text) reads 1000000
  const char* pattern;
  const char* message;
};

constexpr NumberRule kCvNonNegative = {true, LimitPattern, CvNonNegativeText};
constexpr NumberRule kMvNonNegative = {true, LimitPattern, MvNonNegativeText};
constexpr NumberRule kMvNumeric = {false, LimitPattern, MvNumericText};
constexpr NumberRule kTrajectoryPenalty = {true, TrajectoryPenaltyPattern, TrajectoryPenaltyText};

struct NumberCheck {
  G grid;
  int col;
  // Points at one of the namespace-scope rules above, which live as long as the program, as the
  // static table needs.
  const NumberRule* rule;
  Target target;
};

using CvT = common::CvTuning;
using MvT = common::MvTuning;
using DvT = common::DvTuning;

// The numbers are positions in the tables of GridColumns.cpp, so moving a column there means
// changing its entry and every cell list that names it. CV column 1, for instance, must not fall
// below columns 2, 12 and 20 nor exceed 11 and 19. The relations are kept in mirrored pairs: a new
// bound belongs in the lists of both limits, or the order could be broken by editing the other
// one.
const std::vector<RangeCheck>& RangeChecks() {
  static const std::vector<RangeCheck> checks = {
      {G::Cv, 19, Side::Upper, {1, 2, 11, 12, 20}, {}, CvValidHighText, true, &CvT::CvValidHigh},
      {G::Cv,
       11,
       Side::Upper,
       {1, 2, 12, 20},
       {19},
       CvTargetHighHighText,
       true,
       &CvT::CvTargetHighHigh},
      {G::Cv, 1, Side::Upper, {2, 12, 20}, {11, 19}, CvTargetHighText, true, &CvT::CvTargetHigh},
      {G::Cv, 2, Side::Lower, {12, 20}, {1, 11, 19}, CvTargetLowText, true, &CvT::CvTargetLow},
      {G::Cv,
       12,
       Side::Lower,
       {20},
       {1, 2, 11, 19},
       CvTargetLowLowText,
       true,
       &CvT::CvTargetLowLow},
      {G::Cv, 20, Side::Lower, {}, {1, 2, 11, 12, 19}, CvValidLowText, true, &CvT::CvValidLow},
      {G::Mv, 14, Side::Upper, {1, 2, 15}, {}, MvValidHighText, true, &MvT::MvValidHigh},
      {G::Mv, 1, Side::Upper, {2, 15}, {14}, MvLimitHighText, true, &MvT::MvLimitHigh},
      {G::Mv, 2, Side::Lower, {15}, {1, 14}, MvLimitLowText, true, &MvT::MvLimitLow},
      {G::Mv, 15, Side::Lower, {}, {14, 1, 2}, MvValidLowText, true, &MvT::MvValidLow},
      {G::Dv, 5, Side::Upper, {6}, {}, DvValidHighText, false, &DvT::DvValidHigh},
      {G::Dv, 6, Side::Lower, {}, {5}, DvValidLowText, false, &DvT::DvValidLow},
  };
  return checks;
}

// Together with RangeChecks this covers each column of kind Edit exactly once. A new editable
// column needs an entry in one of the two tables, because CheckCommit accepts a text without a
// check unchanged and sends nothing to the tuning table.
const std::vector<NumberCheck>& NumberChecks() {
  static const std::vector<NumberCheck> checks = {
      {G::Cv, 7, &kCvNonNegative, &CvT::CvPenaltyHigh},
      {G::Cv, 8, &kCvNonNegative, &CvT::CvPenaltyLow},
      {G::Cv, 9, &kCvNonNegative, &CvT::CvPenaltyRamp},
      {G::Cv, 13, &kCvNonNegative, &CvT::CvPenaltyHighHigh},
      {G::Cv, 14, &kCvNonNegative, &CvT::CvPenaltyLowLow},
      {G::Cv, 15, &kCvNonNegative, &CvT::CvMaxDevHigh},
      {G::Cv, 16, &kCvNonNegative, &CvT::CvMaxDevLow},
      {G::Mv, 6, &kMvNonNegative, &MvT::MvMoveSize},
      {G::Mv, 8, &kMvNonNegative, &MvT::MvMovePenalty},
      {G::Mv, 7, &kMvNumeric, &MvT::MvMoveCost},
      {G::Mv, 18, &kMvNumeric, &MvT::MvRestValue},
      {G::Trajectory, 1, &kTrajectoryPenalty, online::TrajectoryPenaltyField{}},
  };
  return checks;
}

// The result points into the static vector, so it stays valid after the call; null means the table
// has no entry for the column.
template <class Check>
const Check* Find(const std::vector<Check>& checks, G grid, int col) {
  const auto at = std::find_if(checks.begin(), checks.end(),
                               [&](const Check& c) { return c.grid == grid && c.col == col; });
  return at == checks.end() ? nullptr : &*at;
}

// A value as a 32-bit float, saturated at the float range.
float ToFloat(double value) {
  // Converting a double outside the float range is undefined behaviour, so the value is clamped
  // first: 1e300 becomes the largest float.
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -kFloatMax, kFloatMax));
}

std::string_view Marker(Side side) {
  return side == Side::Upper ? PlusInfText : MinusInfText;
}

float MarkerValue(Side side) {
  return side == Side::Upper ? Unbounded : -Unbounded;
}

std::string Format(float value, std::string_view pattern) {
  return textio::FormatNumber(value, pattern);
}

// The bound the row's `cells` give through the scratch series: the largest of them for a lower
// bound, the smallest for an upper one.
float Bound(const std::vector<int>& cells, const RowTexts& row, bool lower) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The series is filled from entry 1, not 0. The caller gets a plain float back before the next
    // call refills the same entries, so the lower and upper bound must be taken one after the
    // other.
    screens::ScratchSeries[i + 1] = screens::ParseLimitValue(row(cells[i]));
  }
  const auto n = static_cast<std::int16_t>(cells.size());
  return lower ? screens::SeriesMax(n) : screens::SeriesMin(n);
}

std::string RangeMessage(const RangeCheck& check, float lower, float upper,
                         std::string_view lineBreak) {
  std::string text = check.head;
  // With bounds 10 and 50 the CV target high reads "Target High Must Be Between 10.0 and 50.0"; a
  // check with one bound gets its head and that number alone. Bounds are printed as numbers, so
  // 1000000 does not appear as "+INF" here.
  if (!check.lowerCells.empty()) text += Format(lower, LimitPattern);
  if (!check.lowerCells.empty() && !check.upperCells.empty()) text += BetweenJoinText;
  if (!check.upperCells.empty()) text += Format(upper, LimitPattern);
  if (check.orderLine) text += std::string(lineBreak) + OrderLineText;
  return text;
}

GridCheckResult CheckRange(const RangeCheck& check, std::string_view typed, const RowTexts& row,
                           std::string_view lineBreak) {
  std::optional<float> value;
  // A text that does not parse is accepted only when it is exactly the marker of the check's own
  // side. Otherwise the value stays empty, which is how the refusal below recognises it.
  if (const auto number = textio::ParseDouble(typed)) {
    value = ToFloat(*number);
  } else if (typed == Marker(check.side)) {
    value = MarkerValue(check.side);
  }
  // The 0 merely fills the variable when there is no bound on that side; the comparisons and the
  // message test for an empty cell list before using it.
  const float lower = check.lowerCells.empty() ? 0 : Bound(check.lowerCells, row, true);
  const float upper = check.upperCells.empty() ? 0 : Bound(check.upperCells, row, false);
  if (value) {
    // Capping comes before the comparison, so 5000000 typed as an upper limit is checked and
    // stored as 1000000. The opposite side is not capped.
    value = check.side == Side::Upper ? std::min(*value, Unbounded) : std::max(*value, -Unbounded);
  }
  GridCheckResult result;
  // The comparisons are strict, so a value equal to a bound passes. Testing for an empty value
  // first keeps the later terms from dereferencing it.
  result.refused = !value || (!check.lowerCells.empty() && *value < lower) ||
                   (!check.upperCells.empty() && *value > upper);
  if (result.refused) {
    // A text that is no number (nor a limit's keyword) is told so; a number gets the range.
    const std::string word = common::ToUpper(std::string(typed));
    // The word test covers keywords that were not accepted as values: "-INF" typed into an upper
    // limit is refused, yet it gets the range message rather than the one for a text that is no
    // number.
    const bool number = value || word == PlusInfText || word == MinusInfText;
    result.message =
        number ? RangeMessage(check, lower, upper, lineBreak) : screens::NotANumberText(typed);
    // The callback must still give the text from before the edit. That text is taken back without
    // checking it against the bounds, and one that does not parse counts as 0.
    const std::string previous = row(check.col);
    value = previous == Marker(check.side) ? MarkerValue(check.side)
                                           : ToFloat(textio::ParseDouble(previous).value_or(0));
  }
  // A value is present on both paths: an accepted text has one, and the refusal branch has just
  // assigned it.
  const float v = *value;
  if (check.side == Side::Upper && v >= Unbounded) {
    result.text = PlusInfText;
  } else if (check.side == Side::Lower && v <= -Unbounded) {
    result.text = MinusInfText;
  } else {
    result.text = Format(v, LimitPattern);
  }
  // Unlike CheckNumber, this stores the value itself, not the rounded text: 1.23456 keeps its
  // digits in the table while the cell shows fewer.
  result.stored = v;
  return result;
}

GridCheckResult CheckNumber(const NumberCheck& check, std::string_view typed, const RowTexts& row) {
  const NumberRule& rule = *check.rule;
  GridCheckResult result;
  const auto number = textio::ParseDouble(typed);
  // Zero is accepted by the non-negative rules, as the comparison refuses only values below it.
  result.refused = !number || (rule.nonNegative && *number < 0);
  std::string text(typed);
  if (result.refused) {
    // A text that is no number at all is said to be none, not to be below zero.
    result.message = !number && rule.nonNegative ? MvNumericText : rule.message;
    // The previous text then runs through the same steps as an accepted one, so a refusal also
    // yields a formatted text and a stored value.
    text = row(check.col);
  }
  double v = textio::ParseDouble(text).value_or(0);
  // A maximum deviation cell may already show "+INF". Without this line, restoring it after a
  // refusal would depend on ParseDouble and could turn the limit into 0.
  if (rule.nonNegative && text == PlusInfText) v = Unbounded;
  v = std::min(v, double{Unbounded});
  if (!rule.nonNegative) v = std::max(v, -double{Unbounded});
  result.text = Format(ToFloat(v), rule.pattern);
  // Reading the value back from the formatted text makes table and cell agree: a trajectory
  // penalty of 2.34 is shown as "2.3" and stored as 2.3.
  result.stored = ToFloat(textio::ParseDouble(result.text).value_or(0));
  // The two maximum deviations are the number columns that show the infinity word. It replaces the
  // text after the stored value has been read, so the table still receives 1000000.
  const bool maxDeviation = check.grid == G::Cv && (check.col == 15 || check.col == 16);
  if (maxDeviation && result.stored >= Unbounded) result.text = PlusInfText;
  return result;
}

}  // namespace

bool HasCheck(OperatorGrid grid, int col) {
  return CheckedField(grid, col).has_value();
}

// The line break goes to the range checks alone, since the messages of the number checks have a
// single line.
std::optional<GridCheckResult> CheckGridCell(OperatorGrid grid, int col, std::string_view typed,
                                             const RowTexts& row, std::string_view lineBreak) {
  if (const RangeCheck* range = Find(RangeChecks(), grid, col)) {
    return CheckRange(*range, typed, row, lineBreak);
  }
  if (const NumberCheck* number = Find(NumberChecks(), grid, col)) {
    return CheckNumber(*number, typed, row);
  }
  return std::nullopt;
}

// Must find the same entry as CheckGridCell, because CheckCommit pairs this target with the value
// stored by that check.
std::optional<online::TuningValueField> CheckedField(OperatorGrid grid, int col) {
  if (const RangeCheck* range = Find(RangeChecks(), grid, col)) return range->target;
  if (const NumberCheck* number = Find(NumberChecks(), grid, col)) return number->target;
  return std::nullopt;
}

}  // namespace torve::console::grids
