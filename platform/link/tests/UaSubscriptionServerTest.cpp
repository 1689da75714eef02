// The order of the values the client takes from a server: by their source times and by the
// sequence of a subscription's notification messages.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Eventually.h"
#include "UaServerFixture.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

// A value whose source time went back (the source's clock set back an hour or a day) is not
// taken as newer than the one taken before, by notification or by read; a later one is.
TEST_F(UaServer, AValueWhoseSourceTimeWentBackIsNotTakenAsNewer) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaOpcClient client;
  ASSERT_TRUE(Open(client));
  Notifications notifications;
  ASSERT_TRUE(client.EnableNotification(connection, notifications.Sink()));
  const Handle a = client.AddItem(connection, group, "A");
  double current = 1;
  ASSERT_TRUE(server->SetValue("A", current));
  ASSERT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(current); }));
  for (const std::chrono::seconds back : {-3600s, -86400s}) {
    ASSERT_TRUE(server->SetValue("A", 99, back));
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(notifications.Latest(a), OpcVariant::Double(current)) << back.count();
    EXPECT_FALSE(client.ReadItem(connection, group, a).read) << back.count();
    current += 1;
    ASSERT_TRUE(server->SetValue("A", current));
    EXPECT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(current); }));
    EXPECT_EQ(client.ReadItem(connection, group, a).value, OpcVariant::Double(current));
  }
}

// A notification message lost on the way leaves a gap in the subscription's sequence numbers:
// the change it brought is read again at once, not left stale while the link looks live.
TEST_F(UaServer, AChangeInALostNotificationMessageIsReadAgain) {
  if (!Start(WithTags({{"A", "Double"}, {"B", "Double"}}))) return;
  UaOpcClient client;
  std::int32_t rate = 50;
  ASSERT_TRUE(Open(client, rate));
  Notifications notifications;
  ASSERT_TRUE(client.EnableNotification(connection, notifications.Sink()));
  const Handle a = client.AddItem(connection, group, "A");
  const Handle b = client.AddItem(connection, group, "B");
  ASSERT_TRUE(server->SetValue("A", 1));
  ASSERT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(1); }));

  ASSERT_TRUE(server->DropPublishAnswer());
  ASSERT_TRUE(server->SetValue("A", 2));
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(notifications.Latest(a), OpcVariant::Double(1));  // its message was lost
  ASSERT_TRUE(server->SetValue("B", 5));
  EXPECT_TRUE(Eventually([&] { return notifications.Latest(b) == OpcVariant::Double(5); }));
  EXPECT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(2); }, 2s));
  EXPECT_TRUE(Eventually([&] { return client.NotificationFailure(connection).empty(); }, 2s))
      << client.NotificationFailure(connection);
  ASSERT_TRUE(server->SetValue("A", 3));
  EXPECT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(3); }));
}

}  // namespace
}  // namespace torve::link::testing
