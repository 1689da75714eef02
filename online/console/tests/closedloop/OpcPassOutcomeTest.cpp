// What a control pass over an OPC link owns: the outcome of its own writes, credited to it and to
// no other pass, and the values of its read items, one item's fault staying that item's. The
// plant stands behind the OPC UA test server, 5 s periods.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/MovesNotSent.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using ::testing::_;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

constexpr int OutcomePeriod = 5;  // seconds: the run period, the link period and the scheduler tick

class OpcPassOutcomeTest : public SecuredOpcFixture {
 protected:
  explicit OpcPassOutcomeTest(int runPeriod = OutcomePeriod)
      : SecuredOpcFixture(runPeriod, OutcomePeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    StartSecured("TORVEOPC");
    StartControlling();
  }

  // The service factors of the records of Service_Factors dated from `from` on, oldest first.
  std::vector<double> FactorsRecordedFrom(ui::WallTime from) const {
    db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare(
        "SELECT \"ServFac\" FROM \"Service_Factors\" WHERE \"Date_Time\" >= ?1 ORDER BY rowid");
    rows.Bind(1, online::DateTimeText(from));
    std::vector<double> factors;
    while (rows.Step()) factors.push_back(rows.Double(0));
    return factors;
  }

  // The status and service factor of each record of Service_Factors dated from `from` on, in the
  // order written.
  std::vector<std::pair<double, double>> RecordsFrom(ui::WallTime from) const {
    db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare(
        "SELECT \"AbortCode\", \"ServFac\" FROM \"Service_Factors\" WHERE \"Date_Time\" >= ?1 "
        "ORDER BY rowid");
    rows.Bind(1, online::DateTimeText(from));
    std::vector<std::pair<double, double>> records;
    while (rows.Step()) records.emplace_back(rows.Double(0), rows.Double(1));
    return records;
  }

  // The link index of the read tag of CV j's measurement.
  std::size_t ReadIndexOfCv(int j) {
    const std::string pv = common::TrimRight(shell.Tags.OutputNames[j]) + ".PV";
    const processlink::LinkState& link = parts->link;
    for (int i = 1; i <= link.Counts.ReadCount; ++i)
      if (common::TrimRight(link.LinkTagList[static_cast<std::size_t>(i)]) == pv)
        return static_cast<std::size_t>(i);
    return 0;
  }

  bool ListHolds(const std::string& part) {
    const forms::ListBox& list = W().lstLinkMsg;
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i).find(part) != std::string::npos) return true;
    return false;
  }

  std::string Banner() { return W().operatorGrids.alarmBanner.Caption(); }

  // The numbers written by single writes since the `from`th single, in the order asked.
  std::vector<double> SinglesSince(std::size_t from) {
    std::vector<double> numbers;
    for (std::size_t k = from; k < recorder->singles.size(); ++k) {
      if (const std::optional<double> number = NumberOf(recorder->singles[k].second))
        numbers.push_back(*number);
    }
    return numbers;
  }

  // Has the server answer writes `delayMs` late and runs in real time until a run has written its
  // moves, which its pass leaves on their way.
  void RunUntilMovesAnsweredAfter(int delayMs) {
    ASSERT_TRUE(server->DelayAnswers({{"Write", delayMs}}));
    const std::size_t lists = recorder->lists.size();
    for (int s = 0; s < 3 * RunPeriod && recorder->lists.size() == lists; ++s) RunInRealTime(1);
    ASSERT_EQ(recorder->lists.size(), lists + 1) << "no run wrote its moves";
    ASSERT_EQ(S().Runs.Last(1).heldBack, online::MovesHeldBack::MovesOnTheirWay);
  }

  // Once the controller runs, has the server answer one run's moves 2.5 s late (refused when
  // `refused`), past its pass's wait, and lets the answer come while no pass runs; `lateFrom` is
  // the time from which that run's record is looked for.
  void LeaveMovesAnsweredBetweenPasses(bool refused, ui::WallTime& lateFrom) {
    Run(12 * OutcomePeriod);
    ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
    ASSERT_FALSE(RecordsKept().empty());
    // The plant's own session would wait on the slow writes too: it rests meanwhile.
    beforeEachSecond = {};
    if (refused) {
      ASSERT_TRUE(server->RefuseWrites(writtenTags.front(), 1));
    }
    lateFrom = env.clock.Now();
    ASSERT_NO_FATAL_FAILURE(RunUntilMovesAnsweredAfter(2500));
    ASSERT_TRUE(FactorsRecordedFrom(lateFrom).empty());
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(server->DelayAnswers({}));
  }

  // Once the controller runs, has the server hold the answer to one run's moves for 20 s, past
  // everything the test does next; `lateFrom` is the time from which that run's record is looked
  // for.
  void LeaveMovesUnanswered(ui::WallTime& lateFrom) {
    Run(12 * OutcomePeriod);
    ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
    beforeEachSecond = {};
    lateFrom = env.clock.Now();
    ASSERT_NO_FATAL_FAILURE(RunUntilMovesAnsweredAfter(20000));
    ASSERT_TRUE(FactorsRecordedFrom(lateFrom).empty());
  }
};

