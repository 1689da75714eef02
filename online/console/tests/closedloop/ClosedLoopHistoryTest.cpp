// Half an hour of closed-loop control at a 5 s run period, one control pass every run period: the
// history keeps one record per pass, and the service-factor statistics agree with the passes run.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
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

// Another program holds the history database's write lock for a minute while the controller
// runs: every pass keeps its time, the banner says the history is not updated while the lock
// holds, and the records go on once it is let go.
TEST_F(ClosedLoopHistoryTest, AHistoryHeldByAnotherProgramNeverHoldsThePass) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  const std::int64_t before = Records("Service_Factors");
  const std::size_t callsBefore = library.calls.size();
  const std::string said =
      "History DataBase Not Updated - " + File(".mdb").string() + ": database is locked";
  {
    db::Database other = db::Database::Open(File(".mdb"), db::Access::ReadWrite);
    db::Transaction holding(other);
    Run(60);
    EXPECT_TRUE(W().operatorGrids.Label62.Visible());
    EXPECT_EQ(W().operatorGrids.Label62.Caption(), said);
  }
  EXPECT_EQ(Records("Service_Factors"), before);
  for (std::size_t k = callsBefore; k < library.calls.size(); ++k) {
    const double apart =
        std::chrono::duration<double>(library.calls[k].at - library.calls[k - 1].at).count();
    EXPECT_LE(apart, FiveSeconds + 1) << k;
  }
  Run(30);
  EXPECT_FALSE(W().operatorGrids.Label62.Visible());
  EXPECT_GE(Records("Service_Factors"), before + 2 + 5);  // the gap's two, then one a pass
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

}  // namespace
}  // namespace torve::console::testing
