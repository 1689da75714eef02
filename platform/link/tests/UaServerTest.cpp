// The OPC UA client against the independent node-opcua server of tests/server.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Eventually.h"
#include "TestFiles.h"
#include "UaServerFixture.h"
#include "torve/link/UaOpcClient.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One tag per case: a value written to it, and what reading it back gives (the empty variant:
// the write was refused and the tag keeps its initial value).
struct TypeCase {
  std::string tag;
  // The server's name for the data type; a trailing [] makes the tag an array.
  std::string type;
  OpcVariant written;
  OpcVariant readBack;
};

// The Array row must stay at index 17, where the test looks it up by number. The string literals
// are split because a hex escape takes in every hex digit after it: the e following \xDF would
// become part of the escape.
std::vector<TypeCase> TypeCases() {
  // The empty variant has two uses below: as the result it marks a refused write, and in the
  // Int32Empty row it is also the value written.
  const OpcVariant none;
  // Fractions are rounded to the nearest whole number, halves to the even one: -5.5 gives -6, 2.5
  // gives 2, -3.5 gives -4, and 12.7 gives 13. The 2.5 row tells this from rounding halves away
  // from zero, which would give 3.
  return {
      {"Bool", "Boolean", OpcVariant::Signed(VariantType::I4, 5), OpcVariant::Boolean(true)},
      {"SByte", "SByte", OpcVariant::Double(-5.5), OpcVariant::Signed(VariantType::I1, -6)},
      {"Byte", "Byte", OpcVariant::Double(2.5), OpcVariant::Unsigned(VariantType::UI1, 2)},
      {"Int16", "Int16", OpcVariant::Double(-3.5), OpcVariant::Signed(VariantType::I2, -4)},
      {"UInt16", "UInt16", OpcVariant::Signed(VariantType::I4, 65535),
       OpcVariant::Unsigned(VariantType::UI2, 65535)},
      {"Int32", "Int32", OpcVariant::Float(12.7f), OpcVariant::Signed(VariantType::I4, 13)},
      {"UInt32", "UInt32", OpcVariant::Double(4e9), OpcVariant::Unsigned(VariantType::UI4, 4e9)},
      {"Int64", "Int64", OpcVariant::Signed(VariantType::I8, -9000000000),
       OpcVariant::Signed(VariantType::I8, -9000000000)},
      {"UInt64", "UInt64", OpcVariant::Unsigned(VariantType::UI8, 18000000000000000000u),
       OpcVariant::Unsigned(VariantType::UI8, 18000000000000000000u)},
      {"Float", "Float", OpcVariant::Double(0.25), OpcVariant::Float(0.25f)},
      {"Double", "Double", OpcVariant::Double(-1.5e300), OpcVariant::Double(-1.5e300)},
      {"String", "String",
       OpcVariant::String("Gr\xF6\xDF"
                          "e 12"),
       OpcVariant::String("Gr\xF6\xDF"
                          "e 12")},
      {"Date", "DateTime", OpcVariant::DateDays(45000.5), OpcVariant::DateDays(45000.5)},
      {"Int16TooBig", "Int16", OpcVariant::Signed(VariantType::I4, 70000), none},
      {"ByteNegative", "Byte", OpcVariant::Double(-1), none},
      {"Int32Empty", "Int32", none, none},
      {"Int32Text", "Int32", OpcVariant::String("X"), none},
      {"Array", "Double[]", OpcVariant::Double(1), none},
  };
}