// The server refuses the moves of one pass while that pass's read is still in flight, so its
// writes wait their turn behind the read: that pass is recorded without control, and the next
// one, whose moves the server took, with control.
TEST_F(OpcPassOutcomeTest, AWriteRefusedBehindAReadInFlightCostsItsOwnPassOnly) {
  Run(12 * OutcomePeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  const std::vector<double> before = FactorsRecordedFrom(env.clock.Now() - 30s);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before.back(), 100.0);

  // The plant's own session would wait on the slow reads too: it rests meanwhile.
  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers({{"Read", 2500}}));
  ASSERT_TRUE(server->RefuseWrites(writtenTags.front(), 1));
  const ui::WallTime refusedFrom = env.clock.Now();
  const std::size_t lists = recorder->lists.size();
  for (int s = 0; s < 2 * OutcomePeriod && recorder->lists.size() == lists; ++s) RunInRealTime(1);
  ASSERT_GT(recorder->lists.size(), lists) << "no pass wrote its moves";
  ASSERT_TRUE(server->DelayAnswers({}));

  std::vector<double> factors;
  for (int s = 0; s < 4 * OutcomePeriod && factors.size() < 2; ++s) {
    RunInRealTime(1);
    factors = FactorsRecordedFrom(refusedFrom);
  }
  ASSERT_EQ(factors.size(), 2u);
  EXPECT_EQ(factors[0], 0.0);
  EXPECT_EQ(factors[1], 100.0);
  EXPECT_TRUE(ListHolds("OPC Write Refused")) << "the refusal is listed";
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

