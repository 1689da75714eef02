// OPC mode over the recording client: items, notifications, bad data, writes by the last value's
// type in one batch per export, a lost connection and the stop.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "LinkFixture.h"
#include "torve/linklib/LinkConstants.h"

namespace torve::linklib::testing {
namespace {

using link::ItemRead;
using link::OpcVariant;
using link::VariantType;

ItemRead Good(OpcVariant value) {
  return {std::move(value), link::kQualityGood, true};
}

class OpcLink : public LinkFixture {
 protected:
  OpcLink() { Make(); }

  // Six tags (two alike, one refused) of which four are read; the server's start values arrive
  // through the refresh.
  void Start() {
    opc->RefuseItem("BAD");
    opc->SetValue("R1", Good(OpcVariant::Double(1.5)));
    opc->SetValue("R2", Good(OpcVariant::Signed(VariantType::I4, 12)));
    opc->SetValue("W1", Good(OpcVariant::Signed(VariantType::I4, 0)));
    opc->SetValue("W2", Good(OpcVariant::Signed(VariantType::I2, 0)));
    ASSERT_EQ(Init(4, 2, -1, "opc.tcp://plant", "", "DMC", ""), 1);
    AddTags({"R1", "R2", "R1", "BAD", "W1", "W2"});
    StartLogging();
    ASSERT_EQ(core->StartCommunications(), 1);
    Pump(1);
  }
};

TEST_F(OpcLink, EqualNamesShareAnItemAndARefusedOneIsLogged) {
  Start();
  EXPECT_EQ(core->Tag(0).OpcItem, core->Tag(2).OpcItem);
  EXPECT_EQ(core->Tag(3).OpcItem, link::kFailed);
  EXPECT_EQ(core->State().UpdateRate, 1000);
  EXPECT_EQ(core->ReadPercent(), 100.0f);
  const std::vector<std::string> all = opc->Calls();
  const std::vector<std::string> calls(all.begin(), all.begin() + 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"Connect(,opc.tcp://plant)", "AddGroup(1,DMC,1000)",
                                             "AddItems(1,2,R1;R2;BAD;W1;W2)",
                                             "EnableNotification(1)", "Refresh(1,2)"}));
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 11),
            (std::vector<std::string>{"Entering START_COMMUNICATIONS", "OPC_Switch == TRUE",
                                      "Server #1 = opc.tcp://plant", "Server #2 = ", "Topic = DMC",
                                      "Error creating handle to Server Name #2",
                                      "Entering Initialize_OPC", "Connected!", "Group Added",
                                      "Update rate = 1000", "Leaving Initialize_OPC"}));
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 11, texts.end()),
            (std::vector<std::string>{"Invalid Tag Handle: BAD", "Callback enabled",
                                      "Leaving START_COMMUNICATIONS"}));
  float values[4];
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], 12.0f);
  EXPECT_EQ(values[2], 1.5f);
}

// A name the server refused is asked again for the next tag of that name, in a batch of its own.
// The host's events run after each step of the start, and read its progress there.
TEST_F(OpcLink, TheStartsProgressIsSeenFromTheHostsEvents) {
  opc->SetValue("R1", Good(OpcVariant::Double(1.5)));
  ASSERT_EQ(Init(1, 1, -1, "opc.tcp://plant", "", "DMC", ""), 1);
  AddTags({"R1", "W1"});
  std::vector<float> seen;
  const ui::Clock::TimerId timer =
      clock.StartTimer(ui::Milliseconds(1), [&] { seen.push_back(core->ReadPercent()); });
  EXPECT_EQ(core->StartCommunications(), 1);
  clock.StopTimer(timer);
  EXPECT_EQ(seen, (std::vector<float>{0, 25, 50, 100}));
}

