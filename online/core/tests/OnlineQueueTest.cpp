/*
 * Exercises the online queue file: reading it, refusing damaged versions, writing the held entries
 * back, finding the displayed controller, and leaving for the offline workbench. A read compares
 * the file with the version last taken and either keeps the held entries or replaces them all; a
 * write applies pending requests and goes through only while the file is still the version this
 * program knows. Most tests therefore put a file, read it, change the held entry, write, and then
 * look at the file's lines. Problems show up in dialogs or, with ReportToAlarm set, in the alarm
 * message and the service notes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "OnlineFixture.h"
#include "RecordingLink.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/ServiceNotes.h"

namespace torve::online::testing {
namespace {

const ui::Message ExitQuestion{OnlineTitle, ExitQuestionText, ui::Icon::None, ui::Buttons::YesNo};

class OnlineQueueTest : public OnlineFixture {};

TEST_F(OnlineQueueTest, ReadsHeaderNameAndEntries) {
  // The lines are a header, the current controller and then the entries, each with name, start
  // flag, countdown, predict flag and period. Name(0) is the current controller; the entries count
  // from 1.
  PutQueue({"7", "\"PU01    \"", "\"PU01    \",1,30,0,60", "\"CRUDE   \",-1,0,1,120"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Header(), "7");
  EXPECT_EQ(state.Queue.Name(0), "PU01    ");
  ASSERT_EQ(state.Queue.Count(), 2);
  EXPECT_EQ(state.Queue.Name(2), "CRUDE   ");
  EXPECT_EQ((std::array{state.Queue.StartFlag(1), state.Queue.Countdown(1),
                        state.Queue.PredictFlag(1), state.Queue.Period(1)}),
            (std::array{1, 30, 0, 60}));
  EXPECT_EQ((std::array{state.Queue.StartFlag(2), state.Queue.Period(2)}), (std::array{-1, 120}));
}

// `line` goes in as the fourth line of the file, between two good entries.
struct DamagedQueueCase {
  const char* label;
  std::string line;
};

class DamagedQueueTest : public OnlineQueueTest,
                         public ::testing::WithParamInterface<DamagedQueueCase> {};

// A queue with one damaged entry is refused as a whole: the entries held stay, the file is not
// rewritten from any part of it, and a mended file is taken and written again.
TEST_P(DamagedQueueTest, IsRefusedAsAWholeAndNeverRewritten) {
  // A good queue is taken first, so that the refusal has held entries to keep.
  PutQueue({"0", "\"A\"", "\"A\",0,20,1,60", "\"B\",0,0,1,30"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  // Good entries stand on both sides of the bad line. Had the reader only skipped it, the count
  // would still be 2, but entry 2 would be C with period 60 instead of B with 30; the checks on
  // name and period tell these apart.
  const std::vector<std::string> damaged{"0", "\"A\"", "\"A\",0,20,1,60", GetParam().line,
                                         "\"C\",0,0,1,60"};
  PutQueue(damaged);
  state.ReportToAlarm = true;
  // The read still returns true: a refused queue is reported, but it does not end the program as a
  // missing one does.
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Count(), 2);
  EXPECT_EQ(state.Queue.Name(2), "B       ");
  EXPECT_EQ(state.Queue.Period(2), 30);
  const std::string said = std::string(QueueDamagedPrefix) + "4" + QueueDamagedSuffix;
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "2026/03/05 08:00:00 " + said);
  EXPECT_EQ(ServiceNoteLines(state), std::vector<std::string>{said});
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // A held change gives the write a reason to touch the file; after a refusal it still must not.
    line.QueueStartFlag = -1;
    state.Queue.HoldEntry(1, line);
  }
  WriteOnlineQueue(state);
  EXPECT_EQ(QueueLines(), damaged);

  PutQueue({"0", "\"A\"", "\"A\",0,20,1,60", "\"C\",0,0,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Name(2), "C       ");
  // Taking a good version withdraws the note about the damaged one.
  EXPECT_TRUE(ServiceNoteLines(state).empty());
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueueStartFlag = -1;
    state.Queue.HoldEntry(1, line);
  }
  WriteOnlineQueue(state);
  // The padded name and the new start flag show that writing works again.
  EXPECT_EQ(QueueLines()[2], "\"A       \",-1,20,1,60");
}

// The numeric cases each break one limit: a period from 1 up to what a signed 16-bit number holds
// (32767, so 40000 is too much), start flags of -1, 0 or 1, and a countdown not below zero. The
// name cases refuse names that could not serve as a folder of their own or would have to be cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedQueueTest,
    ::testing::Values(DamagedQueueCase{"CutShort", "\"B\",0,0"},
                      DamagedQueueCase{"NotANumber", "\"B\",0,x,1,60"},
                      DamagedQueueCase{"PeriodBeyondSixteenBits", "\"B\",0,0,1,40000"},
                      DamagedQueueCase{"PeriodZero", "\"B\",0,0,1,0"},
                      DamagedQueueCase{"PeriodNegative", "\"B\",0,0,1,-20"},
                      DamagedQueueCase{"StartFlagTwo", "\"B\",2,0,1,60"},
                      DamagedQueueCase{"PredictFlagFive", "\"B\",0,0,5,60"},
                      DamagedQueueCase{"CountdownNegative", "\"B\",0,-5,1,60"},
                      DamagedQueueCase{"FiveNumbers", "\"B\",0,0,1,60,7"},
                      DamagedQueueCase{"BlankName", "\"        \",0,0,1,60"},
                      DamagedQueueCase{"NameWithASlash", "\"A/B\",0,0,1,60"},
                      DamagedQueueCase{"NameOfTheFolderAbove", "\"..\",0,0,1,60"},
                      DamagedQueueCase{"NameWithAControlCharacter", "\"A\x01\",0,0,1,60"},
                      // Read as the workbench reads it: no name cut to eight characters, no line
                      // passed over.
                      DamagedQueueCase{"NameOfNineCharacters", "\"ABCDEFGHI\",0,0,1,60"},
                      DamagedQueueCase{"BlankLineBetweenEntries", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The requests asked of the queue take effect, in the order asked, as the queue is written: the
// flags held and the file then say them; a later request of the same entry over an earlier one.
struct RequestCase {
  const char* label;
  const char* entryBefore;  // start, countdown, predict of entry A (period 60)
  std::function<void(QueueRequests&)> ask;
  const char* entryAfter;
};

class QueueRequestTest : public OnlineQueueTest,
                         public ::testing::WithParamInterface<RequestCase> {};

TEST_P(QueueRequestTest, TakesThemAsItIsWritten) {
  const RequestCase& c = GetParam();
  PutQueue({"0", "\"A\"", std::string("\"A\",") + c.entryBefore + ",60", "\"B\",0,25,1,30"});
  // Requests are only collected when asked; the write that follows applies them.
  ASSERT_TRUE(ReadOnlineQueue(state));
  c.ask(state.Requests.Queue);
  WriteOnlineQueue(state);
  EXPECT_EQ(QueueLines()[2], std::string("\"A       \",") + c.entryAfter + ",60");
  EXPECT_EQ(QueueLines()[3], "\"B       \",0,25,1,30");
  // The held flags must agree with the file, since later passes work from them without reading an
  // unchanged file again.
  EXPECT_EQ(std::to_string(state.Queue.StartFlag(1)) + "," +
                std::to_string(state.Queue.Countdown(1)) + "," +
                std::to_string(state.Queue.PredictFlag(1)),
            c.entryAfter);
  // Taken once: the next write leaves the flags as they are.
  ASSERT_TRUE(ReadOnlineQueue(state));
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // None of the cases asks for a countdown of 7, so a request applied a second time with its own
    // countdown would overwrite it.
    line.QueueCountdown = 7;
    state.Queue.HoldEntry(1, line);
  }
  WriteOnlineQueue(state);
  EXPECT_EQ(state.Queue.Countdown(1), 7);
}

// Control sets the countdown to 0 for a pending start but leaves a running entry's 15 alone. In
// InTheOrderAsked the stop gives -1,0,1 and the predict flag then makes it -1,0,0; the other way
// round the stop would set the flag to 1 again. In ALaterOneOverAnEarlierOne the last request
// settles all three flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueRequestTest,
    ::testing::Values(
        RequestCase{"PredictStart", "0,0,0", [](auto& q) { q.AskPredictStart(1); }, "1,0,1"},
        RequestCase{"StartFromPlant", "0,0,0", [](auto& q) { q.AskStartFromPlant(1); }, "1,60,1"},
        RequestCase{"Stop", "0,40,0", [](auto& q) { q.AskStop(1); }, "-1,0,1"},
        RequestCase{"PredictFromRunning", "0,40,0", [](auto& q) { q.AskPredictFromRunning(1); },
                    "0,60,1"},
        RequestCase{"ControlOfAPendingStart", "1,15,1", [](auto& q) { q.AskControl(1); }, "1,0,0"},
        RequestCase{"ControlWhileRunning", "0,15,1", [](auto& q) { q.AskControl(1); }, "0,15,0"},
        RequestCase{"PredictFlagAlone", "-1,40,1", [](auto& q) { q.AskPredictFlag(1, 0); },
                    "-1,40,0"},
        RequestCase{"InTheOrderAsked", "0,40,0",
                    [](auto& q) {
                      q.AskStop(1);
                      q.AskPredictFlag(1, 0);
                    },
                    "-1,0,0"},
        RequestCase{"ALaterOneOverAnEarlierOne", "0,40,0",
                    [](auto& q) {
                      q.AskPredictStart(1);
                      q.AskControl(1);
                      q.AskStop(1);
                      q.AskStartFromPlant(1);
                    },
                    "1,60,1"}),
    [](const auto& info) { return std::string(info.param.label); });

// A queue whose current controller does not end its line, as in a file whose lines end in CR
// alone, would have that line read again as an entry; a current controller no folder can be named
// after is refused too. Nothing of such a queue is taken.
TEST_F(OnlineQueueTest, AQueueWhoseLinesDoNotHoldItsItemsIsRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string line;
  };
  const Case cases[] = {
      {"lines ended by CR alone", "7\r\"LINK1   \"\r\"LINK1   \",1,0,1,60", "1"},
      {"a current controller naming the folder above", "0\r\n\"..\"\r\n\"A\",0,0,1,60\r\n", "2"},
  };
  state.ReportToAlarm = true;
  for (const auto& c : cases) {
    temp.Put("online/torvedbs.que", c.bytes);
    // Forgetting the file time makes the next read take the file as new, whatever time the
    // rewritten file carries.
    state.Queue.NoteFileTime(std::nullopt);
    ASSERT_TRUE(ReadOnlineQueue(state)) << c.what;
    // Nothing was held before, so a refused queue leaves the state empty, current controller
    // included.
    EXPECT_EQ(state.Queue.Count(), 0) << c.what;
    EXPECT_EQ(state.Queue.Name(0), "") << c.what;
    EXPECT_TRUE(state.Queue.Refused()) << c.what;
    EXPECT_EQ(ServiceNoteLines(state),
              std::vector<std::string>{QueueDamagedPrefix + c.line + QueueDamagedSuffix})
        << c.what;
  }
}

// Blank lines are passed over only after the last entry; one between two entries makes the queue
// damaged.
TEST_F(OnlineQueueTest, BlankLinesAtTheEndAreNoEntries) {
  PutQueue({"0", "\"A\"", "\"A\",0,0,1,60", "", "  "});
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Count(), 1);
  EXPECT_FALSE(state.Queue.Refused());
}

TEST_F(OnlineQueueTest, AQueueChangedSinceItWasReadIsNotWrittenOver) {
  PutQueue({"0", "\"A\"", "\"A\",0,20,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // The countdown of 15 is held but not yet in the file when the other edit arrives. The write
    // is then skipped, and the following read replaces 15 with the file's 20.
    line.QueueCountdown = 15;
    state.Queue.HoldEntry(1, line);
  }
  const std::vector<std::string> edited{"0", "\"A\"", "\"A\",0,20,1,60", "\"B\",1,0,1,30"};
  PutQueue(edited);
  WriteOnlineQueue(state);
  EXPECT_EQ(QueueLines(), edited);
  ASSERT_TRUE(ReadOnlineQueue(state));
  WriteOnlineQueue(state);
  // The padded name shows that this write went through, since the edited file had B without
  // blanks.
  EXPECT_EQ(QueueLines()[3], "\"B       \",1,0,1,30");
  // What this program wrote itself is no change by another.
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueueCountdown = 10;
    state.Queue.HoldEntry(1, line);
  }
  // No read comes between the two writes. The second succeeds only because the first left its own
  // version noted as known.
  WriteOnlineQueue(state);
  EXPECT_EQ(QueueLines()[2], "\"A       \",0,10,1,60");
}

// In a cycle pass a displayed controller missing from the queue is said once in the banner and
// listed, without a box or the exit question; a new version of the queue file says it again.
TEST_F(OnlineQueueTest, AMissingDisplayedControllerIsSaidOncePerQueueVersionInAPass) {
  const std::string said = "Controller Name PU01    Not Found In\n\rOnline Queue File";
  PutQueue({"0", "\"PU01\"", "\"PU02\",0,0,1,60"});
  state.ReportToAlarm = true;
  // Finding the controller reads the queue file itself, so no read is needed before it.
  FindOnlineController(state);
  EXPECT_EQ(state.Queue.Index(), -1);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "2026/03/05 08:00:00 " + said);
  // With the alarm cleared, a second message for the same file version would show. The service
  // note stays in the list meanwhile.
  state.Diagnostics.ClearAlarm();
  FindOnlineController(state);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
  EXPECT_EQ(ServiceNoteLines(state), std::vector<std::string>{said});
  // PU01 is still missing, but the added entry makes this a new version of the file, so the
  // message comes back.
  PutQueue({"0", "\"PU01\"", "\"PU02\",0,0,1,60", "\"PU03\",0,0,1,60"});
  FindOnlineController(state);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "2026/03/05 08:00:00 " + said);
  PutQueue({"0", "\"PU01\"", "\"PU02\",0,0,1,60", "\"PU01\",0,0,1,60"});
  FindOnlineController(state);
  EXPECT_EQ(state.Queue.Index(), 2);
  // Once the controller is found, its note is withdrawn.
  EXPECT_TRUE(ServiceNoteLines(state).empty());
}

// The program holds 50 entries: a queue of more is refused at its 51st entry, not cut short.
TEST_F(OnlineQueueTest, AQueueOfMoreThanFiftyEntriesIsRefused) {
  std::vector<std::string> lines{"0", "\"E1\""};
  for (int i = 1; i <= 50; ++i) lines.push_back("\"E" + std::to_string(i) + "\",0,0,1,60");
  PutQueue(lines);
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Count(), 50);
  lines.push_back("\"E51\",0,0,1,60");
  PutQueue(lines);
  state.ReportToAlarm = true;
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_TRUE(state.Queue.Refused());
  // These are the 50 entries of the first queue, kept because the second was refused, not the
  // first 50 of the longer one.
  EXPECT_EQ(state.Queue.Count(), 50);
  EXPECT_EQ(ServiceNoteLines(state),
            std::vector<std::string>{QueueDamagedPrefix + std::string("53") + QueueDamagedSuffix});
}

TEST_F(OnlineQueueTest, AnUnchangedFileIsNotReadAgain) {
  PutQueue({"0", "\"A\"", "\"A\",0,0,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // Only the held entry changes, not the file. A fresh read would bring back 60, so 99 shows
    // that the file was left alone.
    line.QueuePeriod = 99;
    state.Queue.HoldEntry(1, line);
  }
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Period(1), 99);
}

// Two versions written in quick succession must still be told apart; comparing file times by whole
// seconds alone would miss the second.
TEST_F(OnlineQueueTest, ARewriteWithinTheSameSecondIsRead) {
  PutQueue({"0", "\"A\"", "\"A\",0,0,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  PutQueue({"0", "\"A\"", "\"A\",-1,0,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.StartFlag(1), -1);
}

// The read keeps looking for a while before giving up: 21 looks have 20 gaps of 0.5 s, 10 s in
// all, and the last wait and the second before the end bring it to 11.5 s. Then the message is
// shown, the workbench started and the program ended.
TEST_F(OnlineQueueTest, AMissingQueueEndsTheProgramThroughTheWorkbench) {
  env.dialogs.ExpectMessage({OnlineTitle, QueueMissingText, ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_FALSE(ReadOnlineQueue(state));
  EXPECT_TRUE(state.Ended);
  EXPECT_EQ(env.program.exitCode, 0);
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  const auto& launch = env.launcher.launches[0];
  EXPECT_EQ(launch.argv, std::vector<std::string>{(state.StartUp().OfflineDir / "torve").string()});
  EXPECT_EQ(launch.folder, state.StartUp().OfflineDir);
  EXPECT_EQ(launch.style, forms::WindowStyle::Maximized);
  // 21 looks 0.5 s apart, a last 0.5 s wait, then 1 s before the end.
  EXPECT_GE(Elapsed(), 11.5);
  EXPECT_LT(Elapsed(), 12.0);
  // Later callers return at once.
  EXPECT_FALSE(ReadOnlineQueue(state));
  // Still one launch: a second caller must not wait, ask or start the workbench again.
  EXPECT_EQ(env.launcher.launches.size(), 1u);
}

TEST_F(OnlineQueueTest, AQueueAppearingWhileLookedForIsRead) {
  // The file arrives in virtual time while the read is waiting, so no second thread is needed.
  PutLater(4, "torvedbs.que", "0\r\n\"A\"\r\n\"A\",0,0,1,60\r\n");
  ASSERT_TRUE(ReadOnlineQueue(state));
  EXPECT_EQ(state.Queue.Count(), 1);
  EXPECT_GE(Elapsed(), 4);
  // Looks come 0.5 s apart, so a file put at 4 s is found by 4.5 s at the latest.
  EXPECT_LT(Elapsed(), 4.6);
  EXPECT_TRUE(env.launcher.launches.empty());
}

TEST_F(OnlineQueueTest, WritesEntriesAsHeldWithNamesOfEightCharacters) {
  // The header is written back with the quotes it came with, while names are filled up to eight
  // characters.
  PutQueue({"\"12\"", "\"PU\"", "\"PU\",0,0,1,20"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueueCountdown = 45;
    state.Queue.HoldEntry(1, line);
  }
  WriteOnlineQueue(state);
  EXPECT_EQ(QueueLines(),
            (std::vector<std::string>{"\"12\"", "\"PU      \"", "\"PU      \",0,45,1,20"}));
}

TEST_F(OnlineQueueTest, SetsUpTheHistoryOfStartRequestsBeforeWriting) {
  PutQueue({"0", "\"A\"", "\"A\",0,0,1,60", "\"B\",1,0,1,60", "\"C\",-1,0,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  std::vector<std::pair<int, std::string>> setUps;
  // The hook notes the file's line at the moment it is called. The line still reads without
  // padding and with countdown 0, which proves that the set-up ran before the write.
  state.Hooks.SetupHistoryDatabase = [&](OnlineState& s, int entry) {
    setUps.emplace_back(entry, QueueLines()[3]);
    EXPECT_EQ(&s, &state);
  };
  {
    common::QueueEntry line = state.Queue.Entry(2);
    line.QueueStartFlag = 1;
    line.QueueCountdown = 5;
    state.Queue.HoldEntry(2, line);
  }
  WriteOnlineQueue(state);
  // Only B has start flag 1; A with 0 and C with -1 get no set-up.
  ASSERT_EQ(setUps.size(), 1u);
  EXPECT_EQ(setUps[0], (std::pair<int, std::string>{2, "\"B\",1,0,1,60"}));
  EXPECT_EQ(QueueLines()[3], "\"B       \",1,5,1,60");
}

TEST_F(OnlineQueueTest, AFailedWriteLeavesTheQueueAsItWas) {
  PutQueue({"0", "\"A\"", "\"A\",0,0,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  const std::string before = temp.Get("online/torvedbs.que");
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // The longer period makes the held queue differ from the file, so a partial or finished write
    // would be seen in the comparison below.
    line.QueuePeriod = 12345;
    state.Queue.HoldEntry(1, line);
  }
  {
    // The limit lives only in this block, so it covers the write and not the checks that follow.
    // Eight bytes are too few for the queue.
    fs::testing::FileSizeLimit limit(8);
    WriteOnlineQueue(state);
  }
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_EQ(temp.Get("online/torvedbs.que"), before);
}

// The file has seven characters and the held name eight, yet entry 2 is found. The write
// afterwards stores the padded form of the current controller as well.
TEST_F(OnlineQueueTest, FindsTheCurrentControllerIgnoringTrailingBlanks) {
  PutQueue({"0", "\"CRUDEU1\"", "\"PU01\",0,0,1,60", "\"CRUDEU1\",0,0,1,60"});
  FindOnlineController(state);
  EXPECT_EQ(state.Queue.Name(0), "CRUDEU1 ");
  EXPECT_EQ(state.Queue.Index(), 2);
  WriteOnlineQueue(state);
  EXPECT_EQ(QueueLines()[1], "\"CRUDEU1 \"");
}

TEST_F(OnlineQueueTest, AnEmptyQueueReportsTheControllerNotFound) {
  PutQueue({"0", "\"PU01\""});
  // Without ReportToAlarm the same finding comes as a box and is followed by the exit question.
  // The dialogs must be announced before the call that raises them.
  env.dialogs.ExpectMessage({OnlineTitle,
                             "Controller Name PU01    Not Found In\n\rOnline Queue File",
                             ui::Icon::Stop, ui::Buttons::OK});
  env.dialogs.ExpectMessage(ExitQuestion, ui::Answer::No);
  FindOnlineController(state);
  EXPECT_EQ(state.Queue.Count(), 0);
  EXPECT_EQ(state.Queue.Index(), -1);
  EXPECT_EQ(state.ExitConfirmed, 0);
}

// `outputs` are the statuses the link is expected to be sent, in order; `workbenchArguments`
// follow the program's path in the launch.
struct ExitCase {
  const char* label;
  std::string linkSwitch;
  int linkStatus;
  int warmBootDone;
  std::vector<int> outputs;
  std::vector<std::string> workbenchArguments;
};

class ExitToOfflineTest : public OnlineFixture, public ::testing::WithParamInterface<ExitCase> {
 protected:
  void SetUp() override {
    // Entry 2 is the displayed controller and is the one whose link the tests switch. Both entries
    // have flags and countdowns that leaving must reset.
    PutQueue({"0", "\"PU01\"", "\"CRUDE\",1,20,0,60", "\"PU01\",0,10,0,30"});
    ASSERT_TRUE(ReadOnlineQueue(state));
    state.Queue.SelectEntry(2);
    // The recording link takes the place of the real one, so the statuses sent can be compared.
    state.Hooks.Link = &link;
  }
  RecordingLink link;
};

// A plain TEST_F on the parameterised fixture: it runs once and must not call GetParam(), which
// has no value here.
TEST_F(ExitToOfflineTest, NoChangesNothing) {
  const std::string before = temp.Get("online/torvedbs.que");
  // With the link on and its input taken, a Yes would send a status and switch it off, so this
  // setting gives No something to leave alone.
  state.LinkControl.TurnOn(2);
  state.LinkInput.NoteInputTaken(2);
  env.dialogs.ExpectMessage(ExitQuestion, ui::Answer::No);
  ExitToOffline(state);
  EXPECT_EQ(state.ExitConfirmed, 0);
  EXPECT_EQ(temp.Get("online/torvedbs.que"), before);
  EXPECT_EQ(state.LinkControl.Switch(2), "ON");
  EXPECT_TRUE(link.statuses.empty());
  EXPECT_TRUE(env.launcher.launches.empty());
}

TEST_P(ExitToOfflineTest, YesTurnsEveryControllerOffAndStartsTheWorkbench) {
  const ExitCase& c = GetParam();
  if (common::TrimRight(c.linkSwitch) == "ON")
    state.LinkControl.TurnOn(2);
  else
    state.LinkControl.TurnOff(2);
  if (c.linkStatus == 1)
    state.LinkInput.NoteInputTaken(2);
  else
    state.LinkInput.ClearStatus(2);
  {
    auto values = state.StartUp();
    values.WarmBootDone = c.warmBootDone;
    state.TakeStartUp(values);
  }
  env.dialogs.ExpectMessage(ExitQuestion, ui::Answer::Yes);
  ExitToOffline(state);
  EXPECT_EQ(state.ExitConfirmed, -1);
  // Every entry ends with start flag 0, countdown 0 and predict flag 1, while the periods 60 and
  // 30 stay: 1,20,0,60 becomes 0,0,1,60.
  EXPECT_EQ(QueueLines(), (std::vector<std::string>{"0", "\"PU01    \"", "\"CRUDE   \",0,0,1,60",
                                                    "\"PU01    \",0,0,1,30"}));
  EXPECT_EQ(link.statuses, c.outputs);
  // The switch is checked only where a status is expected to go out.
  if (!c.outputs.empty()) {
    EXPECT_EQ(state.LinkControl.Switch(2), "OFF");
  }
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  std::vector<std::string> argv{(state.StartUp().OfflineDir / "torve").string()};
  argv.insert(argv.end(), c.workbenchArguments.begin(), c.workbenchArguments.end());
  EXPECT_EQ(env.launcher.launches[0].argv, argv);
  // Unlike the missing queue, this exit starts the workbench and leaves Ended unset.
  EXPECT_FALSE(state.Ended);
}

// A status goes out only when the link is on and its input has been taken; either one alone sends
// nothing. The warm boot case differs only in the argument given to the workbench.
INSTANTIATE_TEST_SUITE_P(Cases, ExitToOfflineTest,
                         ::testing::Values(ExitCase{"LinkOnAndRead", "ON", 1, 0, {-99}, {}},
                                           ExitCase{"LinkOnNotRead", "ON", 0, 0, {}, {}},
                                           ExitCase{"LinkOff", "OFF", 1, 0, {}, {}},
                                           ExitCase{"AfterWarmBoot", "OFF", 0, 1, {}, {"-1"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// A queue that another program rewrote: a controller that left it, or left the display, takes
// its banner notes with it; the notes of the controllers still there stay, also those of one
// whose name differs only in case, with a folder of its own, as the queue tells them apart.
struct LeavingCase {
  const char* label;
  const char* other;               // queued and noted beside A
  std::vector<std::string> queue;  // the queue as rewritten
  const char* stays;               // the controller whose notes stay; the other's end
};

class LeavingControllerTest : public OnlineQueueTest,
                              public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingControllerTest, TakesItsBannerNotesAlong) {
  const std::string other = GetParam().other;
  // Each controller gets a folder under its exact name, as A and a are two controllers.
  for (const std::string& name : {std::string("A"), other}) {
    std::filesystem::create_directories(state.StartUp().OnlineDir / name);
  }
  PutQueue({"0", "\"A\"", "\"A\",0,20,1,60", "\"" + other + "\",0,20,1,60"});
  ASSERT_TRUE(ReadOnlineQueue(state));
  // Three kinds of note are held for each controller: by name for its history and its moves, and
  // by path for a file in its folder. All three have to go when it leaves.
  const auto noteAll = [this](const std::string& name) {
    HoldBannerNote(state, HistorySubject(name), name + " history");
    HoldBannerNote(state, MovesSubject(name), name + " moves");
    HoldBannerNote(state, WriteSubject(state.StartUp().OnlineDir / name / (name + ".tv4")),
                   name + " file");
  };
  noteAll("A");
  noteAll(other);
  const std::string queueNote = "queue file";
  // This file lies in the online folder itself and belongs to no controller, so its note must
  // outlast all the cases.
  HoldBannerNote(state, WriteSubject(state.StartUp().OnlineDir / "torveon.que"), queueNote);

  PutQueue(GetParam().queue);
  // Reading the new version is what drops the notes; nothing else is called between the rewrite
  // and the check.
  ASSERT_TRUE(ReadOnlineQueue(state));
  const std::string stays = GetParam().stays;
  // The banner orders its notes by subject; which notes stay is what counts here.
  EXPECT_THAT(BannerNoteLines(state),
              ::testing::UnorderedElementsAre(stays + " history", stays + " moves", stays + " file",
                                              queueNote));
}

// In NoLongerDisplayed A is still queued, but the current controller changes from A to B, and that
// alone ends A's notes. In the last case a comparison that ignored case would take A for still
// present and keep its notes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingControllerTest,
    ::testing::Values(
        LeavingCase{"RemovedFromTheQueue", "B", {"0", "\"A\"", "\"A\",0,20,1,60"}, "A"},
        LeavingCase{
            "NoLongerDisplayed", "B", {"0", "\"B\"", "\"A\",0,20,1,60", "\"B\",0,20,1,60"}, "B"},
        LeavingCase{"ANameDifferingOnlyInCaseStays", "a", {"0", "\"a\"", "\"a\",0,20,1,60"}, "a"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::online::testing
