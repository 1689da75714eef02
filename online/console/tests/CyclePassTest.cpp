// The control pass and the link-and-display pass without a window: how they share the activity
// record, what they read, write and call, and how they re-arm their timers.

#include <gtest/gtest.h>

#include <chrono>

#include "CycleFixture.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

// PU01 is queued with its start flag set, no countdown and predict 0, so a control pass that
// reaches the scheduler makes one solver call.
class ControlPassTest : public CycleFixture {
 protected:
  ControlPassTest() {
    PutRunnable("PU01");
    Queue("PU01", {"\"PU01\",1,0,0,20"});
    Display("PU01");
  }
};

// A call that takes `call` of monotonic time while the wall clock is set by `wallStep` (a clock
// set by the user or a time service): the pass length is the monotonic one.
struct ControlTimingCase {
  ui::Milliseconds call;
  ui::Milliseconds wallStep;
  // The interval the control timer must be armed with after the pass.
  int armedMs;
};

class ControlTimingTest : public ControlPassTest,
                          public ::testing::WithParamInterface<ControlTimingCase> {};

TEST_P(ControlTimingTest, ReArmsAtTheTickLessThePass) {
  solver.duration = GetParam().call;
  // The solver runs this hook after its own wait, so the wall clock jumps inside the pass, between
  // its start and the arming of the timer.
  solver.onCall = [this] { env.clock.SetNow(env.clock.Now() + GetParam().wallStep); };
  ControlPass();
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(host.armedControl, std::vector<int>{GetParam().armedMs});
  EXPECT_EQ(host.busy, 0);
  EXPECT_EQ(host.log[1].activity, "NONE");
  EXPECT_EQ(host.log[2].activity, "RUN TIMER");
  // Taking the record and freeing it add one entry each, newest first, which moves the fixture's
  // load-time entry from 1 to 3.
  EXPECT_EQ(host.log[3].activity, "NONE");
  EXPECT_EQ(host.log[3].time, "load time");
  EXPECT_EQ(host.debugPoints.back(), "Exit Timer2");
}

// The host's scheduler tick is 5 seconds, so a call of 1200 ms leaves 5000 - 1200 = 3800. Wall
// clock steps of 3 seconds, minus ten minutes and an hour change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlTimingTest,
    ::testing::Values(ControlTimingCase{1200ms, 0ms, 3800}, ControlTimingCase{3000ms, 0ms, 2000},
                      ControlTimingCase{0ms, 0ms, 5000}, ControlTimingCase{1200ms, 3000ms, 3800},
                      ControlTimingCase{0ms, -600s, 5000}, ControlTimingCase{0ms, 3600s, 5000}));

TEST_F(ControlPassTest, GivesUpAfterThreeLooksAndTheNextDisplayPassSkipsItsWork) {
  // Another holder in entry 1 keeps the control pass out, as it waits for NONE there.
  host.log[1] = {"DISPLAY", "held"};
  state.LinkControl.SetPeriod(1, 20);
  ControlPass();
  EXPECT_NEAR(Elapsed(), 3.0, 0.05);
  EXPECT_TRUE(solver.calls.empty());
  EXPECT_EQ(host.busy, -1);
  // The full tick is armed although three seconds went by: the time spent waiting is not taken off
  // when the pass gives up.
  EXPECT_EQ(host.armedControl, std::vector<int>{5000});
  EXPECT_EQ(host.log[1].activity, "DISPLAY");
  // Entry 2 is still blank, so the pass that gave up added nothing to the record.
  EXPECT_EQ(host.log[2].activity, "");
  EXPECT_EQ(host.waitTextsListed,
            std::vector<std::string>{"2026/03/05 08:00:03 Waiting in RUN TIMER"});

  // The display cycle frees the record; its next pass still stays out while the flag is set.
  host.log[1].activity = "NONE";
  DisplayPass();
  // The busy flag of -1 holds the display pass out even though the record is free. It reads and
  // refreshes nothing but still arms its timer, so the cycle goes on.
  EXPECT_EQ(plant.reads, 0);
  EXPECT_EQ(host.refreshes, 0);
  EXPECT_EQ(host.log[2].activity, "");
  EXPECT_EQ(host.armedDisplay, std::vector<int>{20000});
  EXPECT_EQ(host.debugPoints.back(), "Exit Timer1");

  // A control pass that finds the record free clears the flag.
  ControlPass();
  EXPECT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(host.busy, 0);
}

