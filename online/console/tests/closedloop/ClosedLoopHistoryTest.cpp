// Half an hour of closed-loop control at a 5 s run period, one control pass every run period: the
// history keeps one record per pass, and the service-factor statistics agree with the passes run.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "TestFiles.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/fs/Resolve.h"
#include "torve/history/HistoryWindows.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/MovesNotSent.h"
#include "torve/textio/Lines.h"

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
  // The service factor of each record of Service_Factors after the first `skipped`, header
  // included in the count.
  std::vector<double> ServiceFactorsFrom(std::int64_t skipped) const {
    db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare(
        "SELECT \"ServFac\" FROM \"Service_Factors\" ORDER BY \"Date_Time\" LIMIT -1 OFFSET ?");
    rows.Bind(1, skipped);
    std::vector<double> factors;
    while (rows.Step()) factors.push_back(rows.Double(0));
    return factors;
  }
};

struct ControlPassRecord {
  std::int64_t gained = 0;   // records the pass added to the history
  bool controlling = false;  // the controller was ON (not PREDICT) in the pass
};

TEST_F(ClosedLoopHistoryTest, EveryControlPassKeepsOneRecordAndTheServiceFactorAgrees) {
  std::vector<ControlPassRecord> log;
  parts->hooks.ControlPass = [this, &log, inner = parts->hooks.ControlPass](OnlineMainWindow& w) {
    const std::int64_t before = RecordsSoFar();
    inner(w);
    log.push_back({RecordsSoFar() - before, common::TrimRight(S().RunSettings.Mode(1)) == "ON"});
  };
  ExpectPredictedThenControlled(RunFeedStep({}));
  ASSERT_EQ(W().SchedulerTick, FiveSeconds);
  ExpectMasterOffStops();

  // Passes before the controller's first run add none; the first run adds its own record only,
  // none for the year before the header; every pass after it adds one.
  const auto first = std::find_if(log.begin(), log.end(), [](const auto& p) { return p.gained; });
  ASSERT_NE(first, log.end());
  const auto running = std::find_if(first, log.end(), [](const auto& p) { return p.gained != 1; });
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
  history::ServiceFactorWindow* screen = parts->historyWindows->ServiceFactors();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->statisticsGrid.TextMatrix(2, 0), "Total SF");
  const double expected = 100.0 * static_cast<double>(controlled) / static_cast<double>(records);
  EXPECT_NEAR(std::stod(screen->statisticsGrid.TextMatrix(2, 1)), expected, 0.005);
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
    EXPECT_TRUE(W().operatorGrids.alarmBanner.Visible());
    EXPECT_EQ(W().operatorGrids.alarmBanner.Caption(), said);
  }
  EXPECT_EQ(Records("Service_Factors"), before);
  for (std::size_t k = callsBefore; k < library.calls.size(); ++k) {
    const double apart =
        std::chrono::duration<double>(library.calls[k].at - library.calls[k - 1].at).count();
    EXPECT_LE(apart, FiveSeconds + 1) << k;
  }
  Run(30);
  EXPECT_FALSE(W().operatorGrids.alarmBanner.Visible());
  EXPECT_GE(Records("Service_Factors"), before + 5);  // one a pass
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

// Passes the program's link calls on; while `diskFull` is set, the disk is full for the output
// writes (a file larger than 64 bytes cannot be written). Installed in place of the program's link
// while it lives.
class OutputsOnAFullDisk : public online::ProcessLink {
 public:
  explicit OutputsOnAFullDisk(online::OnlineHooks& hooks) : hooks_(hooks), inner_(*hooks.Link) {
    hooks_.Link = this;
  }
  ~OutputsOnAFullDisk() override { hooks_.Link = &inner_; }
  void Read_DDEFile() override { inner_.Read_DDEFile(); }
  std::optional<online::OutputFailure> WriteOutputs(int status) override {
    std::optional<fs::testing::FileSizeLimit> room;
    if (diskFull) room.emplace(64);
    return inner_.WriteOutputs(status);
  }
  bool LabModelOption() const override { return inner_.LabModelOption(); }
  std::optional<std::chrono::milliseconds> InputRecheckIn() const override {
    return inner_.InputRecheckIn();
  }

  bool diskFull = false;

 private:
  online::OnlineHooks& hooks_;
  online::ProcessLink& inner_;
};

class PassesThatSendNoMovesTest;

// A minute in which no move reaches the plant, and where it stops.
struct NoMovesCase {
  const char* name;
  // Sets the fault (true) or takes it away (false).
  void (*fault)(PassesThatSendNoMovesTest&, bool);
  const char* file;   // the extension of SHELL's file the banner names
  const char* cause;  // what the banner says after the file, if anything
  // What the banner says instead of the moves not sent, for a run that is not made at all; the
  // plant is then told the no-run status with a factor of 0 rather than left with its old file.
  const char* notRun = nullptr;
};

