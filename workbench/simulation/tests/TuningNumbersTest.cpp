/*
 * Pins down how limits, numbers and code words turn into text and back, and how trajectory points
 * are put in order. A limit of plus or minus 1000000 counts as unbounded and shows as +INF or
 * -INF, so the parser and the two limit formatters are tried at that value and just beside it. The
 * sort works in place on a TuningData, with times and penalties in parallel arrays that must move
 * together.
 */
#include <gtest/gtest.h>

#include "torve/common/TuningData.h"
#include "torve/simulation/TrajectoryOrder.h"
#include "torve/simulation/TuningNumbers.h"

namespace torve::simulation {
namespace {

struct LimitCase {
  const char* text;
  float value;
};

class ParseLimitValueTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ParseLimitValueTest, ReadsKeywordsNumbersAndNothingElse) {
  EXPECT_EQ(ParseLimitValue(GetParam().text), GetParam().value) << GetParam().text;
}

// A keyword must match exactly, with its sign, in capitals and without a leading space. Text that
// is neither keyword nor number reads as 0, so the result alone can't tell "nan" from a real zero.
INSTANTIATE_TEST_SUITE_P(Texts, ParseLimitValueTest,
                         ::testing::Values(LimitCase{"+INF", 1000000.0f},
                                           LimitCase{"-INF", -1000000.0f}, LimitCase{"+inf", 0},
                                           LimitCase{" +INF", 0}, LimitCase{"INF", 0},
                                           LimitCase{"12.5", 12.5f}, LimitCase{"", 0},
                                           LimitCase{"nan", 0}, LimitCase{"inf", 0},
                                           LimitCase{"-1.5e2", -150.0f}));

TEST(ReadNumberTest, RefusesKeywordsAndEmptyText) {
  for (const char* text : {"", "+INF", "-INF", "nan", "inf", "abc", "1,5"}) {
    EXPECT_FALSE(ReadNumber(text)) << text;
  }
  EXPECT_EQ(ReadNumber("-2.5E+1"), -25.0);
}

struct TextCase {
  float value;
  bool upperRule;
  const char* text;
};

class LimitTextTest : public ::testing::TestWithParam<TextCase> {};

// -999999.9375 is the float next to -1000000, so even one step short of the limit must print as a
// number. Each keyword belongs to one rule: 1000000 under the lower rule prints as 1000000.0.
TEST_P(LimitTextTest, KeywordOnlyAtTheUnboundedValue) {
  const auto& c = GetParam();
  EXPECT_EQ(c.upperRule ? UpperLimitText(c.value) : LowerLimitText(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(Values, LimitTextTest,
                         ::testing::Values(TextCase{1000000.0f, true, "+INF"},
                                           TextCase{999999.9f, true, "999999.9"},
                                           TextCase{-1000000.0f, false, "-INF"},
                                           TextCase{-999999.9375f, false, "-999999.9"},
                                           TextCase{1000000.0f, false, "1000000.0"},
                                           TextCase{1.5f, true, "1.5"}));

// The codes do not round-trip: 2 shows as LO, which reads back as -1, and 0 shows as REV, which
// also reads back as -1.
TEST(EnumeratedTextTest, CodesAndWordsBothWays) {
  EXPECT_EQ(AntiWindupText(1), "HI");
  EXPECT_EQ(AntiWindupText(0), "OK");
  EXPECT_EQ(AntiWindupText(2), "LO");
  EXPECT_EQ(ActionText(0), "REV");
  EXPECT_EQ(ActionText(1), "DIR");
  EXPECT_EQ(AntiWindupCode("HI"), 1);
  EXPECT_EQ(AntiWindupCode("LO"), -1);
  EXPECT_EQ(AntiWindupCode("OK"), 0);
  EXPECT_EQ(AntiWindupCode("hi"), 0);
  EXPECT_EQ(ActionCode("REV"), -1);
  EXPECT_EQ(ActionCode("DIR"), 1);
}

TEST(SortTrajectoryPointsTest, StableByTimeWithPenaltiesKept) {
  common::TuningData tuning;
  // Slot 0 is filler, as points run from 1 to 15. Points 2 and 3 share time 3 and must keep their
  // order behind each other, while point 1 (time 5) moves to third place with its penalty.
  const int times[] = {0, 5, 3, 3, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  for (int p = 1; p <= 15; ++p) {
    tuning.TrajectoryTime[p] = times[p];
    tuning.TrajectoryPenalty[p] = static_cast<float>(p);
  }
  tuning.TrajectoryPenalty[1] = 50000;
  SortTrajectoryPoints(tuning);
  EXPECT_EQ(tuning.TrajectoryTime[1], 3);
  EXPECT_EQ(tuning.TrajectoryPenalty[1], 2);
  EXPECT_EQ(tuning.TrajectoryTime[2], 3);
  EXPECT_EQ(tuning.TrajectoryPenalty[2], 3);
  EXPECT_EQ(tuning.TrajectoryTime[3], 5);
  EXPECT_EQ(tuning.TrajectoryPenalty[3], 50000);
  EXPECT_EQ(tuning.TrajectoryTime[4], 10);
  EXPECT_EQ(tuning.TrajectoryPenalty[4], 4);
  const auto sorted = tuning;
  SortTrajectoryPoints(tuning);
  EXPECT_EQ(tuning.TrajectoryTime, sorted.TrajectoryTime);
  EXPECT_EQ(tuning.TrajectoryPenalty, sorted.TrajectoryPenalty);
}

}  // namespace
}  // namespace torve::simulation
