// Both OPC client modules over the OPC UA client against the node-opcua test server, with the
// values checked through a second session on the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Eventually.h"
#include "OpcModuleDoubles.h"
#include "PlantSession.h"
#include "TestFiles.h"
#include "TestServer.h"
#include "torve/forms/testing/Harness.h"
#include "torve/link/UaOpcClient.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/OpcClientModule.h"

namespace torve::processlink::testing {
namespace {

using link::OpcVariant;
using link::testing::Eventually;
using link::testing::TestServer;

// Runs `call` with `clock`'s event pump noting the longest time the window's events did not run,
// and gives that time.
template <class Clock>
std::chrono::steady_clock::duration LongestWithoutEvents(Clock& clock,
                                                         const std::function<void()>& call) {
  std::chrono::steady_clock::duration longest{};
  auto lastEvents = std::chrono::steady_clock::now();
  auto note = [&] {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, now - lastEvents);
    lastEvents = now;
  };
  clock.SetEventPump(note);
  call();
  note();
  clock.SetEventPump({});
  return longest;
}

class OpcModuleServerTest : public ::testing::TestWithParam<OpcModuleKind> {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    options.tags = {{"R1", "Double"}, {"R2", "Int16"},  {"R3", "String"},
                    {"W1", "Float"},  {"W2", "Double"}, {"W3", "Int16"}};
    server = std::make_unique<TestServer>(folder.path(), options);
    ASSERT_TRUE(server->Started()) << server->Output();
    plant = std::make_unique<PlantSession>(
        server->Endpoint(), std::vector<std::string>{"R1", "R2", "R3", "W1", "W2", "W3"});
    ASSERT_TRUE(plant->Ready());
    state.Queue.SelectEntry(1);
    state.LinkControl.SetPeriod(1, 1);
    state.RunSettings.ChooseRunFrequency(60);
  }

  fs::testing::TempFolder folder;
  link::testing::TestServerOptions options;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<PlantSession> plant;
  forms::testing::TestEnvironment env;
  online::OnlineState state;
  link::UaOpcClient client;
  RecordingLinkWindow window;
};

TEST_P(OpcModuleServerTest, ItemsReadsWritesAndDisconnect) {
  OpcClientModule module(GetParam().traits, client, state, window.Source());
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);

  std::vector<long> reads, writes;
  for (const char* name : {"R1", "  ", "R2", "NOPE", "R3"})
    reads.push_back(module.AddReadItem(name));
  for (const char* name : {"W1", "", "W2", "W3"}) writes.push_back(module.AddWriteItem(name));
  const long blank = GetParam().traits.blankHandle;
  EXPECT_EQ(reads[1], blank);
  EXPECT_EQ(reads[3], -1);
  EXPECT_EQ(writes[1], blank);
  for (long h : {reads[0], reads[2], reads[4], writes[0], writes[2], writes[3]}) EXPECT_GT(h, 0);

  plant->Write("R1", OpcVariant::Double(2.5));
  plant->Write("R2", OpcVariant::Signed(link::VariantType::I2, 7));
  plant->Write("R3", OpcVariant::String("on"));
  std::vector<OpcValue> values(7);
  EXPECT_TRUE(Eventually([&] {
    return module.ReadAll(values) && values[5] == OpcValue(std::string("on")) &&
           values[1] == OpcValue(2.5) && values[3] == OpcValue(std::int16_t{7});
  }));
  EXPECT_EQ(values[2], OpcValue(std::string()));
  EXPECT_EQ(values[4], OpcValue(OpcFault::Bad));  // the server refused the item

  const OpcVariant w2Before = plant->Read("W2");
  module.WriteAll({OpcValue(), 1.25f, 9.0f, std::string("X"), std::int16_t{3}});
  EXPECT_TRUE(Eventually([&] {
    return plant->Read("W1") == OpcVariant::Float(1.25f) &&
           plant->Read("W3") == OpcVariant::Signed(link::VariantType::I2, 3);
  }));
  EXPECT_EQ(plant->Read("W2"), w2Before);

  module.WriteOne(5.5f, writes[2]);
  EXPECT_TRUE(Eventually([&] { return plant->Read("W2") == OpcVariant::Double(5.5); }));

  module.Disconnect();
  EXPECT_EQ(module.ConnectionHandle(), -1);
  EXPECT_FALSE(module.ReadAll(values));
  EXPECT_EQ(plant->Read("R1"), OpcVariant::Double(2.5));
}

