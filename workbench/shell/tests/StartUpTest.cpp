/*
 * Checks the start of the workbench: the reading of its command line, the folder of the online
 * program, the hand-over code left in the database, and the active controller. Most checks are
 * tables of cases, run row by row with the row's inputs in the failure text. The hand-over cases
 * fill a fresh ShellState, let TakeHandOver act on it once and then read back the fields it may
 * have changed. The folder cases change the environment of the whole process, so their fixture
 * saves the two variables first and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestFiles.h"
#include "torve/workbench/StartUp.h"

namespace torve::workbench {
namespace {

// Whether the workbench takes a command line (empty, or the one whole number the online
// program passes after a warm boot), and the number a taken or a refused line reads as.
TEST(CommandLine, IsTakenAndReadAsA16BitInteger) {
  struct Case {
    std::vector<std::string> arguments;
    bool taken;
    // Checked for refused lines too, since the reading does not depend on the verdict: "1.5" is
    // refused yet reads as 2, and "1x" as 1.
    std::int16_t value;
  };
  // A leading blank or a plus sign is accepted, a second argument is not. The range ends exactly
  // at the 16-bit limit: 32767 is taken, while 32768 is refused and reads as 0.
  const std::vector<Case> cases = {
      {{}, true, 0},         {{"-1"}, true, -1},     {{" -1"}, true, -1},
      {{"12"}, true, 12},    {{"+3"}, true, 3},      {{"-1", "x"}, false, -1},
      {{"abc"}, false, 0},   {{"1.5"}, false, 2},    {{"32767"}, true, 32767},
      {{"32768"}, false, 0}, {{"-32769"}, false, 0}, {{""}, false, 0},
      {{"-"}, false, 0},     {{"1x"}, false, 1},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(IsWorkbenchCommandLine(c.arguments), c.taken) << shown;
    EXPECT_EQ(ParseCommandLineValue(c.arguments), c.value) << shown;
  }
}

// A number beyond the 16-bit range is refused however many digits it has, also beyond the range
// of a double, where it has no value to round.
TEST(CommandLine, ANumberTooLargeIsRefusedHoweverLong) {
  // A 1 with 300 zeros still fits a double, whose largest value is near 1.8e308; with 400 zeros it
  // does not. The two lengths therefore cover both kinds of overflow.
  const std::vector<std::string> numbers = {"99999999999999999999", "1" + std::string(300, '0'),
                                            "1" + std::string(400, '0'),
                                            "-1" + std::string(400, '0'), std::string(131000, '7')};
  for (const std::string& number : numbers) {
    EXPECT_FALSE(IsWorkbenchCommandLine({number})) << number.size() << " characters";
    EXPECT_EQ(ParseCommandLineValue({number}), 0) << number.size() << " characters";
  }
}

class OnlineDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TORVE_ONLINE_DIR", "HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to empty text, so that TearDown
      // can restore either state exactly.
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(OnlineDirTest, EnvironmentOverridesTheHomeFolder) {
  setenv("HOME", "/home/engineer", 1);
  setenv("TORVE_ONLINE_DIR", "/plant/online", 1);
  EXPECT_EQ(DefaultOnlineDir(), std::filesystem::path("/plant/online"));
  // An empty variable counts like an unset one: both fall back to the folder under HOME.
  setenv("TORVE_ONLINE_DIR", "", 1);
  EXPECT_EQ(DefaultOnlineDir(), std::filesystem::path("/home/engineer/torveon"));
  unsetenv("TORVE_ONLINE_DIR");
  EXPECT_EQ(DefaultOnlineDir(), std::filesystem::path("/home/engineer/torveon"));
}

TEST(HandOver, TheTimerTurnsTheCodeIntoAView) {
  struct Case {
    int code;
    std::int16_t commandLine;
    std::int16_t pending;
    bool acts;
    std::int16_t pendingAfter;
    std::int16_t warmBoot;
  };
  // Code 1 always leads to view 8 and code 2 to view 0, even over a pending 5. Code 101 also leads
  // to 8 and sets the warm boot flag, except when the command line is -1. An unlisted code such as
  // 7 keeps the pending view but still acts, whereas code 0 acts only when a view is pending.
  const std::vector<Case> cases = {
      {0, 0, 0, false, 0, 0},  {0, 0, 3, true, 3, 0},    {1, 0, 0, true, 8, 0},
      {1, -1, 0, true, 8, 0},  {2, 0, 0, true, 0, 0},    {2, 0, 5, true, 0, 0},
      {101, 0, 0, true, 8, 1}, {101, -1, 0, true, 8, 0}, {101, 7, 0, true, 8, 1},
      {7, 0, 0, true, 0, 0},   {7, 0, 4, true, 4, 0},
  };
  for (const Case& c : cases) {
    ShellState state;
    state.Database.RestartState = c.code;
    state.CommandLineValue = c.commandLine;
    state.PendingView = c.pending;
    state.WarmBootFlag = 9;  // untouched unless the code is 101
    const bool acts = TakeHandOver(state);
    const std::string row = "code " + std::to_string(c.code) + ", command line " +
                            std::to_string(c.commandLine) + ", view " + std::to_string(c.pending);
    EXPECT_EQ(acts, c.acts) << row;
    EXPECT_EQ(state.PendingView, c.pendingAfter) << row;
    EXPECT_EQ(state.WarmBootFlag, c.code == 101 ? c.warmBoot : 9) << row;
    // The code is used up by being taken, so a second call would not act on it again.
    EXPECT_EQ(state.Database.RestartState, 0) << row;
  }
}

TEST(HandOver, OnlyTheCodesTheSystemWritesSkipTheSplash) {
  for (int code : {-1, 0, 3, 100, 102}) EXPECT_FALSE(IsHandOverCode(code)) << code;
  for (int code : {1, 2, 101}) EXPECT_TRUE(IsHandOverCode(code)) << code;
}

TEST(ShellState, ActiveControllerAndItsFolder) {
  ShellState state;
  state.OfflineDir = "/plant/torve";
  EXPECT_FALSE(state.HasActiveController());
  state.Database.ControllerNames[0] = "";
  EXPECT_FALSE(state.HasActiveController());
  // Names are padded with blanks; the folder below must come out without them.
  state.Database.ControllerNames[0] = "PU01    ";
  EXPECT_TRUE(state.HasActiveController());
  EXPECT_EQ(state.ActiveControllerFolder(), std::filesystem::path("/plant/torve/PU01"));
}

}  // namespace
}  // namespace torve::workbench