TEST_F(ControlPassTest, SavesPendingGridEditsBeforeTheScheduler) {
  host.gridEditPending = -1;
  // With both files gone, finding them afterwards shows that this pass wrote them. The pending
  // flag is -1 while edits wait and 0 once they are saved.
  std::filesystem::remove(FileOf("PU01", ".tv3"));
  std::filesystem::remove(FileOf("PU01", ".tv4"));
  ControlPass();
  EXPECT_EQ(host.gridEditPending, 0);
  EXPECT_TRUE(std::filesystem::exists(FileOf("PU01", ".tv3")));
  EXPECT_TRUE(std::filesystem::exists(FileOf("PU01", ".tv4")));
  EXPECT_EQ(solver.calls.size(), 1u);
}

TEST_F(ControlPassTest, TurnsTheServiceFactorItemOffAroundTheHistoryUpdate) {
  ControlPass();
  // Exactly one off and one on, in that order, so the item is left enabled when the pass ends.
  EXPECT_EQ(host.serviceFactorItem, (std::vector<bool>{false, true}));
}

TEST_F(ControlPassTest, WithoutTheDisplayedControllerInTheQueueTheQueueIsStillServed) {
  PutRunnable("PU02");
  // Read outside a pass, the missing controller is reported with the exit offered (refused);
  // the pass that follows on the same queue file says nothing more.
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Controller Name PU01    Not Found In\n\rOnline Queue File",
                             ui::Icon::Stop, ui::Buttons::OK});
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, online::ExitQuestionText, ui::Icon::None, ui::Buttons::YesNo},
      ui::Answer::No);
  // Reading the queue here raises the two messages, so their expectations have to be set before
  // this call.
  Queue("PU01", {"\"PU02\",1,0,0,30"});  // PU01 left the queue
  host.gridEditPending = -1;
  ControlPass();
  // An index of -1 means the displayed controller has no queue entry. PU02 is still solved, but
  // PU01's pending edits stay pending.
  EXPECT_EQ(state.Queue.Index(), -1);
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(solver.calls[0].call.name, "PU02    ");
  EXPECT_EQ(host.gridEditPending, -1);  // nothing done for the displayed controller
  EXPECT_EQ(host.armedControl, std::vector<int>{5000});

  DisplayPass();
  EXPECT_EQ(plant.reads, 1);  // the link still serves the queue
  EXPECT_EQ(host.refreshes, 0);
  EXPECT_EQ(host.gridEditPending, -1);
  EXPECT_EQ(host.armedDisplay, std::vector<int>{20000});
}

// The controller FO11 of the library's run fixtures: one MV stepped from 20 to 22.
class RealLibraryTest : public CycleFixture {
 protected:
  // The files are copied so that the run writes into the test's own folder and leaves the fixtures
  // as they are. The copy has to come before Queue and Display, which look for the controller
  // there.
  RealLibraryTest() {
    std::filesystem::create_directories(state.StartUp().OnlineDir / "FO11");
    for (const auto& entry : std::filesystem::directory_iterator(TORVENTX_RUN_FIXTURES "/FO11")) {
      std::filesystem::copy_file(entry.path(),
                                 state.StartUp().OnlineDir / "FO11" / entry.path().filename());
    }
    Queue("FO11", {"\"FO11\",1,0,0,60"});
    Display("FO11");
    state.LinkControl.TurnOn(1);
  }
};

TEST_F(RealLibraryTest, RunsTheControllerAndReadsItsResults) {
  LibrarySolver library(TORVENTX_FILE);
  // Compared after the pass: a call that changes the working directory has to put it back, as the
  // directory belongs to the whole process.
  const std::filesystem::path before = std::filesystem::current_path();
  DisplayPass();  // writes the process-data file the library reads
  console::ControlPass(state, host, library);
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(state.SolverStatus[1], 0) << state.Diagnostics.AlarmMessage();
  // The new setpoint of the result block and of the simulation output file read back agree.
  EXPECT_GT(state.SolverMvResults(1, 1), 20.0f);
  EXPECT_TRUE(std::filesystem::exists(FileOf("FO11", ".tvo")));
  // One value comes from the result block in memory and the other from a file read back, hence a
  // tolerance and not equality.
  EXPECT_NEAR(state.Displayed().Results.MvNewSetpoint[1], state.SolverMvResults(1, 1), 1.0E-3f);
  EXPECT_EQ(plant.writes, std::vector<int>{0});
  // The run used up the start flag and set the countdown to the period: 1,0,0,60 became 0,60,0,60.
  EXPECT_EQ(QueueFlags(1), "0,60,0,60");
}