TEST_P(OpcModuleServerTest, AStalledServerHoldsNoCallLongAndIsReconnectedOnceItAnswers) {
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  const long r1 = module.AddReadItem("R1");
  const long w1 = module.AddWriteItem("W1");
  ASSERT_GT(r1, 0);
  std::vector<OpcValue> values(2);
  ASSERT_TRUE(module.ReadAll(values));

  ASSERT_TRUE(server->Stall(true));
  // A pass waits for the silent server no longer than its short wait, and on a call still in
  // flight not at all: it goes on with the value bad. The calls wait away from the window thread,
  // whose events run on.
  const auto longestWithoutEvents = LongestWithoutEvents(env.clock, [&] {
    for (int pass = 1; pass <= 2; ++pass) {
      EXPECT_TRUE(module.ReadAll(values));
      EXPECT_EQ(values[1], OpcValue(OpcFault::Bad));
      module.WriteOne(1.0f, w1);
    }
  });
  // A call held on the window thread would hold it a whole call limit; a busy machine's pauses
  // stay far below a quarter of it.
  EXPECT_LT(longestWithoutEvents, OpcModuleClientSettings().callTimeout / 4);
  // Past the call's limit the connection counts as lost: the attempt made while the server is
  // silent fails in the background. It begins once the calls left waiting behind the stalled one
  // (the passes' writes) have ended, a moment later on a busy machine.
  EXPECT_TRUE(Eventually(
      [&] {
        return !module.ReadAll(values) && !module.Reconnecting() &&
               window.lines.back().starts_with("OPC Reconnect Failed @ ");
      },
      std::chrono::seconds(30)))
      << ::testing::PrintToString(window.lines);

  ASSERT_TRUE(server->Stall(false));
  plant->Write("R1", OpcVariant::Double(6.5));
  env.Advance(std::chrono::seconds(1));  // a link period on
  EXPECT_TRUE(Eventually([&] { return module.ReadAll(values) && values[1] == OpcValue(6.5); },
                         std::chrono::seconds(15)));
  EXPECT_EQ(window.lines.back().rfind("OPC Reconnected @ ", 0), 0u);
  module.WriteOne(2.0f, w1);
  EXPECT_EQ(plant->Read("W1"), OpcVariant::Float(2.0f));
}

// A server whose every answer comes 2.5 s late, past a pass's wait but inside the call limit:
// each pass takes the read the pass before left in flight, so the values are good from the second
// pass on, its moves wait their turn behind its read and reach the server (W1, read back, shows
// the move of two passes before). No pass is credited with moves that had not ended within its
// wait for them, and every pass ends within its two waits, on its period.
TEST_P(OpcModuleServerTest, AServerSlowerThanAPassesWaitGivesGoodValuesAndTakesTheMoves) {
  options.answerDelaysMs["*"] = 2500;
  ASSERT_TRUE(server->Restart(options)) << server->Output();
  ASSERT_TRUE(server->SetValue("R1", 3.5));
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  const std::string reads[] = {"R1", "W1"};
  const std::string writes[] = {"W1"};
  for (const long handle : module.AddItems(reads, writes)) ASSERT_GT(handle, 0);

  // A read and a write of 2.5 s each fit in a period.
  constexpr auto Period = std::chrono::seconds(6);
  std::vector<OpcValue> values(3);
  auto due = std::chrono::steady_clock::now();
  for (int pass = 1; pass <= 4; ++pass, due += Period) {
    SCOPED_TRACE(pass);
    std::this_thread::sleep_until(due);
    EXPECT_TRUE(module.ReadAll(values));
    if (pass > 1) {
      EXPECT_EQ(values[1], OpcValue(3.5)) << ::testing::PrintToString(window.lines);
    }
    if (pass > 2) {
      EXPECT_EQ(values[2], OpcValue(10.0f * (pass - 2))) << ::testing::PrintToString(window.lines);
    }
    EXPECT_FALSE(module.WriteAll({OpcValue(), 10.0f * pass}));
    EXPECT_EQ(module.WriteFailure(), OpcWriteUnconfirmedCause);
    EXPECT_TRUE(module.WritesOnTheirWay());
    EXPECT_LE(std::chrono::steady_clock::now() - due, std::chrono::milliseconds(3400));
  }
}

