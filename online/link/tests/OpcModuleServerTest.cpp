// Both OPC client modules over the OPC UA client against the node-opcua test server, with the
// values checked through a second session on the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Eventually.h"
#include "OpcModuleDoubles.h"
#include "PlantSession.h"
#include "TestFiles.h"
#include "TestServer.h"
#include "torve/forms/testing/Harness.h"
#include "torve/link/UaOpcClient.h"
#include "torve/processlink/OpcClientModule.h"

namespace torve::processlink::testing {
namespace {

using link::OpcVariant;
using link::testing::Eventually;
using link::testing::TestServer;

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
    state.QueueIndex = 1;
    state.LinkPeriod[1] = 1;
    state.RunFrequency = 60;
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
  const auto held = [](const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::steady_clock::now() - start;
  };
  // At most one call limit each, and the time a busy machine takes to end the call after it.
  const auto most = OpcModuleClientSettings().callTimeout * 2;
  EXPECT_LT(held([&] { EXPECT_FALSE(module.ReadAll(values)); }), most);
  EXPECT_LT(held([&] { module.WriteOne(1.0f, w1); }), most);
  EXPECT_LT(held([&] { EXPECT_FALSE(module.ReadAll(values)); }), most);
  // The attempt made while the server is silent fails in the background.
  EXPECT_TRUE(Eventually([&] { return !module.Reconnecting(); }, std::chrono::seconds(15)));
  EXPECT_FALSE(module.ReadAll(values));
  EXPECT_EQ(window.lines.back().rfind("OPC Reconnect Failed @ ", 0), 0u);

  ASSERT_TRUE(server->Stall(false));
  plant->Write("R1", OpcVariant::Double(6.5));
  env.Advance(std::chrono::seconds(1));  // a link period on
  EXPECT_TRUE(Eventually([&] { return module.ReadAll(values) && values[1] == OpcValue(6.5); },
                         std::chrono::seconds(15)));
  EXPECT_EQ(window.lines.back().rfind("OPC Reconnected @ ", 0), 0u);
  module.WriteOne(2.0f, w1);
  EXPECT_EQ(plant->Read("W1"), OpcVariant::Float(2.0f));
}

// A server that makes a subscription in four times the window thread's call limit, as a busy one
// does: the group is set up away from the window thread at its first try, while the window's
// events run on.
TEST_P(OpcModuleServerTest, AGroupSlowerThanTheWindowsCallLimitIsSetUpWhileEventsRun) {
  const auto callLimit = OpcModuleClientSettings().callTimeout;
  const auto kSubscriptionDelay = callLimit * 4;
  options.subscriptionDelayMs = static_cast<int>(kSubscriptionDelay.count());
  ASSERT_TRUE(server->Restart(options)) << server->Output();
  link::UaOpcClient bounded(OpcModuleClientSettings());
  OpcClientModule module(GetParam().traits, bounded, state, window.Source());
  auto lastEvents = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longestWithoutEvents{};
  env.clock.SetEventPump([&] {
    const auto now = std::chrono::steady_clock::now();
    longestWithoutEvents = std::max(longestWithoutEvents, now - lastEvents);
    lastEvents = now;
  });
  const auto start = std::chrono::steady_clock::now();
  module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
  const auto connecting = std::chrono::steady_clock::now() - start;
  env.clock.SetEventPump({});

  ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
  EXPECT_EQ(std::ranges::count_if(
                window.lines,
                [](const std::string& line) { return line.starts_with("Group Handle = "); }),
            1)
      << ::testing::PrintToString(window.lines);
  EXPECT_GE(connecting, kSubscriptionDelay);
  // The window thread is held no longer than its own call limit allows (twice that, for a busy
  // machine's pauses), far from the subscription's time that a set-up on it would hold it.
  EXPECT_LT(longestWithoutEvents, callLimit * 2);
  ASSERT_GT(module.AddReadItem("R1"), 0);
  std::vector<OpcValue> values(2);
  EXPECT_TRUE(Eventually([&] { return module.ReadAll(values); }));
}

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