TEST_F(RealLibraryTest, ALibraryThatCannotBeLoadedRecordsStatus21AndSendsNoSetpoint) {
  // Nothing exists at this path, so loading fails before a controller is solved. The pass must
  // record the failed status, leave the result at zero, write no outputs and still arm its timer.
  const std::filesystem::path missing = temp / "bin" / "libtorventx.so";
  LibrarySolver library(missing);
  console::ControlPass(state, host, library);
  EXPECT_EQ(state.SolverStatus[1], FailedCallStatus);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            "2026/03/05 08:00:00 Unable to Find Controller Solver File - " + missing.string());
  EXPECT_EQ(state.SolverMvResults(1, 1), 0.0f);
  EXPECT_TRUE(plant.writes.empty());
  EXPECT_FALSE(std::filesystem::exists(FileOf("FO11", ".tv8")));
  EXPECT_EQ(host.armedControl.size(), 1u);
}

class DisplayPassTest : public ControlPassTest {
 protected:
  // A link period of 20 seconds makes 20000 ms the full display interval in the tests below.
  DisplayPassTest() { state.LinkControl.SetPeriod(1, 20); }
};

struct DisplayTimingCase {
  ui::Milliseconds pass;
  ui::Milliseconds wallStep;  // the wall clock set during the pass
  int armedMs;
};

class DisplayTimingTest : public DisplayPassTest,
                          public ::testing::WithParamInterface<DisplayTimingCase> {};

TEST_P(DisplayTimingTest, ReArmsAtTheLinkPeriodLessThePass) {
  // Check_Link is called for this link program but not for the host's default TORVEOPC, with which
  // the hook below would not run.
  host.program = "TORVEDDE";
  host.onCheckLink = [&] {
    forms::Env().Clock().Wait(GetParam().pass);
    env.clock.SetNow(env.clock.Now() + GetParam().wallStep);
  };
  DisplayPass();
  EXPECT_EQ(host.armedDisplay, std::vector<int>{GetParam().armedMs});
}

// 20000 - 3400 leaves 16600. A pass of 19000 ms would leave 1000, which is raised to the minimum
// of 2000.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTimingTest,
                         ::testing::Values(DisplayTimingCase{3400ms, 0ms, 16600},
                                           DisplayTimingCase{19000ms, 0ms, 2000},
                                           DisplayTimingCase{3400ms, 3000ms, 16600},
                                           DisplayTimingCase{3400ms, -600s, 16600}));

// A plant input the read found incomplete is not waited for inside the pass: the pass ends with
// the window refreshed and comes back when the link asks to look again.
TEST_F(DisplayPassTest, ComesBackWhenTheLinkAsksWhileAnIncompleteInputIsToBeLookedAtAgain) {
  // The link asks to be looked at again in 730 ms, and that replaces the usual interval. Once the
  // request is gone the next pass arms the full 20000.
  plant.recheck = 730ms;
  DisplayPass();
  EXPECT_DOUBLE_EQ(Elapsed(), 0.0);
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_EQ(host.armedDisplay, std::vector<int>{730});
  plant.recheck.reset();
  DisplayPass();
  EXPECT_EQ(host.armedDisplay, (std::vector<int>{730, 20000}));
}

TEST_F(DisplayPassTest, AStaleRunTimerIsResetAfterTheWaitLimitAndTheRecordTaken) {
  // With a display interval of 2000 the limit is reached after three waits of about a second.
  host.interval[0] = 2000;
  host.log[1] = {"RUN TIMER", "stale"};
  DisplayPass();
  EXPECT_NEAR(Elapsed(), 4.0, 0.1);  // three waits, the reset note, a fourth wait
  ASSERT_GE(host.waitTextsListed.size(), 1u);
  EXPECT_EQ(host.waitTextsListed[0], "2026/03/05 08:00:03 Reset Busy Flag");
  EXPECT_EQ(host.waitText, "");
  EXPECT_EQ(host.log[1].activity, "NONE");
  EXPECT_EQ(host.log[2].activity, "DISPLAY");
  EXPECT_EQ(host.log[3].activity, "NONE");  // reset in place: no shift, its time kept
  EXPECT_EQ(host.log[3].time, "stale");
  EXPECT_EQ(host.log[4].activity, "");
  EXPECT_EQ(plant.reads, 1);
  EXPECT_EQ(host.refreshes, 1);
  ASSERT_EQ(host.armedDisplay.size(), 1u);
  // The time spent waiting counts as part of this pass: 20000 less about 4000.
  EXPECT_NEAR(host.armedDisplay[0], 16000, 50);
}

