// Half an hour of closed-loop control at a 5 s run period, one control pass every run period: the
// history keeps one record per pass, and the service-factor statistics agree with the passes run.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/history/HistoryWindows.h"

namespace torve::console::testing {
namespace {

constexpr int FiveSeconds = 5;

class ClosedLoopHistoryTest : public ShellPlantFixture {
 protected:
  ClosedLoopHistoryTest() : ShellPlantFixture(FiveSeconds) { Build(PeerLinkProgram); }

  // The records of Service_Factors so far; none before the database is made.
  std::int64_t RecordsSoFar() const {
    return std::filesystem::exists(File(".mdb")) ? Records("Service_Factors") : 0;
  }
};

struct ControlPassRecord {
  std::int64_t gained = 0;   // records the pass added to the history
  bool controlling = false;  // the controller was ON (not PREDICT) in the pass
};

TEST_F(ClosedLoopHistoryTest, EveryControlPassKeepsOneRecordAndTheServiceFactorAgrees) {
  std::vector<ControlPassRecord> log;
  parts->hooks.ControlPass = [this, &log, inner = parts->hooks.ControlPass](PROCESS1& w) {
    const std::int64_t before = RecordsSoFar();
    inner(w);
    log.push_back({RecordsSoFar() - before, common::TrimRight(S().ControllerMode[1]) == "ON"});
  };
  ExpectPredictedThenControlled(RunFeedStep({}));
  ASSERT_EQ(W().SchedulerTick, FiveSeconds);
  ExpectMasterOffStops();

  // Passes before the controller's first records add none; the first adds two (its own and the
  // one the year-old header counts as missed); every pass after it adds one.
  const auto first = std::find_if(log.begin(), log.end(), [](const auto& p) { return p.gained; });
  ASSERT_NE(first, log.end());
  EXPECT_EQ(first->gained, 2);
  const auto running =
      std::find_if(std::next(first), log.end(), [](const auto& p) { return p.gained != 1; });
  // Passes run until the master switch stopped the controller: about one per 5 s of the 30 min.
  EXPECT_GE(running - first, 30 * 60 / FiveSeconds - 6);
  for (auto pass = running; pass != log.end(); ++pass) EXPECT_EQ(pass->gained, 0);

  std::int64_t records = 0, controlled = 0;
  for (const ControlPassRecord& pass : log) {
    records += pass.gained;
    if (pass.controlling) controlled += pass.gained;
  }
  ASSERT_EQ(Records("Service_Factors"), records + 1);  // and the header
  ASSERT_EQ(Records("CV_Factors"), records + 1);

  // The statistics screen's total service factor over the last 2 hours: 100 % for each record
  // of a controlling pass, 0 in prediction.
  W().Service1_Click();
  Run(60);
  ASSERT_TRUE(parts->historyWindows);
  history::ServiceFac* screen = parts->historyWindows->ServiceFactors();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->MSHFlexGrid1.TextMatrix(2, 0), "Total SF");
  const double expected = 100.0 * static_cast<double>(controlled) / static_cast<double>(records);
  EXPECT_NEAR(std::stod(screen->MSHFlexGrid1.TextMatrix(2, 1)), expected, 0.005);
  EXPECT_GT(controlled, records / 2);
}

}  // namespace
}  // namespace torve::console::testing