// The server refuses one pass's moves at once, within the pass: the write of its moves carried the
// factor of control, so the plant is told that pass's own status and factor after them, by writes
// of their own; its record agrees, and the next pass is control again.
TEST_F(OpcPassOutcomeTest, AWriteRefusedWithinItsPassIsFollowedByThatPassesOwnStatus) {
  Run(12 * OutcomePeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  // The plant's own session writes too: it rests, so that the refusal meets the link's write.
  beforeEachSecond = {};
  ASSERT_TRUE(server->RefuseWrites(writtenTags.front(), 1));
  const ui::WallTime refusedFrom = env.clock.Now();
  const std::size_t lists = recorder->lists.size();
  const std::size_t singles = recorder->singles.size();
  for (int s = 0; s < 2 * OutcomePeriod && recorder->lists.size() == lists; ++s) RunInRealTime(1);
  ASSERT_EQ(recorder->lists.size(), lists + 1) << "no pass wrote its moves";
  // Asked for after the moves, in the same pass: the watchdog, the status and the factor.
  EXPECT_THAT(SinglesSince(singles), ElementsAre(_, double{online::OutputsNotCarriedStatus}, 0.0));

  std::vector<std::pair<double, double>> records;
  for (int s = 0; s < 3 * OutcomePeriod && records.size() < 2; ++s) {
    RunInRealTime(1);
    records = RecordsFrom(refusedFrom);
  }
  EXPECT_THAT(records, ElementsAre(std::pair(double{online::OutputsNotCarriedStatus}, 0.0),
                                   std::pair(0.0, 100.0)));
  EXPECT_TRUE(ListHolds("OPC Write Refused"));
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

// How the server answers the one pass whose moves it answers after that pass stopped waiting.
struct LateAnswer {
  const char* name;
  bool refused;
  double status;  // the status and service factor of that pass's record
  double factor;
  const char* cause;  // why its moves did not reach the plant; empty when they did
};

void PrintTo(const LateAnswer& answer, std::ostream* out) {
  *out << answer.name;
}

// A run every second pass, so that the pass after the one whose moves are answered late runs
// nothing: what it says of that run stays to be seen.
class OpcLateAnswerTest : public OpcPassOutcomeTest,
                          public ::testing::WithParamInterface<LateAnswer> {
 protected:
  OpcLateAnswerTest() : OpcPassOutcomeTest(2 * OutcomePeriod) {}
};

// The server answers one pass's moves 2.5 s late, past that pass's wait and before the next pass:
// that pass's record, banner and the factor the plant is told are decided from its own answer
// once it has come, and the next run, whose moves are answered at once, is control.
TEST_P(OpcLateAnswerTest, APassIsRecordedByItsOwnAnswerThatCameAfterItsWait) {
  const LateAnswer& answer = GetParam();
  Run(12 * OutcomePeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_FALSE(RecordsKept().empty());
  ASSERT_EQ(RecordsKept().back(), std::pair(0.0, 100.0));

  // The plant's own session would wait on the slow writes too: it rests meanwhile.
  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers({{"Write", 2500}}));
  if (answer.refused) {
    ASSERT_TRUE(server->RefuseWrites(writtenTags.front(), 1));
  }
  const ui::WallTime lateFrom = env.clock.Now();
  const std::size_t lists = recorder->lists.size();
  const std::size_t singles = recorder->singles.size();
  for (int s = 0; s < 3 * RunPeriod && recorder->lists.size() == lists; ++s) RunInRealTime(1);
  ASSERT_EQ(recorder->lists.size(), lists + 1) << "no run wrote its moves";
  ASSERT_TRUE(server->DelayAnswers({}));
  // The pass has ended without their answer: nothing is recorded of its run yet.
  EXPECT_TRUE(FactorsRecordedFrom(lateFrom).empty());

  std::vector<double> factors;
  for (int s = 0; s < 2 * OutcomePeriod && factors.empty(); ++s) {
    RunInRealTime(1);
    factors = FactorsRecordedFrom(lateFrom);
  }
  ASSERT_EQ(factors.size(), 1u) << "the run's record did not come with the next pass";
  EXPECT_EQ(RecordsKept().back(), std::pair(answer.status, answer.factor));
  EXPECT_EQ(recorder->lists.size(), lists + 1) << "the record waited for another run";
  EXPECT_EQ(S().Runs.Last(1).found, answer.cause);
  if (answer.refused) {
    EXPECT_NE(Banner().find(answer.cause), std::string::npos) << Banner();
    // The plant is told that run's status and factor after its moves, with the watchdog.
    EXPECT_THAT(SinglesSince(singles), ElementsAre(_, answer.status, answer.factor));
  } else {
    EXPECT_THAT(SinglesSince(singles), IsEmpty()) << "the plant was told another factor";
  }

  // The next run is judged by its own answer alone.
  for (int s = 0; s < 3 * OutcomePeriod && factors.size() < 2; ++s) {
    RunInRealTime(1);
    factors = FactorsRecordedFrom(lateFrom);
  }
  ASSERT_EQ(factors.size(), 2u);
  EXPECT_EQ(RecordsKept().back(), std::pair(0.0, 100.0));
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

// The server answers one pass's moves 2.5 s late, past that pass's wait, and the program is
// stopped before another pass: the exit records that run once, by its own answer.
TEST_P(OpcLateAnswerTest, APassAnsweredLateIsRecordedOnceByTheExitThatEndsTheProgram) {
  const LateAnswer& answer = GetParam();
  ui::WallTime lateFrom;
  ASSERT_NO_FATAL_FAILURE(LeaveMovesAnsweredBetweenPasses(answer.refused, lateFrom));

  W().StopFromSystem();
  ASSERT_TRUE(S().Ended);
  EXPECT_EQ(FactorsRecordedFrom(lateFrom).size(), 1u) << "the run is recorded once";
  EXPECT_EQ(RecordsKept().back(), std::pair(answer.status, answer.factor));
}

class OpcUnansweredAtExitTest : public OpcPassOutcomeTest {
 protected:
  OpcUnansweredAtExitTest() : OpcPassOutcomeTest(2 * OutcomePeriod) {}
};

// The program is stopped while the server still holds the answer to one pass's moves: the exit
// records that run once, not as control, for its moves went unanswered within their call limit.
TEST_F(OpcUnansweredAtExitTest, ARunWhoseMovesAreUnansweredAtTheExitIsRecordedOnceWithoutControl) {
  ui::WallTime lateFrom;
  ASSERT_NO_FATAL_FAILURE(LeaveMovesUnanswered(lateFrom));

  W().StopFromSystem();
  ASSERT_TRUE(S().Ended);
  EXPECT_EQ(FactorsRecordedFrom(lateFrom).size(), 1u) << "the run is recorded once";
  EXPECT_EQ(RecordsKept().back(), std::pair(double{online::OutputsNotCarriedStatus}, 0.0));
  EXPECT_EQ(S().Runs.Last(1).found, processlink::OpcWriteUnansweredCause);
  ASSERT_TRUE(server->DelayAnswers({}));
}

// The server answers one pass's moves 2.5 s late, past that pass's wait, and the operator
// switches the link off before another pass: the link stop records that run once, by its own
// answer and in its own mode, and neither the passes after it nor the exit record it again.
TEST_P(OpcLateAnswerTest, APassAnsweredLateIsRecordedOnceByTheLinkStop) {
  const LateAnswer& answer = GetParam();
  ui::WallTime lateFrom;
  ASSERT_NO_FATAL_FAILURE(LeaveMovesAnsweredBetweenPasses(answer.refused, lateFrom));
  const std::size_t singles = recorder->singles.size();

  env.dialogs.ExpectMessageText(
      "Link Status = ON; Turn Link OFF" + S().CrLf + " Link ON/OFF Change May Take Upto 5 Seconds",
      ui::Answer::Yes);
  W().LinkStatus_Click();
  ASSERT_TRUE(env.dialogs.AllAnswered());
  ASSERT_FALSE(S().LinkControl.IsOn(1));
  const std::vector<std::pair<double, double>> atStop = RecordsFrom(lateFrom);
  ASSERT_EQ(atStop.size(), 1u) << "the link stop did not record the run";
  EXPECT_EQ(atStop.front(), std::pair(answer.status, answer.factor));
  if (answer.refused) {
    // The plant is told that run's status and factor before the link stops.
    EXPECT_THAT(SinglesSince(singles), ElementsAre(_, answer.status, answer.factor));
  } else {
    EXPECT_THAT(SinglesSince(singles), IsEmpty()) << "the plant was told another factor";
  }

  RunInRealTime(3 * OutcomePeriod);
  W().StopFromSystem();
  ASSERT_TRUE(S().Ended);
  EXPECT_THAT(RecordsFrom(lateFrom), ElementsAre(std::pair(answer.status, answer.factor)))
      << "the run is recorded once";
}

INSTANTIATE_TEST_SUITE_P(
    LateAnswers, OpcLateAnswerTest,
    ::testing::Values(LateAnswer{"Written", false, 0.0, 100.0, ""},
                      LateAnswer{"Refused", true, online::OutputsNotCarriedStatus, 0.0,
                                 processlink::OpcWriteRefusedCause}),
    [](const ::testing::TestParamInfo<LateAnswer>& info) { return std::string(info.param.name); });

// The server ends the link's session and answers the next session's creation and activation 4 s
// late. A pass held back meanwhile (its plant values grew too old) tells the plant its state by
// single writes, the watchdog among them: they wait for the connection and reach the server once
// it is made again. The server refuses every write of a whole output set meanwhile, so that only
// the singles can change the watchdog there.
TEST_F(OpcPassOutcomeTest, AShortWriteDuringAReconnectReachesTheServerOnceItIsBack) {
  Run(2 * OutcomePeriod);
  const processlink::LinkState& link = parts->link;
  const auto watchdogIndex = static_cast<std::size_t>(link.Counts.ReadCount + 1);
  const long watchdogHandle = link.OpcItemHandles[watchdogIndex];
  const std::string watchdogTag = common::TrimRight(link.LinkTagList[watchdogIndex]);
  ASSERT_GT(watchdogHandle, 0);
  const std::string setpointTag = MvName(1) + ".SP";
  ASSERT_NE(std::ranges::find(writtenTags, setpointTag), writtenTags.end());

  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers({{"CreateSession", 4000}, {"ActivateSession", 4000}}));
  ASSERT_TRUE(server->KillSessions());
  ASSERT_TRUE(server->SetValue(watchdogTag, 42));
  ASSERT_TRUE(server->RefuseWrites(setpointTag, 1000));
  recorder->singles.clear();
  // The program's time runs ahead of the reconnect: its plant values grow too old meanwhile.
  Run(7 * OutcomePeriod);
  ASSERT_FALSE(ListHolds("OPC Reconnected")) << "the reconnect ended before a pass was held back";
  ASSERT_TRUE(std::ranges::any_of(recorder->singles, [&](const auto& single) {
    return single.first == watchdogHandle;
  })) << "no pass was held back during the reconnect";

  for (int s = 0; s < 30 && !ListHolds("OPC Reconnected"); ++s) RunInRealTime(1);
  ASSERT_TRUE(ListHolds("OPC Reconnected"));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(server->DelayAnswers({}));
  ConnectBridge();
  EXPECT_EQ(bridge->OnServer(watchdogTag), 1.0);
  EXPECT_FALSE(ListHolds("OPC Write Not Sent"));
}

// One item's source clock is set back an hour: that item's value is kept, marked bad and named
// once with the reason, while the other items' values flow and the link is not down.
TEST_F(OpcPassOutcomeTest, AnItemWhoseSourceTimeWentBackIsThatItemsFaultAlone) {
  Run(2 * OutcomePeriod);
  const std::size_t first = ReadIndexOfCv(1);
  const std::size_t second = ReadIndexOfCv(2);
  ASSERT_GT(first, 0u);
  ASSERT_GT(second, 0u);
  const processlink::LinkState& link = parts->link;
  const float kept = link.LinkValues[first];
  const std::string firstTag = common::TrimRight(link.LinkTagList[first]);
  const std::string secondTag = common::TrimRight(link.LinkTagList[second]);
  bridge->Hold(firstTag);
  bridge->Hold(secondTag);
  ASSERT_TRUE(server->SetValue(firstTag, kept + 5.0, -3600s));
  const double flowing = link.LinkValues[second] + 1.0;
  ASSERT_TRUE(server->SetValue(secondTag, flowing));
  Run(3 * OutcomePeriod);

  EXPECT_EQ(S().LinkInput.Status(1), 1);
  EXPECT_TRUE(link.LinkValueBad[first]);
  EXPECT_EQ(link.LinkValues[first], kept);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "BAD ");
  EXPECT_FALSE(link.LinkValueBad[second]);
  EXPECT_NEAR(link.LinkValues[second], flowing, 1e-3);
  EXPECT_EQ(S().Displayed().Process.Cv[2].CvQuality, "GOOD");
  EXPECT_EQ(Banner().find(processlink::OpcLinkDownText), std::string::npos) << Banner();
  EXPECT_TRUE(ListHolds(firstTag + " - its source time went back")) << "the item is named";

  // Values of the item dated after the one taken flow again.
  ASSERT_TRUE(server->SetValue(firstTag, kept + 7.0));
  Run(2 * OutcomePeriod);
  EXPECT_FALSE(link.LinkValueBad[first]);
  EXPECT_NEAR(link.LinkValues[first], kept + 7.0, 1e-3);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");
}

// A value dated a day ahead is taken, but is no bar: the item's next value, dated now, flows.
TEST_F(OpcPassOutcomeTest, AValueDatedFarAheadDoesNotHoldBackTheItemsLaterValues) {
  const std::size_t first = ReadIndexOfCv(1);
  ASSERT_GT(first, 0u);
  const processlink::LinkState& link = parts->link;
  const std::string tag = common::TrimRight(link.LinkTagList[first]);
  const float start = link.LinkValues[first];
  bridge->Hold(tag);
  ASSERT_TRUE(server->SetValue(tag, start + 3.0, 24h));
  Run(2 * OutcomePeriod);
  ASSERT_NEAR(link.LinkValues[first], start + 3.0, 1e-3);
  ASSERT_TRUE(server->SetValue(tag, start + 4.0));
  Run(2 * OutcomePeriod);
  EXPECT_FALSE(link.LinkValueBad[first]);
  EXPECT_NEAR(link.LinkValues[first], start + 4.0, 1e-3);
}

class OpcQueueChangeTest : public OpcPassOutcomeTest {
 protected:
  OpcQueueChangeTest() : OpcPassOutcomeTest(2 * OutcomePeriod) {}
};

// The server holds the answer to one run's moves, and before another pass the queue file is
// rewritten, as the workbench rewrites it, with another controller in front of SHELL's entry: the
// run is recorded once, in SHELL's history and without control, before its entry leaves its place.
TEST_F(OpcQueueChangeTest, ARunWhoseMovesAreOnTheirWayIsRecordedBeforeItsEntryLeavesItsPlace) {
  ui::WallTime lateFrom;
  ASSERT_NO_FATAL_FAILURE(LeaveMovesUnanswered(lateFrom));

  std::vector<std::string> queue = textio::SplitLines(temp.Get("online/torvedbs.que"));
  ASSERT_EQ(queue.size(), 3u);
  queue.insert(queue.begin() + 2, "\"OTHER\",0,0,1," + std::to_string(RunPeriod));
  temp.Put("online/torvedbs.que", textio::JoinLines(queue));
  for (int s = 0; s < 2 * OutcomePeriod && RecordsFrom(lateFrom).empty(); ++s) RunInRealTime(1);
  ASSERT_EQ(S().Queue.Index(), 2) << "the queue was not taken";
  EXPECT_THAT(RecordsFrom(lateFrom),
              ElementsAre(std::pair(double{online::OutputsNotCarriedStatus}, 0.0)))
      << "the run is recorded once, before its entry's next run";
  EXPECT_EQ(S().Runs.Last(1).recordsHeld, 0);
  ASSERT_TRUE(server->DelayAnswers({}));
}

// The server takes one run's moves 2.5 s late, past its pass's wait; the workbench then asks for
// SHELL's stop through the queue file and the program is stopped before another pass: the run is
// recorded once, as control, in the mode it ran in.
TEST_F(OpcQueueChangeTest, ARunWhoseMovesWereWrittenKeepsTheModeItRanInWhenItsStopComesFirst) {
  ui::WallTime lateFrom;
  ASSERT_NO_FATAL_FAILURE(LeaveMovesAnsweredBetweenPasses(false, lateFrom));

  std::vector<std::string> queue = textio::SplitLines(temp.Get("online/torvedbs.que"));
  ASSERT_EQ(queue.size(), 3u);
  queue[2] = "\"SHELL\",-1,0,1," + std::to_string(RunPeriod);
  temp.Put("online/torvedbs.que", textio::JoinLines(queue));
  W().StopFromSystem();
  ASSERT_TRUE(S().Ended);
  EXPECT_THAT(RecordsFrom(lateFrom), ElementsAre(std::pair(0.0, 100.0)));
}

}  // namespace
}  // namespace torve::console::testing
