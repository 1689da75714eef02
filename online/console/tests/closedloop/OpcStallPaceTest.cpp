// The online program's passes over an OPC link whose server stalls for 20 s (its connections stay
// open, nothing is answered), with a 5 s link period and the 5 s scheduler tick: the display pass,
// which rewrites SHELL.TV4, and the control pass keep their period, since no pass waits out a
// call the server leaves unanswered; the values the stall leaves unread are bad meanwhile and
// good again once the server answers. The program's virtual seconds are paced to real ones
// during the stall, so a pass that waits on the server shows as a longer real gap.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SecuredOpcFixture.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int Period = 5;  // seconds: the run period, the link period and the scheduler tick

// The longest real time from `from` to `to` without an entry of `ends`.
steady_clock::duration LongestGap(steady_clock::time_point from,
                                  const std::vector<steady_clock::time_point>& ends,
                                  steady_clock::time_point to) {
  steady_clock::duration longest{};
  for (const steady_clock::time_point end : ends) {
    longest = std::max(longest, end - from);
    from = end;
  }
  return std::max(longest, to - from);
}

// Whether the controller predicts only, or controls and writes its moves each pass.
struct StallCase {
  const char* name;
  int predictOnly;  // PREDCTL
};

void PrintTo(const StallCase& stallCase, std::ostream* out) {
  *out << stallCase.name;
}

class OpcStallPaceTest : public SecuredOpcFixture, public ::testing::WithParamInterface<StallCase> {
 protected:
  OpcStallPaceTest() : SecuredOpcFixture(Period, Period) {}

  // The controller's files lie in memory (tmpfs) where the machine has it: a pass's hold of the
  // window thread is measured without the disk's queue, which other programs' writes lengthen (a
  // build beside the tests), as the time the thread waited for a processor is left out.
  static void SetUpTestSuite() {
    const char* had = std::getenv("TMPDIR");
    tmpdirBefore = had != nullptr ? std::optional<std::string>(had) : std::nullopt;
    if (std::filesystem::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
  }
  static void TearDownTestSuite() {
    if (tmpdirBefore) {
      ::setenv("TMPDIR", tmpdirBefore->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  static inline std::optional<std::string> tmpdirBefore;

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    StartSecured("TORVEOPC");
    // Each pass notes the real time it ended, its files written.
    for (auto [pass, ends] : {std::pair{&parts->hooks.LinkAndDisplayPass, displayEnds},
                              std::pair{&parts->hooks.ControlPass, controlEnds}}) {
      *pass = [inner = *pass, ends](OnlineMainWindow& w) {
        inner(w);
        ends->push_back(steady_clock::now());
      };
    }
  }


  std::shared_ptr<std::vector<steady_clock::time_point>> displayEnds =
      std::make_shared<std::vector<steady_clock::time_point>>();
  std::shared_ptr<std::vector<steady_clock::time_point>> controlEnds =
      std::make_shared<std::vector<steady_clock::time_point>>();
};

TEST_P(OpcStallPaceTest, PassesKeepTheirPeriodWhileTheServerStallsAndItsValuesAreBad) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", GetParam().predictOnly);
  StartWarmBoot();
  ASSERT_TRUE(RunUntilValuesFlow(env.clock.Now(), 60s));
  RunInRealTime(2 * Period);
  ASSERT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");

  // The plant's own session would wait on the stalled server too: it rests meanwhile.
  beforeEachSecond = {};
  displayEnds->clear();
  controlEnds->clear();
  longestPass = {};
  const steady_clock::time_point watchFrom = steady_clock::now();
  ASSERT_TRUE(server->Stall(true));
  RunInRealTime(20);
  const steady_clock::time_point watchTo = steady_clock::now();
  const ui::WallTime stallEnded = env.clock.Now();
  ASSERT_TRUE(server->Stall(false));

  // A pass waits for its own read and for its own writes at most 1.5 s each, never the call
  // limit; the rest of the margin is its own work.
  constexpr auto Margin = 3500ms;
  const auto displayGap = LongestGap(watchFrom, *displayEnds, watchTo);
  const auto controlGap = LongestGap(watchFrom, *controlEnds, watchTo);
  std::cout << "longest gaps in the stall: display "
            << std::chrono::duration<double>(displayGap).count() << " s, control "
            << std::chrono::duration<double>(controlGap).count() << " s\n";
  EXPECT_LE(displayGap, std::chrono::seconds(Period) + Margin);
  EXPECT_LE(controlGap, std::chrono::seconds(Period) + Margin);
  EXPECT_LE(longestPass, 500ms);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "BAD ");
  EXPECT_NE(temp.Get("online/SHELL/SHELL.TV4").find("'BAD '"), std::string::npos);

  beforeEachSecond = [this] { bridge->Step(); };
  EXPECT_TRUE(RunUntilValuesFlow(stallEnded, 60s));
  Run(Period + 1);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, OpcStallPaceTest,
                         ::testing::Values(StallCase{"Predicting", 1}, StallCase{"Controlling", 0}),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace torve::console::testing
