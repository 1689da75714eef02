/*
 * Runs the cell check on its own, without a screen. CheckCell gets a grid, a column, the typed
 * text and a function that supplies the texts of the row, and returns the text to show, the value
 * to store, whether the entry was refused and a message. A table of cases covers the rules for
 * each grid; two further tests cover an infinite bound in a message and columns that have no
 * check.
 */
#include <gtest/gtest.h>

#include <map>

#include "torve/simulation/ValueChecks.h"

namespace torve::simulation {
namespace {

// Ends the messages of the CV and MV limit checks. It begins with a line break, so the rule stands
// on a line of its own below the actual complaint.
constexpr const char* kOrder =
    "\r\nOrder is Validity Low <= Target LoLo <= Target Lo <= Target Hi <= Target HiHi <= "
    "Validity High";

// One edit and its full outcome. When an entry is refused, text and stored both come from the
// cell's old text: typing 11 over a target low of 5.0 with a target high of 10.0 gives "5.0" and 5
// back.
struct CheckCase {
  const char* name;
  TuningGrid grid;
  int col;
  std::map<int, std::string> row;  // the row's texts before the edit, the edited cell included
  const char* typed;
  const char* text;  // the cell's text after the check
  float stored;
  bool refused;
  std::string message;
};

class CheckCellTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCellTest, TextStoredValueAndMessage) {
  const auto& c = GetParam();
  // A column missing from the case's map reads as an empty cell, so a case lists only the
  // neighbours that matter to it.
  const auto result = CheckCell(c.grid, c.col, c.typed, [&](int col) {
    const auto at = c.row.find(col);
    return at == c.row.end() ? std::string() : at->second;
  });
  // Must stop the test here, as the lines below dereference the result, which is empty for a
  // column without a check.
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, c.text);
  EXPECT_EQ(result->stored, c.stored);
  EXPECT_EQ(result->refused, c.refused);
  EXPECT_EQ(result->message, c.message);
}

// Keys are column numbers: 19, 11, 2, 1, 10 and 18 hold the limits from lowest to highest. Bounds
// are inclusive, so a target low of 10 beside a target high of 10.0 passes. A target typed as
// 5.23456 shows as 5.235 but is stored unrounded, while a penalty is stored as rounded.
const std::map<int, std::string> kCvRow = {{1, "10.0"},  {2, "5.0"},   {10, "+INF"},
                                           {11, "-INF"}, {18, "+INF"}, {19, "-INF"},
                                           {6, "1.0"},   {14, "+INF"}, {3, "7.0"}};
// Columns 15, 2, 1 and 14 run from validity low to validity high, so a limit high of 5 fails
// against the limit low of 10.0. Column 7 is left out on purpose: a refused entry there has no old
// text to go back to and gives "0.0".
const std::map<int, std::string> kMvRow = {{1, "50.0"},  {2, "10.0"}, {14, "+INF"},
                                           {15, "-INF"}, {3, "20.0"}, {6, "2.0"}};
// The validity limits in columns 6 and 7 are checked only against each other: -1 is below the low
// of 0.0, and 101 is above the high of 100.0. Their messages carry no order text.
const std::map<int, std::string> kDvRow = {{6, "100.0"}, {7, "0.0"}, {9, "1.0"}, {1, "3.0"}};

using G = TuningGrid;

