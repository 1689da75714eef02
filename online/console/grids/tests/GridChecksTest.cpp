/*
 * Feeds typed texts to CheckGridCell, together with a lookup for the other cells of the row, and
 * compares the shown text, the stored number and the warning with a table of cases. Each case
 * carries its own row, so no window or controller is needed and the cases cannot affect one
 * another. Further tests hold ScaledWidth to its rounding, HasCheck to agreeing with CheckGridCell
 * where a column has no check, and CheckedField with TuningValueOf to reaching the right tuning
 * member.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "torve/console/grids/GridChecks.h"
#include "torve/console/grids/GridTexts.h"

namespace torve::console::grids {
namespace {

using G = OperatorGrid;

constexpr const char* kBreak = "\r\n";

// One typed entry with its expected outcome. A refusal puts the old value back, so text and stored
// then repeat what the row held, or 0.0 for an empty cell; the +INF and -INF markers are stored as
// 1000000 and -1000000.
struct CheckCase {
  const char* name;
  G grid;
  int col;
  std::string typed;
  std::map<int, std::string> row;  // the row's cells as shown; others are empty
  std::string text;                // what the cell shows afterwards
  float stored;
  std::string message;  // "" when accepted
};

// A CV row in order: validity -100..100, targets -50..50, high-high 80, low-low -80.
std::map<int, std::string> CvRow(std::map<int, std::string> changes = {}) {
  // The limits nest as -100 <= -80 <= -50 <= 50 <= 80 <= 100, so a case can change one column and
  // still know its bounds. Column 1, for example, lies between columns 2 and 11, which gives -50.0
  // to 80.0.
  std::map<int, std::string> row = {{1, "50.0"},   {2, "-50.0"},   {11, "80.0"}, {12, "-80.0"},
                                    {19, "100.0"}, {20, "-100.0"}, {7, "1.0"},   {15, "+INF"}};
  // Index assignment adds a missing column and overwrites a present one, so {20, ""} turns -100.0
  // into an empty cell.
  for (const auto& [col, text] : changes) row[col] = text;
  return row;
}

std::map<int, std::string> MvRow() {
  // The limits 0 to 10 lie inside the validity range -5 to 20, and column 18 holds the 2.0 that a
  // refused rest value falls back to.
  return {{1, "10.0"}, {2, "0.0"}, {14, "20.0"}, {15, "-5.0"}, {7, "3.0"}, {18, "2.0"}};
}

std::string Order() {
  // The break comes first because the cases append this directly to their range sentence.
  return std::string(kBreak) + OrderLineText;
}

class GridCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GridCheckTest, ShowsStoresAndWarnsAsTheColumnsRuleSays) {
  const CheckCase& c = GetParam();
  const auto result = CheckGridCell(
      c.grid, c.col, c.typed,
      [&](int col) {
        // A column the case leaves out reads as an empty text, just like a blank cell, and a range
        // check counts such a neighbour as zero.
        const auto at = c.row.find(col);
        return at == c.row.end() ? std::string() : at->second;
      },
      kBreak);
  // Stops the test when the column has no check, since the lines below dereference the result.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->text, c.text);
  // Compares within a few float steps, because decimals such as 1.235f have no exact binary form.
  EXPECT_FLOAT_EQ(result->stored, c.stored);
  EXPECT_EQ(result->refused, !c.message.empty());
  EXPECT_EQ(result->message, c.message);
}

// Target bounds are inclusive: with -50.0 below and 80.0 above, 80 is taken while 80.001 is
// refused and the cell returns to 50.0. A typed 2500000 is cut to 1000000 and shown as +INF.
// Targets store the typed 1.23456 and round only the text to 1.235, whereas penalties store the
// rounded number too and show 1000000.0 instead of a marker. The high validity limit is held
// against the larger of its neighbours, so a target of 1000000 outweighs a high-high of 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridCheckTest,
    ::testing::Values(
        CheckCase{"PlusInfInTargetHigh", G::Cv, 1, "+INF", CvRow({{11, "+INF"}, {19, "+INF"}}),
                  "+INF", 1000000, ""},
        CheckCase{"HugeTargetHighIsClamped", G::Cv, 1, "2500000",
                  CvRow({{11, "+INF"}, {19, "+INF"}}), "+INF", 1000000, ""},
        CheckCase{"MinusInfInTargetHighRefused", G::Cv, 1, "-INF", CvRow(), "50.0", 50,
                  std::string("Target High Must Be Between -50.0 and 80.0") + Order()},
        CheckCase{"PlusInfInTargetLowRefused", G::Cv, 2, "+INF", CvRow(), "-50.0", -50,
                  std::string("Target Low Must Be Between -80.0 and 50.0") + Order()},
        CheckCase{"EqualToHighHighAccepted", G::Cv, 1, "80", CvRow(), "80.0", 80, ""},
        CheckCase{"AboveHighHighRefused", G::Cv, 1, "80.001", CvRow(), "50.0", 50,
                  std::string("Target High Must Be Between -50.0 and 80.0") + Order()},
        CheckCase{"EmptyNeighbourCountsZero", G::Cv, 2, "-5", CvRow({{20, ""}}), "-50.0", -50,
                  std::string("Target Low Must Be Between 0.0 and 50.0") + Order()},
        CheckCase{"TargetKeepsTypedPrecision", G::Cv, 1, "1.23456", CvRow(), "1.235", 1.23456f, ""},
        CheckCase{"ValidHighNamesItsLowerBound", G::Cv, 19, "60", CvRow(), "100.0", 100,
                  std::string("Validity High-Limit Must Be +INF, Or Not Less Than 80.0") + Order()},
        CheckCase{
            "ValidLowNamesItsUpperBound", G::Cv, 20, "-60", CvRow(), "-100.0", -100,
            std::string("Validity Low Limit Must Be -INF, Or Not Higher Than -80.0") + Order()},
        CheckCase{"ValidLowMinusInf", G::Cv, 20, "-INF", CvRow(), "-INF", -1000000, ""},
        CheckCase{
            "BoundOfOneMillionShownAsNumber", G::Cv, 19, "5", CvRow({{1, "1000000"}}), "100.0", 100,
            std::string("Validity High-Limit Must Be +INF, Or Not Less Than 1000000.0") + Order()},
        CheckCase{"TextRefusedPreviousMarkerKept", G::Cv, 11, "abc", CvRow({{11, "+INF"}}), "+INF",
                  1000000, "\"abc\" Is Not a Number - Please Enter a Numeric Value"},
        CheckCase{"OtherSidesMarkerGetsTheRange", G::Cv, 11, "-INF", CvRow({{11, "+INF"}}), "+INF",
                  1000000,
                  std::string("Target High-High Must Be Between 50.0 and 100.0") + Order()},
        CheckCase{"PenaltyRoundedAndStoredRounded", G::Cv, 7, "1.23456", CvRow(), "1.235", 1.235f,
                  ""},
        CheckCase{"NegativePenaltyRefused", G::Cv, 8, "-0.5", CvRow({{8, "2.0"}}), "2.0", 2,
                  CvNonNegativeText},
        CheckCase{"ZeroPenaltyTaken", G::Cv, 8, "0", CvRow(), "0.0", 0, ""},
        CheckCase{"PlusInfPenaltyRefused", G::Cv, 13, "+INF", CvRow({{13, "4.0"}}), "4.0", 4,
                  MvNumericText},
        CheckCase{"MaxDeviationShowsPlusInf", G::Cv, 15, "1000000", CvRow(), "+INF", 1000000, ""},
        CheckCase{"RefusedMaxDeviationKeepsPlusInf", G::Cv, 15, "-1", CvRow(), "+INF", 1000000,
                  CvNonNegativeText},
        CheckCase{"PenaltyShowsOneMillionAsNumber", G::Cv, 7, "1000000", CvRow(), "1000000.0",
                  1000000, ""},
        CheckCase{"MoveCostClampedBelow", G::Mv, 7, "-2000000", MvRow(), "-1000000.0", -1000000,
                  ""},
        CheckCase{"RestValueMustBeNumber", G::Mv, 18, "abc", MvRow(), "2.0", 2, MvNumericText},
        CheckCase{"MoveSizeNegativeRefused", G::Mv, 6, "-1", MvRow(), "0.0", 0, MvNonNegativeText},
        CheckCase{"MvLimitRefusalShowsOrderLine", G::Mv, 1, "25", MvRow(), "10.0", 10,
                  std::string("Limit High Must Be Between 0.0 and 20.0") + Order()},
        CheckCase{"MvLimitLowInRange", G::Mv, 2, "-5", MvRow(), "-5.0", -5, ""},
        CheckCase{"MvValidLowAboveLimitsRefused", G::Mv, 15, "1", MvRow(), "-5.0", -5,
                  std::string("Validity Low Limit Must Not Be Higher Than 0.0") + Order()},
        CheckCase{"DvRefusalWithoutOrderLine",
                  G::Dv,
                  5,
                  "-1",
                  {{5, "+INF"}, {6, "0.0"}},
                  "+INF",
                  1000000,
                  "Validity High-Limit Must Not Be Lower Than 0.0"},
        CheckCase{"DvValidLowUpToHigh", G::Dv, 6, "3", {{5, "3.0"}, {6, "0.0"}}, "3.0", 3, ""},
        CheckCase{"TrajectoryPenaltyOneDecimal", G::Trajectory, 1, "1.23456", {}, "1.2", 1.2f, ""},
        CheckCase{"TrajectoryPenaltyNegativeRefused",
                  G::Trajectory,
                  1,
                  "-0.5",
                  {{1, "100.0"}},
                  "100.0",
                  100,
                  TrajectoryPenaltyText}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(GridColumns, WidthsScaleAndRoundHalvesToEven) {
  const struct {
    OperatorGrid grid;
    float scale;
    std::vector<double> widths;
  } cases[] = {
      {G::Cv, 1, {1425, 712, 712, 712, 712, 712, 712, 712, 712, 712, 855, 712,
                  712,  712, 712, 712, 712, 712, 712, 712, 712, 712, 712}},
      {G::Mv,
       1,
       {1425, 712, 712, 712, 712, 712, 712, 712, 712, 855, 855, 712, 712, 712, 712, 712, 712, 712,
        712}},
      {G::Dv, 1.5f, {2138, 1069, 1069, 1069, 1069, 1069, 1069}},
      {G::Trajectory, 1.5f, {1282, 1282}},
  };
  for (const auto& c : cases) {
    const auto columns = Columns(c.grid);
    ASSERT_EQ(columns.size(), c.widths.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(ScaledWidth(columns[i].width, c.scale), c.widths[i])
          << static_cast<int>(c.grid) << " col " << i;
    }
  }
}

TEST(GridChecks, ColumnsWithoutACheck) {
  const auto none = [](int) { return std::string(); };
  for (const auto& [grid, col] : {std::pair{G::Cv, 3}, {G::Cv, 10}, {G::Mv, 9}, {G::Dv, 1}}) {
    EXPECT_FALSE(HasCheck(grid, col)) << col;
    // A column without a check yields no result at all, even for a valid number, which sets it
    // apart from a refusal.
    EXPECT_FALSE(CheckGridCell(grid, col, "1", none, kBreak).has_value()) << col;
  }
}

TEST(GridChecks, EachCheckedColumnStoresIntoItsOwnTable) {
  struct Target {
    G grid;
    int col;
    // Reads the expected member by name, a second route that bypasses CheckedField and so exposes
    // a wrong mapping.
    std::function<float(const common::TuningData&)> read;
  };
  const std::vector<Target> targets = {
      {G::Cv, 1, [](const auto& t) { return t.Cv[3].CvTargetHigh; }},
      {G::Cv, 2, [](const auto& t) { return t.Cv[3].CvTargetLow; }},
      {G::Cv, 7, [](const auto& t) { return t.Cv[3].CvPenaltyHigh; }},
      {G::Cv, 8, [](const auto& t) { return t.Cv[3].CvPenaltyLow; }},
      {G::Cv, 9, [](const auto& t) { return t.Cv[3].CvPenaltyRamp; }},
      {G::Cv, 11, [](const auto& t) { return t.Cv[3].CvTargetHighHigh; }},
      {G::Cv, 12, [](const auto& t) { return t.Cv[3].CvTargetLowLow; }},
      {G::Cv, 13, [](const auto& t) { return t.Cv[3].CvPenaltyHighHigh; }},
      {G::Cv, 14, [](const auto& t) { return t.Cv[3].CvPenaltyLowLow; }},
      {G::Cv, 15, [](const auto& t) { return t.Cv[3].CvMaxDevHigh; }},
      {G::Cv, 16, [](const auto& t) { return t.Cv[3].CvMaxDevLow; }},
      {G::Cv, 19, [](const auto& t) { return t.Cv[3].CvValidHigh; }},
      {G::Cv, 20, [](const auto& t) { return t.Cv[3].CvValidLow; }},
      {G::Mv, 1, [](const auto& t) { return t.Mv[3].MvLimitHigh; }},
      {G::Mv, 2, [](const auto& t) { return t.Mv[3].MvLimitLow; }},
      {G::Mv, 6, [](const auto& t) { return t.Mv[3].MvMoveSize; }},
      {G::Mv, 7, [](const auto& t) { return t.Mv[3].MvMoveCost; }},
      {G::Mv, 8, [](const auto& t) { return t.Mv[3].MvMovePenalty; }},
      {G::Mv, 14, [](const auto& t) { return t.Mv[3].MvValidHigh; }},
      {G::Mv, 15, [](const auto& t) { return t.Mv[3].MvValidLow; }},
      {G::Mv, 18, [](const auto& t) { return t.Mv[3].MvRestValue; }},
      {G::Dv, 5, [](const auto& t) { return t.Dv[3].DvValidHigh; }},
      {G::Dv, 6, [](const auto& t) { return t.Dv[3].DvValidLow; }},
      {G::Trajectory, 1, [](const auto& t) { return t.TrajectoryPenalty[3]; }},
  };
  for (const Target& target : targets) {
    // A fresh table each time keeps the 42.5 written for one column from satisfying the next.
    common::TuningData tuning;
    // Writes through the column's mapping at index 3, the element the readers look at; 42.5 is
    // exact in float, so plain equality works below.
    online::TuningValueOf(tuning, CheckedField(target.grid, target.col).value(), 3) = 42.5f;
    EXPECT_EQ(target.read(tuning), 42.5f) << static_cast<int>(target.grid) << "/" << target.col;
    EXPECT_TRUE(HasCheck(target.grid, target.col));
  }
}

}  // namespace
}  // namespace torve::console::grids
