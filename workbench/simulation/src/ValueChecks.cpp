#include "torve/simulation/ValueChecks.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/common/ui/NotANumber.h"
#include "torve/simulation/TuningNumbers.h"

namespace torve::simulation {
namespace {

using common::Unbounded;

enum class Kind { Upper, Lower, NonNegative, Numeric };
// How a limit check's rule names its bounds.
enum class Bounds { LowerOnly, Between, UpperOnly };

constexpr std::string_view kLimitPattern = "####0.0##";
constexpr std::string_view kOrderLine =
    "Order is Validity Low <= Target LoLo <= Target Lo <= Target Hi <= Target HiHi <= Validity "
    "High";
constexpr std::string_view kCrLf = "\r\n";
// What a cell that takes a value not below zero says of a text that is no number at all.
constexpr std::string_view kNotANumber = "Please Enter a Numeric Value";

struct ColumnCheck {
  TuningGrid grid;
  std::vector<int> columns;
  Kind kind;
  std::string_view pattern;
  std::string_view message;  // the whole message, or a limit rule's text before its bounds
  std::vector<int> lowerGroup = {};
  std::vector<int> upperGroup = {};
  Bounds bounds = Bounds::Between;
};

const std::vector<ColumnCheck>& Checks() {
  using G = TuningGrid;
  static const std::vector<ColumnCheck> checks = {
      {G::Cv,
       {18},
       Kind::Upper,
       kLimitPattern,
       "Validity High-Limit Must Be +INF, Or Not Less Than ",
       {1, 2, 10, 11, 19},
       {},
       Bounds::LowerOnly},
      {G::Cv,
       {10},
       Kind::Upper,
       kLimitPattern,
       "Target High-High Must Be Between ",
       {1, 2, 11, 19},
       {18}},
      {G::Cv,
       {1},
       Kind::Upper,
       kLimitPattern,
       "Target High Must Be Between ",
       {2, 11, 19},
       {10, 18}},
      {G::Cv,
       {2},
       Kind::Lower,
       kLimitPattern,
       "Target Low Must Be Between ",
       {11, 19},
       {1, 10, 18}},
      {G::Cv,
       {11},
       Kind::Lower,
       kLimitPattern,
       "Target Low-Low Must Be Between ",
       {19},
       {1, 2, 10, 18}},
      {G::Cv,
       {19},
       Kind::Lower,
       kLimitPattern,
       "Validity Low Limit Must Be -INF, Or Not Higher Than ",
       {},
       {1, 2, 10, 11, 18},
       Bounds::UpperOnly},
      {G::Cv,
       {6, 7, 8, 12, 13, 14, 15, 21},
       Kind::NonNegative,
       "######0.0##",
       "All Deviations, Penalties, Or Noise Variance Must Not Be Less Than Zero."},
      {G::Cv, {3, 20}, Kind::Numeric, "####0.0##", "Please Entry a Number"},
      {G::Mv,
       {14},
       Kind::Upper,
       kLimitPattern,
       "Validity High-Limit Must Be +INF, Or Not Less Than ",
       {1, 2, 15},
       {},
       Bounds::LowerOnly},
      {G::Mv, {1}, Kind::Upper, kLimitPattern, "Limit High Must Be Between ", {2, 15}, {14}},
      {G::Mv, {2}, Kind::Lower, kLimitPattern, "Limit Low Must Be Between ", {15}, {1, 14}},
      {G::Mv,
       {15},
       Kind::Lower,
       kLimitPattern,
       "Validity Low Limit Must Not Be Higher Than ",
       {},
       {1, 2, 14},
       Bounds::UpperOnly},
      {G::Mv,
       {6, 8},
       Kind::NonNegative,
       "####0.0##",
       "Move Size and Move Penalty Must Not Be Less Than Zero."},
      {G::Mv, {3, 4, 7, 18}, Kind::Numeric, "####0.0###", "Please Enter a Numeric Value"},
      {G::Dv,
       {6},
       Kind::Upper,
       kLimitPattern,
       "Validity High-Limit Must Not Be Lower Than ",
       {7},
       {},
       Bounds::LowerOnly},
      {G::Dv,
       {7},
       Kind::Lower,
       kLimitPattern,
       "Validity Low Limit Must Not Be Higher Than ",
       {},
       {6},
       Bounds::UpperOnly},
      {G::Dv, {9}, Kind::NonNegative, "####0.0##", "Noise Variance Must Not Be Less Than Zero."},
      {G::Dv, {1, 2, 8}, Kind::Numeric, "####0.0##", "Please Enter a Numeric Value"},
      {G::Trajectory, {1}, Kind::NonNegative, "####0.0", "Penalty Cannot Be Less Than Zero."},
  };
  return checks;
}

const ColumnCheck* FindCheck(TuningGrid grid, int col) {
  for (const auto& check : Checks()) {
    if (check.grid == grid &&
        std::find(check.columns.begin(), check.columns.end(), col) != check.columns.end()) {
      return &check;
    }
  }
  return nullptr;
}

// A value as a 32-bit float, saturated at the float range.
float ToFloat(double value) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -kFloatMax, kFloatMax));
}