// Limits at or beyond 1000000 become the keyword: 2500000 and even 1e39, too large for a float,
// are accepted as +INF. Penalties and process values are capped at the same number but show it as
// 1000000.0. A deviation shows +INF for 1000000 yet refuses the typed keyword. In
// EmptyNeighbourCountsAsZero the target low is missing and counts as 0, so a low-low of 1 is
// refused. The lambda turns each name into the test's suffix, so names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckCellTest,
    ::testing::Values(
        CheckCase{"ValidHighKeyword", G::Cv, 18, kCvRow, "+INF", "+INF", 1000000, false, ""},
        CheckCase{
            "ValidHighLowerCaseKeyword", G::Cv, 18, kCvRow, "+inf", "+INF", 1000000, true,
            std::string("Validity High-Limit Must Be +INF, Or Not Less Than 1000000.0") + kOrder},
        CheckCase{
            "ValidHighOtherKeyword", G::Cv, 18, kCvRow, "-INF", "+INF", 1000000, true,
            std::string("Validity High-Limit Must Be +INF, Or Not Less Than 1000000.0") + kOrder},
        CheckCase{"ValidHighLarge", G::Cv, 18, kCvRow, "2500000", "+INF", 1000000, false, ""},
        CheckCase{"ValidHighHuge", G::Cv, 18, kCvRow, "1e39", "+INF", 1000000, false, ""},
        CheckCase{"ValidHighNan", G::Cv, 18, kCvRow, "nan", "+INF", 1000000, true,
                  "\"nan\" Is Not a Number - Please Enter a Numeric Value"},
        CheckCase{"ValidLowLarge", G::Cv, 19, kCvRow, "-2500000", "-INF", -1000000, false, ""},
        CheckCase{"TargetHighUnderInf", G::Cv, 1, kCvRow, "999999", "999999.0", 999999, false, ""},
        CheckCase{"TargetHighKeepsDecimals", G::Cv, 1, kCvRow, "5.23456", "5.235", 5.23456f, false,
                  ""},
        CheckCase{"TargetLowEqualsHigh", G::Cv, 2, kCvRow, "10", "10.0", 10, false, ""},
        CheckCase{"TargetLowAboveHigh", G::Cv, 2, kCvRow, "11", "5.0", 5, true,
                  std::string("Target Low Must Be Between -1000000.0 and 10.0") + kOrder},
        CheckCase{"EmptyEntryRefused", G::Cv, 1, kCvRow, "", "10.0", 10, true,
                  "The Cell Is Empty - Please Enter a Numeric Value"},
        CheckCase{"WordRefused", G::Cv, 1, kCvRow, "1x", "10.0", 10, true,
                  "\"1x\" Is Not a Number - Please Enter a Numeric Value"},
        CheckCase{"EmptyNeighbourCountsAsZero",
                  G::Cv,
                  11,
                  {{19, "-INF"}},
                  "1",
                  "0.0",
                  0,
                  true,
                  std::string("Target Low-Low Must Be Between -1000000.0 and 0.0") + kOrder},
        CheckCase{"PenaltyZero", G::Cv, 6, kCvRow, "0", "0.0", 0, false, ""},
        CheckCase{"PenaltyNegative", G::Cv, 6, kCvRow, "-0.1", "1.0", 1, true,
                  "All Deviations, Penalties, Or Noise Variance Must Not Be Less Than Zero."},
        CheckCase{"PenaltyRounded", G::Cv, 6, kCvRow, "1.23456", "1.235", 1.235f, false, ""},
        CheckCase{"PenaltyLarge", G::Cv, 6, kCvRow, "2000000", "1000000.0", 1000000, false, ""},
        CheckCase{"MaxDevKeywordRefused", G::Cv, 14, kCvRow, "+INF", "+INF", 1000000, true,
                  "Please Enter a Numeric Value"},
        CheckCase{"MaxDevLarge", G::Cv, 14, kCvRow, "1000000", "+INF", 1000000, false, ""},
        CheckCase{"ProcessValueLarge", G::Cv, 3, kCvRow, "5000000", "1000000.0", 1000000, false,
                  ""},
        CheckCase{"ProcessValueLetters", G::Cv, 3, kCvRow, "abc", "7.0", 7, true,
                  "Please Entry a Number"},
        CheckCase{"MvLimitHighBelowLow", G::Mv, 1, kMvRow, "5", "50.0", 50, true,
                  std::string("Limit High Must Be Between 10.0 and 1000000.0") + kOrder},
        CheckCase{"MvValidLowAboveLimits", G::Mv, 15, kMvRow, "20", "-INF", -1000000, true,
                  std::string("Validity Low Limit Must Not Be Higher Than 10.0") + kOrder},
        CheckCase{"MvNumericFourDecimals", G::Mv, 3, kMvRow, "1.23456", "1.2346", 1.2346f, false,
                  ""},
        CheckCase{"MvNumericRefused", G::Mv, 7, kMvRow, "x", "0.0", 0, true,
                  "Please Enter a Numeric Value"},
        CheckCase{"MvMoveSizeNegative", G::Mv, 6, kMvRow, "-1", "2.0", 2, true,
                  "Move Size and Move Penalty Must Not Be Less Than Zero."},
        CheckCase{"DvValidHighBelowLow", G::Dv, 6, kDvRow, "-1", "100.0", 100, true,
                  "Validity High-Limit Must Not Be Lower Than 0.0"},
        CheckCase{"DvValidLowAboveHigh", G::Dv, 7, kDvRow, "101", "0.0", 0, true,
                  "Validity Low Limit Must Not Be Higher Than 100.0"},
        CheckCase{"DvNoiseVarianceNegative", G::Dv, 9, kDvRow, "-2", "1.0", 1, true,
                  "Noise Variance Must Not Be Less Than Zero."},
        CheckCase{"DvNumeric", G::Dv, 1, kDvRow, "2.5", "2.5", 2.5f, false, ""},
        CheckCase{"TrajectoryPenalty",
                  G::Trajectory,
                  1,
                  {{1, "100.0"}},
                  "12.34",
                  "12.3",
                  12.3f,
                  false,
                  ""},
        CheckCase{"TrajectoryPenaltyNegative",
                  G::Trajectory,
                  1,
                  {{1, "100.0"}},
                  "-1",
                  "100.0",
                  100,
                  true,
                  "Penalty Cannot Be Less Than Zero."}),
    [](const auto& info) { return std::string(info.param.name); });

// 500 lies below the target high-high, which is +INF. The message must print that bound as
// 1000000.0, not as the keyword.
TEST(CheckCellTest, ValidHighBelowTargetHighHighShowsInfiniteBoundAsNumber) {
  const std::map<int, std::string> row = {{1, "999999.0"}, {10, "+INF"}, {18, "+INF"},
                                          {2, "0.0"},      {11, "-INF"}, {19, "-INF"}};
  // row.at() throws for a column that isn't listed, so this check may ask only for the six limit
  // columns.
  const auto result = CheckCell(TuningGrid::Cv, 18, "500", [&](int col) { return row.at(col); });
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->refused);
  EXPECT_EQ(result->message,
            std::string("Validity High-Limit Must Be +INF, Or Not Less Than 1000000.0") + kOrder);
}

// HasCheck and CheckCell must agree: where the first says no, the second returns nothing, even for
// a plain "1". Among these columns are the CV status and the anti-windup, which are changed by
// clicks and not by typing.
TEST(CheckCellTest, ColumnsWithoutACheck) {
  for (const auto& [grid, col] :
       {std::pair{TuningGrid::Cv, 9}, std::pair{TuningGrid::Cv, 4}, std::pair{TuningGrid::Mv, 10},
        std::pair{TuningGrid::Dv, 3}, std::pair{TuningGrid::Trajectory, 0}}) {
    EXPECT_FALSE(HasCheck(grid, col));
    EXPECT_FALSE(CheckCell(grid, col, "1", [](int) { return std::string(); }));
  }
  EXPECT_TRUE(HasCheck(TuningGrid::Cv, 21));
}

}  // namespace
}  // namespace torve::simulation
