/*
 * Checks the scripted client double: calls are logged as text, values and failures are set
 * beforehand, and change notifications are raised by hand. Every test goes through Open for a
 * connection and a group, whose handles it passes to the calls that follow. Where a failure is
 * scripted, it has to be used up before Open can succeed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "torve/link/RecordingOpcClient.h"

namespace torve::link::testing {
namespace {

class RecordingClient : public ::testing::Test {
 protected:
  void Open() {
    connection = client.Connect("", "Plant.Server");
    std::int32_t rate = 1000;
    group = client.AddGroup(connection, "DMC", rate);
  }

  RecordingOpcClient client;
  Handle connection = kFailed;
  Handle group = kFailed;
};

TEST_F(RecordingClient, RecordsCallsAndServesScriptedValues) {
  client.SetValue("TAG1", {OpcVariant::Double(4.5), kQualityGood, true});
  Open();
  const Handle item = client.AddItem(connection, group, "TAG1");
  ASSERT_GT(item, 0);
  EXPECT_EQ(client.ReadItem(connection, group, item),
            (ItemRead{OpcVariant::Double(4.5), kQualityGood, true}));
  client.WriteItem(connection, group, item, OpcVariant::Float(2));
  ASSERT_EQ(client.Writes().size(), 1u);
  EXPECT_EQ(client.Writes()[0].itemName, "TAG1");
  // The handles come from one running count: connection 1, group 2, item 3. SetValue leaves no
  // entry.
  EXPECT_EQ(client.Calls(),
            (std::vector<std::string>{"Connect(,Plant.Server)", "AddGroup(1,DMC,1000)",
                                      "AddItem(1,2,TAG1)", "ReadItem(1,2,3)",
                                      "WriteItem(1,2,3,R4 2.000000)"}));
}

TEST_F(RecordingClient, ScriptedFailuresAndRefusalsGiveMinusOne) {
  // The failure holds for one Connect: the direct call takes it, so the one inside Open gets a
  // handle.
  client.Fail("Connect");
  EXPECT_EQ(client.Connect("", "S"), kFailed);
  client.RefuseItem("BAD");
  Open();
  EXPECT_GT(connection, 0);
  EXPECT_EQ(client.AddItem(connection, group, "BAD"), kFailed);
  client.DropConnection(connection);
  EXPECT_FALSE(client.IsConnected(connection));
  EXPECT_FALSE(client.ReadItem(connection, group, 1).read);
}

TEST_F(RecordingClient, NotifiesEveryItemOfTheName) {
  Open();
  const Handle a = client.AddItem(connection, group, "T");
  const Handle b = client.AddItem(connection, group, "T");
  std::vector<Handle> seen;
  // False although two items carry the name, as no callback is enabled yet.
  EXPECT_FALSE(client.Notify("T", {}));
  ASSERT_TRUE(client.EnableNotification(
      connection, [&](const ItemNotification& n) { seen.push_back(n.item); }));
  EXPECT_TRUE(client.Notify("T", {OpcVariant::Boolean(true), kQualityGood, true}));
  EXPECT_EQ(seen, (std::vector<Handle>{a, b}));
}

}  // namespace
}  // namespace torve::link::testing
