#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OpcModuleDoubles.h"
#include "torve/console/linkcontrol/LinkControlDecisions.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/OpcClientModule.h"

namespace torve::processlink::testing {
namespace {

using namespace std::chrono_literals;
using link::ItemRead;
using link::OpcVariant;

constexpr ui::WallTime Start = std::chrono::sys_days{std::chrono::year{2026} / 5 / 7} + 9h + 5min;

ItemRead Good(OpcVariant value) {
  return {std::move(value), link::kQualityGood, true};
}

class OpcModuleTest : public ::testing::Test {
 protected:
  OpcModuleTest() {
    state.Hooks.LinkControl = &linkDecisions;
    state.Queue.SelectEntry(1);
    state.LinkControl.SetPeriod(1, 20);
    state.RunSettings.ChooseRunFrequency(60);
    client.SetServerNames({"Plant.Server.1", "Other.Server"});
  }

  OpcClientModule& Module(const OpcModuleTraits& traits = WtOpcTraits) {
    module_.emplace(traits, client, state, window.Source());
    return *module_;
  }
  // The module connected to "SRV" with the group "GRP" at computer "HOST".
  OpcClientModule& Connected(const OpcModuleTraits& traits = WtOpcTraits) {
    OpcClientModule& m = Module(traits);
    m.Connect("SRV", "GRP.HOST", "TORVEON");
    return m;
  }
  void ExpectError(const std::string& text) {
    env.dialogs.ExpectMessage({"TORVEON", "Error: " + text, ui::Icon::Stop, ui::Buttons::OK});
  }
  bool Called(const std::string& call) const {
    const std::vector<std::string> calls = client.Calls();
    return std::ranges::find(calls, call) != calls.end();
  }
  int CallsStartingWith(const std::string& prefix) const {
    return static_cast<int>(std::ranges::count_if(
        client.Calls(), [&](const std::string& c) { return c.starts_with(prefix); }));
  }

  forms::testing::TestEnvironment env{Start};
  online::OnlineState state;
  console::linkcontrol::LinkControlDecisions linkDecisions{state.LinkControl};
  TimedOpcClient client{env.clock};
  RecordingLinkWindow window;