// The server answers each write 4 s late: the second pass's writes wait their turn behind the
// first's, and the third pass's join them before they are sent. The third pass is credited with
// the outcome of its own writes only: the second pass's value for W3, which does not fit the
// item, is no part of it.
TEST_P(OpcModuleServerTest, APassWhoseWritesJoinAnEarlierOrderIsCreditedWithItsOwnOnly) {
  options.answerDelaysMs["Write"] = 4000;
  ASSERT_TRUE(server->Restart(options)) << server->Output();
  plant = std::make_unique<PlantSession>(server->Endpoint(), std::vector<std::string>{"W1", "W3"});
  ASSERT_TRUE(plant->Ready());
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  const std::string reads[] = {"R1"};
  const std::string writes[] = {"W1", "W3"};
  for (const long handle : module.AddItems(reads, writes)) ASSERT_GT(handle, 0);

  EXPECT_FALSE(module.WriteAll({OpcValue(), 1.0f, std::int16_t{1}}));   // sent, on its way
  EXPECT_FALSE(module.WriteAll({OpcValue(), 2.0f, 1.0e9f}));            // waits its turn
  EXPECT_FALSE(module.WriteAll({OpcValue(), 3.0f, std::string("X")}));  // joins it: W1 alone
  ASSERT_TRUE(module.WritesOnTheirWay());
  EXPECT_TRUE(module.AwaitWritesOnTheirWay());
  EXPECT_TRUE(module.SettleWritesOnTheirWay()) << module.WriteFailure();
  EXPECT_EQ(plant->Read("W1"), OpcVariant::Float(3.0f));
  EXPECT_EQ(plant->Read("W3"), OpcVariant::Signed(link::VariantType::I2, 1));
}

// A server that ends the module's session but keeps its channel, as it ends an expired session:
// the module opens a new session within the same link period, reads the server's values and
// writes its setpoints.
TEST_P(OpcModuleServerTest, ASessionTheServerEndedIsOpenedAgainWithinALinkPeriod) {
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  ASSERT_GT(module.AddReadItem("R1"), 0);
  ASSERT_GT(module.AddWriteItem("W1"), 0);
  std::vector<OpcValue> values(2);
  ASSERT_TRUE(module.ReadAll(values));

  ASSERT_TRUE(server->KillSessions());
  plant = std::make_unique<PlantSession>(server->Endpoint(), std::vector<std::string>{"R1", "W1"});
  ASSERT_TRUE(plant->Ready());
  plant->Write("R1", OpcVariant::Double(4.5));
  // No time passes on the program's clock: all of it within one link period.
  EXPECT_TRUE(Eventually([&] { return module.ReadAll(values) && values[1] == OpcValue(4.5); }))
      << ::testing::PrintToString(window.lines);
  EXPECT_TRUE(module.WriteAll({OpcValue(), 2.5f}));
  EXPECT_EQ(plant->Read("W1"), OpcVariant::Float(2.5f));
}