class PassesThatSendNoMovesTest : public ClosedLoopHistoryTest,
                                  public ::testing::WithParamInterface<NoMovesCase> {
 public:
  // The library cannot write its result files (its disk is full): the result file stays the old
  // one.
  static void ResultFilesNotWritten(PassesThatSendNoMovesTest& t, bool on) {
    if (on) {
      t.library.writeLimit = 64;
    } else {
      t.library.writeLimit.reset();
    }
  }
  // The results are taken, but the link output file cannot be written.
  static void OutputsNotWritten(PassesThatSendNoMovesTest& t, bool on) { t.outputs.diskFull = on; }
  // A folder stands where the process-data file belongs: the file cannot be written, and the
  // runs that come due cannot be made without it.
  static void ProcessDataNotWritten(PassesThatSendNoMovesTest& t, bool on) {
    const std::filesystem::path file = fs::FindFile(t.File(".tv4")).value_or(t.File(".tv4"));
    const std::filesystem::path kept = t.File(".kept");
    if (on) {
      std::filesystem::rename(file, kept);
      std::filesystem::create_directory(file);
    } else {
      std::filesystem::remove(file);
      std::filesystem::rename(kept, file);
    }
  }

 private:
  OutputsOnAFullDisk outputs{S().Hooks};
};

// For a minute no move reaches the plant: every control pass of that minute says so in the banner
// with the file and the cause, its records count as not controlled, and the note ends with the
// first pass that sends moves again.
TEST_P(PassesThatSendNoMovesTest, AreSaidAndNeverCountAsControl) {
  const NoMovesCase& c = GetParam();
  // What the banner shows from its next refresh on, as each control pass left it.
  std::vector<std::string> banners;
  parts->hooks.ControlPass = [this, &banners,
                              inner = parts->hooks.ControlPass](OnlineMainWindow& w) {
    inner(w);
    banners.push_back(online::BannerText(S()));
  };
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_FALSE(W().operatorGrids.alarmBanner.Visible()) << W().operatorGrids.alarmBanner.Caption();
  const std::string said = c.notRun != nullptr
                               ? std::string(c.notRun)
                               : std::string("Moves Not Sent - ") + File(c.file).string() + c.cause;
  banners.clear();

  const std::int64_t beforeFault = Records("Service_Factors");
  const auto outputsWritten = [this] { return std::filesystem::last_write_time(File(".out")); };
  const auto writtenBefore = outputsWritten();
  c.fault(*this, true);
  Run(60);
  c.fault(*this, false);
  if (c.notRun != nullptr) {
    const std::vector<std::string> out = textio::SplitLines(temp.Get("online/SHELL/SHELL.out"));
    ASSERT_GT(out.size(), 7u);
    EXPECT_EQ(common::Trim(out[6]), std::to_string(online::NoRunStatus));
    EXPECT_EQ(std::stod(out[7]), 0.0);
  } else {
    EXPECT_EQ(outputsWritten(), writtenBefore);
  }
  EXPECT_NE(W().operatorGrids.alarmBanner.Caption().find(said), std::string::npos)
      << W().operatorGrids.alarmBanner.Caption();
  ASSERT_GE(banners.size(), 10u);
  for (std::size_t k = 0; k < banners.size(); ++k) {
    EXPECT_NE(banners[k].find(said), std::string::npos) << k << ": " << banners[k];
  }
  const std::vector<double> faulty = ServiceFactorsFrom(beforeFault);
  ASSERT_GE(faulty.size(), 10u);
  for (double factor : faulty) EXPECT_EQ(factor, 0.0);

  const std::int64_t mended = Records("Service_Factors");
  banners.clear();
  Run(30);
  EXPECT_GT(outputsWritten(), writtenBefore);
  ASSERT_FALSE(banners.empty());
  for (const std::string& banner : banners) EXPECT_EQ(banner, "");
  EXPECT_FALSE(W().operatorGrids.alarmBanner.Visible()) << W().operatorGrids.alarmBanner.Caption();
  const std::vector<double> controlled = ServiceFactorsFrom(mended);
  ASSERT_GE(controlled.size(), 5u);
  for (double factor : controlled) EXPECT_EQ(factor, 100.0);
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassesThatSendNoMovesTest,
    ::testing::Values(NoMovesCase{"ResultFilesNotWritten",
                                  PassesThatSendNoMovesTest::ResultFilesNotWritten, ".tvo", ""},
                      NoMovesCase{"OutputsNotWritten", PassesThatSendNoMovesTest::OutputsNotWritten,
                                  ".out", " - File too large"},
                      NoMovesCase{"ProcessDataNotWritten",
                                  PassesThatSendNoMovesTest::ProcessDataNotWritten, ".tvo", "",
                                  "Process Input File - SHELL.TV4 Not Found"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
