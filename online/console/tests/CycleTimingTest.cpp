/*
 * Checks the arithmetic that spaces the console's control and display passes, and the shifting of
 * its activity log. A pass is timed on the monotonic clock, its length is taken off the period to
 * give the wait before the next one, and a display wait may be cut short by an earlier look again.
 * The functions under test get their inputs as arguments, so the tables need neither a window nor
 * a running timer. Periods and pass lengths are in seconds, intervals in milliseconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "torve/console/ActivityLog.h"
#include "torve/console/CycleTiming.h"

namespace torve::console {
namespace {

using Steady = std::chrono::steady_clock;

struct PassCase {
  Steady::duration from, to;  // start and end of the pass on the monotonic clock
  float seconds;
};

class PassSecondsTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassSecondsTest, CountsFromStartToEnd) {
  // The clock's epoch is an arbitrary base, as the result depends on the difference between the
  // two points alone.
  const Steady::time_point origin{};
  EXPECT_NEAR(PassSeconds(origin + GetParam().from, origin + GetParam().to), GetParam().seconds,
              1.0E-3);
}

// The 400-day case needs the subtraction done before narrowing to float: at 34,560,000 s
// neighbouring floats lie 4 s apart, so a 1.5 s pass would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassSecondsTest,
    ::testing::Values(PassCase{std::chrono::seconds(100), std::chrono::milliseconds(101200), 1.2f},
                      PassCase{std::chrono::hours(24 * 400),
                               std::chrono::hours(24 * 400) + std::chrono::milliseconds(1500),
                               1.5f},
                      PassCase{std::chrono::seconds(500), std::chrono::seconds(500), 0.0f}));

struct IntervalCase {
  // In seconds, unlike intervalMs: a period of 5 with a pass of 1.2 s leaves 5000 - 1200 = 3800.
  int period;
  float passSeconds;
  int intervalMs;
};

class ControlIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ControlIntervalTest, IsTheTickLessThePassAtLeastTwoSeconds) {
  const IntervalCase& c = GetParam();
  EXPECT_EQ(ControlInterval(c.period, c.passSeconds), c.intervalMs);
}

// A pass of 3.0 s lands exactly on the 2000 floor; one of 4.5 s would leave 500 and is raised to
// it.
INSTANTIATE_TEST_SUITE_P(Cases, ControlIntervalTest,
                         ::testing::Values(IntervalCase{5, 1.2f, 3800}, IntervalCase{5, 3.0f, 2000},
                                           IntervalCase{5, 4.5f, 2000}, IntervalCase{5, 0.0f, 5000},
                                           IntervalCase{5, 1.5f, 3500}));

class DisplayIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

// The replacement period comes before the subtraction: 4 becomes 20, and 20000 - 1000 gives 19000.
// The floor holds here too, so 20 less 19.0 gives 2000.
TEST_P(DisplayIntervalTest, IsTheLinkPeriodLessThePassAtLeastTwoSeconds) {
  const IntervalCase& c = GetParam();
  EXPECT_EQ(DisplayInterval(c.period, c.passSeconds), c.intervalMs);
}

// A period outside 5..60 s counts as 20 s, whatever the timer held before.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayIntervalTest,
    ::testing::Values(IntervalCase{20, 3.4f, 16600}, IntervalCase{20, 19.0f, 2000},
                      IntervalCase{5, 0.5f, 4500}, IntervalCase{60, 0.0f, 60000},
                      IntervalCase{4, 1.0f, 19000}, IntervalCase{61, 1.0f, 19000},
                      IntervalCase{0, 0.0f, 20000}));

struct WaitLimitCase {
  int intervalMs;
  int waits;  // 1-s waits before the limit is reached
};

class DisplayWaitLimitTest : public ::testing::TestWithParam<WaitLimitCase> {};

TEST_P(DisplayWaitLimitTest, WaitsWhileFewerThanOneAndAHalfIntervals) {
  const WaitLimitCase& c = GetParam();
  // Starts at 1 because the first wait is made without asking. For 5000 ms the limit is 7.5 s:
  // after 7 waits another is allowed, after 8 it is refused.
  int waits = 1;
  while (DisplayMayWaitAgain(waits, c.intervalMs)) ++waits;
  EXPECT_EQ(waits, c.waits);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayWaitLimitTest,
                         ::testing::Values(WaitLimitCase{20000, 30}, WaitLimitCase{5000, 8},
                                           WaitLimitCase{2000, 3}));

struct ArmingCase {
  // Zero or negative once the regular pass is due or overdue; the interval expected then is 1.
  int untilRegularMs;
  // Empty when no look again is wanted, which leaves the regular time unchanged.
  std::optional<int> recheckInMs;
  bool lookAgain;
  int intervalMs;
};

class NextDisplayArmingTest : public ::testing::TestWithParam<ArmingCase> {};

TEST_P(NextDisplayArmingTest, LooksAgainOnlyBeforeTheRegularPassWhichKeepsItsTime) {
  const ArmingCase& c = GetParam();
  const DisplayArming next = NextDisplayArming(c.untilRegularMs, c.recheckInMs);
  // The comparison is strict: with a recheck in 500, 501 ms left gives a look again, but 500 ms
  // left gives the regular pass.
  EXPECT_EQ(next.lookAgain, c.lookAgain);
  EXPECT_EQ(next.intervalMs, c.intervalMs);
}

// A look again due before the regular pass comes at its own time, half a second or just after a
// file system's second ends; one due with the regular pass no later, or overdue, leaves the regular
// pass at its own time (at once when overdue).
INSTANTIATE_TEST_SUITE_P(
    Cases, NextDisplayArmingTest,
    ::testing::Values(ArmingCase{4500, 500, true, 500}, ArmingCase{4500, 1040, true, 1040},
                      ArmingCase{501, 500, true, 500}, ArmingCase{500, 500, false, 500},
                      ArmingCase{1000, 1040, false, 1000}, ArmingCase{320, 500, false, 320},
                      ArmingCase{0, 50, false, 1}, ArmingCase{-2600, 500, false, 1},
                      ArmingCase{4500, std::nullopt, false, 4500},
                      ArmingCase{16600, std::nullopt, false, 16600}));

TEST(ActivityLogTest, ANewActivityShiftsTheEntriesWithTheirTimes) {
  ActivityLogTable log{};
  // Distinct texts in each slot show up a shift done in the wrong order, which would copy one
  // entry down the whole table.
  for (int k = 1; k <= 20; ++k) log[k] = {"A" + std::to_string(k), "T" + std::to_string(k)};
  WriteActivity(log, "DISPLAY", "now");
  EXPECT_EQ(log[1].activity, "DISPLAY");
  EXPECT_EQ(log[1].time, "now");
  // Slot 2 must now hold A1 and slot 20 A19; the oldest entry, A20, drops off the end.
  for (int k = 2; k <= 20; ++k) {
    EXPECT_EQ(log[k].activity, "A" + std::to_string(k - 1)) << k;
    EXPECT_EQ(log[k].time, "T" + std::to_string(k - 1)) << k;
  }
  // Entries count from 1, so the shift must leave slot 0 untouched.
  EXPECT_EQ(log[0].activity, "");
}

}  // namespace
}  // namespace torve::console
