// The history records of the control passes as the scheduler runs the controller: every pass
// that runs it writes exactly one record, whatever the spacing of the passes before it, two only
// after a run period or more in which it did not run, and a pass that runs nothing writes none;
// the program started again writes its first record at its first run, none for the time it was
// not running. A run whose moves did not reach the plant records no control and its own status.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CycleFixture.h"
#include "torve/common/Text.h"
#include "torve/console/ActivityLog.h"
#include "torve/db/Database.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/TagModelFiles.h"
#include "torve/processlink/LinkState.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"

namespace torve::console::testing {
namespace {

// What happens before a pass besides the time passing.
enum class Event {
  None,
  // The program is ended and started again: every entry written back stopped with PREDICT
  // wanted, nothing of the run before kept in memory.
  Restart,
  // The plant's master switch starts the stopped controller in PREDICT.
  StartInPredict,
  // The plant's PRED/CONTROL switch turns the running controller to CONTROL.
  Control,
  // A tag renamed and a start request: the database is replaced by a new one, and the
  // controller started again.
  NewDatabase,
  // The display cycle holds the activity record all through the pass, which gives it up.
  DisplayHoldsTheRecord,
};

struct Pass {
  double after;  // seconds after the start of the pass before it
  Event event = Event::None;
  double takes = 0;  // seconds the library call of the pass takes
};

struct RunSpacingCase {
  const char* label;
  int period;  // run period, seconds
  // The passes after the first, which starts the controller in CONTROL at 08:00:00.
  std::vector<Pass> passes;
  // The times of the records in the database at the end, in date order.
  const char* records;
};

class HistoryPerRunTest : public CycleFixture,
                          public ::testing::WithParamInterface<RunSpacingCase> {
 protected:
  void SetUp() override {
    PutRunnable("PU01");
    Queue("PU01", {"\"PU01\",1,0,0," + std::to_string(GetParam().period)});
    Display("PU01");
    online::SetupHistoryDatabase(state, 1);
  }

  // A new online state, as a program started again holds it, over the queue it left.
  void Restart() {
    online::OnlineState fresh;
    fresh.TakeStartUp(
        {.OfflineDir = state.StartUp().OfflineDir, .OnlineDir = state.StartUp().OnlineDir});
    fresh.Hooks = state.Hooks;
    state = std::move(fresh);
    PutQueue({"0", "\"PU01\"", "\"PU01\",0,0,1," + std::to_string(GetParam().period)});
    state.Queue.ChooseCurrent(common::FixedWidth("PU01", 8));
    online::FindOnlineController(state);
    Display("PU01");
  }

  // Queue entry 1's flags as the read pass sets them, written to the queue file.
  void SetFlags(int start, int countdown, int predict) {
    {
      common::QueueEntry line = state.Queue.Entry(1);
      line.QueueStartFlag = start;
      line.QueueCountdown = countdown;
      line.QueuePredictFlag = predict;
      state.Queue.HoldEntry(1, line);
    }
    online::WriteOnlineQueue(state);
  }

  void ReplaceDatabase() {
    context.Tags.Tags[1].TagName = N16("MV7");
    context.Tags.InputNames[1] = N16("MV7");
    int result = 0;
    online::WriteTagFile(state, context, result);
    ASSERT_EQ(result, 0);
    state.ReportToAlarm = true;
    online::SetupHistoryDatabase(state, 1);
    state.ReportToAlarm = false;
  }

  // Whether each record of `table` is dated after the one written before it.
  void ExpectEachDatedAfterTheOneBefore(const std::string& table) const {
    db::Database db = db::Database::Open(FileOf("PU01", ".mdb"), db::Access::ReadOnly);
    db::Statement rows =
        db.Prepare("SELECT \"Date_Time\" FROM \"" + table + "\" ORDER BY rowid LIMIT -1 OFFSET 1");
    std::string before;
    while (rows.Step()) {
      const std::string date = rows.Text(0);
      EXPECT_LT(before, date) << table;
      before = date;
    }
  }

  std::string RecordTimes(const std::string& table) const {
    db::Database db = db::Database::Open(FileOf("PU01", ".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare("SELECT time(\"Date_Time\") FROM \"" + table +
                                    "\" ORDER BY \"Date_Time\" LIMIT -1 OFFSET 1");
    std::string times;
    while (rows.Step()) times += rows.Text(0) + "\n";
    return times;
  }
};

TEST_P(HistoryPerRunTest, EachRunWritesItsOwnRecord) {
  const RunSpacingCase& c = GetParam();
  auto started = env.clock.Monotonic();
  ControlPass();
  for (const Pass& pass : c.passes) {
    // From the start of the pass before, however long it took.
    started += std::chrono::milliseconds(std::lround(pass.after * 1000));
    env.clock.Hold(
        std::chrono::duration_cast<std::chrono::milliseconds>(started - env.clock.Monotonic()));
    switch (pass.event) {
      case Event::None:
        break;
      case Event::Restart:
        Restart();
        break;
      case Event::StartInPredict:
        SetFlags(1, c.period, 1);
        break;
      case Event::Control:
        SetFlags(0, state.Queue.Countdown(1), 0);
        break;
      case Event::NewDatabase:
        ReplaceDatabase();
        SetFlags(1, state.Queue.Countdown(1), 0);
        break;
      case Event::DisplayHoldsTheRecord:
        WriteActivity(host.ActivityLog(), DisplayActivity, "08:00:00");
        break;
    }
    solver.duration = std::chrono::milliseconds(std::lround(pass.takes * 1000));
    ControlPass();
    WriteActivity(host.ActivityLog(), NoActivity, "08:00:00");
  }
  EXPECT_EQ(RecordTimes("Service_Factors"), c.records);
  EXPECT_EQ(RecordTimes("CV_Factors"), c.records);
  ExpectEachDatedAfterTheOneBefore("Service_Factors");
  ExpectEachDatedAfterTheOneBefore("CV_Factors");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryPerRunTest,
    ::testing::Values(
        RunSpacingCase{"OnePeriodApartWithJitter",
                       5,
                       {{5.3}, {4.7}, {5.4}, {4.7}, {4.9}},
                       "08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:20\n08:00:25\n"},
        RunSpacingCase{"AHairShort",
                       5,
                       {{4.95}, {4.95}, {4.95}, {4.95}},
                       "08:00:00\n08:00:04\n08:00:09\n08:00:14\n08:00:19\n"},
        RunSpacingCase{"AHairLong",
                       5,
                       {{5.05}, {5.05}, {5.05}, {5.05}},
                       "08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:20\n"},
        // A pass more than half a second early after one on time.
        RunSpacingCase{
            "AnEarlyPass", 5, {{5.0}, {4.4}, {5.0}}, "08:00:00\n08:00:05\n08:00:09\n08:00:14\n"},
        RunSpacingCase{"EveryPassEarly",
                       5,
                       {{4.4}, {4.4}, {4.4}, {4.4}},
                       "08:00:00\n08:00:04\n08:00:08\n08:00:13\n08:00:17\n"},
        // A pass held up past a whole period writes the record of the period in which the
        // controller did not run and its own; the quick pass after it writes its own.
        RunSpacingCase{"AQuickPassAfterALateOne",
                       5,
                       {{5.0}, {10.3}, {2.04}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:17\n08:00:22\n"},
        // Started less than a whole period after its time: no period without a run.
        RunSpacingCase{"AMissedPassAHairShort",
                       5,
                       {{5.0}, {9.9}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:14\n08:00:19\n"},
        RunSpacingCase{"AMissedPassAHairLong",
                       5,
                       {{5.0}, {10.1}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:20\n"},
        RunSpacingCase{"ALatePassThenAnEarlyOne",
                       5,
                       {{5.0}, {7.5}, {2.5}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:12\n08:00:15\n08:00:20\n"},
        // Slow passes, each followed by the shortest re-arm (2 s), as the control cycle runs them:
        // each pass writes its own record, dated when its history is updated after the call; the
        // period that came due while the 8 s call still ran had no run and has its record, dated
        // after the record before it.
        RunSpacingCase{"SlowPassesOfTheCycle",
                       5,
                       {{5.0, Event::None, 8.0}, {10.0}, {5.0, Event::None, 6.0}, {8.0}, {5.0}},
                       "08:00:00\n08:00:13\n08:00:14\n08:00:15\n08:00:26\n08:00:28\n08:00:33\n"},
        // Late by less than a period, then re-armed after the shortest wait (2 s).
        RunSpacingCase{"ASlowPassThenTheShortestReArm",
                       5,
                       {{5.0}, {7.6}, {2.4}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:12\n08:00:15\n08:00:20\n"},
        RunSpacingCase{"TwoSlowPassesEachThenTheShortestReArm",
                       5,
                       {{5.0}, {8.0}, {2.1}, {8.0}, {2.1}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:13\n08:00:15\n08:00:23\n08:00:25\n08:00:30\n"},
        // Runs of a second, then a pass a period late: the period without a run has its record,
        // whatever the run before it cost.
        RunSpacingCase{"ARunOfOneSecondThenAPassAPeriodLate",
                       5,
                       {{5.0, Event::None, 1.0}, {10.1, Event::None, 1.0}, {5.0, Event::None, 1.0}},
                       "08:00:00\n08:00:06\n08:00:11\n08:00:16\n08:00:21\n"},
        // A run as long as a period, then a pass a period late: the record of the period without
        // a run would fall on the second of the record before it, and follows it instead.
        RunSpacingCase{"ARunOfAPeriodThenAPassAPeriodLate",
                       5,
                       {{5.0, Event::None, 5.0}, {10.0}, {5.0}},
                       "08:00:00\n08:00:10\n08:00:11\n08:00:15\n08:00:20\n"},
        // A run longer than a period: the record of the period without a run would fall before
        // the record before it.
        RunSpacingCase{"ARunLongerThanAPeriodThenAPassAPeriodLate",
                       5,
                       {{5.0, Event::None, 6.0}, {10.0}, {5.0}},
                       "08:00:00\n08:00:11\n08:00:12\n08:00:15\n08:00:20\n"},
        RunSpacingCase{"ALongStallGivesTwoRecords",
                       5,
                       {{5.0}, {30.0}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:30\n08:00:35\n08:00:40\n"},
        // The program stopped for two periods; the first pass after it waits on the display
        // cycle and gives up: it records the two periods without a run itself, when its looks
        // end, and is armed again at the tick after them.
        RunSpacingCase{"AStallWhoseFirstPassWaitsOnTheDisplayCycle",
                       5,
                       {{5.0}, {10.0, Event::DisplayHoldsTheRecord}, {8.0}, {5.0}},
                       "08:00:00\n08:00:05\n08:00:13\n08:00:18\n08:00:23\n08:00:28\n"},
        // Passes at the tick inside a longer run period run nothing and write nothing.
        RunSpacingCase{"PassesInsideARunPeriodWriteNothing",
                       20,
                       {{5}, {5}, {5}, {5}, {4.6}, {5}, {5}, {5}, {5}},
                       "08:00:00\n08:00:20\n08:00:39\n"},
        // A pass held up half a minute: the next run follows a period after it.
        RunSpacingCase{"AStalledPassInALongRunPeriod",
                       60,
                       {{55}, {85}, {5}, {5}, {5}, {5}, {5}, {5}, {5}, {5}, {5}, {5}, {5}, {5}},
                       "08:00:00\n08:01:20\n08:02:20\n08:03:20\n"},
        RunSpacingCase{"ARunPeriodMissedGivesTwoRecords",
                       60,
                       {{60}, {125}, {60}},
                       "08:00:00\n08:01:00\n08:02:05\n08:03:05\n08:04:05\n"},
        // Started again half a minute later: stopped until the master switch starts it in PREDICT,
        // then turned to CONTROL, whose first pass comes 3.5 to 4.2 s after the PREDICT pass.
        RunSpacingCase{"ARestartThenControlSoonAfterPredict",
                       5,
                       {{5.0},
                        {5.0},
                        {30.0, Event::Restart},
                        {5.0, Event::StartInPredict},
                        {3.5, Event::Control},
                        {5.0}},
                       "08:00:00\n08:00:05\n08:00:10\n08:00:45\n08:00:48\n08:00:53\n"},
        RunSpacingCase{"ARestartThenControlAfterFourSeconds",
                       5,
                       {{5.0},
                        {20.0, Event::Restart},
                        {2.0, Event::StartInPredict},
                        {4.2, Event::Control},
                        {5.0},
                        {5.0}},
                       "08:00:00\n08:00:05\n08:00:27\n08:00:31\n08:00:36\n08:00:41\n"},
        // A database the start request replaced holds the records from that start on.
        RunSpacingCase{"ADatabaseReplacedInsideAPeriod",
                       60,
                       {{60}, {30, Event::NewDatabase}, {30}, {60}},
                       "08:01:30\n08:03:00\n"},
        // Started again at once: the first run after the restart writes one record, none for
        // the time before it.
        RunSpacingCase{"ARestartWithinAPeriod",
                       60,
                       {{60}, {10, Event::Restart}, {0.5, Event::StartInPredict}, {60}},
                       "08:00:00\n08:01:00\n08:01:10\n08:02:10\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// A controller started through the queue file alone (start flag 1, as the workbench writes it)
// has its history database set up by its first record, as one started in the program has.
TEST_F(CycleFixture, AControllerStartedThroughTheQueueFileGetsItsHistory) {
  PutRunnable("PU01");
  Queue("PU01", {"\"PU01\",1,0,0,5"});
  Display("PU01");
  ASSERT_FALSE(fs::FileExists(FileOf("PU01", ".mdb")));
  ControlPass();
  env.clock.Hold(std::chrono::seconds(5));
  ControlPass();
  ASSERT_EQ(solver.calls.size(), 2u);
  EXPECT_EQ(online::BannerText(state).find("History DataBase"), std::string::npos)
      << online::BannerText(state);
  ASSERT_TRUE(fs::FileExists(FileOf("PU01", ".mdb")));
  db::Database db = db::Database::Open(FileOf("PU01", ".mdb"), db::Access::ReadOnly);
  db::Statement rows = db.Prepare("SELECT count(*) FROM \"Service_Factors\"");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Integer(0), 3);  // the header and a record of each run
}

class MovesGoingNowhereTest;

// The new setpoints of MV 1 and MV 2 in each run's results, as the link output file writes them.
const std::vector<std::string> RunSetpoints{"50.5", "60.5"};

// A fault under which no run's moves reach the plant.
struct NowhereCase {
  const char* label;
  void (*fault)(MovesGoingNowhereTest&);
  int status;         // what the displayed controller's records keep
  const char* cause;  // what the banner's note of its moves says last; none: no note
};

// Two controllers running in CONTROL, PU01 displayed and PU02 not, each with every MV in COMP
// and good at 55 within limits of 0 and 100, the displayed one linked through a link output file:
// each run that leaves results sends them, unless the case's fault keeps them from the plant. Only
// the displayed controller's moves ever go to the plant.
class MovesGoingNowhereTest : public CycleFixture,
                              public ::testing::WithParamInterface<NowhereCase> {
 public:
  static void None(MovesGoingNowhereTest&) {}
  static void NoResults(MovesGoingNowhereTest& t) { t.resultsWritten = false; }
  static void FailedStatus(MovesGoingNowhereTest& t) { t.solver.status = 11; }
  // The library fails before it writes any result file: the banner says the failure, not the
  // file it did not write.
  static void FailedWithoutResultFiles(MovesGoingNowhereTest& t) {
    t.solver.status = 11;
    t.resultsWritten = false;
  }
  // The library fails and its log's error line says so: hold values go to the plant.
  static void FailedWithAnErrorLine(MovesGoingNowhereTest& t) {
    t.solver.status = 11;
    t.solver.onCall = [&t] {
      if (t.solver.calls.back().folder != t.state.StartUp().OnlineDir / "PU01") return;
      t.PutRunResults();
      t.PutFile(".tv8",
                {"\"PU01    \"", "\"2026/ 3/ 5\"", "\" 8: 0: 1\"", "  ERROR IN THE SOLUTION"});
    };
  }
  static void FailedCall(MovesGoingNowhereTest& t) {
    t.resultsWritten = false;
    t.solver.outcome = common::CallOutcome::LibraryMissing;
  }
  static void HeldByAPostScript(MovesGoingNowhereTest& t) {
    t.state.Scripts.Post().SetText("SET_POSTSCRIPTERROR 3");
    t.state.Scripts.Post().SetEnabled(-1);
    t.state.Hooks.RunPostScript = [](online::OnlineState& s, online::ControllerContext&) {
      s.Scripts.Post().SetError(3);
    };
  }
  static void LinkOff(MovesGoingNowhereTest& t) { t.state.LinkControl.TurnOff(1); }
  static void Standby(MovesGoingNowhereTest& t) { t.link.StandbyFlag = 1; }
  static void LinkProgramDown(MovesGoingNowhereTest& t) { t.link.LinkProgramMissing = true; }
  static void InputNotTaken(MovesGoingNowhereTest& t) {
    t.link.InputNotTaken = (t.FileOf("PU01", ".in").string() + ": changing at every look");
  }
  // The pass stops inside its library call for 250 s (a paused machine, a debugger), long past
  // the age limit of the plant values read before it.
  static void FrozenPastTheAgeLimit(MovesGoingNowhereTest& t) {
    t.link.ValuesTaken = {1, t.env.clock.Monotonic(), std::chrono::seconds(0)};
    t.solver.duration = std::chrono::seconds(250);
  }

 protected:
  void SetUp() override {
    for (const char* name : {"PU01", "PU02"}) {
      PutController(name);
      for (int k = 1; k <= context.Tags.NumMV; ++k) {
        context.Process.Mv[k].MvQuality = "GOOD";
        context.Process.Mv[k].MvMode = "COMP";
        context.Process.Mv[k].MvSetpointInitial = 55.0f;
        context.Tuning.Mv[k].MvLimitLow = 0.0f;
        context.Tuning.Mv[k].MvLimitHigh = 100.0f;
        context.Tuning.Mv[k].MvMoveSize = 1.0f;
      }
      online::WriteTuningFile(state, context);
      online::WriteProcessDataFile(state, context);
    }
    Queue("PU01", {"\"PU01\",1,0,0,5", "\"PU02\",1,0,0,5"});
    Display("PU01");
    state.RunSettings.ShowMode(1, "ON");
    online::SetupHistoryDatabase(state, 1);
    online::SetupHistoryDatabase(state, 2);
    link.Config.LinkProgram = "PLANTLNK";
    link.Library = nullptr;
    state.Hooks.Link = &plantLink;
    state.LinkControl.TurnOn(1);
    state.LastLinkSwitch[1] = "ON";
    // Every call of the displayed controller leaves a complete run's result files.
    solver.onCall = [this] {
      if (resultsWritten && solver.calls.back().folder == state.StartUp().OnlineDir / "PU01") {
        PutRunResults();
      }
    };
  }

  // The `column` of each record of Service_Factors after its header.
  std::vector<double> Recorded(const std::string& name, const std::string& column) const {
    db::Database db = db::Database::Open(FileOf(name, ".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare("SELECT \"" + column +
                                    "\" FROM \"Service_Factors\" ORDER BY \"Date_Time\", rowid "
                                    "LIMIT -1 OFFSET 1");
    std::vector<double> values;
    while (rows.Step()) values.push_back(rows.Double(0));
    return values;
  }

  // The service factors and statuses of the records of runs, in order, and how many records
  // were of periods in which no run took place (each with a service factor of 0, else it is
  // counted as a run's).
  struct RunRecords {
    std::vector<double> factors, statuses;
    int fills = 0;
  };
  RunRecords RunRecordsOf(const std::string& name) const {
    const std::vector<double> factors = Recorded(name, "ServFac");
    const std::vector<double> statuses = Recorded(name, "AbortCode");
    RunRecords runs;
    for (std::size_t r = 0; r < factors.size() && r < statuses.size(); ++r) {
      if (statuses[r] == online::NoRunStatus && factors[r] == 0.0) {
        ++runs.fills;
      } else {
        runs.factors.push_back(factors[r]);
        runs.statuses.push_back(statuses[r]);
      }
    }
    return runs;
  }

  // The new setpoint lines of the link output file (MV 1 and MV 2 after the five lines of its
  // head, the watchdog, the status and the service factor); none when it holds no results.
  std::vector<std::string> NewSetpointsInTheOutputFile() const {
    const auto text = fs::ReadFile(FileOf("PU01", ".out"));
    if (!text.ok()) return {};
    const std::vector<std::string> out = textio::SplitLines(text.value());
    if (out.size() <= 13) return {};
    return {out[10], out[13]};
  }

  bool resultsWritten = true;
  processlink::LinkState link;
  processlink::PlantLink plantLink{state, link};
};

TEST_P(MovesGoingNowhereTest, EachRunRecordsWhetherItsMovesReachedThePlantAndWhyNot) {
  const NowhereCase& c = GetParam();
  c.fault(*this);
  ControlPass();
  env.clock.Hold(std::chrono::seconds(5));
  ControlPass();
  ASSERT_EQ(solver.calls.size(), 4u);
  const bool sent = c.cause == nullptr;
  // A frozen pass is followed by the record of the period it missed, which says that no run took
  // place and counts as not controlled.
  const RunRecords pu01 = RunRecordsOf("PU01");
  EXPECT_EQ(pu01.fills, c.fault == FrozenPastTheAgeLimit ? 1 : 0);
  EXPECT_EQ(pu01.factors, std::vector<double>(2, sent ? 100.0 : 0.0));
  EXPECT_EQ(pu01.statuses, std::vector<double>(2, c.status));
  const std::string banner = online::BannerText(state);
  const std::size_t note = banner.find(online::MovesNotSentPrefix);
  if (sent) {
    EXPECT_EQ(note, std::string::npos) << banner;
  } else {
    ASSERT_NE(note, std::string::npos) << banner;
    EXPECT_NE(banner.find(std::string(" - ") + c.cause, note), std::string::npos) << banner;
  }
  // Moves that did not reach the plant are never left in the link output file.
  if (!sent) {
    for (const std::string& setpoint : NewSetpointsInTheOutputFile())
      EXPECT_TRUE(setpoint != RunSetpoints[0] && setpoint != RunSetpoints[1]) << setpoint;
  }
  // The controller not displayed sends nothing, whatever its run.
  const double notDisplayed =
      c.status > 0 && c.status <= 21 ? c.status : online::NotDisplayedStatus;
  const RunRecords pu02 = RunRecordsOf("PU02");
  EXPECT_EQ(pu02.fills, pu01.fills);
  EXPECT_EQ(pu02.factors, std::vector<double>(2, 0.0));
  EXPECT_EQ(pu02.statuses, std::vector<double>(2, notDisplayed));
}

// Runs whose moves are held back before anything is written.
const std::vector<NowhereCase> HeldBeforeWriting{
    {"LinkProgramNotRunning", MovesGoingNowhereTest::LinkProgramDown, online::LinkProgramDownStatus,
     online::LinkProgramDownCause},
    {"FrozenPastTheAgeLimit", MovesGoingNowhereTest::FrozenPastTheAgeLimit,
     online::PlantValuesTooOldStatus, online::PlantValuesTooOldCause},
    {"InputFileNotTaken", MovesGoingNowhereTest::InputNotTaken, online::PlantValuesNotTakenStatus,
     online::PlantValuesNotTakenCause}};

// `rows` followed by those held back before anything is written.
std::vector<NowhereCase> AndHeldBeforeWriting(std::vector<NowhereCase> rows) {
  rows.insert(rows.end(), HeldBeforeWriting.begin(), HeldBeforeWriting.end());
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MovesGoingNowhereTest,
    ::testing::ValuesIn(AndHeldBeforeWriting({
        NowhereCase{"MovesSent", MovesGoingNowhereTest::None, 0, nullptr},
        NowhereCase{"NoResults", MovesGoingNowhereTest::NoResults, online::ResultsNotTakenStatus,
                    online::NoFileCause},
        NowhereCase{"FailedLibraryStatus", MovesGoingNowhereTest::FailedStatus, 11,
                    "Library Status 11"},
        NowhereCase{"FailedWithoutResultFiles", MovesGoingNowhereTest::FailedWithoutResultFiles, 11,
                    "Library Status 11"},
        NowhereCase{"FailedCall", MovesGoingNowhereTest::FailedCall, FailedCallStatus,
                    "Library Status 21"},
        NowhereCase{"HeldByAFailedPostScript", MovesGoingNowhereTest::HeldByAPostScript, 43,
                    "PostScript Error# 3"},
        NowhereCase{"LinkSwitchedOff", MovesGoingNowhereTest::LinkOff, online::LinkOffStatus,
                    online::LinkOffCause},
        NowhereCase{"PlantInStandby", MovesGoingNowhereTest::Standby, online::PlantStandbyStatus,
                    online::PlantStandbyCause},
    })),
    [](const auto& info) { return std::string(info.param.label); });

// What the link output file tells the plant of a run agrees with the run's record: the status of
// a run that failed or whose moves were held back goes with a service factor of 0 (the plant's
// service factor tag must never say that a run which sent no moves controlled), and none of its
// moves is left in the file for a link program, one that comes back among them, to carry; moves
// that reach the plant go with the factor of their MVs.
class PlantToldTest : public MovesGoingNowhereTest {};

TEST_P(PlantToldTest, TheStatusAndFactorSentWithARunAreThoseOfItsRecord) {
  const NowhereCase& c = GetParam();
  ControlPass();  // a run whose moves reach the plant
  c.fault(*this);
  env.clock.Hold(std::chrono::seconds(5));
  ControlPass();
  ASSERT_EQ(solver.calls.size(), 4u);
  const auto text = fs::ReadFile(FileOf("PU01", ".out"));
  ASSERT_TRUE(text.ok());
  // After the five lines of its head: the watchdog, the status and the service factor.
  const std::vector<std::string> out = textio::SplitLines(text.value());
  ASSERT_GE(out.size(), 8u);
  const RunRecords pu01 = RunRecordsOf("PU01");
  ASSERT_EQ(pu01.statuses, (std::vector<double>{0.0, static_cast<double>(c.status)}));
  EXPECT_EQ(out[6], std::to_string(c.status));
  EXPECT_EQ(textio::ParseFloat(out[7]), static_cast<float>(pu01.factors.back()));
  EXPECT_EQ(pu01.factors.back(), c.cause == nullptr ? 100.0 : 0.0);
  const std::vector<std::string> setpoints = NewSetpointsInTheOutputFile();
  ASSERT_EQ(setpoints.size(), 2u);
  for (std::size_t k = 0; k < setpoints.size(); ++k) {
    if (c.cause == nullptr) {
      EXPECT_EQ(setpoints[k], RunSetpoints[k]);
    } else {
      EXPECT_NE(setpoints[k], RunSetpoints[k]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PlantToldTest,
    ::testing::ValuesIn(AndHeldBeforeWriting({
        NowhereCase{"MovesSent", MovesGoingNowhereTest::None, 0, nullptr},
        NowhereCase{"FailedLibraryStatus", MovesGoingNowhereTest::FailedWithAnErrorLine, 11,
                    "Library Status 11"},
        NowhereCase{"HeldByAFailedPostScript", MovesGoingNowhereTest::HeldByAPostScript, 43,
                    "PostScript Error# 3"},
    })),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::console::testing