TEST_F(DisplayPassTest, AnotherHolderPastTheLimitIsWorkedAroundAndFreedAtTheEnd) {
  host.interval[0] = 2000;
  // Unlike a stale RUN TIMER, a DISPLAY holder is not reset. The pass goes on after three waits
  // without an entry of its own, and freeing the record at the end pushes the old entry, with its
  // time, down to 2.
  host.log[1] = {"DISPLAY", "interrupted"};
  DisplayPass();
  EXPECT_NEAR(Elapsed(), 3.0, 0.1);
  EXPECT_EQ(host.waitTextsListed.front(), "2026/03/05 08:00:03 Waiting in Display Update");
  EXPECT_EQ(host.log[1].activity, "NONE");
  EXPECT_EQ(host.log[2].activity, "DISPLAY");
  EXPECT_EQ(host.log[2].time, "interrupted");
  EXPECT_EQ(plant.reads, 1);
}

struct WatchdogCase {
  std::string program;
  int checks;
};

class WatchdogCallTest : public DisplayPassTest,
                         public ::testing::WithParamInterface<WatchdogCase> {};

TEST_P(WatchdogCallTest, WatchesOnlyASeparateLinkProgram) {
  host.program = GetParam().program;
  DisplayPass();
  EXPECT_EQ(host.checkLinks, GetParam().checks);
  EXPECT_EQ(plant.reads, 1);
}

// The first three names get no check; TORVEDDE and an empty name get one. The plant is read in
// either case.
INSTANTIATE_TEST_SUITE_P(Cases, WatchdogCallTest,
                         ::testing::Values(WatchdogCase{"TORVELNK", 0}, WatchdogCase{"TORVEOPC", 0},
                                           WatchdogCase{"RTPOPC", 0}, WatchdogCase{"TORVEDDE", 1},
                                           WatchdogCase{"", 1}));

struct PlantValueCase {
  bool labOption;
  std::string linkSwitch;
  int labUpdates;
  float processValue;  // CV 1 after the pass
  float labBias;
};

class PlantValueTest : public DisplayPassTest,
                       public ::testing::WithParamInterface<PlantValueCase> {};

TEST_P(PlantValueTest, BringsTheLabBiasOrTheLinkValuesIn) {
  const PlantValueCase& c = GetParam();
  plant.labOption = c.labOption;
  if (common::TrimRight(c.linkSwitch) == "ON")
    state.LinkControl.TurnOn(1);
  else
    state.LinkControl.TurnOff(1);
  // The displayed value starts at 7 and the plant delivers 42, so the value after the pass tells
  // which source was used.
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.Process.Cv[1].CvProcessValue = 7.0f; });
  plant.onRead = [&] { state.CvDcsValue[1] = 42.0f; };
  state.LabBiases.TakeSample(1, 3.0f);
  float seenByScript = 0.0f;
  // Captures what the script step sees, which shows that the plant value is moved in before the
  // script runs and not after it.
  host.onPreScript = [&] { seenByScript = state.Displayed().Process.Cv[1].CvProcessValue; };
  DisplayPass();
  EXPECT_EQ(host.labBiasUpdates, c.labUpdates);
  EXPECT_EQ(host.preScriptSteps, 1);
  EXPECT_EQ(seenByScript, c.processValue);
  EXPECT_EQ(state.Displayed().Process.Cv[1].CvProcessValue, c.processValue);
  EXPECT_EQ(state.LabBiases.Of(1), c.labBias);
}

// With the lab option the bias update is called and the link value stays out, whatever the switch
// says. Without it, a link that is ON brings in 42 and clears the bias of 3, while OFF leaves both
// alone. The host double only counts bias updates, so 3 stays in the lab rows.
INSTANTIATE_TEST_SUITE_P(Cases, PlantValueTest,
                         ::testing::Values(PlantValueCase{true, "ON", 1, 7.0f, 3.0f},
                                           PlantValueCase{true, "OFF", 1, 7.0f, 3.0f},
                                           PlantValueCase{false, "ON", 0, 42.0f, 0.0f},
                                           PlantValueCase{false, "OFF", 0, 7.0f, 3.0f}));