TEST_F(UaServer, EveryTypeIsReadWrittenAndReadBack) {
  TestServerOptions options;
  const std::vector<TypeCase> cases = TypeCases();
  for (const TypeCase& c : cases) options.tags.push_back({c.tag, c.type});
  if (!Start(options)) return;
  UaOpcClient client;
  ASSERT_TRUE(Open(client));

  std::vector<Handle> items;
  std::vector<OpcVariant> values;
  for (const TypeCase& c : cases) {
    items.push_back(client.AddItem(connection, group, c.tag));
    ASSERT_GT(items.back(), 0) << c.tag;
    values.push_back(c.written);
  }
  // Read before anything is written, so that the initial values are known for the rows whose write
  // is refused.
  const std::vector<ItemRead> before = client.ReadItems(connection, group, items);
  // All rows go in one batch, which also shows that a refused value does not keep its neighbours
  // from being written.
  const std::vector<ItemWrite> outcomes = client.WriteItems(connection, group, items, values);
  const std::vector<ItemRead> after = client.ReadItems(connection, group, items);
  ASSERT_EQ(outcomes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].tag);
    const bool refused = cases[i].readBack.type == VariantType::Empty;
    // NotSent, not Refused: the client itself finds that the value does not fit the tag's type,
    // and the server is not asked.
    EXPECT_EQ(outcomes[i].status, refused ? WriteStatus::NotSent : WriteStatus::Written);
    EXPECT_TRUE(after[i].read);
    EXPECT_EQ(after[i].quality, kQualityGood);
    const OpcVariant& expected =
        cases[i].readBack.type == VariantType::Empty ? before[i].value : cases[i].readBack;
    // The texts are compared as well as the variants, so that a failure shows both values in
    // readable form.
    EXPECT_EQ(Describe(after[i].value), Describe(expected));
    EXPECT_EQ(after[i].value, expected);
  }
  // The array tag is read with good quality, but its value arrives as type Other, as there is no
  // plain variant type for it.
  EXPECT_EQ(before[17].value.type, VariantType::Other);
}

TEST_F(UaServer, NodeIdFormsAndUnknownItems) {
  TestServerOptions options;
  // Tags with a numeric, a GUID and an opaque base64 identifier, then two that are plain names.
  options.tags = {{"ns=1;i=1001", "Double"},
                  {"ns=1;g=09087e75-8e5e-499b-954f-f2a9603db28a", "Int16"},
                  {"ns=1;b=M/RbKBsRVkePCePcx24oRA==", "Float"},
                  {"Plain", "Int32"},
                  {"TI\xB0"
                   "C",
                   "Float"}};
  if (!Start(options)) return;
  UaOpcClient client;
  ASSERT_TRUE(Open(client));

  // A plain name stands for a string identifier in namespace 1, so "Plain" and "ns=1;s=Plain"
  // reach the same tag. The node i=2258 belongs to namespace 0 and needs no tag of ours.
  const std::vector<std::pair<std::string, VariantType>> known = {
      {"ns=1;i=1001", VariantType::R8},
      {"ns=1;g=09087e75-8e5e-499b-954f-f2a9603db28a", VariantType::I2},
      {"ns=1;b=M/RbKBsRVkePCePcx24oRA==", VariantType::R4},
      {"Plain", VariantType::I4},
      {"ns=1;s=Plain", VariantType::I4},
      {"i=2258", VariantType::Date},  // the server's current time
      {"TI\xB0"
       "C",
       VariantType::R4},  // Windows-1252 here, UTF-8 on the wire
  };
  for (const auto& [name, type] : known) {
    SCOPED_TRACE(name);
    const Handle item = client.AddItem(connection, group, name);
    ASSERT_GT(item, 0);
    const ItemRead read = client.ReadItem(connection, group, item);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.value.type, type);
  }
  // Without a prefix "s=Plain" means namespace 0, where no such node exists, although "Plain"
  // alone is found. Namespace 9 is not there at all.
  for (const std::string name : {"Missing", "ns=1;i=999999", "s=Plain", "ns=9;s=Plain"}) {
    EXPECT_EQ(client.AddItem(connection, group, name), kFailed) << name;
    // The refusal names the server's status for the node.
    EXPECT_TRUE(client.ItemRefusal(connection, name)
                    .starts_with("the server refused item " + name + " (0x80"))
        << client.ItemRefusal(connection, name);
  }
  // Handles that were not given out fail the call even though the item name is good.
  EXPECT_EQ(client.AddItem(connection, group + 100, "Plain"), kFailed);
  EXPECT_EQ(client.AddItem(connection + 100, group, "Plain"), kFailed);
  EXPECT_FALSE(client.ReadItem(connection, group, 12345).read);
}