// A stop from the host's events that the start runs stops the link there, closing the connection
// made so far, and the start ends at its next step without asking the server for more.
TEST_F(OpcLink, AStopFromTheHostsEventsEndsTheStartAtItsNextStep) {
  ASSERT_EQ(Init(1, 1, -1, "opc.tcp://plant", "", "DMC", ""), 1);
  AddTags({"R1", "W1"});
  StartLogging();
  int stops = 0;
  const ui::Clock::TimerId timer = clock.StartTimer(ui::Milliseconds(1), [&] {
    if (stops == 0 && core->ReadPercent() == 25.0f) stops += core->StopCommunications();
  });
  EXPECT_EQ(core->StartCommunications(), 0);
  clock.StopTimer(timer);
  EXPECT_EQ(stops, 1);
  const std::vector<std::string> calls = opc->Calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"Connect(,opc.tcp://plant)", "RemoveGroup(1,-1)",
                                             "Disconnect(1)"}));
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "START_COMMUNICATIONS ended by STOP_COMMUNICATIONS"),
            1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Leaving START_COMMUNICATIONS"), 0);
  float values[1];
  EXPECT_EQ(core->ReadValueList(values), 0);
  Pump(kStartPeriodMs);  // no timer of the ended start ticks
  EXPECT_EQ(opc->Calls().size(), calls.size());
}

TEST_F(OpcLink, ARefusedNameIsAskedAgainForItsNextTag) {
  opc->RefuseItem("BAD");
  ASSERT_EQ(Init(3, 1, -1, "opc.tcp://plant", "", "DMC", ""), 1);
  AddTags({"BAD", "R1", "BAD", "R1"});
  StartLogging();
  ASSERT_EQ(core->StartCommunications(), 1);
  const std::vector<std::string> all = opc->Calls();
  const std::vector<std::string> calls(all.begin() + 2, all.begin() + 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"AddItems(1,2,BAD;R1)", "AddItems(1,2,BAD)"}));
  EXPECT_EQ(core->Tag(1).OpcItem, core->Tag(3).OpcItem);
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Invalid Tag Handle: BAD"), 2);
}

// The start waits for the first values only until every item the server took has one: a server
// that answers the refresh at once is not waited for, one that leaves an item without a value
// gets the whole wait.
struct FirstValuesCase {
  const char* what;
  bool refreshAnswers;
};

class OpcFirstValues : public OpcLink, public ::testing::WithParamInterface<FirstValuesCase> {};