struct RefreshCase {
  bool minimised;
  // -1 opens the dialog before the pass and 0 leaves it closed; dialogBusy works the same way.
  int trendsOpen;
  int dialogBusy;
  int refreshes;
  int statusRefreshes;  // the status labels alone, behind a dialog
};

class RefreshTest : public DisplayPassTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, RefreshesUnlessMinimisedOnlyTheStatusBehindADialogAndWritesTheFilesAlways) {
  const RefreshCase& c = GetParam();
  host.minimised = c.minimised;
  if (c.trendsOpen == -1) state.Dialogs.NoteOpened(online::Dialog::Trends);
  if (c.dialogBusy == -1) state.Dialogs.NoteOpened(online::Dialog::Busy);
  // Taken before the pass, so a changed time shows that the file was written even when nothing is
  // refreshed.
  const auto tuning = std::filesystem::last_write_time(FileOf("PU01", ".tv3"));
  const auto process = std::filesystem::last_write_time(FileOf("PU01", ".tv4"));
  DisplayPass();
  EXPECT_EQ(host.refreshes, c.refreshes);
  EXPECT_EQ(host.statusRefreshes, c.statusRefreshes);
  EXPECT_NE(std::filesystem::last_write_time(FileOf("PU01", ".tv3")), tuning);
  EXPECT_NE(std::filesystem::last_write_time(FileOf("PU01", ".tv4")), process);
}

// Minimised wins over an open dialog: the last row has both and refreshes not even the status.
INSTANTIATE_TEST_SUITE_P(Cases, RefreshTest,
                         ::testing::Values(RefreshCase{false, 0, 0, 1, 0},
                                           RefreshCase{true, 0, 0, 0, 0},
                                           RefreshCase{false, -1, 0, 0, 1},
                                           RefreshCase{false, 0, -1, 0, 1},
                                           RefreshCase{true, 0, -1, 0, 0}));

TEST_F(DisplayPassTest, SavesPendingGridEditsAndDerivesTheModes) {
  host.gridEditPending = -1;
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // A running entry: the start flag is used up and the countdown is above zero. Predict is still
    // 0 from the queue line, so the mode is ON.
    line.QueueStartFlag = 0;
    line.QueueCountdown = 20;
    state.Queue.HoldEntry(1, line);
  }
  DisplayPass();
  EXPECT_EQ(host.gridEditPending, 0);
  EXPECT_EQ(state.RunSettings.Mode(1), "ON      ");
}

struct ProgressCase {
  std::string program;
  std::optional<float> libraryPercent;
  float startPercent;
  int warmBoot;
  std::string label;
  std::optional<float> splashBar;
};

// Uses no controller files or queue, as the progress step works from the host's percent and the
// start-up values alone.
class LinkStartProgressTest : public CycleFixture,
                              public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LinkStartProgressTest, ShowsThePercentAndHoldsBothCycles) {
  const ProgressCase& c = GetParam();
  host.program = c.program;
  host.libraryPercent = c.libraryPercent;
  host.percent = c.startPercent;
  {
    // The start-up values are copied, changed and taken again as a whole, so the folders set by
    // the fixture are kept.
    auto values = state.StartUp();
    values.WarmBootFlag = c.warmBoot;
    state.TakeStartUp(values);
  }
  LinkStartProgress(state, host);
  EXPECT_EQ(host.linkLabel, c.label);
  EXPECT_EQ(host.splashBar, c.splashBar);
  EXPECT_FALSE(host.enabled[0]);
  EXPECT_FALSE(host.enabled[1]);
}

// TORVELNK shows the library's percent, rounded in the label (37.6 to 38%) but not on the splash
// bar. TORVEOPC ignores the library's 99 and keeps the host's 50. The splash bar is set only in
// the rows with warm boot 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkStartProgressTest,
    ::testing::Values(ProgressCase{"TORVELNK", 37.6f, 0.0f, 1, "Link 38%", 37.6f},
                      ProgressCase{"TORVELNK", 100.0f, 0.0f, 0, "Link 100%", std::nullopt},
                      ProgressCase{"TORVEOPC", 99.0f, 50.0f, 0, "Link 50%", std::nullopt},
                      ProgressCase{"RTPOPC", std::nullopt, 0.0f, 1, "Link 0%", 0.0f}));

}  // namespace
}  // namespace torve::console::testing