 private:
  std::optional<OpcClientModule> module_;
};

// --- Connecting ---

struct OpcTopicCase {
  const char* name;
  const char* topic;
  const char* group;
  const char* computer;
};

class OpcTopicTest : public OpcModuleTest, public ::testing::WithParamInterface<OpcTopicCase> {};

TEST_P(OpcTopicTest, TheTopicSplitsAtItsFirstPointIntoGroupAndComputer) {
  Module().Connect("SRV", GetParam().topic, "TORVEON");
  const std::string computer = GetParam().computer;
  EXPECT_TRUE(Called("ServerNames(" + computer + ")"));
  EXPECT_TRUE(Called("Connect(" + computer + ",SRV)"));
  EXPECT_TRUE(Called("AddGroup(1," + std::string(GetParam().group) + ",20000)"));
  EXPECT_EQ(window.lines.at(2), "MachineName = " + computer);
}

INSTANTIATE_TEST_SUITE_P(Topics, OpcTopicTest,
                         ::testing::Values(OpcTopicCase{"GroupAndComputer", "GRP.HOST", "GRP",
                                                        "HOST"},
                                           OpcTopicCase{"NoPoint", "GRP", "GRP", ""},
                                           OpcTopicCase{"TwoPoints", "A.B.C", "A", "B.C"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RateCase {
  int linkPeriod;
  int runFrequency;
  int rateMs;
  int periodAfter;
};

class OpcRateTest : public OpcModuleTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(OpcRateTest, TheGroupRateIsTheLinkPeriodLoweredToTheRunFrequency) {
  state.LinkControl.SetPeriod(1, GetParam().linkPeriod);
  state.RunSettings.ChooseRunFrequency(GetParam().runFrequency);
  Connected();
  EXPECT_TRUE(Called("AddGroup(1,GRP," + std::to_string(GetParam().rateMs) + ")"));
  EXPECT_EQ(state.LinkControl.Period(1), GetParam().periodAfter);
}

INSTANTIATE_TEST_SUITE_P(Rates, OpcRateTest,
                         ::testing::Values(RateCase{20, 60, 20000, 20}, RateCase{40, 30, 30000, 30},
                                           RateCase{60, 120, 60000, 60}, RateCase{0, 60, 0, 0},
                                           RateCase{-5, 60, 0, -5}));

TEST_F(OpcModuleTest, ASuccessfulConnectListsTheServersAndHandles) {
  window.lines = {"old"};
  OpcClientModule& m = Connected();
  EXPECT_EQ(window.clears, 1);
  const std::vector<std::string> expected = {
      "2026/05/07 09:05:00: OPCEnum Server Check For",
      "ServerName  = SRV",
      "MachineName = HOST",
      "Number of OPC Servers Found = 2",
      "Names of these Servers are:",
      "Plant.Server.1",
      "Other.Server",
      "Now Trying Connection To: SRV",
      "Connect Handle = 1",
      "GroupName   = GRP",
      "Group Handle = 2",
  };
  EXPECT_EQ(window.lines, expected);
  EXPECT_EQ(m.ConnectionHandle(), 1);
  EXPECT_EQ(m.GroupHandle(), 2);
  EXPECT_EQ(env.clock.Now(), Start);
}

TEST_F(OpcModuleTest, ConnectRefusedByTheSecurityIsReportedWithItsReason) {
  client.Fail("Connect", 3);
  client.SetConnectError("certificate not trusted 0B0502EE3F0FB6C26DF86271B0CC0ABA80892AA5");
  ExpectError("SRV certificate not trusted 0B0502EE3F0FB6C26DF86271B0CC0ABA80892AA5");
  OpcClientModule& m = Connected();
  EXPECT_EQ(window.lines.back(),
            "Error: SRV certificate not trusted 0B0502EE3F0FB6C26DF86271B0CC0ABA80892AA5");
  EXPECT_EQ(m.ConnectRefusal(), window.lines.back());  // for the banner
}

TEST_F(OpcModuleTest, ThreeRefusedConnectsHalfASecondApartEndInABoxAndALine) {
  client.Fail("Connect", 3);
  ExpectError("SRV Server Not Connecting");
  OpcClientModule& m = Connected();
  ASSERT_EQ(client.connectTimes.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    const auto gap = client.connectTimes[i] - client.connectTimes[i - 1];
    EXPECT_GT(gap, 500ms);
    EXPECT_LT(gap, 600ms);
  }
  EXPECT_EQ(window.lines.back(), "Error: SRV Server Not Connecting");
  EXPECT_EQ(window.lines[window.lines.size() - 2], "Connect Handle = -1");
  EXPECT_EQ(CallsStartingWith("AddGroup"), 0);
  EXPECT_EQ(m.ConnectionHandle(), -1);
  EXPECT_EQ(m.ConnectRefusal(), "");  // no reason to show beyond the link being down
}

TEST_F(OpcModuleTest, ASecondConnectTryThatSucceedsShowsNoBox) {
  client.Fail("Connect", 1);
  OpcClientModule& m = Connected();
  EXPECT_EQ(client.connectTimes.size(), 2u);
  EXPECT_GT(m.ConnectionHandle(), 0);
  EXPECT_GT(m.GroupHandle(), 0);
}

TEST_F(OpcModuleTest, ARefusedGroupKeepsTheConnection) {
  client.Fail("AddGroup", 3);
  ExpectError("GRP.HOST Group Not Connecting");
  OpcClientModule& m = Connected();
  ASSERT_EQ(client.groupTimes.size(), 3u);
  EXPECT_GT(client.groupTimes[2] - client.groupTimes[1], 500ms);
  EXPECT_EQ(window.lines.back(), "Error: GRP.HOST Group Not Connecting");
  EXPECT_EQ(CallsStartingWith("Disconnect"), 0);
  EXPECT_TRUE(client.IsConnected(m.ConnectionHandle()));
}

TEST_F(OpcModuleTest, AGroupTryAfterTheConnectionWentConnectsAgainFirst) {
  client.groupTriesLosingTheConnection = 2;
  OpcClientModule& m = Connected();
  EXPECT_EQ(client.groupTimes.size(), 3u);
  EXPECT_EQ(client.connectTimes.size(), 3u);
  EXPECT_TRUE(Called("Disconnect(1)"));
  EXPECT_GT(m.GroupHandle(), 0);
  EXPECT_TRUE(client.IsConnected(m.ConnectionHandle()));
  EXPECT_TRUE(Called("AddGroup(" + std::to_string(m.ConnectionHandle()) + ",GRP,20000)"));
  const std::vector<std::string> tail = {"Group Handle = -1", "Connect Handle = 2",
                                         "Group Handle = -1", "Connect Handle = 3",
                                         "Group Handle = 4"};
  ASSERT_GE(window.lines.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), window.lines.end() - tail.size()))
      << ::testing::PrintToString(window.lines);
}

TEST_F(OpcModuleTest, WithoutServersTheRtpModuleStopsBeforeConnecting) {
  client.SetServerNames({});
  env.dialogs.ExpectMessage({online::OnlineTitle, "RTP OPCClient - No OPC Server Names Found",
                             ui::Icon::Stop, ui::Buttons::OK});
  OpcClientModule& m = Connected(RtpOpcTraits);
  EXPECT_EQ(env.dialogs.Shown().size(), 1u);
  EXPECT_EQ(CallsStartingWith("Connect"), 0);
  EXPECT_EQ(window.unchecks, 1);
  EXPECT_EQ(window.lines[window.lines.size() - 2], "Number of OPC Servers Found = 0");
  EXPECT_EQ(window.lines.back(), "Error: SRV Server Not Connecting");
  EXPECT_EQ(m.ConnectionHandle(), 0);
}

TEST_F(OpcModuleTest, WithoutServersTheWtModuleStillConnects) {
  client.SetServerNames({});
  OpcClientModule& m = Connected(WtOpcTraits);
  EXPECT_EQ(window.unchecks, 0);
  EXPECT_GT(m.GroupHandle(), 0);
}

TEST_F(OpcModuleTest, ConnectingWhileConnectedDisconnectsFirst) {
  OpcClientModule& m = Connected();
  m.AddReadItem("TAG1");
  m.AddWriteItem("OUT1");
  m.Connect("SRV2", "GRP2", "TORVEON");
  const std::vector<std::string> all = client.Calls();
  const std::vector<std::string> tail(all.begin() + 5, all.end());
  const std::vector<std::string> expected = {"RemoveGroup(1,2)", "Disconnect(1)", "ServerNames()",
                                             "Connect(,SRV2)", "AddGroup(5,GRP2,20000)"};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(m.ReadItemCount(), 0);
  EXPECT_EQ(m.WriteItemCount(), 0);
}

// --- Names that do not fit ---

TEST_F(OpcModuleTest, AServerNameOfMoreThan99CharactersIsNotConnecting) {
  const std::string server(100, 'S');
  ExpectError(server + " Server Not Connecting");
  Module().Connect(server, "GRP.HOST", "TORVEON");
  EXPECT_EQ(CallsStartingWith("Connect"), 0);
}

TEST_F(OpcModuleTest, AComputerNameOfMoreThan99CharactersIsNotConnecting) {
  ExpectError("SRV Server Not Connecting");
  Module(RtpOpcTraits).Connect("SRV", "GRP." + std::string(100, 'H'), "TORVEON");
  EXPECT_TRUE(client.Calls().empty());
  EXPECT_EQ(window.unchecks, 0);
  EXPECT_EQ(window.lines.back(), "Error: SRV Server Not Connecting");
}

TEST_F(OpcModuleTest, AGroupNameOfMoreThan99CharactersIsNotConnecting) {
  const std::string topic = std::string(100, 'G') + ".HOST";
  ExpectError(topic + " Group Not Connecting");
  OpcClientModule& m = Module();
  m.Connect("SRV", topic, "TORVEON");
  EXPECT_EQ(CallsStartingWith("AddGroup"), 0);
  EXPECT_GT(m.ConnectionHandle(), 0);
}

TEST_F(OpcModuleTest, AnItemNameOf99CharactersIsAddedOneOf100IsRefused) {
  OpcClientModule& m = Connected();
  EXPECT_GT(m.AddReadItem(std::string(99, 'A') + "   "), 0);
  const int calls = static_cast<int>(client.Calls().size());
  EXPECT_EQ(m.AddReadItem(std::string(100, 'B')), -1);
  EXPECT_EQ(static_cast<int>(client.Calls().size()), calls);
  EXPECT_EQ(m.ReadItemCount(), 2);
}

TEST_F(OpcModuleTest, TheItemTableHolds3010Items) {
  OpcClientModule& m = Connected();
  for (int i = 1; i <= 3000; ++i) m.AddReadItem("R" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) EXPECT_GT(m.AddWriteItem("W" + std::to_string(i)), 0);
  EXPECT_EQ(m.AddWriteItem("W11"), -1);
  EXPECT_EQ(m.AddReadItem("R3001"), -1);
  EXPECT_EQ(m.ReadItemCount(), 3000);
  EXPECT_EQ(m.WriteItemCount(), 10);
  EXPECT_FALSE(Called("AddItem(1,2,W11)"));
}

// --- Items, reads and writes, for both modules ---

class BothModulesTest : public OpcModuleTest, public ::testing::WithParamInterface<OpcModuleKind> {
 protected:
  // Read items TAG1, blank, TAG3, MISSING (refused), TAG5 (bad quality); write items blank,
  // OUT2, OUT3, OUT4.
  OpcClientModule& WithItems() {
    OpcClientModule& m = Connected(GetParam().traits);
    client.RefuseItem("MISSING");
    client.SetValue("TAG1", Good(OpcVariant::Double(1.5)));
    client.SetValue("TAG3", Good(OpcVariant::String("running")));
    client.SetValue("TAG5", {OpcVariant{}, link::kQualityBad, true});
    for (const char* name : {"TAG1", "  ", "TAG3", "MISSING", "TAG5"})
      handles.push_back(m.AddReadItem(name));
    for (const char* name : {"", "OUT2", "OUT3", "OUT4"}) handles.push_back(m.AddWriteItem(name));
    return m;
  }
  std::vector<long> handles;
};

TEST_P(BothModulesTest, BlankItemsKeepTheirPlacesAndRefusedOnesGetMinusOne) {
  WithItems();
  const long blank = GetParam().traits.blankHandle;
  const std::vector<long> expected = {3, blank, 4, -1, 5, blank, 6, 7, 8};
  EXPECT_EQ(handles, expected);
}

TEST_P(BothModulesTest, NoItemIsAskedForOnceTheConnectionIsLost) {
  OpcClientModule& m = Connected(GetParam().traits);
  EXPECT_GT(m.AddReadItem("TAG1"), 0);
  client.DropConnection(m.ConnectionHandle());  // as a call without answer in time does
  EXPECT_EQ(m.AddReadItem("TAG2"), -1);
  EXPECT_EQ(m.AddWriteItem("OUT1"), -1);
  EXPECT_EQ(CallsStartingWith("AddItems("), 1);
}

TEST_P(BothModulesTest, ReadAllReadsTheItemsInOneBatch) {
  OpcClientModule& m = WithItems();
  std::vector<OpcValue> values(8, OpcValue(std::string("old")));
  ASSERT_TRUE(m.ReadAll(values));
  EXPECT_EQ(CallsStartingWith("ReadItems(1,2,3)"), 1);
  EXPECT_EQ(CallsStartingWith("ReadItem("), 0);
  EXPECT_EQ(values[1], OpcValue(1.5));
  EXPECT_EQ(values[2], OpcValue(std::string()));
  EXPECT_EQ(values[3], OpcValue(std::string("running")));
  EXPECT_EQ(values[4], OpcValue(OpcFault::Bad));  // refused: no good 0
  EXPECT_EQ(values[5], OpcValue(OpcFault::Bad));
  EXPECT_EQ(values[6], OpcValue(std::string("old")));
}

TEST_P(BothModulesTest, AnUncertainValueIsReportedAsSuch) {
  OpcClientModule& m = WithItems();
  client.SetValue("TAG1", {OpcVariant::Double(1.5), link::kQualityUncertain, true});
  std::vector<OpcValue> values(8);
  ASSERT_TRUE(m.ReadAll(values));
  EXPECT_EQ(values[1], OpcValue(OpcFault::Uncertain));
}

// An item the client could not take a value of, over a connection that is up, is bad alone and
// named once with the reason, until a value of it is taken again; the others' values flow.
TEST_P(BothModulesTest, AnItemLeftUnreadIsBadAloneAndNamedOnceWithTheReason) {
  OpcClientModule& m = WithItems();
  client.SetValue("TAG1", Good(OpcVariant::Double(1.5)));
  link::ItemRead notTaken;
  notTaken.notTaken = "its source time went back";
  client.SetValue("TAG5", notTaken);
  const std::string named =
      "OPC Read Value Not Taken: TAG5 - its source time went back @ 05/07 09:05";
  for (int pass = 1; pass <= 2; ++pass) {
    std::vector<OpcValue> values(6, OpcValue(std::string("old")));
    ASSERT_TRUE(m.ReadAll(values));
    EXPECT_EQ(values[1], OpcValue(1.5));
    EXPECT_EQ(values[5], OpcValue(OpcFault::Bad));
  }
  EXPECT_EQ(std::ranges::count(window.lines, named), 1);
  EXPECT_FALSE(m.Reconnecting());  // the connection is still up
  client.SetValue("TAG5", Good(OpcVariant::Double(2.5)));
  std::vector<OpcValue> values(6);
  ASSERT_TRUE(m.ReadAll(values));
  EXPECT_EQ(values[5], OpcValue(2.5));
  client.SetValue("TAG5", notTaken);
  ASSERT_TRUE(m.ReadAll(values));
  EXPECT_EQ(std::ranges::count(window.lines, named), 2);  // a new spell, named again
}

TEST_P(BothModulesTest, ALostConnectionIsMadeAgainAtMostOncePerLinkPeriod) {
  OpcClientModule& m = WithItems();
  const long tag1 = handles[0], out2 = handles[6];
  client.DropConnection(m.ConnectionHandle());
  client.Fail("Connect");
  std::vector<OpcValue> values(6);
  EXPECT_FALSE(m.ReadAll(values));  // starts connecting again in the background
  while (m.Reconnecting()) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(m.ReadAll(values));  // takes over the failed attempt, tries no other yet
  EXPECT_EQ(window.lines.back(), "OPC Reconnect Failed @ 05/07 09:05");
  const int connects = CallsStartingWith("Connect(");
  env.Advance(19s);
  EXPECT_FALSE(m.ReadAll(values));
  EXPECT_EQ(CallsStartingWith("Connect("), connects);  // not again within the link period
  env.Advance(1s);
  EXPECT_FALSE(m.ReadAll(values));
  while (m.Reconnecting()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(CallsStartingWith("Connect("), connects + 1);
  ASSERT_TRUE(m.ReadAll(values));
  EXPECT_EQ(window.lines.back(), "OPC Reconnected @ 05/07 09:05");
  EXPECT_EQ(values[1], OpcValue(1.5));
  EXPECT_EQ(values[4], OpcValue(OpcFault::Bad));  // still refused
  // The handles given out at the start still reach their items.
  EXPECT_NE(m.ConnectionHandle(), 1);
  m.WriteOne(2.0f, out2);
  ASSERT_EQ(client.Writes().size(), 1u);
  EXPECT_EQ(client.Writes()[0].itemName, "OUT2");
  EXPECT_NE(client.Writes()[0].item, out2);
  EXPECT_GT(tag1, 0);
}

// A single asked for while the connection is made again waits for it: sent once it is made, or
// listed as not sent and counted when it failed; never dropped without a word.
TEST_P(BothModulesTest, ASingleAskedForDuringAReconnectIsSentOnceItIsMadeOrListed) {
  OpcClientModule& m = WithItems();
  const long out2 = handles[6];
  const std::string notSent = "OPC Write Not Sent, Link Down: OUT2 @ 05/07 09:05";
  for (const bool connects : {false, true}) {
    SCOPED_TRACE(connects);
    client.DropConnection(m.ConnectionHandle());
    if (!connects) client.Fail("Connect");
    client.holdConnects = true;
    client.Hold(5s);
    std::vector<OpcValue> values(6);
    EXPECT_FALSE(m.ReadAll(values));  // starts connecting again in the background
    ASSERT_TRUE(m.Reconnecting());
    m.WriteOne(connects ? 4.0f : 3.0f, out2);
    client.Release();
    client.holdConnects = false;
    while (m.Reconnecting()) std::this_thread::sleep_for(1ms);
    m.ReadAll(values);  // takes over what the attempt made
    env.Advance(20s);   // the next attempt is due
  }
  EXPECT_EQ(std::ranges::count(window.lines, notSent), 1);
  EXPECT_EQ(m.WriteFailures(), 1);
  for (int look = 0; look < 100 && client.AnsweredWrites() < 1; ++look)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(client.Writes().size(), 1u);
  EXPECT_EQ(client.Writes()[0].itemName, "OUT2");
  EXPECT_EQ(client.Writes()[0].value, OpcVariant::Float(4.0f));
}

TEST_P(BothModulesTest, AReconnectTheSecurityRefusesGivesItsReasonUntilOneSucceeds) {
  OpcClientModule& m = WithItems();
  client.DropConnection(m.ConnectionHandle());
  client.Fail("Connect");
  client.SetConnectError("user name or password refused");
  std::vector<OpcValue> values(6);
  EXPECT_FALSE(m.ReadAll(values));
  while (m.Reconnecting()) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(m.ReadAll(values));
  EXPECT_EQ(m.ConnectRefusal(), "Error: SRV user name or password refused");
  EXPECT_EQ(window.lines.back(), m.ConnectRefusal());
  EXPECT_EQ(window.lines[window.lines.size() - 2], "OPC Reconnect Failed @ 05/07 09:05");
  env.Advance(20s);
  EXPECT_FALSE(m.ReadAll(values));
  while (m.Reconnecting()) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(m.ReadAll(values));
  EXPECT_EQ(m.ConnectRefusal(), "");
}

TEST_P(BothModulesTest, WritesTheServerRefusesAreListedOnceAndCounted) {
  OpcClientModule& m = WithItems();
  client.RefuseWrites("OUT3", 0x803B0000);
  const std::vector<OpcValue> values = {OpcValue(), 1.0f, 2.0f, 3.0f, 4.0f};
  EXPECT_FALSE(m.WriteAll(values));
  EXPECT_EQ(m.WriteFailure(), OpcWriteRefusedCause);
  EXPECT_FALSE(m.WriteAll(values));
  EXPECT_EQ(m.WriteFailures(), 2);
  EXPECT_EQ(std::ranges::count(window.lines, "OPC Write Refused 0x803B0000: OUT3 @ 05/07 09:05"),
            1);
  ASSERT_EQ(client.Writes().size(), 4u);  // OUT2 and OUT4 twice
}

TEST_P(BothModulesTest, NoNonFiniteValueIsWritten) {
  OpcClientModule& m = WithItems();
  const float nan = std::nanf("");
  // Nothing to write is no failure.
  EXPECT_TRUE(
      m.WriteAll({OpcValue(), nan, std::numeric_limits<double>::infinity(), std::string("nan")}));
  m.WriteOne(-std::numeric_limits<float>::infinity(), handles[6]);
  m.WriteOne(nan, handles[6]);
  EXPECT_TRUE(client.Writes().empty());
  EXPECT_EQ(CallsStartingWith("WriteItem"), 0);
}

TEST_P(BothModulesTest, WriteAllOnALostConnectionFailsAndListsEachWriteLeftUnanswered) {
  OpcClientModule& m = WithItems();
  client.DropConnection(m.ConnectionHandle());
  EXPECT_FALSE(m.WriteAll({OpcValue(), 1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(CallsStartingWith("WriteItems("), 1);
  EXPECT_EQ(m.WriteFailures(), 3);
  for (const char* tag : {"OUT2", "OUT3", "OUT4"}) {
    EXPECT_EQ(std::ranges::count(window.lines,
                                 "OPC Write Unanswered: " + std::string(tag) + " @ 05/07 09:05"),
              1)
        << tag;
  }
}

TEST_P(BothModulesTest, ReadAllOnALostConnectionFailsAndFillsNothing) {
  OpcClientModule& m = WithItems();
  client.DropConnection(m.ConnectionHandle());
  std::vector<OpcValue> values(6, OpcValue(std::string("old")));
  EXPECT_FALSE(m.ReadAll(values));
  EXPECT_EQ(values, std::vector<OpcValue>(6, OpcValue(std::string("old"))));
}

TEST_P(BothModulesTest, ReadAllFailsWhenTheConnectionIsLostDuringTheBatch) {
  OpcClientModule& m = WithItems();
  client.loseConnectionOnRead = true;
  std::vector<OpcValue> values(6, OpcValue(std::string("old")));
  EXPECT_FALSE(m.ReadAll(values));
  EXPECT_EQ(CallsStartingWith("ReadItems("), 1);
  EXPECT_EQ(values, std::vector<OpcValue>(6, OpcValue(std::string("old"))));
}

// A write left unanswered closes the connection, failing the read out beside it: the read was
// not answered either, so the pass's values are bad, and the link is down from the next pass.
TEST_P(BothModulesTest, AReadThatLosesTheConnectionBesideAWriteInFlightLeavesItsValuesBad) {
  OpcClientModule& m = WithItems();
  client.AnswerAfter({3000ms, 0ms});  // the write is slow, the read is not
  EXPECT_FALSE(m.WriteAll({OpcValue(), 1.0f, 2.0f, 3.0f, 4.0f}));
  ASSERT_EQ(client.AnsweredWrites(), 0) << "the write is still out";
  client.loseConnectionOnRead = true;
  const OpcValue old(std::string("old"));
  std::vector<OpcValue> values(6, old);
  EXPECT_TRUE(m.ReadAll(values));
  EXPECT_EQ(values, (std::vector<OpcValue>{old, OpcFault::Bad, std::string(), OpcFault::Bad,
                                           OpcFault::Bad, OpcFault::Bad}));
  client.loseConnectionOnRead = false;
  EXPECT_FALSE(m.ReadAll(values));
}

// A server that stalls costs a pass at most its short wait for its own call: the pass goes on with
// every value bad; later passes begin no read behind the one in flight, and their writes, in a
// lane of their own, wait their turn and are sent once the server answers, when values flow
// again. A pass whose writes have not
// ended within its wait is not credited with them, and a single asked for later goes after them,
// by itself.
TEST_P(BothModulesTest, AStalledServerCostsAPassAtMostItsWaitAndLeavesItsValuesBad) {
  OpcClientModule& m = WithItems();
  client.Hold(5s);  // as long as the client's own limit
  const auto timed = [](const auto& pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::steady_clock::now() - start;
  };
  const OpcValue old(std::string("old"));
  const std::vector<OpcValue> bad = {old,           OpcFault::Bad, std::string(),
                                     OpcFault::Bad, OpcFault::Bad, OpcFault::Bad};
  for (const auto most : {2000ms, 250ms}) {
    SCOPED_TRACE(most.count());
    std::vector<OpcValue> values(6, old);
    bool read = false;
    EXPECT_LE(timed([&] { read = m.ReadAll(values); }), most);
    EXPECT_TRUE(read);
    EXPECT_EQ(values, bad);
  }
  bool written = true;
  EXPECT_LE(timed([&] { written = m.WriteAll({OpcValue(), 1.0f, 2.0f, 3.0f, 4.0f}); }), 2000ms);
  EXPECT_FALSE(written);  // still on its way
  EXPECT_EQ(m.WriteFailure(), OpcWriteUnconfirmedCause);
  // The write goes beside the held read, in a lane of its own; the second pass's read waits
  // behind the first.
  for (int look = 0; look < 100 && client.HeldCalls() < 2; ++look)
    std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(client.HeldCalls(), 2);  // the first read and the write
  EXPECT_LE(timed([&] { m.WriteOne(5.0f, handles[6]); }), 250ms);
  EXPECT_EQ(client.AnsweredWrites(), 0);

  client.Release();
  std::vector<OpcValue> values(6);
  // The held call takes a moment to end.
  bool flowed = false;
  for (int look = 0; look < 100 && !flowed; ++look) {
    if (look > 0) std::this_thread::sleep_for(10ms);
    flowed = m.ReadAll(values) && values[1] == OpcValue(1.5);
  }
  EXPECT_TRUE(flowed);
  for (int look = 0; look < 100 && client.AnsweredWrites() < 2; ++look)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(client.AnsweredWrites(), 2);
  // OUT2's single went after the batch that held its earlier value.
  EXPECT_EQ(CallsStartingWith("WriteItems("), 1);
  EXPECT_EQ(CallsStartingWith("WriteItem("), 1);
  std::vector<std::pair<std::string, OpcVariant>> writes;
  for (const auto& write : client.Writes()) writes.emplace_back(write.itemName, write.value);
  const std::vector<std::pair<std::string, OpcVariant>> expected = {
      {"OUT2", OpcVariant::Float(2.0f)},
      {"OUT3", OpcVariant::Float(3.0f)},
      {"OUT4", OpcVariant::Float(4.0f)},
      {"OUT2", OpcVariant::Float(5.0f)}};
  EXPECT_EQ(writes, expected);
  EXPECT_TRUE(m.WriteAll({OpcValue(), OpcValue(), 6.0f}));
  EXPECT_EQ(m.WriteFailure(), "");
  EXPECT_EQ(m.WriteFailures(), 0);
}

// A server slower than a pass's wait but inside the call limit: each pass takes the answer of the
// read the pass before left in flight, as it was read, and waits for its own no longer than its
// wait. Values are good from the second pass on, each that of the read before.
TEST_P(BothModulesTest, AReadAnsweredAfterItsPassIsTakenByTheNextPass) {
  OpcClientModule& m = WithItems();
  client.AnswerAfter({2000ms, 4000ms, 3000ms});
  const OpcValue old(std::string("old"));
  for (int pass = 1; pass <= 4; ++pass) {
    SCOPED_TRACE(pass);
    client.SetValue("TAG1", Good(OpcVariant::Double(pass)));
    std::vector<OpcValue> values(6, old);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m.ReadAll(values));
    EXPECT_LE(std::chrono::steady_clock::now() - start, 2000ms);
    const OpcValue first = pass == 1 ? OpcValue(OpcFault::Bad) : OpcValue(double(pass - 1));
    const OpcValue third = pass == 1 ? OpcValue(OpcFault::Bad) : OpcValue(std::string("running"));
    const std::vector<OpcValue> expected = {old,   first,         std::string(),
                                            third, OpcFault::Bad, OpcFault::Bad};
    EXPECT_EQ(values, expected);
    // The next pass comes once this pass's read has answered.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (client.AnsweredReads() < pass && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(CallsStartingWith("ReadItems("), 4);
}

// A server that takes 2 s for every call, passes every 3.5 s: each pass's read is left in flight
// and its moves wait their turn behind it, and the next pass finds those moves in flight, so its
// read waits its turn behind them. Every pass's moves reach the server, in the order of the
// passes, and the values are good from the second pass on; no pass is credited with moves that
// had not ended within its wait, and each waits at most its two waits.
TEST_P(BothModulesTest, AServerSlowerThanAPassesWaitIsReadAndTakesTheMovesOfEveryPass) {
  OpcClientModule& m = WithItems();
  client.AnswerAfter({2000ms});
  constexpr auto Period = 3500ms;
  std::vector<std::pair<std::string, OpcVariant>> expected;
  auto due = std::chrono::steady_clock::now();
  for (int pass = 1; pass <= 3; ++pass, due += Period) {
    SCOPED_TRACE(pass);
    std::this_thread::sleep_until(due);
    std::vector<OpcValue> values(6);
    EXPECT_TRUE(m.ReadAll(values));
    EXPECT_EQ(values[1], pass == 1 ? OpcValue(OpcFault::Bad) : OpcValue(1.5));
    const float move = 10.0f * pass;
    EXPECT_FALSE(m.WriteAll({OpcValue(), OpcValue(), move, move + 1}));
    EXPECT_LE(std::chrono::steady_clock::now() - due, 3400ms);
    expected.emplace_back("OUT2", OpcVariant::Float(move));
    expected.emplace_back("OUT3", OpcVariant::Float(move + 1));
  }
  const auto giveUp = std::chrono::steady_clock::now() + 15s;
  while (client.AnsweredWrites() < 3 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(client.AnsweredWrites(), 3);
  std::vector<std::pair<std::string, OpcVariant>> writes;
  for (const auto& write : client.Writes()) writes.emplace_back(write.itemName, write.value);
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(m.WriteFailures(), 0);
  EXPECT_TRUE(std::ranges::none_of(window.lines, [](const std::string& line) {
    return line.starts_with("OPC Write");
  })) << ::testing::PrintToString(window.lines);
}

// A read left in flight answers about the items it asked: once the link has been made again with
// other items, its values are none of theirs.
TEST_P(BothModulesTest, AReadLeftInFlightIsNotTakenForTheItemsOfANewConnection) {
  OpcClientModule& m = WithItems();
  client.AnswerAfter({2000ms});
  std::vector<OpcValue> values(6);
  EXPECT_TRUE(m.ReadAll(values));
  m.Connect("SRV", "GRP.HOST", "TORVEON");
  for (const char* name : {"NEW1", "NEW2", "NEW3"})
    client.SetValue(name, Good(OpcVariant::Double(7)));
  for (const char* name : {"NEW1", "NEW2", "NEW3"}) ASSERT_GT(m.AddReadItem(name), 0);
  EXPECT_TRUE(m.ReadAll(values));
  const std::vector<OpcValue> bad = {OpcValue(), OpcFault::Bad, OpcFault::Bad, OpcFault::Bad};
  EXPECT_EQ(std::vector<OpcValue>(values.begin(), values.begin() + 4), bad);
}

TEST_P(BothModulesTest, WriteAllSendsTheNumbersInOneBatch) {
  WithItems();
  OpcClientModule& m = Connected(GetParam().traits);  // reconnected: new handles
  for (const char* name : {"TAG1"}) m.AddReadItem(name);
  for (const char* name : {"", "OUT2", "OUT3", "OUT4", "OUT5", "OUT6"}) m.AddWriteItem(name);
  const std::vector<OpcValue> values = {OpcValue(),     OpcValue(1.0f),
                                        OpcValue(2.5f), OpcValue(std::string("X")),
                                        OpcValue(),     OpcValue(std::string("7.25")),
                                        std::int16_t{3}};
  EXPECT_TRUE(m.WriteAll(values));
  EXPECT_EQ(CallsStartingWith("WriteItems("), 1);
  ASSERT_EQ(client.Writes().size(), 3u);
  EXPECT_EQ(client.Writes()[0].itemName, "OUT2");
  EXPECT_EQ(client.Writes()[0].value, OpcVariant::Float(2.5f));
  EXPECT_EQ(client.Writes()[1].itemName, "OUT5");
  EXPECT_EQ(client.Writes()[1].value, OpcVariant::String("7.25"));
  EXPECT_EQ(client.Writes()[2].itemName, "OUT6");
  EXPECT_EQ(client.Writes()[2].value, OpcVariant::Signed(link::VariantType::I2, 3));
}

TEST_P(BothModulesTest, WriteOneSendsASingleAndSkipsHandlesBelowTheItems) {
  OpcClientModule& m = WithItems();
  m.WriteOne(std::int16_t{4}, handles[6]);
  m.WriteOne(1.0f, -1);
  m.WriteOne(1.0f, GetParam().traits.lowestItemHandle - 1);
  ASSERT_EQ(client.Writes().size(), 1u);
  EXPECT_EQ(client.Writes()[0].itemName, "OUT2");
  EXPECT_EQ(client.Writes()[0].value, OpcVariant::Float(4.0f));
  EXPECT_EQ(CallsStartingWith("WriteItem("), 1);
}

// The group's removal takes its items with it: no call per item.
TEST_P(BothModulesTest, DisconnectRemovesTheGroupThenEndsTheConnection) {
  OpcClientModule& m = WithItems();
  const std::size_t before = client.Calls().size();
  const ui::WallTime started = env.clock.Now();
  m.Disconnect();
  const std::vector<std::string> all = client.Calls();
  const std::vector<std::string> calls(all.begin() + before, all.end());
  const std::vector<std::string> expected = {"RemoveGroup(1,2)", "Disconnect(1)"};
  EXPECT_EQ(calls, expected);
  const std::vector<std::string> tail(window.lines.end() - 2, window.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"OPC Group Disconnect @ 05/07 09:05",
                                            "OPC Disconnect @ 05/07 09:05"}));
  EXPECT_EQ(window.pointer, (std::vector<bool>{true, false}));
  EXPECT_GT(env.clock.Now() - started, 1000ms);
  EXPECT_EQ(m.ConnectionHandle(), -1);
  std::vector<OpcValue> values(6);
  EXPECT_FALSE(m.ReadAll(values));
}

INSTANTIATE_TEST_SUITE_P(Modules, BothModulesTest, ::testing::ValuesIn(OpcModuleKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Name buffers ---

struct BufferCase {
  const char* name;
  std::string text;
  bool fits;
  std::string bytes;  // the buffer's text up to its first zero
};

class NameBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(NameBufferTest, TheTextFillsTheZeroedBufferWithoutTrailingBlanks) {
  OpcNameBuffer buffer;
  buffer.fill('?');
  EXPECT_EQ(WtStringToBytes(GetParam().text, buffer), GetParam().fits);
  const std::string held(buffer.data());
  EXPECT_EQ(held, GetParam().bytes);
  EXPECT_TRUE(
      std::all_of(buffer.begin() + held.size(), buffer.end(), [](char c) { return c == '\0'; }));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameBufferTest,
    ::testing::Values(BufferCase{"TrailingBlanksOff", "TAG1   ", true, "TAG1"},
                      BufferCase{"LeadingBlanksKept", "  TAG1", true, "  TAG1"},
                      BufferCase{"OneBytePerCharacter",
                                 "Temp\xB0"
                                 "C\xE9",
                                 true,
                                 "Temp\xB0"
                                 "C\xE9"},
                      BufferCase{"Blank", "   ", true, ""},
                      BufferCase{"NinetyNine", std::string(99, 'N'), true, std::string(99, 'N')},
                      BufferCase{"NinetyNineAndBlanks", std::string(99, 'N') + "  ", true,
                                 std::string(99, 'N')},
                      BufferCase{"Hundred", std::string(100, 'N'), false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::processlink::testing