TEST_F(UaServer, ServersAreFoundByUrlAndByName) {
  TestServerOptions options;
  options.applicationName = "Plant Server \xE9";  // Windows-1252 on our side, UTF-8 on the wire
  if (!Start(options)) return;
  UaOpcClient client;
  // The name comes back in the same Windows-1252 bytes it was asked with, so it can be passed on
  // to Connect as it is.
  EXPECT_EQ(client.ServerNames(server->Computer(), options.applicationName),
            std::vector<std::string>{options.applicationName});
  // Named by its URL, the server is asked where it is, not at the computer given.
  EXPECT_EQ(client.ServerNames("127.0.0.1:1", server->Endpoint()),
            std::vector<std::string>{options.applicationName});

  const Handle byName = client.Connect(server->Computer(), options.applicationName);
  EXPECT_GT(byName, 0);
  EXPECT_TRUE(client.IsConnected(byName));
  // With a URL as the server's name the computer is not used, so a meaningless one does no harm.
  const Handle byUrl = client.Connect("ignored", server->Endpoint());
  EXPECT_GT(byUrl, 0);
  EXPECT_NE(byName, byUrl);
  // One client holds both connections to the same server; closing one must leave the other up.
  client.Disconnect(byName);
  EXPECT_FALSE(client.IsConnected(byName));
  EXPECT_TRUE(client.IsConnected(byUrl));

  EXPECT_EQ(client.Connect(server->Computer(), "Another Server"), kFailed);
  // Nothing is expected to listen on port 1. The connect then fails and the list of names is
  // empty, with no exception to handle.
  EXPECT_EQ(client.Connect("127.0.0.1:1", options.applicationName), kFailed);
  EXPECT_TRUE(client.ServerNames("127.0.0.1:1", options.applicationName).empty());
}

TEST_F(UaServer, ChangesAreNotifiedAndRefreshDeliversEveryItem) {
  if (!Start(WithTags({{"A", "Double"}, {"B", "Int32"}}))) return;
  UaOpcClient client;
  // The rate is passed by reference: the request goes in and the granted rate comes back in the
  // same variable.
  std::int32_t rate = 1;  // faster than the server samples: it grants its own fastest rate
  ASSERT_TRUE(Open(client, rate));
  EXPECT_GT(rate, 1);
  Notifications notifications;
  // The sink is set before the items are added, so their first values may already be counted.
  ASSERT_TRUE(client.EnableNotification(connection, notifications.Sink()));
  const Handle a = client.AddItem(connection, group, "A");
  const Handle b = client.AddItem(connection, group, "B");

  client.WriteItem(connection, group, a, OpcVariant::Double(3.25));
  // Notifications arrive on the client's reader thread, so the test waits for the value instead of
  // checking it at once.
  EXPECT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(3.25); }));
  client.WriteItem(connection, group, b, OpcVariant::Double(-7));
  EXPECT_TRUE(Eventually(
      [&] { return notifications.Latest(b) == OpcVariant::Signed(VariantType::I4, -7); }));

  // Both written values have been seen by now. A change still on its way would otherwise add to
  // the count and spoil the comparison below.
  const int before = notifications.Count();
  EXPECT_TRUE(client.Refresh(connection, group));
  // There is no waiting here: Refresh must have delivered one notification for each of the two
  // items by the time it returns.
  EXPECT_EQ(notifications.Count(), before + 2);
  EXPECT_FALSE(client.Refresh(connection, group + 100));

  client.RemoveItem(connection, group, a);
  EXPECT_FALSE(client.ReadItem(connection, group, a).read);
  EXPECT_TRUE(client.ReadItem(connection, group, b).read);
  // Removing the group takes the remaining item b with it, while the connection stays.
  client.RemoveGroup(connection, group);
  EXPECT_FALSE(client.ReadItem(connection, group, b).read);
  EXPECT_TRUE(client.IsConnected(connection));
}

