// DDE mode over the scripted transport: start failures, progress, advise data, writes, the
// server's disconnects and errors, and the stop.

#include "LinkFixture.h"

namespace torve::linklib::testing {
namespace {

using link::DdeError;

// Make runs in the constructor, before a test's body, so a test can script the transport or detach
// the host first and call Start when it is ready.
class DdeLink : public LinkFixture {
 protected:
  DdeLink() { Make(); }

  // A started link of two read tags and one write tag on SRV1/TOPIC.
  void Start(const std::vector<std::string>& names = {"R1", "R2", "W1"}) {
    dde->AddServer("SRV1", "TOPIC");
    // The first two names are read tags and the rest write tags, so Start needs at least two: five
    // names give Init(2, 3).
    ASSERT_EQ(Init(2, static_cast<std::int32_t>(names.size()) - 2), 1);
    AddTags(names);
    ASSERT_EQ(core->StartCommunications(), 1);
  }
};

// One way for a start to fail. The script prepares the transport; an empty server2 asks for no
// backup, and an empty master leaves the first tag without a name.
struct StartFailure {
  const char* what;
  std::function<void(link::testing::ScriptedDdeTransport&)> script;
  const char* server1;
  const char* server2;
  const char* master;
  const char* lastLine;
  int conversationsLeft;
};

class DdeStartFailure : public DdeLink, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(DdeStartFailure, ReturnsZeroWithItsLogLine) {
  const StartFailure& c = GetParam();
  c.script(*dde);
  StartLogging();
  ASSERT_EQ(Init(1, 1, 0, c.server1, c.server2), 1);
  AddTags({c.master, "W"});
  EXPECT_EQ(core->StartCommunications(), 0);
  const std::vector<std::string> texts = LoggedTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), c.lastLine);
  EXPECT_EQ(dde->OpenConversations(), c.conversationsLeft);
  // A failed start keeps the core initialised, so StartCommunications may be called again without
  // a new Init, but list reads return 0 meanwhile.
  EXPECT_TRUE(core->State().Initialised);
  float values[1];
  EXPECT_EQ(core->ReadValueList(values), 0);
}

// The last row alone leaves a conversation: SRV1 exists and is connected, then the search for SRV2
// fails.
INSTANTIATE_TEST_SUITE_P(
    Rows, DdeStartFailure,
    ::testing::Values(
        StartFailure{"initialisation", [](auto& d) { d.FailInitialize(DdeError::DllUsage); },
                     "SRV1", "", "M", "Initialization failed", 0},
        StartFailure{"no master tag", [](auto& d) { d.AddServer("SRV1", "TOPIC"); }, "SRV1", "", "",
                     "Master Tag Not Defined", 0},
        StartFailure{"no server name", [](auto& d) { d.AddServer("SRV1", "TOPIC"); }, "", "", "M",
                     "Creation of strings failed.", 0},
        StartFailure{"no server", [](auto&) {}, "SRV1", "", "M", "Can not find Server", 0},
        StartFailure{"no backup", [](auto& d) { d.AddServer("SRV1", "TOPIC"); }, "SRV1", "SRV2",
                     "M", "Can not find backup Server", 1}));

// Only SRV1 exists at first, so the start fails with one conversation open. Once SRV2 is added the
// second start succeeds, and the count is still 1 because the leftover was closed, not kept beside
// the new one.
TEST_F(DdeLink, AFailedStartsConversationIsClosedByTheNextStart) {
  dde->AddServer("SRV1", "TOPIC");
  ASSERT_EQ(Init(1, 1, 0, "SRV1", "SRV2"), 1);
  AddTags({"M", "W"});
  EXPECT_EQ(core->StartCommunications(), 0);
  EXPECT_EQ(dde->OpenConversations(), 1);
  dde->AddServer("SRV2", "TOPIC");
  EXPECT_EQ(core->StartCommunications(), 1);
  EXPECT_EQ(dde->OpenConversations(), 1);
}

