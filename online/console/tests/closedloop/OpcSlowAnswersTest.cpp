// The online program controlling over an OPC link whose server takes 3 s over every request,
// inside the call limit, with 5 s periods: a pass costs the link its read and its write, never a
// read of the server's namespace table on top for its write; every pass's moves reach the server a
// pass late at most, each pass is judged by its own answers (the server took them: its record
// says control), and the service factor the plant is told agrees with the records.

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using namespace std::chrono_literals;

constexpr int SlowPeriod = 5;  // seconds: the run period, the link period and the scheduler tick

// How late the server answers: every request 3 s late, in order; or reads and writes so late,
// each inside the call limit, that a write, which waits for the table a read in flight brings,
// is answered after the next pass has begun.
struct SlowAnswers {
  const char* name;
  std::map<std::string, int> delaysMs;
};

void PrintTo(const SlowAnswers& answers, std::ostream* out) {
  *out << answers.name;
}
constexpr std::size_t PassesWatched = 14;

class OpcSlowAnswersTest : public SecuredOpcFixture,
                           public ::testing::WithParamInterface<SlowAnswers> {
 protected:
  OpcSlowAnswersTest() : SecuredOpcFixture(SlowPeriod, SlowPeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    StartSecured("TORVEOPC");
    // Each control pass that ran the controller (its history grew, or holds the run's record
    // until its moves are answered) notes whether every read item's value was good, and the
    // setpoint it wrote.
    parts->hooks.ControlPass = [inner = parts->hooks.ControlPass, this](OnlineMainWindow& w) {
      const std::size_t runsBefore = watching_ ? RunsRecorded() : 0;
      inner(w);
      if (!watching_ || RunsRecorded() == runsBefore) return;
      const processlink::LinkState& link = parts->link;
      bool good = true;
      for (int i = 1; i <= link.Counts.ReadCount; ++i)
        good = good && !link.LinkValueBad[static_cast<std::size_t>(i)];
      passes_.push_back({good, NumberOf(link.OpcWriteValues[setpointSlot_])});
    };
    StartControlling();
  }


  // The records kept and those a run holds while its moves are on their way.
  std::size_t RunsRecorded() {
    return RecordsKept().size() + static_cast<std::size_t>(S().Runs.Last(1).recordsHeld);
  }

  struct Pass {
    bool valuesGood = false;
    std::optional<double> setpoint;  // the first MV's setpoint the pass wrote
  };
  bool watching_ = false;
  std::vector<Pass> passes_;
  std::size_t setpointSlot_ = 0;
};

TEST_P(OpcSlowAnswersTest, APassCostsItsReadAndItsWriteAndItsMovesArriveAPassLateAtMost) {
  Run(12 * SlowPeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  const std::string setpointTag = MvName(1) + ".SP";
  setpointSlot_ = WriteSlot(setpointTag);
  ASSERT_GT(setpointSlot_, 0u);
  const processlink::LinkState& link = parts->link;
  const long factorHandle =
      link.OpcItemHandles[static_cast<std::size_t>(link.Counts.ReadCount + 3)];
  const std::size_t singlesBefore = recorder->singles.size();

  // The plant's own session would wait on the slow answers too: it rests meanwhile, while the
  // controller moves its MVs on its own each pass.
  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers(GetParam().delaysMs));
  std::map<std::string, int> before = server->RequestCounts();
  watching_ = true;
  const std::size_t recordsBefore = RecordsKept().size();
  for (int s = 0;
       s < static_cast<int>(PassesWatched + 2) * SlowPeriod && passes_.size() < PassesWatched; ++s)
    RunInRealTime(1);
  watching_ = false;
  std::map<std::string, int> made = server->RequestCounts();
  ASSERT_TRUE(server->DelayAnswers({}));
  ASSERT_EQ(passes_.size(), PassesWatched) << "the controller ran every period";

  const auto good = std::ranges::count_if(passes_, &Pass::valuesGood);
  std::string goodByPass;
  for (const Pass& pass : passes_) goodByPass += pass.valuesGood ? '+' : '-';
  std::cout << good << " of " << passes_.size() << " passes had good values (" << goodByPass
            << "); " << made["Read"] - before["Read"] << " Read and "
            << made["Write"] - before["Write"] << " Write requests\n";
  // Every pass's moves are sent, none dropped for a later pass's: a Write request each, the last
  // of them on its way still; and no more than a read a pass, the namespace table's with it.
  const auto moving =
      std::ranges::count_if(passes_, [](const Pass& p) { return p.setpoint.has_value(); });
  ASSERT_GT(moving, static_cast<long>(PassesWatched / 2));
  EXPECT_GE(made["Write"] - before["Write"], moving - 1);
  EXPECT_LE(made["Read"] - before["Read"], static_cast<int>(PassesWatched) + 1);
  // At least 9 passes in 10 get their values, those of the pass before where the read outlasted
  // the pass's wait: a read that waits behind a write misses passes.
  EXPECT_GE(10 * good, 9 * static_cast<long>(PassesWatched)) << good << " passes had good values";
  // The last pass's moves reach the server.
  const std::optional<double> last = passes_.back().setpoint;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (last && bridge->OnServer(setpointTag) != last &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  EXPECT_EQ(bridge->OnServer(setpointTag), last);
  // A record a pass (the last pass's held while its moves are on their way), and no more of them
  // say control than the server took writes: none is credited with moves the server never took.
  const std::vector<std::pair<double, double>> records = RecordsKept();
  ASSERT_GE(RunsRecorded(), recordsBefore + PassesWatched);
  const auto control = std::count_if(records.begin() + static_cast<long>(recordsBefore),
                                     records.end(), [](const auto& r) { return r.second > 0; });
  EXPECT_LE(control, made["Write"] - before["Write"]);
  // The server took every pass's moves within the call limit: at least 9 records in 10 say
  // control, and the plant was told a factor of 0 for none of them.
  const auto kept = static_cast<long>(records.size() - recordsBefore);
  std::string byRecord;
  for (auto r = records.begin() + static_cast<long>(recordsBefore); r != records.end(); ++r)
    byRecord += " " + std::to_string(static_cast<int>(r->first)) + "/" +
                std::to_string(static_cast<int>(r->second));
  std::cout << control << " of " << kept << " records say control:" << byRecord << "\n";
  EXPECT_GE(10 * control, 9 * kept) << control << " of " << kept << " records say control";
  const auto toldNone =
      std::count_if(recorder->singles.begin() + static_cast<long>(singlesBefore),
                    recorder->singles.end(), [&](const auto& single) {
                      return single.first == factorHandle && NumberOf(single.second) == 0.0;
                    });
  EXPECT_LE(toldNone, kept - control);
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, OpcSlowAnswersTest,
                         ::testing::Values(SlowAnswers{"EveryAnswer3s", {{"*", 3000}}},
                                           SlowAnswers{"WritesAfterTheNextPassBegins",
                                                       {{"Read", 4500}, {"Write", 4000}}}),
                         [](const ::testing::TestParamInfo<SlowAnswers>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace torve::console::testing