TEST_F(UaServer, NotificationsSurviveLostSubscriptionsOnceRefreshed) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaOpcClient client;
  std::int32_t rate = 50;
  ASSERT_TRUE(Open(client, rate));
  Notifications notifications;
  ASSERT_TRUE(client.EnableNotification(connection, notifications.Sink()));
  const Handle a = client.AddItem(connection, group, "A");
  client.WriteItem(connection, group, a, OpcVariant::Double(1));
  ASSERT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(1); }));
  // The server ends the subscription: its Publish requests fail from then on.
  ASSERT_TRUE(server->DropSubscriptions());
  // Gives the client time to learn from its failing Publish requests that the subscription is
  // gone.
  std::this_thread::sleep_for(500ms);
  // The session itself still works, so the write reaches the server. Only the notification is
  // missing, and the latest value stays 1 for half a second, ten times the rate asked for.
  client.WriteItem(connection, group, a, OpcVariant::Double(2));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(notifications.Latest(a), OpcVariant::Double(1));
  // The refresh the link's supervision asks for makes the subscription again.
  EXPECT_TRUE(client.Refresh(connection, group));
  // Checked without a wait, as the refresh delivers the current value before it returns.
  EXPECT_EQ(notifications.Latest(a), OpcVariant::Double(2));
  // The 2 could have come from the refresh alone; a further change that arrives by itself proves
  // that the subscription runs again.
  client.WriteItem(connection, group, a, OpcVariant::Double(3));
  EXPECT_TRUE(Eventually([&] { return notifications.Latest(a) == OpcVariant::Double(3); }));
  EXPECT_TRUE(client.IsConnected(connection));
}

TEST_F(UaServer, KilledServerIsNoticedAndCallsFail) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  // A limit far longer than a lost connection takes to notice: the calls after it fail at once,
  // not at the limit.
  UaClientSettings settings;
  settings.callTimeout = 20s;
  UaOpcClient client(settings);
  ASSERT_TRUE(Open(client));
  const Handle a = client.AddItem(connection, group, "A");
  // Shows that the item could be read before the kill, so the failures afterwards come from the
  // lost server.
  ASSERT_TRUE(client.ReadItem(connection, group, a).read);
  server->Kill();
  EXPECT_TRUE(Eventually([&] { return !client.IsConnected(connection); }, settings.callTimeout));
  const auto start = Clock::now();
  EXPECT_FALSE(client.ReadItem(connection, group, a).read);
  EXPECT_EQ(client.AddItem(connection, group, "A"), kFailed);
  // Both calls together must take less than one limit; had either waited for an answer, it would
  // have used up the whole 20 s.
  EXPECT_LT(Clock::now() - start, settings.callTimeout);
  client.Disconnect(connection);
}

TEST_F(UaServer, ChannelIsRenewedWhileReading) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaClientSettings settings;
  // Far shorter than the test runs, so that the channel token has to be renewed several times.
  settings.tokenLifetimeMs = 2500;
  UaOpcClient client(settings);
  ASSERT_TRUE(Open(client));
  const Handle a = client.AddItem(connection, group, "A");
  const auto end = Clock::now() + 10s;
  int reads = 0;
  while (Clock::now() < end) {
    // The count in the message tells how far the run came: with 50 ms between reads, a failure
    // after about 38 of them falls near the first renewal.
    ASSERT_TRUE(client.ReadItem(connection, group, a).read) << "after " << reads << " reads";
    ++reads;
    std::this_thread::sleep_for(50ms);
  }
  // 10 s at 75 % of 2.5 s: a renewal about every 1.9 s.
  EXPECT_GE(client.ChannelRenewals(connection), 4);
  EXPECT_TRUE(client.IsConnected(connection));
}

TEST_F(UaServer, BatchesAreSplitToTheServerLimits) {
  constexpr int kItems = 2000;
  TestServerOptions options;
  // At 500 operations a call, the 2001 names below need at least five calls to be added, and the
  // 2000 values four to be written or read.
  options.operationLimit = 500;
  for (int i = 0; i < kItems; ++i) options.tags.push_back({"T" + std::to_string(i), "Int32"});
  if (!Start(options)) return;
  UaOpcClient client;
  ASSERT_TRUE(Open(client));
  // One unknown name among them keeps its place and fails alone.
  std::vector<std::string> names;
  for (int i = 0; i < kItems; ++i) names.push_back("T" + std::to_string(i));
  // The unknown name goes in at position 1000 and moves T1000 to 1001, so the results after it are
  // right only if the failed one keeps its place.
  names.insert(names.begin() + kItems / 2, "Missing");
  std::vector<Handle> items = client.AddItems(connection, group, names);
  ASSERT_EQ(items.size(), names.size());
  EXPECT_EQ(items[kItems / 2], kFailed);
  // Takes the failed handle out again, so that items[i] is once more the handle of tag "T" + i and
  // lines up with values[i].
  items.erase(items.begin() + kItems / 2);
  std::vector<OpcVariant> values;
  for (int i = 0; i < kItems; ++i) {
    ASSERT_GT(items[i], 0) << i;
    // Each item gets a value of its own, 1 to 2000, so results put together in the wrong order are
    // noticed.
    values.push_back(OpcVariant::Signed(VariantType::I4, i + 1));
  }
  const std::vector<ItemWrite> outcomes = client.WriteItems(connection, group, items, values);
  ASSERT_EQ(outcomes.size(), items.size());
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(outcomes[i].status, WriteStatus::Written) << i;
  const std::vector<ItemRead> reads = client.ReadItems(connection, group, items);
  ASSERT_EQ(reads.size(), items.size());
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(reads[i].value, values[i]) << "item " << i;
}

