// The scheduler on its own: each queue entry's stop, due run and start request in one pass, with a
// library double that records every call.

#include <gtest/gtest.h>

#include "CycleFixture.h"
#include "torve/online/BannerNotes.h"

namespace torve::console::testing {
namespace {

using common::CallOutcome;

class SchedulerTest : public CycleFixture {};

TEST_F(SchedulerTest, AStartRequestRunsTheEntryWithStartAndLoadsItsCountdown) {
  PutRunnable("PU01");
  Queue("PU01", {"\"PU01\",1,0,0,20"});
  Scheduler();

  ASSERT_EQ(solver.calls.size(), 1u);
  const RecordingSolver::Record& r = solver.calls[0];
  EXPECT_EQ(r.folder, state.StartUp().OnlineDir / "PU01");
  EXPECT_EQ(r.call.name, "PU01    ");
  EXPECT_EQ(r.call.command, "CONTROL ");
  EXPECT_EQ(r.call.startMode, "START   ");
  EXPECT_EQ(r.call.platform, "AX");
  EXPECT_EQ(r.call.mode, 1);
  EXPECT_EQ(r.call.callerTime, 8 * 3600);
  EXPECT_EQ(r.call.interval, 20);
  EXPECT_EQ(r.call.version, "6.1.1   ");

  EXPECT_EQ(state.Queue.StartFlag(1), 0);
  EXPECT_EQ(state.Queue.Countdown(1), 20);
  EXPECT_EQ(state.QueueLastRun[1], "08:00:00");
  EXPECT_EQ(state.SolverStatus[1], 0);
  EXPECT_EQ(state.SolverMvResults(1, 2), 5.0f);  // repacked
  EXPECT_EQ(state.SolverCvResults(1, 2), 6.0f);
  EXPECT_EQ(host.statuses, (std::vector<std::string>{"Exec: PU01    ", "Next: 20 sec"}));
  EXPECT_EQ(state.Running.Name(), "        ");
  EXPECT_EQ(host.sounds, 1);
  EXPECT_EQ(host.controlsEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(QueueFlags(1), "0,20,0,20");
}

struct PeriodCase {
  int period;
  int passesApart;  // at 5 s per pass
};

class SchedulePeriodTest : public CycleFixture, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(SchedulePeriodTest, ARunningEntryIsCalledOnTheFirstPassItsCountdownReachesZero) {
  PutRunnable("PU01");
  Queue("PU01", {"\"PU01\",1,0,1," + std::to_string(GetParam().period)});
  std::vector<int> passesCalled;
  for (int pass = 1; pass <= 10; ++pass) {
    const std::size_t before = solver.calls.size();
    Scheduler();
    if (solver.calls.size() > before) passesCalled.push_back(pass);
  }
  ASSERT_GE(passesCalled.size(), 3u);
  EXPECT_EQ(solver.calls[0].call.startMode, "START   ");
  EXPECT_EQ(solver.calls[1].call.startMode, "CONTINUE");
  EXPECT_EQ(solver.calls[1].call.command, "PREDICT ");
  for (std::size_t k = 1; k < passesCalled.size(); ++k) {
    EXPECT_EQ(passesCalled[k] - passesCalled[k - 1], GetParam().passesApart) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SchedulePeriodTest,
                         ::testing::Values(PeriodCase{20, 4}, PeriodCase{12, 3}, PeriodCase{5, 1},
                                           PeriodCase{3, 1}));

TEST_F(SchedulerTest, OneEntrysStopAndAnothersStartAreServedInOnePass) {
  PutRunnable("PU01");
  PutRunnable("PU02");
  Queue("PU01", {"\"PU01\",-1,15,0,20", "\"PU02\",1,0,1,30"});
  Scheduler();
  EXPECT_EQ(QueueFlags(1), "0,0,1,20");
  EXPECT_EQ(QueueFlags(2), "0,30,1,30");
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(solver.calls[0].call.name, "PU02    ");
  EXPECT_EQ(solver.calls[0].call.command, "PREDICT ");
  EXPECT_EQ(solver.calls[0].call.startMode, "START   ");
}

// A stopped controller's banner notes end with it; the notes of a controller that runs on stay.
TEST_F(SchedulerTest, AStopEndsTheBannerNotesOfThatControllerOnly) {
  PutRunnable("PU01");
  PutRunnable("PU02");
  Queue("PU01", {"\"PU01\",-1,15,0,20", "\"PU02\",0,15,0,30"});
  for (const std::string name : {"PU01", "PU02"}) {
    online::HoldBannerNote(state, online::HistorySubject(name), name + " history");
    online::HoldBannerNote(state, online::MovesSubject(name), name + " moves");
    online::HoldBannerNote(state, online::WriteSubject(FileOf(name, ".tv3")), name + " file");
  }
  state.Runs.NoteRunCalled(1, true);
  Scheduler();
  EXPECT_EQ(QueueFlags(1), "0,0,1,20");
  EXPECT_FALSE(state.Runs.MovesDue(1));
  EXPECT_EQ(online::BannerNoteLines(state),
            (std::vector<std::string>{"PU02 history", "PU02 moves", "PU02 file"}));
}

TEST_F(SchedulerTest, EachEntryRunsInItsOwnFolderWithItsOwnNameAndPeriod) {
  PutRunnable("PU01");
  PutRunnable("PU02");
  Queue("PU01", {"\"PU01\",1,0,0,20", "\"PU02\",1,0,0,45"});
  Scheduler();
  ASSERT_EQ(solver.calls.size(), 2u);
  EXPECT_EQ(solver.calls[0].folder, state.StartUp().OnlineDir / "PU01");
  EXPECT_EQ(solver.calls[0].call.interval, 20);
  EXPECT_EQ(solver.calls[1].folder, state.StartUp().OnlineDir / "PU02");
  EXPECT_EQ(solver.calls[1].call.name, "PU02    ");
  EXPECT_EQ(solver.calls[1].call.interval, 45);
  EXPECT_EQ(state.Running.Name(), "        ");
  EXPECT_EQ(host.statuses.back(), "Next: 20 sec");
}

TEST_F(SchedulerTest, AMissingProcessDataFileDropsAStartAndKeepsARunningEntrysSchedule) {
  PutController("PU01");
  PutController("PU02");
  Queue("PU01", {"\"PU01\",1,0,0,20", "\"PU02\",0,5,0,30"});
  Scheduler();
  EXPECT_TRUE(solver.calls.empty());
  EXPECT_EQ(QueueFlags(1), "0,0,0,20");
  EXPECT_EQ(QueueFlags(2), "0,30,0,30");
  // Both went to the alarm text (the later one stays); no message box was shown.
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            "2026/03/05 08:00:00 Process Input File - PU02.TV4 Not Found.  Cannot Turn "
            "Controller ON");
  EXPECT_EQ(host.statuses, std::vector<std::string>{"Next: 30 sec"});
}

TEST_F(SchedulerTest, AnEmptyQueueIsWrittenAndWaits) {
  state.Queue.HoldEntries("PU01", {});
  Scheduler();
  EXPECT_EQ(QueueLines(), (std::vector<std::string>{"0", "\"PU01    \""}));
  EXPECT_EQ(host.statuses, std::vector<std::string>{"Exec: WAIT"});
  EXPECT_TRUE(solver.calls.empty());
}

TEST_F(SchedulerTest, AnEmptyStateFileIsDeletedAndAFilledOneKept) {
  PutRunnable("PU01");
  PutRunnable("PU02");
  temp.Put("online/PU01/PU01.tvs", "");
  temp.Put("online/PU02/PU02.tvs", "\"TORVESAV\"\r\n");
  Queue("PU01", {"\"PU01\",0,0,1,20", "\"PU02\",0,0,1,20"});
  Scheduler();
  EXPECT_FALSE(std::filesystem::exists(FileOf("PU01", ".tvs")));
  EXPECT_TRUE(std::filesystem::exists(FileOf("PU02", ".tvs")));
}

struct NextRunCase {
  std::vector<int> countdowns;
  std::string label;
};

class NextRunLabelTest : public CycleFixture, public ::testing::WithParamInterface<NextRunCase> {};

TEST_P(NextRunLabelTest, ShowsTheSmallestRunningCountdown) {
  const NextRunCase& c = GetParam();
  std::vector<common::QueueEntry> entries;
  for (const int countdown : c.countdowns)
    entries.push_back({.QueueName = "", .QueueCountdown = countdown});
  state.Queue.HoldEntries(std::nullopt, entries);
  EXPECT_EQ(NextRunLabel(state), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextRunLabelTest,
    ::testing::Values(NextRunCase{{7, 12}, "Next: 07 sec"}, NextRunCase{{12, 0, 7}, "Next: 07 sec"},
                      NextRunCase{{5}, "Next: 05 sec"}, NextRunCase{{120}, "Next: 120 sec"},
                      NextRunCase{{0, 0}, "Exec: WAIT"}, NextRunCase{{}, "Exec: WAIT"}));

struct FailedCallCase {
  CallOutcome outcome;
  std::int32_t status;
  int recorded;
  std::string alarm;  // after the date and time
  bool passGoesOn;
};

class FailedCallTest : public CycleFixture, public ::testing::WithParamInterface<FailedCallCase> {};

TEST_P(FailedCallTest, RecordsTheStatusAndRepacksNothing) {
  const FailedCallCase& c = GetParam();
  PutRunnable("PU01");
  PutRunnable("PU02");
  Queue("PU01", {"\"PU01\",1,0,0,20", "\"PU02\",1,0,0,20"});
  const std::vector<std::string> queueBefore = QueueLines();
  solver.outcome = c.outcome;
  solver.status = c.status;
  Scheduler();

  EXPECT_EQ(state.SolverStatus[1], c.recorded);
  EXPECT_EQ(state.SolverMvResults(1, 2), 0.0f);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            c.alarm.empty() ? "" : "2026/03/05 08:00:00 " + c.alarm);
  EXPECT_EQ(host.controlsEnabled, (std::vector<bool>{false, true}));
  if (c.passGoesOn) {
    EXPECT_EQ(solver.calls.size(), 2u);
    EXPECT_EQ(QueueFlags(1), "0,20,0,20");
  } else {
    // The remaining entries wait, the queue file and the labels stay as they were.
    EXPECT_EQ(solver.calls.size(), 1u);
    EXPECT_EQ(QueueLines(), queueBefore);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"Exec: PU01    "});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCallTest,
    ::testing::Values(
        FailedCallCase{CallOutcome::LibraryMissing, 0, 21,
                       "Unable to Find Controller Solver File - /opt/torve/libtorventx.so", true},
        FailedCallCase{CallOutcome::FolderMissing, 0, 21,
                       "Error in Calling Solver TORVENTX, # 76: Path not found", true},
        FailedCallCase{CallOutcome::Ran, 7, 7, "", true},
        FailedCallCase{CallOutcome::Ran, 0x10005, 5, "", true}));

struct SlowCallCase {
  ui::Milliseconds call;
  double shortest, longest;  // seconds between the entry's runs
};

class SlowCallTest : public CycleFixture, public ::testing::WithParamInterface<SlowCallCase> {};

// Control passes on their own timer: the countdown falls by the time that passed, so a slow call
// stretches the period by less than one tick instead of by the call's length.
TEST_P(SlowCallTest, ThePeriodHoldsWithinOneTick) {
  PutRunnable("PU01");
  Queue("PU01", {"\"PU01\",1,0,0,20"});
  Display("PU01");
  solver.duration = GetParam().call;
  while (solver.calls.size() < 5) {
    ControlPass();
    env.clock.Wait(ui::Milliseconds(host.armedControl.back()));
  }
  for (std::size_t k = 1; k < solver.calls.size(); ++k) {
    const double apart = solver.calls[k].at - solver.calls[k - 1].at;
    EXPECT_GE(apart, GetParam().shortest) << k;
    EXPECT_LE(apart, GetParam().longest) << k;
    EXPECT_EQ(solver.calls[k].call.interval, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowCallTest,
                         ::testing::Values(SlowCallCase{ui::Milliseconds(0), 20.0, 20.0},
                                           SlowCallCase{ui::Milliseconds(3000), 20.0, 20.0},
                                           SlowCallCase{ui::Milliseconds(12000), 20.0, 25.0}));

}  // namespace
}  // namespace torve::console::testing
