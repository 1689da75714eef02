/*
 * Sets up an online folder for SHELL, a simulated plant and the online program, and drives them on
 * one virtual clock. The constructor writes the files, Build makes the plant and the program from
 * them, StartWarmBoot opens the main window, and Run then advances time; calls have to come in
 * that order. Build also wraps the program's two passes, so that their number, nesting and longest
 * hold of the window thread are collected while Run goes on. The remaining methods play a
 * disturbance scenario and check its results through the plant, the output files and the history
 * database.
 */
#include "ShellPlantFixture.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "RunQueueWait.h"
#include "torve/common/Text.h"
#include "torve/console/ControllerModes.h"
#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/db/Database.h"
#include "torve/textio/Lines.h"
#include "torve/workbench/OnlineStart.h"

namespace torve::console::testing {
namespace {

using std::chrono::seconds;

// 2026-12-14 07:00:00 UTC.
ui::WallTime Start() {
  return ui::WallTime(std::chrono::sys_days(std::chrono::year{2026} / 12 / 14) +
                      std::chrono::hours(7));
}

}  // namespace

ShellPlantFixture::ShellPlantFixture(int runPeriod, int linkPeriod)
    : RunPeriod(runPeriod), LinkPeriod(linkPeriod), env(Start()) {
  std::filesystem::create_directories(Folder());
  std::filesystem::create_directories(offlineDir);
  for (int n = 1; n <= 4; ++n) {
    const std::string suffix = std::to_string(n);
    // The digit and the V change places: for n = 3, SHELL.T3V is copied to SHELL.TV3.
    std::filesystem::copy_file(
        std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + suffix + "V"),
        Folder() / ("SHELL.TV" + suffix));
  }
  temp.Put("online/torvedbs.que",
           textio::JoinLines({"0", "\"SHELL\"", "\"SHELL\",-1,0,1," + std::to_string(RunPeriod)}));
  temp.Put(std::filesystem::path("online/SHELL") / PeerLinkProgram, "");
}

void ShellPlantFixture::Build(const std::string& linkProgram,
                              const std::function<void(processlink::DcsTagConfig&)>& adjust) {
  shell = linkcontrol::WritePlantInterface(onlineDir, "SHELL", LinkPeriod, linkProgram, adjust);
  plant = std::make_unique<link::plant::PlantSimulator>(shell.Tags, shell.Model, env.clock);
  linkcontrol::BindPlantTags(shell.Tags, *plant);
  plant->SetSteadyState(steady);
  processes =
      std::make_unique<linkcontrol::PeerLinkProcesses>(*plant, env.clock, seconds(LinkPeriod));
  // A derived fixture can put its own processes in front of the peer's, but has to set
  // seenProcesses before calling Build.
  parts =
      std::make_unique<OnlineProgramParts>(seenProcesses ? *seenProcesses : *processes, library);
  // Each pass notes itself while it runs: a pass started inside another would be seen. Its hold
  // of the window thread ends wherever it lets the window's events run; the time the thread
  // waited for a processor meanwhile is not the pass's.
  struct Hold {
    std::chrono::steady_clock::time_point start;
    // RunQueueWait() is a running total for the thread, so its value at the start is kept and
    // subtracted later.
    std::chrono::nanoseconds waitedBefore{};
  };
  // Shared, because the clock's pump and both hooks keep copies of these lambdas after Build
  // returns and must all restart the same hold.
  auto holding = std::make_shared<Hold>();
  const auto startHold = [holding] {
    *holding = {std::chrono::steady_clock::now(), RunQueueWait()};
  };
  const auto noteHold = [this, holding, startHold] {
    // A stretch of 80 ms during which the thread queued 50 ms for a processor counts as 30 ms.
    const auto held = (std::chrono::steady_clock::now() - holding->start) -
                      (RunQueueWait() - holding->waitedBefore);
    // Time between passes is left out. As each pump restarts the hold, a pass of 40 ms, a pump and
    // 25 ms more gives 40, not 65.
    if (passesRunning > 0) longestPass = std::max(longestPass, held);
    startHold();
  };
  env.clock.SetEventPump(noteHold);
  for (auto* pass : {&parts->hooks.LinkAndDisplayPass, &parts->hooks.ControlPass}) {
    *pass = [this, inner = *pass, startHold, noteHold](OnlineMainWindow& w) {
      // Raised before the pass runs, so a pass started from inside it counts 2 and
      // mostPassesAtOnce keeps that.
      ++passesRunning;
      mostPassesAtOnce = std::max(mostPassesAtOnce, passesRunning);
      ++passes;
      startHold();
      inner(w);
      // Has to come before the count drops, or the pass's last stretch would be taken for time
      // outside a pass and lost.
      noteHold();
      --passesRunning;
    };
  }
}

void ShellPlantFixture::StartWarmBoot() {
  parts->Main({workbench::OnlineCommandFields(offlineDir, 1)}, onlineDir);
  ASSERT_TRUE(parts->mainWindow);
}

