// A server that numbers its namespaces anew while the client is connected.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Eventually.h"
#include "UaServerFixture.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

// How the client meets the renumbered table first: by the table's change notified at a fast
// rate, or (at a slow rate, before the next notification) by the read or the write that comes
// after the pass that wrote last before the renumbering.
struct RenumberCase {
  const char* name;
  std::int32_t rateMs;
  std::chrono::milliseconds settle;  // after the renumbering and after the new values
  bool writeFirst;
};

class RenumberedNamespaces : public UaServer, public ::testing::WithParamInterface<RenumberCase> {};

// The index an item was added by now names another unit's namespace: the connection counts as
// lost, so no value of the other unit reaches the item and nothing is written there; a new
// session finds the item's namespace by its URI.
TEST_P(RenumberedNamespaces, AreALostConnection) {
  const RenumberCase& c = GetParam();
  const std::string unitA = "urn:plant:unitA", unitB = "urn:plant:unitB";
  const std::string spA = "nsu=" + unitA + ";s=SP", spB = "nsu=" + unitB + ";s=SP";
  TestServerOptions options = WithTags({{spA, "Double"}, {spB, "Double"}});
  options.namespaces = {unitA, unitB};
  if (!Start(options)) return;
  ASSERT_TRUE(server->SetValue(spA, 1) && server->SetValue(spB, 2));
  UaOpcClient client;
  std::int32_t rate = c.rateMs;
  ASSERT_TRUE(Open(client, rate));
  Notifications notifications;
  ASSERT_TRUE(client.EnableNotification(connection, notifications.Sink()));
  const Handle sp = client.AddItem(connection, group, "ns=2;s=SP");
  ASSERT_EQ(client.ReadItem(connection, group, sp).value, OpcVariant::Double(1));
  ASSERT_TRUE(Eventually([&] { return notifications.Latest(sp) == OpcVariant::Double(1); },
                         std::chrono::milliseconds(rate) + 5s));
  // A pass's write on the table its read brought.
  ASSERT_EQ(client.WriteItem(connection, group, sp, OpcVariant::Double(1)).status,
            WriteStatus::Written);

  ASSERT_TRUE(server->RenumberNamespaces(unitA, unitB));
  std::this_thread::sleep_for(c.settle);
  ASSERT_TRUE(server->SetValue(spA, 10) && server->SetValue(spB, 20));
  std::this_thread::sleep_for(c.settle);
  const auto write = [&] {
    EXPECT_NE(client.WriteItem(connection, group, sp, OpcVariant::Double(7)).status,
              WriteStatus::Written);
  };
  if (c.writeFirst) write();
  const ItemRead read = client.ReadItem(connection, group, sp);
  EXPECT_FALSE(read.read);
  EXPECT_NE(read.value, OpcVariant::Double(20));
  if (!c.writeFirst) write();
  EXPECT_NE(notifications.Latest(sp), OpcVariant::Double(20));
  EXPECT_FALSE(client.IsConnected(connection));
  EXPECT_NE(client.NotificationFailure(connection).find("renumbered"), std::string::npos)
      << client.NotificationFailure(connection);

  // The link's reconnect: the item is added again by its URI, and the other unit kept its value.
  client.Disconnect(connection);
  ASSERT_TRUE(Open(client));
  const Handle again = client.AddItem(connection, group, "ns=2;s=SP");
  EXPECT_EQ(client.ReadItem(connection, group, again).value, OpcVariant::Double(10));
  const Handle other = client.AddItem(connection, group, spB);
  EXPECT_EQ(client.ReadItem(connection, group, other).value, OpcVariant::Double(20));
}

INSTANTIATE_TEST_SUITE_P(FirstMet, RenumberedNamespaces,
                         ::testing::Values(RenumberCase{"ByTheNotifiedTable", 100, 1000ms, false},
                                           RenumberCase{"ByTheRead", 10000, 0ms, false},
                                           RenumberCase{"ByTheWrite", 10000, 0ms, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::link::testing
