// The round trips of an OPC client module's link start and reconnection against the node-opcua
// test server: the items are added in calls whose number follows the server's operation limits,
// never the tag count, so that a slow server with a plant's tags is served within a link start.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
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

// The calls of each type the server received between two looks.
std::map<std::string, int> CallsSince(const std::map<std::string, int>& before,
                                      const std::map<std::string, int>& after) {
  std::map<std::string, int> calls;
  for (const auto& [type, count] : after) {
    const auto earlier = before.find(type);
    calls[type] = count - (earlier == before.end() ? 0 : earlier->second);
  }
  return calls;
}

int CeilDiv(int count, int part) {
  return (count + part - 1) / part;
}

std::vector<std::string> Tags(const char* prefix, int count) {
  std::vector<std::string> tags;
  for (int i = 1; i <= count; ++i) tags.push_back(prefix + std::to_string(i));
  return tags;
}

class OpcModuleRoundTripTest : public ::testing::Test {
 protected:
  // Starts the server with `reads` Double tags R1... and `writes` Float tags W1...
  void Serve(int reads, int writes, int operationLimit = 0) {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    readTags = Tags("R", reads);
    writeTags = Tags("W", writes);
    for (const std::string& tag : readTags) options.tags.push_back({tag, "Double"});
    for (const std::string& tag : writeTags) options.tags.push_back({tag, "Float"});
    options.operationLimit = operationLimit;
    server = std::make_unique<TestServer>(folder.path(), options);
    ASSERT_TRUE(server->Started()) << server->Output();
    state.Queue.SelectEntry(1);
    state.LinkControl.SetPeriod(1, 5);
    state.RunSettings.ChooseRunFrequency(60);
  }

  // Connects the module and adds every item at once; the calls the items took, by type.
  std::map<std::string, int> StartLink(OpcClientModule& module) {
    module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
    EXPECT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
    const std::map<std::string, int> before = server->RequestCounts();
    const std::vector<long> handles = module.AddItems(readTags, writeTags);
    const std::map<std::string, int> calls = CallsSince(before, server->RequestCounts());
    EXPECT_EQ(handles.size(), readTags.size() + writeTags.size());
    for (long handle : handles) EXPECT_GT(handle, 0);
    return calls;
  }

  fs::testing::TempFolder folder;
  link::testing::TestServerOptions options;
  std::unique_ptr<TestServer> server;
  forms::testing::TestEnvironment env;
  online::OnlineState state;
  RecordingLinkWindow window;
  std::vector<std::string> readTags, writeTags;
};

struct TagCount {
  int reads;
  int writes;
  int operationLimit;  // 0: the server gives none
};

class ItemCallsTest : public OpcModuleRoundTripTest,
                      public ::testing::WithParamInterface<TagCount> {};

// The types of each item are read in one Read of all items' attributes and their monitored
// items made in one call, each split only where the server's limit says so.
TEST_P(ItemCallsTest, FollowTheServersLimitsNotTheTagCount) {
  const TagCount count = GetParam();
  Serve(count.reads, count.writes, count.operationLimit);
  link::UaOpcClient client(OpcModuleClientSettings());
  OpcClientModule module(WtOpcTraits, client, state, window.Source());
  const std::map<std::string, int> calls = StartLink(module);

  const int items = count.reads + count.writes;
  const int limit = count.operationLimit == 0 ? 2 * items : count.operationLimit;
  EXPECT_EQ(calls.at("Read"), CeilDiv(2 * items, limit)) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls.at("CreateMonitoredItems"), CeilDiv(items, std::min(limit, items)))
      << ::testing::PrintToString(calls);
}

INSTANTIATE_TEST_SUITE_P(Tags, ItemCallsTest,
                         ::testing::Values(TagCount{1, 1, 0}, TagCount{24, 25, 0},
                                           TagCount{250, 250, 0}, TagCount{24, 25, 20},
                                           TagCount{250, 250, 64}));

// A server with a plant's 49 tags whose every answer comes 300-900 ms late: the link start adds
// the items within a few late answers, reads the plant's values and writes the setpoints within
// a minute, and a session the server ends is made again with its items in as few calls.
TEST_F(OpcModuleRoundTripTest, ASlowServerWithAPlantsTagsIsServedWithinAMinute) {
  options.answerDelaysMs["*"] = 300;
  options.answerSpreadMs = 600;
  Serve(24, 25);
  auto plant =
      std::make_unique<PlantSession>(server->Endpoint(), std::vector<std::string>{"R24", "W25"});
  ASSERT_TRUE(plant->Ready());
  link::UaOpcClient client(OpcModuleClientSettings());
  OpcClientModule module(WtOpcTraits, client, state, window.Source());
  const auto start = std::chrono::steady_clock::now();
  const std::map<std::string, int> calls = StartLink(module);
  EXPECT_EQ(calls.at("Read"), 1) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls.at("CreateMonitoredItems"), 1) << ::testing::PrintToString(calls);

  plant->Write("R24", OpcVariant::Double(7.5));
  std::vector<OpcValue> values(25);
  std::vector<OpcValue> setpoints(26, OpcValue(1.5f));
  EXPECT_TRUE(Eventually([&] { return module.ReadAll(values) && values[24] == OpcValue(7.5); },
                         std::chrono::seconds(30)));
  EXPECT_TRUE(Eventually([&] { return module.WriteAll(setpoints); }, std::chrono::seconds(30)));
  EXPECT_EQ(plant->Read("W25"), OpcVariant::Float(1.5f));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  ASSERT_TRUE(server->KillSessions());
  plant =
      std::make_unique<PlantSession>(server->Endpoint(), std::vector<std::string>{"R24", "W25"});
  ASSERT_TRUE(plant->Ready());
  plant->Write("R24", OpcVariant::Double(8.5));
  // The module makes its connection again at its next read.
  const std::map<std::string, int> before = server->RequestCounts();
  EXPECT_TRUE(Eventually(
      [&] {
        env.Advance(std::chrono::seconds(5));  // a link period on
        return module.ReadAll(values) && values[24] == OpcValue(8.5);
      },
      std::chrono::seconds(40)))
      << ::testing::PrintToString(window.lines);
  const std::map<std::string, int> again = CallsSince(before, server->RequestCounts());
  EXPECT_EQ(again.at("CreateMonitoredItems"), 1) << ::testing::PrintToString(again);
}

}  // namespace
}  // namespace torve::processlink::testing