TEST_F(DdeLink, ProgressIsSeenFromThePumpAndValuesMayArriveDuringTheStart) {
  dde->AddServer("SRV1", "TOPIC");
  ASSERT_EQ(Init(3, 1), 1);
  AddTags({"A", "B", "C", "D"});
  std::vector<float> seen;
  // The timer fires while the start pumps the host's events, once for each of the four tags, so
  // the progress climbs by 100 / 4 = 25 a time.
  clock.StartTimer(ui::Milliseconds(1), [&] {
    seen.push_back(core->ReadPercent());
    dde->SendData("A", "4.5");
  });
  EXPECT_EQ(core->StartCommunications(), 1);
  EXPECT_EQ(seen, (std::vector<float>{25, 50, 75, 100}));
  // The 4.5 was sent only from inside the start, so reading it here shows that data arriving
  // during the start are kept.
  EXPECT_EQ(core->ReadValue("A"), 4.5f);
  EXPECT_EQ(dde->AdviseLoops(), (std::set<std::string>{"SRV1/A", "SRV1/B", "SRV1/C", "SRV1/D"}));
}

// The host's events that the start runs may read its progress; any other export is refused there,
// once per call, and the start goes on.
TEST_F(DdeLink, AnExportFromTheEventsAStartRunsIsRefusedButTheProgress) {
  dde->AddServer("SRV1", "TOPIC");
  ASSERT_EQ(Init(3, 1), 1);
  AddTags({"A", "B", "C", "D"});
  StartLogging();
  std::vector<float> seen;
  std::vector<std::int32_t> added;
  const ui::Clock::TimerId timer = clock.StartTimer(ui::Milliseconds(1), [&] {
    seen.push_back(core->ReadPercent());
    added.push_back(core->AddTag(3, "E", 1));
  });
  EXPECT_EQ(core->StartCommunications(), 1);
  clock.StopTimer(timer);
  EXPECT_EQ(seen, (std::vector<float>{25, 50, 75, 100}));
  EXPECT_EQ(added, (std::vector<std::int32_t>(4, 0)));
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "ADD_TAG refused: called while another call runs"),
            4);
  // Catches an AddTag that returned 0 but replaced tag 3 all the same.
  EXPECT_EQ(core->Tag(3).Name, "D");
}

struct DataCase {
  const char* text;
  float stored;  // the value afterwards (the old value 7 when bad)
  bool bad;
};

class DdeData : public DdeLink, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DdeData, IsStoredWhenItFitsAFloatElseFlaggedBad) {
  Start();
  // A known good value comes first, so a bad text can be seen to leave 7 in place instead of
  // resetting it to 0.
  dde->SendData("R1", "7");
  Pump(1);
  StartLogging();
  dde->SendData("R1", GetParam().text);
  Pump(1);
  EXPECT_EQ(core->ReadValue("R1"), GetParam().stored);
  EXPECT_EQ(core->State().BadData, GetParam().bad);
  EXPECT_EQ(LoggedTexts(), GetParam().bad ? std::vector<std::string>{"Bad DDE Data From Tag: R1"}
                                          : std::vector<std::string>{});
}

// Trailing letters are ignored, and a text without digits is a good 0. 1e300 is finite as a double
// but above the float maximum of about 3.4e38, so it is as bad as an infinity or nan.
INSTANTIATE_TEST_SUITE_P(
    Texts, DdeData,
    ::testing::Values(DataCase{"12.5abc", 12.5f, false}, DataCase{"  -3", -3.0f, false},
                      DataCase{"abc", 0.0f, false}, DataCase{"1e999", 7.0f, true},
                      DataCase{"1e300", 7.0f, true}, DataCase{"nan", 7.0f, true},
                      DataCase{"-inf", 7.0f, true}));