void ShellPlantFixture::Run(int seconds, const std::function<void()>& each) {
  for (int s = 0; s < seconds; ++s) {
    // Runs before the clock moves, while `each` runs after it and so sees what that second's
    // events did.
    if (beforeEachSecond) beforeEachSecond();
    env.Advance(std::chrono::seconds(1));
    if (each) each();
  }
}

std::vector<std::string> ShellPlantFixture::RunFeedStep(const std::function<void()>& eachSecond,
                                                        const std::function<void()>& eachMinute) {
  constexpr int Minute = 60;
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 1);
  StartWarmBoot();
  const auto& cvTuning = shell.Tuning.Cv;
  // The outer limits hold throughout; the narrower targets are checked from minute 25 on, 15
  // minutes after the disturbance.
  const auto everySecond = [&](int minute, bool settled) {
    if (eachSecond) eachSecond();
    for (int j = 1; j <= shell.Tags.NumCV; ++j) {
      const double value = Cv(j);
      EXPECT_LE(value, cvTuning[j].CvTargetHighHigh) << "CV " << j << " minute " << minute;
      EXPECT_GE(value, cvTuning[j].CvTargetLowLow) << "CV " << j << " minute " << minute;
      if (settled) {
        EXPECT_LE(value, cvTuning[j].CvTargetHigh) << "CV " << j << " minute " << minute;
        EXPECT_GE(value, cvTuning[j].CvTargetLow) << "CV " << j << " minute " << minute;
      }
    }
  };
  std::vector<std::string> modes;
  for (int minute = 0; minute < 30; ++minute) {
    if (minute == 5) plant->Set("PREDCTL", 0);
    if (minute == 10) plant->MoveDisturbance("FI500", 110);
    Run(Minute, [&] { everySecond(minute, minute >= 25); });
    // Taken at the end of the minute, so modes[4] is the last one before PREDCTL is cleared at the
    // start of minute 5.
    modes.push_back(common::TrimRight(S().RunSettings.Mode(1)));
    if (eachMinute) eachMinute();
  }
  return modes;
}

void ShellPlantFixture::ExpectPredictedThenControlled(const std::vector<std::string>& modes) {
  ASSERT_EQ(modes.size(), 30u);
  EXPECT_EQ(modes[4], "PREDICT");
  // Minute 5, in which the change has to come through, is not checked.
  EXPECT_EQ(modes[6], "ON");
  EXPECT_EQ(modes.back(), "ON");
  EXPECT_TRUE(env.dialogs.Shown().empty());
  EXPECT_EQ(mostPassesAtOnce, 1);
  // Without this, the nesting check above would say little if no pass had run.
  EXPECT_GT(passes, 0);
}

void ShellPlantFixture::ExpectMasterOffStops() {
  plant->Set("MASTER", 0);
  // Allows a full link period for the link to read the switch, then a scheduler tick for the
  // program to act on it, and one second over.
  Run(LinkPeriod + W().SchedulerTick + 1);
  EXPECT_EQ(S().RunSettings.Mode(1), ModeFromFlags(-1, 0, 1));
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "OFF");
  const std::int64_t stoppedRecords = Records("Service_Factors");
  // Two run periods, in which a controller still running would have added records.
  Run(2 * RunPeriod);
  EXPECT_EQ(Records("Service_Factors"), stoppedRecords);
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

void ShellPlantFixture::ExpectExitWritten() {
  const auto stopFile = textio::SplitLines(temp.Get("online/SHELL/SHELL.out"));
  ASSERT_EQ(stopFile.size(), 5u);
  EXPECT_EQ(stopFile[3], "\"STOP\"");
  const auto queue = textio::SplitLines(temp.Get("online/torvedbs.que"));
  ASSERT_EQ(queue.size(), 3u);
  // The constructor's line comes back with the name padded to eight characters and its -1 now 0;
  // the run period is unchanged, so with 60 it ends in 0,0,1,60.
  EXPECT_EQ(queue[2], "\"SHELL   \",0,0,1," + std::to_string(RunPeriod));
}

double ShellPlantFixture::Cv(int j) const {
  return plant->Read(common::TrimRight(shell.Tags.OutputNames[j]));
}

std::string ShellPlantFixture::MvName(int i) const {
  return common::TrimRight(shell.Tags.InputNames[i]);
}

std::int64_t ShellPlantFixture::Records(const std::string& table) const {
  db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
  // The table name goes into the statement as given, so it must be a plain name without quotes.
  // count(*) yields one row even for an empty table, so the step's result is not looked at.
  db::Statement count = db.Prepare("SELECT count(*) FROM \"" + table + "\"");
  count.Step();
  return count.Integer(0);
}

std::vector<std::pair<double, double>> ShellPlantFixture::RecordsKept() const {
  db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
  // Ordered by time, so back() is the newest record, and the entries past an earlier size are
  // those added since. An empty table gives an empty vector.
  db::Statement rows = db.Prepare(
      "SELECT \"AbortCode\", \"ServFac\" FROM \"Service_Factors\" ORDER BY \"Date_Time\"");
  std::vector<std::pair<double, double>> records;
  while (rows.Step()) records.emplace_back(rows.Double(0), rows.Double(1));
  return records;
}

}  // namespace torve::console::testing