// A server restarted with its namespaces numbered anew: the module's reconnection finds each item
// in the namespace its index named at the link start, reads and writes there, and lists the item
// whose namespace is gone.
TEST_P(OpcModuleServerTest, AReconnectionFollowsEachItemsNamespace) {
  const auto node = [](const std::string& uri) { return "nsu=" + uri + ";s=FIC.SP"; };
  // Each unit's node holds its own value: unitA 1, unitB 2, unitC 3.
  const auto valueOf = [](const std::string& uri) { return 1.0 + (uri.back() - 'A'); };
  const auto serve = [&](const std::vector<std::string>& namespaces) {
    options.namespaces = namespaces;
    options.tags.clear();
    for (const std::string& uri : namespaces) options.tags.push_back({node(uri), "Double"});
    bool served = server->Restart(options);
    for (const std::string& uri : namespaces)
      served = served && server->SetValue(node(uri), valueOf(uri));
    return served;
  };
  const std::string unitA = "urn:plant:unitA", unitB = "urn:plant:unitB", unitC = "urn:plant:unitC";
  ASSERT_TRUE(serve({unitA, unitB})) << server->Output();
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  ASSERT_GT(module.AddReadItem("ns=2;s=FIC.SP"), 0);
  ASSERT_GT(module.AddReadItem("ns=3;s=FIC.SP"), 0);
  ASSERT_GT(module.AddWriteItem("ns=2;s=FIC.SP"), 0);
  std::vector<OpcValue> values(3);
  ASSERT_TRUE(module.ReadAll(values));
  EXPECT_EQ(values[1], OpcValue(valueOf(unitA)));
  EXPECT_EQ(values[2], OpcValue(valueOf(unitB)));

  ASSERT_TRUE(serve({unitC, unitA})) << server->Output();  // unitA moves to 3, unitB is gone
  EXPECT_TRUE(Eventually([&] {
    env.Advance(std::chrono::seconds(1));  // a link period on
    return module.ReadAll(values) && values[1] == OpcValue(valueOf(unitA));
  })) << ::testing::PrintToString(window.lines);
  EXPECT_EQ(values[2], OpcValue(OpcFault::Bad));
  const std::string gone =
      "Error: the namespace " + unitB + " of item ns=3;s=FIC.SP is not on the server";
  EXPECT_NE(std::ranges::find(window.lines, gone), window.lines.end())
      << ::testing::PrintToString(window.lines);
  EXPECT_TRUE(module.WriteAll({OpcValue(), 42.5f}));
  PlantSession check(server->Endpoint(), {"ns=2;s=FIC.SP", "ns=3;s=FIC.SP"});
  ASSERT_TRUE(check.Ready());
  EXPECT_EQ(check.Read("ns=3;s=FIC.SP"), OpcVariant::Double(42.5));
  EXPECT_EQ(check.Read("ns=2;s=FIC.SP"), OpcVariant::Double(valueOf(unitC)));
}

// A server that makes a subscription in twice the window thread's call limit, as a busy one
// does: the group is set up away from the window thread at its first try, while the window's
// events run on.
TEST_P(OpcModuleServerTest, AGroupSlowerThanTheWindowsCallLimitIsSetUpWhileEventsRun) {
  constexpr auto kSubscriptionDelay = std::chrono::milliseconds(1200);
  options.answerDelaysMs["CreateSubscription"] = static_cast<int>(kSubscriptionDelay.count());
  ASSERT_TRUE(server->Restart(options)) << server->Output();
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  const auto start = std::chrono::steady_clock::now();
  const auto longestWithoutEvents = LongestWithoutEvents(env.clock, [&] {
    module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  });
  const auto connecting = std::chrono::steady_clock::now() - start;

  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  EXPECT_EQ(std::ranges::count_if(
                window.lines,
                [](const std::string& line) { return line.starts_with("Group Handle = "); }),
            1)
      << ::testing::PrintToString(window.lines);
  EXPECT_GE(connecting, kSubscriptionDelay);
  // A set-up on the window thread would hold it the subscription's whole time; a busy machine's
  // pauses stay below half of it.
  EXPECT_LT(longestWithoutEvents, kSubscriptionDelay / 2);
  ASSERT_GT(module.AddReadItem("R1"), 0);
  std::vector<OpcValue> values(2);
  EXPECT_TRUE(Eventually([&] { return module.ReadAll(values); }));
}

// Which of the server's answers come late, each by the same delay.
struct SlowCalls {
  const char* name;
  std::vector<std::string> requests;
};

const SlowCalls kSlowCalls[] = {
    {"CreateSubscription", {"CreateSubscription"}},
    {"Read", {"Read"}},
    {"CreateMonitoredItems", {"CreateMonitoredItems"}},
    {"Write", {"Write"}},
    {"All",
     {"CreateSession", "ActivateSession", "Read", "Write", "CreateSubscription",
      "CreateMonitoredItems", "DeleteSubscriptions", "Publish", "CloseSession"}},
};