std::string_view Keyword(Kind kind) {
  return kind == Kind::Upper ? PlusInf : MinusInf;
}

float KeywordValue(Kind kind) {
  return kind == Kind::Upper ? Unbounded : -Unbounded;
}

// The largest (or smallest) value the row's cells in `columns` hold; 0 for no columns.
template <typename Pick>
float GroupBound(const std::vector<int>& columns, const RowTexts& row, Pick pick) {
  if (columns.empty()) return 0;
  float bound = ParseLimitValue(row(columns.front()));
  for (int col : columns) bound = pick(bound, ParseLimitValue(row(col)));
  return bound;
}

std::string LimitMessage(const ColumnCheck& check, float lower, float upper) {
  std::string rule(check.message);
  const auto l = Format(lower, kLimitPattern);
  const auto u = Format(upper, kLimitPattern);
  switch (check.bounds) {
    case Bounds::LowerOnly:
      rule += l;
      break;
    case Bounds::UpperOnly:
      rule += u;
      break;
    case Bounds::Between:
      rule += l + " and " + u;
      break;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  if (check.grid != TuningGrid::Dv) rule += std::string(kCrLf) + std::string(kOrderLine);
#pragma GCC diagnostic pop
  return rule;
}

CheckResult CheckLimit(const ColumnCheck& check, std::string_view typed, const RowTexts& row,
                       int col) {
  const Kind kind = check.kind;
  std::optional<float> value;
  if (const auto number = ReadNumber(typed)) {
    value = ToFloat(kind == Kind::Upper ? std::min(*number, double{Unbounded})
                                        : std::max(*number, -double{Unbounded}));
  } else if (typed == Keyword(kind)) {
    value = KeywordValue(kind);
  }
  const float lower =
      GroupBound(check.lowerGroup, row, [](float a, float b) { return std::max(a, b); });
  const float upper =
      GroupBound(check.upperGroup, row, [](float a, float b) { return std::min(a, b); });
  const bool hasLower = !check.lowerGroup.empty();
  const bool hasUpper = !check.upperGroup.empty();
  CheckResult result;
  result.refused = !value || (hasLower && *value < lower) || (hasUpper && *value > upper);
  if (result.refused) {
    // A text that is no number (nor a limit's keyword) is told so; a number gets the range.
    const std::string word = common::ToUpper(std::string(typed));
    const bool number = value || word == PlusInf || word == MinusInf;
    result.message = number ? LimitMessage(check, lower, upper) : screens::NotANumberText(typed);
    const std::string previous = row(col);
    value =
        previous == Keyword(kind) ? KeywordValue(kind) : ToFloat(ReadNumber(previous).value_or(0));
  }
  const float v = *value;
  if (kind == Kind::Upper && v >= Unbounded) {
    result.text = PlusInf;
  } else if (kind == Kind::Lower && v <= -Unbounded) {
    result.text = MinusInf;
  } else {
    result.text = Format(v, kLimitPattern);
  }
  result.stored = v;
  return result;
}

CheckResult CheckNumber(const ColumnCheck& check, std::string_view typed, const RowTexts& row,
                        int col) {
  CheckResult result;
  const auto number = ReadNumber(typed);
  result.refused = !number || (check.kind == Kind::NonNegative && *number < 0);
  std::string text(typed);
  if (result.refused) {
    result.message = !number && check.kind == Kind::NonNegative ? kNotANumber : check.message;
    text = row(col);
  }
  double v = ReadNumber(text).value_or(0);
  if (check.kind == Kind::NonNegative) {
    if (text == PlusInf) v = Unbounded;
    v = std::min(v, double{Unbounded});
  } else {
    v = ClampToUnbounded(v);
  }
  result.text = Format(ToFloat(v), check.pattern);
  result.stored = ToFloat(ReadNumber(result.text).value_or(0));
  const bool maxDeviation = check.grid == TuningGrid::Cv && (col == 14 || col == 15);
  if (maxDeviation && result.stored >= Unbounded) result.text = PlusInf;
  return result;
}

}  // namespace

bool HasCheck(TuningGrid grid, int col) {
  return FindCheck(grid, col) != nullptr;
}

std::optional<CheckResult> CheckCell(TuningGrid grid, int col, std::string_view typed,
                                     const RowTexts& row) {
  const ColumnCheck* check = FindCheck(grid, col);
  if (!check) return std::nullopt;
  if (check->kind == Kind::Upper || check->kind == Kind::Lower) {
    return CheckLimit(*check, typed, row, col);
  }
  return CheckNumber(*check, typed, row, col);
}

}  // namespace torve::simulation
