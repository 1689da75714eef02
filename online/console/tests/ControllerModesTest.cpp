/*
 * Checks how a queue entry's start, countdown and predict flags become a mode text, how the mode
 * requests change those flags, and how a run frequency is parsed and a link period suggested from
 * it. Most tests are tables: a case struct holds inputs and expected results, and one
 * parameterised body runs for each row. Tests that need a queue build their own OnlineState, so no
 * case sees another's entries.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "torve/console/ControllerModes.h"
#include "torve/forms/testing/Harness.h"

namespace torve::console {
namespace {

struct FlagCase {
  int start, countdown, predict;
  const char* mode;
};

class ModeFromFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ModeFromFlagsTest, FollowsTheFlags) {
  const FlagCase& c = GetParam();
  EXPECT_EQ(ModeFromFlags(c.start, c.countdown, c.predict), c.mode);
}

// A start flag or a countdown above zero makes the entry active, even with the other one negative:
// -1 with countdown 25 is still ON. Once active, predict 1 gives PREDICT, while 0 and 2 give ON.
// The texts are padded to eight characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeFromFlagsTest,
    ::testing::Values(FlagCase{0, 0, 1, "OFF     "}, FlagCase{-1, 0, 1, "OFF     "},
                      FlagCase{0, -5, 0, "OFF     "}, FlagCase{1, 0, 1, "PREDICT "},
                      FlagCase{0, 25, 1, "PREDICT "}, FlagCase{1, 0, 0, "ON      "},
                      FlagCase{0, 25, 0, "ON      "}, FlagCase{-1, 25, 2, "ON      "}));

TEST(UpdateControllerModesTest, SetsEntriesOneToQueueCountOnly) {
  online::OnlineState state;
  state.Queue.HoldEntries(std::nullopt,
                          {{.QueueName = "A", .QueueStartFlag = 1, .QueuePredictFlag = 1},
                           {.QueueName = "B", .QueueCountdown = 10}});
  state.RunSettings.ShowMode(3, "kept");
  {
    // Entry 3 lies past the two held entries. Its start flag alone would derive ON, so the mode
    // "kept" shows that the update stops at the queue count.
    common::QueueEntry line = state.Queue.Entry(3);
    line.QueueStartFlag = 1;
    state.Queue.HoldEntry(3, line);
  }
  UpdateControllerModes(state);
  EXPECT_EQ(ModeOf(state, 1), "PREDICT");
  EXPECT_EQ(ModeOf(state, 2), "ON");
  EXPECT_EQ(state.RunSettings.Mode(3), "kept");
}

struct ChangeCase {
  const char* label;
  void (*change)(online::OnlineState&, int);
  int start, countdown;  // before; predict 0 and period 60 throughout
  int startAfter, countdownAfter, predictAfter;
  const char* mode;
};

class ModeChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ModeChangeTest, LeavesTheFlagsAndTheirMode) {
  const ChangeCase& c = GetParam();
  // Each change writes the queue, which takes its request.
  const forms::testing::TestEnvironment env;
  const fs::testing::TempFolder folder;
  online::OnlineState state;
  online::StartUpValues startUp;
  startUp.OnlineDir = folder.path();
  state.TakeStartUp(startUp);
  {
    // The line is a local copy, so the edits reach the queue only through HoldEntry.
    common::QueueEntry line = state.Queue.Entry(4);
    line.QueueStartFlag = c.start;
    line.QueueCountdown = c.countdown;
    line.QueuePredictFlag = 0;
    line.QueuePeriod = 60;
    state.Queue.HoldEntry(4, line);
  }
  c.change(state, 4);
  EXPECT_EQ(state.Queue.StartFlag(4), c.startAfter);
  EXPECT_EQ(state.Queue.Countdown(4), c.countdownAfter);
  EXPECT_EQ(state.Queue.PredictFlag(4), c.predictAfter);
  EXPECT_EQ(ModeOf(state, 4), c.mode);
}

// A pending start drops its countdown when turned on (15 to 0), a running entry keeps it.
// PredictFromRunning begins a full period again, 40 to 60. Stop leaves -1, 0, 1, which reads as
// OFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeChangeTest,
    ::testing::Values(ChangeCase{"PredictStart", RequestPredictStart, 0, 0, 1, 0, 1, "PREDICT"},
                      ChangeCase{"PredictFromRunning", PredictFromRunning, 0, 40, 0, 60, 1,
                                 "PREDICT"},
                      ChangeCase{"TurnOnPendingStart", TurnOn, 1, 15, 1, 0, 0, "ON"},
                      ChangeCase{"TurnOnRunning", TurnOn, 0, 15, 0, 15, 0, "ON"},
                      ChangeCase{"Stop", RequestStop, 0, 40, -1, 0, 1, "OFF"}),
    [](const auto& info) { return std::string(info.param.label); });

struct FrequencyCase {
  const char* label;
  const char* text;
  int linkPeriod;
  // Empty when the text is refused.
  std::optional<int> value;
};

class RunFrequencyTest : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(RunFrequencyTest, TakesWholeSecondsFromTheLinkPeriodTo240) {
  const FrequencyCase& c = GetParam();
  EXPECT_EQ(ParseRunFrequency(c.text, c.linkPeriod), c.value);
}

// Both limits are inclusive: with link period 20, 20 and 240 pass, 19 and 241 do not. Halves go to
// the even neighbour, so 30.5 gives 30 and 31.5 gives 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunFrequencyTest,
    ::testing::Values(
        FrequencyCase{"Top", "240", 20, 240}, FrequencyCase{"Above", "241", 20, {}},
        FrequencyCase{"FarAbove", "300", 20, {}}, FrequencyCase{"AtLinkPeriod", "20", 20, 20},
        FrequencyCase{"BelowLinkPeriod", "19", 20, {}}, FrequencyCase{"NotANumber", "abc", 20, {}},
        FrequencyCase{"Empty", "  ", 5, {}}, FrequencyCase{"TrailingText", "60s", 5, {}},
        FrequencyCase{"Blanks", " 60 ", 5, 60}, FrequencyCase{"HalfDown", "30.5", 5, 30},
        FrequencyCase{"HalfUp", "31.5", 5, 32}, FrequencyCase{"Overflow", "99999", 5, {}},
        FrequencyCase{"Negative", "-30", 5, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SuggestedLinkPeriodTest, IsAThirdRoundedAtLeastFive) {
  // 52 / 3 is 17.3 and gives 17; 7 / 3 is 2.3 and is raised to the minimum of 5.
  const std::pair<int, int> cases[] = {{60, 20}, {15, 5},  {240, 80}, {5, 5},
                                       {45, 15}, {52, 17}, {7, 5},    {22, 7}};
  for (const auto& [frequency, period] : cases) {
    EXPECT_EQ(SuggestedLinkPeriodFor(frequency), period) << frequency;
  }
}

}  // namespace
}  // namespace torve::console
