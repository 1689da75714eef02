// SHELL under control at a 5 s and a 20 s link period while its link program's input file is
// rewritten in place until 4.2 s after a regular link pass first did not take it, so that the link
// cycle looks at it again every half second until it is quiet, close to the short-file limit: the
// regular link passes keep their phase through that episode and after it, and the runs that follow
// use values as fresh as before it.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

constexpr int PhaseRunPeriod = 5;
// From the first regular pass that does not take the file to the writer's last write: the file
// is quiet again just inside the short-file limit, and taken without a stop.
constexpr double WritingAfterNotTaken = 4.2;  // seconds
constexpr double PhaseTolerance = 0.2;        // seconds

class LookAgainPhaseTest : public ShellPlantFixture, public ::testing::WithParamInterface<int> {
 protected:
  LookAgainPhaseTest() : ShellPlantFixture(PhaseRunPeriod, GetParam()) {
    Build(PeerLinkProgram);
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      const bool lookAgain = S().LookAgainArmed;
      if (!lookAgain) regularPasses.push_back(Now());
      inner(w);
      if (lookAgain) ++looksAgain;
      if (S().LinkInput.Status(1) == 1) lastTake = Now();
      if (timer && !lookAgain && S().LinkInput.Status(1) != 1 && !firstNotTaken)
        firstNotTaken = Now();
    };
    auto& control = parts->hooks.ControlPass;
    control = [this, inner = control](OnlineMainWindow& w) {
      const auto calledBefore = S().RunCalledAt[1];
      inner(w);
      if (S().RunCalledAt[1] != calledBefore && lastTake)
        runs.push_back({Now(), Now() - *lastTake});
    };
  }
  ~LookAgainPhaseTest() override {
    if (timer) env.clock.StopTimer(*timer);
  }

  double Now() const {
    return std::chrono::duration<double>(env.clock.Monotonic() - begin).count();
  }
  std::filesystem::path Input() const { return fs::FindFile(File(".in")).value_or(File(".in")); }

  // Changes the last digit of the input file's last value in place, as a writer that never
  // leaves it alone does.
  void Rewrite() {
    const std::string text = temp.Get(std::filesystem::relative(Input(), temp.path()));
    const std::size_t last = text.find_last_of("0123456789");
    if (last == std::string::npos) return;
    const char digit = static_cast<char>('0' + (text[last] - '0' + 1) % 10);
    const int file = ::open(Input().c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pwrite(file, &digit, 1, static_cast<off_t>(last)), 1);
    ::close(file);
  }

  // The greatest distance of a regular pass from `from`'s phase of the link period.
  double LargestPhaseShift(double from) const {
    double largest = 0;
    for (const double at : regularPasses) {
      if (at < from) continue;
      const double off = std::remainder(at - from, LinkPeriod);
      largest = std::max(largest, std::abs(off));
    }
    return largest;
  }
  // The greatest age of the values a run used, among the runs from `from` to `to`.
  double OldestValues(double from, double to) const {
    double oldest = 0;
    for (const auto& [at, age] : runs)
      if (at >= from && at <= to) oldest = std::max(oldest, age);
    return oldest;
  }

  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  std::optional<ui::Clock::TimerId> timer;
  std::vector<double> regularPasses;
  struct MadeRun {
    double at, valuesAge;  // when a run was made, and how old the values it used were
  };
  std::vector<MadeRun> runs;
  std::optional<double> lastTake, firstNotTaken;
  int looksAgain = 0;
};

TEST_P(LookAgainPhaseTest, RegularPassesKeepTheirPhaseThroughLooksAgain) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_FALSE(regularPasses.empty());
  const double phase = regularPasses.back();
  const double oldestBefore = OldestValues(phase - 30, phase);

  const double episode = Now();
  timer = env.clock.StartTimer(100ms, [this] {
    if (!firstNotTaken || Now() - *firstNotTaken < WritingAfterNotTaken) Rewrite();
  });
  Run(30 + 2 * LinkPeriod);
  env.clock.StopTimer(*timer);
  timer.reset();

  ASSERT_TRUE(firstNotTaken);
  EXPECT_GT(looksAgain, 0);
  EXPECT_LE(LargestPhaseShift(phase), PhaseTolerance);
  const double oldestAfter = OldestValues(episode + LinkPeriod * 2, Now());
  EXPECT_LE(oldestAfter, oldestBefore + PhaseTolerance);
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  RecordProperty("OldestValuesBeforeSeconds", std::to_string(oldestBefore));
  RecordProperty("OldestValuesAfterSeconds", std::to_string(oldestAfter));
}

INSTANTIATE_TEST_SUITE_P(LinkPeriods, LookAgainPhaseTest, ::testing::Values(5, 20),
                         [](const auto& info) { return std::to_string(info.param) + "s"; });

}  // namespace
}  // namespace torve::console::testing