class SlowServerTest : public ::testing::TestWithParam<std::tuple<OpcModuleKind, SlowCalls>> {
 protected:
  // Twice what the window thread may be held: no call the module makes may wait for it there.
  static constexpr auto kDelay = std::chrono::milliseconds(600);

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    options.tags = {{"R1", "Double"}, {"W1", "Float"}};
    for (const std::string& request : std::get<1>(GetParam()).requests)
      options.answerDelaysMs[request] = static_cast<int>(kDelay.count());
    server = std::make_unique<TestServer>(folder.path(), options);
    ASSERT_TRUE(server->Started()) << server->Output();
    plant =
        std::make_unique<PlantSession>(server->Endpoint(), std::vector<std::string>{"R1", "W1"});
    ASSERT_TRUE(plant->Ready());
    state.Queue.SelectEntry(1);
    state.LinkControl.SetPeriod(1, 1);
    state.RunSettings.ChooseRunFrequency(60);
  }

  // Runs the module's `call`, noting the longest time the window's events did not run.
  void Watched(const std::function<void()>& call) {
    longestWithoutEvents = std::max(longestWithoutEvents, LongestWithoutEvents(env.clock, call));
  }

  fs::testing::TempFolder folder;
  link::testing::TestServerOptions options;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<PlantSession> plant;
  forms::testing::TestEnvironment env;
  online::OnlineState state;
  RecordingLinkWindow window;
  std::chrono::steady_clock::duration longestWithoutEvents{};
};

// A server whose answers come later than the window thread may be held is served: the link is
// made at its first try, values are read and setpoints written within the module's tries, and the
// window's events run all along.
TEST_P(SlowServerTest, ValuesAreReadAndSetpointsWrittenWhileTheWindowsEventsRun) {
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(std::get<0>(GetParam()).traits, bounded, state, window.Source());
  Watched([&] { module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON"); });
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  EXPECT_EQ(std::ranges::count_if(
                window.lines,
                [](const std::string& line) { return line.starts_with("Connect Handle = "); }),
            1)
      << ::testing::PrintToString(window.lines);
  Watched([&] {
    EXPECT_GT(module.AddReadItem("R1"), 0);
    EXPECT_GT(module.AddWriteItem("W1"), 0);
  });
  plant->Write("R1", OpcVariant::Double(3.5));

  std::vector<OpcValue> values(2);
  bool read = false;
  for (int pass = 0; pass < 3 && !read; ++pass)
    Watched([&] { read = module.ReadAll(values) && values[1] == OpcValue(3.5); });
  EXPECT_TRUE(read) << ::testing::PrintToString(window.lines);
  bool written = false;
  for (int pass = 0; pass < 3 && !written; ++pass)
    Watched([&] { written = module.WriteAll({OpcValue(), 6.5f}); });
  EXPECT_TRUE(written);
  EXPECT_EQ(plant->Read("W1"), OpcVariant::Float(6.5f));
  Watched([&] { module.Disconnect(); });
  // The window thread was never held as long as one late answer takes.
  EXPECT_LT(longestWithoutEvents, kDelay / 2);
}

INSTANTIATE_TEST_SUITE_P(Calls, SlowServerTest,
                         ::testing::Combine(::testing::ValuesIn(OpcModuleKinds),
                                            ::testing::ValuesIn(kSlowCalls)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// A server named by its endpoint URL, with no computer in the topic, is listed where it is found:
// the link log counts the server the link then connects to.
TEST_P(OpcModuleServerTest, AServerNamedByItsUrlIsCountedAmongTheServersFound) {
  OpcClientModule module(GetParam().traits, client, state, window.Source());
  module.Connect(server->Endpoint(), "GRP", "TORVEON");
  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  const std::vector<std::string> found = {"Number of OPC Servers Found = 1",
                                          "Names of these Servers are:", "TorveTestServer"};
  const auto at = std::search(window.lines.begin(), window.lines.end(), found.begin(), found.end());
  EXPECT_NE(at, window.lines.end()) << ::testing::PrintToString(window.lines);
}

INSTANTIATE_TEST_SUITE_P(Modules, OpcModuleServerTest, ::testing::ValuesIn(OpcModuleKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::processlink::testing