TEST_F(DdeLink, ValuesFollowTheTagsAndDuplicateNamesReadTheLowerIndex) {
  Start({"R1", "R1", "W1"});
  // The 9 stands in the write tag's place: the list read fills only the two read tags, so it must
  // survive.
  float values[3] = {0, 0, 9};
  dde->SendData("R1", "3.25");
  EXPECT_EQ(core->ReadValueList(values), 1);  // no host wait yet: the data have not run
  EXPECT_EQ(values[0], 0.0f);
  Pump(1);
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(values[0], 3.25f);
  EXPECT_EQ(values[1], 3.25f);
  EXPECT_EQ(values[2], 9.0f);
  EXPECT_EQ(core->ReadValue("R1"), 3.25f);
  std::int32_t flags[2] = {};
  EXPECT_EQ(core->ReadUpdatedList(flags), 1);
  EXPECT_EQ(flags[0], 1);
}

TEST_F(DdeLink, WritesPokeTheTextAndSkipTheNoWriteMarker) {
  Start({"R1", "R2", "W1", "W2", "W3"});
  StartLogging();
  // WriteValue prints with six decimals, while the list write uses four decimals in at least seven
  // characters, which puts the blank in front of 2.0000.
  EXPECT_EQ(core->WriteValue("W1", 12.5f), 1);
  EXPECT_EQ(core->WriteValue("R2", 1.0f), 1);  // read tags may be written by name
  EXPECT_EQ(core->WriteValue("NONE", 1.0f), 0);
  // The first entry belongs to W1, the first write tag, at index 2. Exactly -1000000 means no
  // write, and -999999 beside it shows that the neighbouring value is still sent. The skipped tag
  // gets its log lines but no poke.
  const float values[3] = {-1000000.0f, -999999.0f, 2.0f};
  EXPECT_EQ(core->WriteValueList(values), 1);
  const std::vector<std::string> pokes(dde->Calls().end() - 4, dde->Calls().end());
  EXPECT_EQ(pokes, (std::vector<std::string>{"Poke(W1,12.500000)", "Poke(R2,1.000000)",
                                             "Poke(W2,-999999.0000)", "Poke(W3, 2.0000)"}));
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"WRITE", "X = 2, Tagname = W1, Value = -1000000.0000",
                                      "WRITE", "X = 3, Tagname = W2, Value = -999999.0000", "WRITE",
                                      "X = 4, Tagname = W3, Value =  2.0000",
                                      "RETURNING FROM WRITE_VALUE_LIST"}));
}