TEST_F(UaServer, AWriteTheServerRefusesComesBackWithItsStatus) {
  TestServerOptions options;
  // The third member makes the server refuse writes to the tag.
  options.tags = {{"Open", "Double"}, {"Locked", "Double", true}};
  if (!Start(options)) return;
  UaOpcClient client;
  ASSERT_TRUE(Open(client));
  const Handle items[] = {client.AddItem(connection, group, "Open"),
                          client.AddItem(connection, group, "Locked")};
  const OpcVariant values[] = {OpcVariant::Double(2), OpcVariant::Double(3)};
  // One accepted and one refused write share a call, and each outcome must stand at the place of
  // its own item.
  const std::vector<ItemWrite> outcomes = client.WriteItems(connection, group, items, values);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0], (ItemWrite{WriteStatus::Written, 0}));
  EXPECT_EQ(outcomes[1], (ItemWrite{WriteStatus::Refused, 0x803B0000}));  // BadNotWritable
  // NaN is held back by the client itself, hence NotSent with status 0, and the 2 written before
  // must still be there.
  EXPECT_EQ(client.WriteItem(connection, group, items[0], OpcVariant::Double(std::nan(""))),
            (ItemWrite{WriteStatus::NotSent, 0}));
  EXPECT_EQ(client.ReadItem(connection, group, items[0]).value, OpcVariant::Double(2));
}

// What the server sets, and the quality and value the client reads.
struct ServedCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  // Runs against the started server once the item is added; false ends the test.
  std::function<bool(TestServer&)> set;
  std::uint16_t quality;
  VariantType type;
};

class UaServedValue : public UaServer, public ::testing::WithParamInterface<ServedCase> {};

TEST_P(UaServedValue, IsReadWithItsQuality) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaOpcClient client;
  ASSERT_TRUE(Open(client));
  const Handle a = client.AddItem(connection, group, "A");
  ASSERT_TRUE(GetParam().set(*server));
  const ItemRead read = client.ReadItem(connection, group, a);
  // A bad status still counts as read: the server did answer for the item, and how far the value
  // can be relied on is told by the quality.
  EXPECT_TRUE(read.read);
  EXPECT_EQ(read.quality, GetParam().quality);
  // Only the type is compared, as NaN is not equal even to itself.
  EXPECT_EQ(read.value.type, GetParam().type);
}