TEST_P(OpcFirstValues, TheStartWaitsOnlyUntilEveryItemHasItsFirstValue) {
  opc->SetValue("R1", Good(OpcVariant::Double(1.5)));
  opc->SetValue("R2", Good(OpcVariant::Double(2.5)));
  if (!GetParam().refreshAnswers) opc->Fail("Refresh");
  ASSERT_EQ(Init(3, 1, -1, "opc.tcp://plant", "", "DMC", ""), 1);
  AddTags({"R1", "R2", "R1", "R1"});
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(core->StartCommunications(), 1);
  const auto took = std::chrono::steady_clock::now() - began;
  if (GetParam().refreshAnswers) {
    EXPECT_LT(took, std::chrono::milliseconds(kOpcStartWaitMs / 2));
    float values[3];
    Pump(1);
    EXPECT_EQ(core->ReadValueList(values), 1);
    EXPECT_EQ(values[1], 2.5f);
  } else {
    EXPECT_GE(took, std::chrono::milliseconds(kOpcStartWaitMs));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, OpcFirstValues,
                         ::testing::Values(FirstValuesCase{"RefreshAnswered", true},
                                           FirstValuesCase{"RefreshFailed", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(OpcLink, AFailedConnectionEndsTheStart) {
  opc->Fail("Connect");
  ASSERT_EQ(Init(1, 1, -1, "opc.tcp://plant"), 1);
  AddTags({"R", "W"});
  StartLogging();
  EXPECT_EQ(core->StartCommunications(), 0);
  const std::vector<std::string> texts = LoggedTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 5], "Not Connected!");
  EXPECT_EQ(texts.back(), "OPC Initialization Failure");
}

struct NotificationCase {
  const char* what;
  ItemRead read;
  float stored;  // the start value 1.5 when bad
  bool bad;
};

class OpcNotification : public OpcLink, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(OpcNotification, IsStoredOrFlaggedBad) {
  Start();
  StartLogging();
  opc->Notify("R1", GetParam().read);
  Pump(1);
  EXPECT_EQ(core->ReadValue("R1"), GetParam().stored);
  EXPECT_EQ(core->Tag(2).Value, GetParam().stored);  // the tag sharing the item
  EXPECT_EQ(core->State().BadData, GetParam().bad);
  const std::vector<std::string> bad(2, "Bad OPC Data From Tag: R1");
  EXPECT_EQ(LoggedTexts(), GetParam().bad ? bad : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Values, OpcNotification,
    ::testing::Values(
        NotificationCase{"double", Good(OpcVariant::Double(-2.25)), -2.25f, false},
        NotificationCase{"text", Good(OpcVariant::String("9")), 0.0f, false},
        NotificationCase{"nan", Good(OpcVariant::Double(std::nan(""))), 1.5f, true},
        NotificationCase{"1e300", Good(OpcVariant::Double(1e300)), 1.5f, true},
        NotificationCase{"bad quality", ItemRead{OpcVariant::Double(3.0), link::kQualityBad, true},
                         1.5f, true},
        NotificationCase{"no value", ItemRead{OpcVariant{}, link::kQualityGood, true}, 1.5f, true}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// However many changes the server sends while the host is busy, only the newest of each item
// waits for it: R1 is stored into its two tags once and R2 into its one.
struct FloodCase {
  int changes;  // alternately of R1 and R2, R1 first
  std::int64_t stored;
};

class OpcFlood : public OpcLink, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(OpcFlood, OnlyTheNewestChangeOfEachItemWaitsForTheHost) {
  Start();
  const std::int64_t before = core->State().UpdatesSinceTick;
  for (int i = 1; i <= GetParam().changes; ++i) {
    opc->Notify(i % 2 == 1 ? "R1" : "R2", Good(OpcVariant::Double(i)));
  }
  Pump(1);
  EXPECT_EQ(core->State().UpdatesSinceTick - before, GetParam().stored);
  const int last = GetParam().changes;
  EXPECT_EQ(core->ReadValue("R1"), static_cast<float>(last % 2 == 1 ? last : last - 1));
}

INSTANTIATE_TEST_SUITE_P(Changes, OpcFlood,
                         ::testing::Values(FloodCase{1, 2}, FloodCase{2, 3}, FloodCase{100000, 3}));

// A tag whose values stay bad is logged once per tick, however often they come.
TEST_F(OpcLink, ABadTagIsLoggedOncePerTick) {
  Start();
  StartLogging();
  for (int round = 0; round < 3; ++round) {
    opc->Notify("R2", Good(OpcVariant::Double(std::nan(""))));
    Pump(1);
  }
  const std::vector<std::string> once(1, "Bad OPC Data From Tag: R2");
  EXPECT_EQ(LoggedTexts(), once);
  Pump(5000);
  StartLogging();
  opc->Notify("R2", Good(OpcVariant::Double(std::nan(""))));
  Pump(1);
  EXPECT_EQ(LoggedTexts(), once);
}

// Each write takes the type of its item's last value; writes that wait for the OPC thread are
// merged item by item, the newest value of each winning, so an item's last value written is the
// one the host wrote last.
TEST_F(OpcLink, WritesTakeTheLastValuesTypeAndTheNewestOfEachItemWins) {
  Start();
  StartLogging();
  const float first[2] = {12.7f, -3.7f};
  EXPECT_EQ(core->WriteValueList(first), 1);
  const float second[2] = {-3.7f, 70000.0f};  // 70000 does not fit W2's Int16
  EXPECT_EQ(core->WriteValueList(second), 1);
  EXPECT_EQ(core->WriteValue("R2", 5.0f), 1);
  EXPECT_EQ(core->WriteValue("BAD", 5.0f), 1);  // no value yet: nothing written
  core->WaitForOpcCalls();

  std::vector<std::string> batches;
  for (const std::string& call : opc->Calls()) {
    if (call.rfind("WriteItems", 0) == 0) batches.push_back(call);
  }
  EXPECT_GE(batches.size(), 1u);
  EXPECT_LE(batches.size(), 3u) << ::testing::PrintToString(batches);
  std::map<std::string, std::string> last;
  for (const auto& write : opc->Writes()) last[write.itemName] = link::Describe(write.value);
  EXPECT_EQ(last,
            (std::map<std::string, std::string>{{"W1", "I4 -3"}, {"W2", "I2 -3"}, {"R2", "I4 5"}}));
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Value Not Written"), 2);
  EXPECT_EQ(texts.back(), "Value Not Written");
  EXPECT_EQ(texts[texts.size() - 2], "Unknown or Unsupported OPC Type");
}

// A lost connection is no link until the next tick, which logs the bad data and the lost
// connection and makes the connection, its group and its items again away from the host's thread;
// the host's thread takes what it made once it is there.
TEST_F(OpcLink, ALostConnectionIsNoLinkUntilTheTickConnectsAgain) {
  Start();
  const link::Handle lost = core->State().OpcServer;
  opc->DropConnection(lost);
  StartLogging();
  float values[4];
  EXPECT_EQ(core->ReadValueList(values), 0);
  EXPECT_EQ(values[0], 1.5f);
  Pump(5000);
  core->WaitForOpcCalls();
  Pump(1);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"Bad data. OUT file data will not be sent to the server.",
                                      "Trying to reconnect to Server", "Bad Data From Server",
                                      "Lost Connection With Server", "Entering Initialize_OPC",
                                      "Connected!", "Group Added", "Update rate = 1000",
                                      "Leaving Initialize_OPC", "Invalid Tag Handle: BAD",
                                      "Reconnected to Server", "Callback enabled"}));
  EXPECT_NE(core->State().OpcServer, lost);
  EXPECT_TRUE(opc->IsConnected(core->State().OpcServer));
}

// A reconnect whose items the server all refused brings no values: the log does not say the
// server is back.
TEST_F(OpcLink, AReconnectThatGotNoItemIsNotSaidToBeBack) {
  Start();
  opc->DropConnection(core->State().OpcServer);
  opc->Fail("AddItems", 10);  // every round of names the reconnect asks for
  StartLogging();
  Pump(5000);
  core->WaitForOpcCalls();
  Pump(1);
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Invalid Tag Handle: R1"), texts.end())
      << ::testing::PrintToString(texts);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Reconnected to Server"), texts.end())
      << ::testing::PrintToString(texts);
}

TEST_F(OpcLink, ValuesSilentPastTheRefreshLimitAreBadUntilOneArrives) {
  Start();
  float values[4];
  ASSERT_EQ(core->ReadValueList(values), 1);
  StartLogging();
  Pump(5000 * 37);  // the first tick saw the start's values, then 180 s without one: still good
  EXPECT_EQ(core->ReadValueList(values), 1);
  Pump(5000);
  EXPECT_EQ(core->ReadValueList(values), 0);
  EXPECT_EQ(values[0], 1.5f);
  core->WaitForOpcCalls();
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Bad Data From Server"), 1);
  const auto& calls = opc->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Refresh(1,2)"), 2);  // the start's, the tick's
  EXPECT_TRUE(opc->Notify("R1", Good(OpcVariant::Double(2.5))));
  Pump(5000);
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(values[0], 2.5f);
}

// The items go with their group: one call removes them all.
TEST_F(OpcLink, StopRemovesTheGroupAndTheConnectionOnce) {
  Start();
  const std::size_t before = opc->Calls().size();
  core->StopCommunications();
  core->StopCommunications();
  const std::vector<std::string> all = opc->Calls();
  const std::vector<std::string> calls(all.begin() + before, all.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"RemoveGroup(1,2)", "Disconnect(1)"}));
}

}  // namespace
}  // namespace torve::linklib::testing