TEST_F(DdeLink, AValueThatIsNotFiniteIsNotWritten) {
  Start();
  StartLogging();
  // The count is taken after the start, so finding it unchanged proves that neither value reached
  // the transport, although WriteValue still returns 1.
  const std::size_t calls = dde->Calls().size();
  EXPECT_EQ(core->WriteValue("W1", std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(core->WriteValue("W1", std::numeric_limits<float>::infinity()), 1);
  EXPECT_EQ(dde->Calls().size(), calls);
  EXPECT_EQ(LoggedTexts(), (std::vector<std::string>{"Value Not Written", "Value Not Written"}));
}

struct PokeCase {
  DdeError error;
  const char* line;  // empty: none
};

class DdePokeError : public DdeLink, public ::testing::WithParamInterface<PokeCase> {};

// A failed poke shows only in the log: WriteValue returns 1 for every code listed, and NoError and
// ServerDied leave no line at all.
TEST_P(DdePokeError, LogsItsLine) {
  Start();
  dde->FailPokes(GetParam().error);
  StartLogging();
  EXPECT_EQ(core->WriteValue("W1", 1.0f), 1);
  const std::string line = GetParam().line;
  EXPECT_EQ(LoggedTexts(),
            line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DdePokeError,
    ::testing::Values(PokeCase{DdeError::NoError, ""},
                      PokeCase{DdeError::PokeAckTimeout, "DdeClientTransaction timed out error"},
                      PokeCase{DdeError::LowMemory, "DdeClientTransaction low memory error"},
                      PokeCase{DdeError::NotProcessed, "DdeClientTransaction not processed error"},
                      PokeCase{DdeError::InvalidParameter,
                               "DdeClientTransaction invalid parameter error"},
                      PokeCase{DdeError::Busy, "DdeClientTransaction busy error"},
                      PokeCase{DdeError::MemoryError, "DdeClientTransaction memory error"},
                      PokeCase{DdeError::SysError, "DdeClientTransaction internal error"},
                      PokeCase{DdeError::ServerDied, ""}));

TEST_F(DdeLink, ARefusedAdviseLoopIsLoggedAndTheStartGoesOn) {
  // Refused before Start because the advise loops are set up during it; Start itself asserts that
  // the start still returns 1.
  dde->RefuseAdvise("R2");
  StartLogging();
  Start();
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Communications for R2 could not be started"),
            texts.end());
  EXPECT_EQ(dde->AdviseLoops(), (std::set<std::string>{"SRV1/R1", "SRV1/W1"}));
}

TEST_F(DdeLink, ADisconnectLosesTheLinkAndTheNextTickReconnects) {
  Start();
  StartLogging();
  dde->DropServer("SRV1");
  // The disconnect is handled in this short pump, so the read returns 0; the longer pump then
  // reaches the tick that connects again and restores all three loops.
  Pump(1);
  float values[2];
  EXPECT_EQ(core->ReadValueList(values), 0);
  Pump(5000);
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"Disconnect received from DDE Server",
                                      "Bad data. OUT file data will not be sent to the server.",
                                      "Trying to reconnect to Server", "Reconnected to Server"}));
  EXPECT_EQ(dde->AdviseLoops(), (std::set<std::string>{"SRV1/R1", "SRV1/R2", "SRV1/W1"}));
}

TEST_F(DdeLink, ACriticalErrorShowsOneMessageThroughTheHost) {
  Start();
  dialogs.ExpectMessage({"OPC/DDE Client Program", "A critical DDE error has occured",
                         ui::Icon::Information, ui::Buttons::OK});
  dde->SendError();
  EXPECT_TRUE(dialogs.Shown().empty());  // shown when the host runs its events
  Pump(1);
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(DdeLink, OtherTransactionsAreLoggedByName) {
  Start();
  StartLogging();
  dde->SendTransaction(link::DdeTransactionType::AdvStart);
  dde->SendTransaction(link::DdeTransactionType::ConnectConfirm);
  dde->SendTransaction(link::DdeTransactionType::Register);
  Pump(1);
  EXPECT_EQ(LoggedTexts(), (std::vector<std::string>{"XTYP_ADVSTART", "XTYP_CONNECT_CONFIRM"}));
}

TEST_F(DdeLink, AStopEndsTheLoopsAndTheConversationAndASecondStopDoesNothing) {
  Start();
  StartLogging();
  core->StopCommunications();
  EXPECT_EQ(dde->OpenConversations(), 0);
  // Both counts at zero show that the stop gave back its string handles as well as the
  // conversation.
  EXPECT_EQ(dde->LiveStrings(), 0);
  core->StopCommunications();
  EXPECT_EQ(LoggedTexts(), (std::vector<std::string>{"Entering STOP_COMMUNICATIONS",
                                                     "Leaving STOP_COMMUNICATIONS"}));
}

TEST_F(DdeLink, WithoutAHostDataWaitForTheNextExportAndThereIsNoTimer) {
  // The host is taken away before Start, so the start sets no timer running.
  core->AttachHost(nullptr);
  Start();
  EXPECT_FALSE(core->State().TimerRunning);
  dde->SendData("R1", "8");
  Pump(60000);  // the clock is no longer the library's host: nothing runs
  // Tag shows the stored value without running the waiting data, so it has to be looked at before
  // ReadValue, which runs them first and then reads 8.
  EXPECT_EQ(core->Tag(0).Value, 0.0f);
  EXPECT_EQ(core->ReadValue("R1"), 8.0f);
}

}  // namespace
}  // namespace torve::linklib::testing