// A bad status comes without a value, an uncertain one keeps the last number. NaN from the server
// is taken with good quality, although the client does not send one.
INSTANTIATE_TEST_SUITE_P(
    Served, UaServedValue,
    ::testing::Values(ServedCase{"SensorFailure",
                                 [](TestServer& s) { return s.SetStatus("A", "BadSensorFailure"); },
                                 kQualityBad, VariantType::Empty},
                      ServedCase{"LastUsable",
                                 [](TestServer& s) {
                                   return s.SetStatus("A", "UncertainLastUsableValue");
                                 },
                                 kQualityUncertain, VariantType::R8},
                      ServedCase{"NaN", [](TestServer& s) { return s.SetValue("A", std::nan("")); },
                                 kQualityGood, VariantType::R8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UaServer, AStalledServerIsLostAfterOneTimeLimit) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaClientSettings settings;
  settings.callTimeout = 1s;
  UaOpcClient client(settings);
  ASSERT_TRUE(Open(client));
  const Handle a = client.AddItem(connection, group, "A");
  ASSERT_TRUE(server->Stall(true));
  // The clock starts once the server is silent. The read uses up the limit of 1 s and gives the
  // connection up, and the AddItem after it has nothing left to wait for.
  const auto start = Clock::now();
  EXPECT_FALSE(client.ReadItem(connection, group, a).read);
  EXPECT_FALSE(client.IsConnected(connection));
  EXPECT_EQ(client.AddItem(connection, group, "A"), kFailed);
  // One limit passed, not two: what follows the first fails at once.
  EXPECT_LT(Clock::now() - start, settings.callTimeout * 2);
  // Nor does a new connection get through while the server stays silent.
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  ASSERT_TRUE(server->Stall(false));
  // The way back is a new connect with a handle of its own, made once the server answers again.
  EXPECT_GT(client.Connect("", server->Endpoint()), 0);
}

// A session whose Read of the namespace table the server failed adds no item, and says why; a
// later session that reads the table adds it in the namespace its index names there, and keeps
// that namespace over a restart that numbers the namespaces anew.
TEST_F(UaServer, NoItemIsAddedWithoutTheServersNamespaceTable) {
  const std::string unitA = "urn:plant:unitA", unitB = "urn:plant:unitB";
  // Both tags have the identifier SP and differ in their namespace alone, so the value read tells
  // which namespace an item was bound to.
  TestServerOptions options =
      WithTags({{"nsu=" + unitA + ";s=SP", "Double"}, {"nsu=" + unitB + ";s=SP", "Double"}});
  // Indexes 0 and 1 are taken by the OPC UA namespace and the server's own, so the first name
  // listed gets index 2 and the second index 3.
  options.namespaces = {unitA, unitB};
  options.faultNamespaceRead = true;
  if (!Start(options)) return;
  // Restarts the server with the namespaces in the given order and a readable table. The values
  // are set by namespace name, so unitA holds 1 and unitB holds 2 whatever their indexes are.
  const auto serve = [&](std::vector<std::string> namespaces) {
    options.namespaces = std::move(namespaces);
    options.faultNamespaceRead = false;
    return server->Restart(options) && server->SetValue("nsu=" + unitA + ";s=SP", 1.0) &&
           server->SetValue("nsu=" + unitB + ";s=SP", 2.0);
  };
  // One client serves all sessions, because the namespace it learned for the item has to outlast
  // the connection.
  UaOpcClient client;
  // A new session's value of the item "ns=2;s=SP"; empty when it was not added.
  const auto sessionReads = [&] {
    client.Disconnect(connection);
    if (!Open(client)) return OpcVariant();
    // A refused item gives kFailed as its handle, and reading that yields the empty value.
    return client.ReadItem(connection, group, client.AddItem(connection, group, "ns=2;s=SP")).value;
  };

  EXPECT_EQ(sessionReads(), OpcVariant());
  EXPECT_NE(client.ItemRefusal(connection, "ns=2;s=SP").find("namespace table"), std::string::npos)
      << client.ItemRefusal(connection, "ns=2;s=SP");

  ASSERT_TRUE(serve({unitB, unitA})) << server->Output();
  // Here index 2 is unitB, so the item is bound to unitB and reads 2.
  EXPECT_EQ(sessionReads(), OpcVariant::Double(2.0));
  ASSERT_TRUE(serve({unitA, unitB})) << server->Output();
  // Now index 2 is unitA, whose value is 1. Reading 2 again shows that the client went by the
  // remembered name and not by the number.
  EXPECT_EQ(sessionReads(), OpcVariant::Double(2.0));
}

TEST_F(UaServer, ARestartedServerTakesNewConnectionsOnItsPort) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaClientSettings settings;
  settings.callTimeout = 2s;
  UaOpcClient client(settings);
  ASSERT_TRUE(Open(client));
  const std::string endpoint = server->Endpoint();
  server->Kill();
  // The loss must be noticed before the restart, so that the old connection is known to be down
  // when the new one is made.
  EXPECT_TRUE(Eventually([&] { return !client.IsConnected(connection); }, 2s));
  ASSERT_TRUE(server->Restart()) << server->Output();
  // The port has to be the same, since clients go on using the URL they were given.
  EXPECT_EQ(server->Endpoint(), endpoint);
  // Puts new handles into connection and group; the item is then added again, because its old
  // handle belonged to the lost connection.
  ASSERT_TRUE(Open(client));
  EXPECT_TRUE(client.ReadItem(connection, group, client.AddItem(connection, group, "A")).read);
}

}  // namespace
}  // namespace torve::link::testing
