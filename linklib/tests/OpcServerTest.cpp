// OPC mode against the node-opcua test server: items, values arriving through the host, writes
// by the last value's type, the stop, a server that dies, and Publish answers that a man in the
// middle replaced.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "AnswerEdits.h"
#include "CostlyValues.h"
#include "Eventually.h"
#include "HostileProxy.h"
#include "LinkFixture.h"
#include "TestServer.h"
#include "UaSession.h"
#include "torve/link/UaOpcClient.h"
#include "ua/Services.h"

namespace torve::linklib::testing {
namespace {

using link::OpcVariant;
using link::VariantType;
using link::testing::Eventually;
using link::testing::TestServer;
namespace ua = link::ua;

// A link library with the test server, reached directly or through a man in the middle, and a
// client of the plant's own that changes and reads the server's values.
class ServedLink : public LinkFixture {
 protected:
  // The start and stop limit behind the man in the middle: well above the start's wait of 2.5 s
  // for the first values, so that a quick path starts even on a loaded machine.
  static constexpr std::chrono::milliseconds kLimit{6000};
  // What may pass after the limit: the call under way fails and the connection is dropped.
  static constexpr std::chrono::milliseconds kGrace{1000};

  // Starts the server; false (with the test skipped or failed) when it cannot run.
  bool StartServer(const link::testing::TestServerOptions& options) {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    EXPECT_TRUE(server->Started()) << server->Output();
    return server->Started();
  }

  // Puts a man in the middle with `edits` before the server and makes the library over the OPC UA
  // client, its start and stop within kLimit.
  void MakeBehindProxy(link::testing::ProxyEdits edits) {
    const std::string computer = server->Computer();
    proxy = std::make_unique<link::testing::HostileProxy>(
        static_cast<std::uint16_t>(std::stoi(computer.substr(computer.rfind(':') + 1))),
        std::move(edits));
    Make(std::make_unique<link::UaOpcClient>());
    core->SetStartStopLimit(kLimit);
  }

  // Connects the plant's client; false when it could not.
  bool ConnectPlant() {
    plantConnection = plant.Connect("", server->Endpoint());
    std::int32_t rate = 100;
    plantGroup = plant.AddGroup(plantConnection, "PLANT", rate);
    return plantGroup > 0;
  }
  void PlantWrites(const std::string& tag, const OpcVariant& value) {
    plant.WriteItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, tag),
                    value);
  }
  OpcVariant PlantReads(const std::string& tag) {
    return plant
        .ReadItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, tag))
        .value;
  }

  // Waits, running the host's events, until the condition holds, at most `limit`.
  bool Arrives(const std::function<bool()>& condition,
               std::chrono::steady_clock::duration limit = std::chrono::seconds(5)) {
    return Eventually(
        [&] {
          clock.ProcessEvents();
          return condition();
        },
        limit);
  }

  // How long the export took.
  template <class Export>
  static std::chrono::milliseconds Timed(Export run) {
    const auto began = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 began);
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<link::testing::HostileProxy> proxy;
  link::UaOpcClient plant;
  link::Handle plantConnection = link::kFailed;
  link::Handle plantGroup = link::kFailed;
};

class OpcServer : public ServedLink {
 protected:
  // Starts the server and the library's link; false (with the test skipped or failed) when the
  // server cannot run.
  bool Start() {
    link::testing::TestServerOptions options;
    options.tags = {{"R1", "Double"}, {"R2", "Int32"}, {"W1", "Int32"}, {"W2", "Int16"}};
    if (!StartServer(options)) return false;
    Make(std::make_unique<link::UaOpcClient>());
    EXPECT_EQ(Init(4, 2, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
    AddTags({"R1", "R2", "R1", "NOPE", "W1", "W2"});
    StartLogging();
    EXPECT_EQ(core->StartCommunications(), 1);
    return ConnectPlant();
  }
};

TEST_F(OpcServer, ValuesArriveWritesFollowTheTypeAndADeadServerIsNoLink) {
  if (!Start()) return;
  const std::vector<std::string> started = LoggedTexts();
  EXPECT_NE(std::find(started.begin(), started.end(), "Invalid Tag Handle: NOPE"), started.end());
  EXPECT_EQ(core->Tag(0).OpcItem, core->Tag(2).OpcItem);
  EXPECT_TRUE(Arrives([&] { return core->Tag(5).Updated == 1; }));

  PlantWrites("R1", OpcVariant::Double(3.5));
  PlantWrites("R2", OpcVariant::Signed(VariantType::I4, 42));
  EXPECT_TRUE(Arrives([&] { return core->Tag(2).Value == 3.5f && core->Tag(1).Value == 42.0f; }));
  float values[4] = {};
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(values[0], 3.5f);

  const float written[2] = {12.7f, -3.7f};
  EXPECT_EQ(core->WriteValueList(written), 1);
  EXPECT_TRUE(Eventually([&] {
    return PlantReads("W1") == OpcVariant::Signed(VariantType::I4, 12) &&
           PlantReads("W2") == OpcVariant::Signed(VariantType::I2, -3);
  }));
  StartLogging();
  EXPECT_EQ(core->WriteValue("NOPE", 1.0f), 1);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"Unknown or Unsupported OPC Type", "Value Not Written"}));

  server->Kill();
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  Pump(5000);
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Bad Data From Server"), texts.end());
  core->StopCommunications();
  core->StopCommunications();
  EXPECT_FALSE(core->State().Initialised);
}

// A server that ends the link's session but keeps its channel, as it ends an expired session:
// the log says why the values stopped, the next tick (one link period) opens a new session, and
// values and setpoints pass again.
TEST_F(OpcServer, ASessionTheServerEndedIsOpenedAgainAtTheNextTick) {
  if (!Start()) return;
  float values[4] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  StartLogging();
  ASSERT_TRUE(server->KillSessions());
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  Pump(kStartPeriodMs);

  plant.Disconnect(plantConnection);  // the plant's session was ended too
  ASSERT_TRUE(ConnectPlant());
  PlantWrites("R1", OpcVariant::Double(8.5));
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1 && values[0] == 8.5f; }))
      << values[0];
  const float written[2] = {21.0f, 4.0f};
  EXPECT_EQ(core->WriteValueList(written), 1);
  EXPECT_TRUE(Eventually([&] {
    return PlantReads("W1") == OpcVariant::Signed(VariantType::I4, 21) &&
           PlantReads("W2") == OpcVariant::Signed(VariantType::I2, 4);
  }));
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const std::string& text) {
                           return text.starts_with("OPC notifications ended: ") &&
                                  text.find("the server ended the session") != std::string::npos;
                         }),
            texts.end())
      << ::testing::PrintToString(texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Reconnected to Server"), texts.end());
  core->StopCommunications();
}

// A server that ends the link's session and then stops answering: each tick returns at once, as
// the reconnect waits on the server away from the host's thread, and the link is back once the
// server answers again.
TEST_F(OpcServer, ATickNeverHoldsTheHostsThreadWhileTheServerIsSilent) {
  if (!Start()) return;
  float values[4] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  ASSERT_TRUE(server->KillSessions());
  ASSERT_TRUE(server->Stall(true));
  // Longer than two steps of a connect, each of which waits up to its 5 s limit.
  const auto silentUntil = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  std::chrono::steady_clock::duration longestHold{};
  int ticks = 0;
  while (std::chrono::steady_clock::now() < silentUntil) {
    const auto began = std::chrono::steady_clock::now();
    Pump(kStartPeriodMs);  // one tick and the work posted meanwhile
    longestHold = std::max(longestHold, std::chrono::steady_clock::now() - began);
    ++ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GT(ticks, 10);
  // The host's thread may be held half a second at most; a tick that waited on the server would
  // hold it a whole call limit.
  EXPECT_LE(longestHold, std::chrono::milliseconds(500));
  EXPECT_EQ(core->ReadValueList(values), 0);

  ASSERT_TRUE(server->Stall(false));
  EXPECT_TRUE(Eventually(
      [&] {
        Pump(kStartPeriodMs);
        return core->ReadValueList(values) == 1;
      },
      std::chrono::seconds(40)));
  core->StopCommunications();
}

// A server that answers every Publish request with a ServiceFault for a while: the link is down
// meanwhile, and back within one tick of the server answering again, with new values.
// A server with nothing to notify answers the Publish requests the link keeps there one a
// keep-alive, every kKeepAliveCount publishing intervals (the link's update rate); each comes
// back faulted once Publish is, its retries at once: the link sees Publish fail when the last
// held request has come back, at the latest after that many keep-alives and the round trips.
constexpr std::chrono::steady_clock::duration kHeldPublishesComeBack =
    link::UaSession::kPublishRequests * ua::kKeepAliveCount *
        std::chrono::milliseconds(kOpcUpdateRateMs) +
    std::chrono::seconds(5);

TEST_F(OpcServer, NotificationsThatEndedAreMadeAgainAtTheNextTick) {
  if (!Start()) return;
  float values[4] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  ASSERT_TRUE(server->FaultPublish(true));
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }, kHeldPublishesComeBack));
  Pump(kStartPeriodMs);
  core->WaitForOpcCalls();
  ASSERT_TRUE(server->FaultPublish(false));
  PlantWrites("R1", OpcVariant::Double(6.5));
  Pump(kStartPeriodMs);  // the one tick that repairs the link
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1 && values[0] == 6.5f; }))
      << values[0] << ::testing::PrintToString(LoggedTexts());
  core->StopCommunications();
}

// A server that fails every Publish request for long: each tick makes the group's subscription
// again, and the one made before goes, so that a server that allows a session ten subscriptions
// (the test server) still takes the group's once it answers again, at the next tick.
TEST_F(OpcServer, RepairsKeepOneSubscriptionPerGroupWhateverTheServersLimit) {
  if (!Start()) return;
  float values[4] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  ASSERT_TRUE(server->FaultPublish(true));
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }, kHeldPublishesComeBack));
  // More repairs than the server's limit of subscriptions a session.
  constexpr int kRepairs = 12;
  const int madeBefore = server->RequestCounts()["CreateSubscription"];
  EXPECT_TRUE(Eventually(
      [&] {
        Pump(kStartPeriodMs);
        core->WaitForOpcCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return server->RequestCounts()["CreateSubscription"] >= madeBefore + kRepairs;
      },
      std::chrono::seconds(90)));
  ASSERT_TRUE(server->FaultPublish(false));
  PlantWrites("R1", OpcVariant::Double(7.5));
  Pump(kStartPeriodMs);  // the one tick that repairs the link
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1 && values[0] == 7.5f; }))
      << values[0] << ::testing::PrintToString(LoggedTexts());
  std::map<std::string, int> counts = server->RequestCounts();
  // Alive at the server: the link's group's one and the plant's; each deletion asks for one.
  EXPECT_LE(counts["CreateSubscription"] - counts["DeleteSubscriptions"], 2)
      << ::testing::PrintToString(counts);
  core->StopCommunications();
}

// A write the server refuses, and one made while the connection is down, are each logged with
// the tag and why; the export has done its part all the same.
TEST_F(ServedLink, AWriteThatDidNotReachItsItemIsLoggedWithItsTagAndStatus) {
  link::testing::TestServerOptions options;
  options.tags = {{"R1", "Double"}, {"W1", "Int32", true}};
  if (!StartServer(options)) return;
  Make(std::make_unique<link::UaOpcClient>());
  ASSERT_EQ(Init(1, 1, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
  AddTags({"R1", "W1"});
  ASSERT_EQ(core->StartCommunications(), 1);
  EXPECT_TRUE(Arrives([&] { return core->Tag(1).Updated == 1; }));
  StartLogging();
  const float refused[1] = {5.0f};
  EXPECT_EQ(core->WriteValueList(refused), 1);
  core->WaitForOpcCalls();
  EXPECT_TRUE(Arrives([&] {
    const std::vector<std::string> texts = LoggedTexts();
    return std::find(texts.begin(), texts.end(), "Value Not Written: W1 (refused: 0x803B0000)") !=
           texts.end();
  })) << ::testing::PrintToString(LoggedTexts());

  server->Kill();
  float values[1] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  Pump(kStartPeriodMs);  // the tick finds the connection lost
  StartLogging();
  EXPECT_EQ(core->WriteValue("W1", 6.0f), 1);
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Value Not Written: W1 (not connected)"),
            texts.end())
      << ::testing::PrintToString(texts);
  core->StopCommunications();
}

// The host writes a setpoint after each change of the plant's values: the subscription, which
// watches the server's namespace table, vouches for the table between the writes, so no write
// costs a read of the table alone.
TEST_F(ServedLink, WritesBetweenNotificationsReadNoNamespaceTable) {
  constexpr int kWrites = 3;
  link::testing::TestServerOptions options;
  options.tags = {{"R1", "Double"}, {"W1", "Double"}};
  if (!StartServer(options)) return;
  Make(std::make_unique<link::UaOpcClient>());
  ASSERT_EQ(Init(1, 1, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
  AddTags({"R1", "W1"});
  ASSERT_EQ(core->StartCommunications(), 1);
  ASSERT_TRUE(ConnectPlant());
  ASSERT_TRUE(Arrives([&] { return core->Tag(1).Updated == 1; }));
  const int tableReadsBefore = server->RequestCounts()["NamespaceArrayRead"];
  const int writesBefore = server->RequestCounts()["Write"];
  double plantValue = 0;
  for (int k = 1; k <= kWrites; ++k) {
    // Two notifications after the last write: the second vouches for the table since the first.
    for (int change = 0; change < 2; ++change) {
      ASSERT_TRUE(server->SetValue("R1", ++plantValue));
      ASSERT_TRUE(Arrives([&] { return core->Tag(0).Value == static_cast<float>(plantValue); }));
    }
    EXPECT_EQ(core->WriteValue("W1", static_cast<float>(k)), 1);
    core->WaitForOpcCalls();
    ASSERT_TRUE(Eventually([&] { return PlantReads("W1") == OpcVariant::Double(k); }));
  }
  std::map<std::string, int> counts = server->RequestCounts();
  EXPECT_EQ(counts["Write"] - writesBefore, kWrites);
  EXPECT_EQ(counts["NamespaceArrayRead"] - tableReadsBefore, 0) << ::testing::PrintToString(counts);
  core->StopCommunications();
}

// A server that answers each write late, within the call limit: writes waiting for it are merged
// item by item, so however often the host writes (in a loop, then once a second), the newest
// value reaches the server within two of its answers, the values between are never sent, and
// the writes still waiting at the unload are logged.
TEST_F(ServedLink, WritesWaitingForASlowServerAreMergedAndTheNewestWins) {
  constexpr std::chrono::milliseconds kAnswer{3000};
  link::testing::TestServerOptions options;
  options.tags = {{"R1", "Double"}, {"W1", "Double"}};
  options.answerDelaysMs = {{"Write", static_cast<int>(kAnswer.count())}};
  if (!StartServer(options)) return;
  Make(std::make_unique<link::UaOpcClient>());
  ASSERT_EQ(Init(1, 1, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
  AddTags({"R1", "W1"});
  StartLogging();
  ASSERT_EQ(core->StartCommunications(), 1);
  ASSERT_TRUE(ConnectPlant());
  ASSERT_TRUE(Arrives([&] { return core->Tag(1).Updated == 1; }));  // W1's type is known

  for (int i = 1; i <= 20000; ++i) core->WriteValue("W1", static_cast<float>(i));
  for (int i = 1; i <= 6; ++i) {
    core->WriteValue("W1", static_cast<float>(100000 + i));
    Arrives([] { return false; }, std::chrono::seconds(1));
  }
  const auto lastWritten = std::chrono::steady_clock::now();
  EXPECT_TRUE(Eventually([&] { return PlantReads("W1") == OpcVariant::Double(100006); },
                         2 * kAnswer + std::chrono::seconds(4)))
      << "the newest value did not reach the server in time";
  EXPECT_LE(std::chrono::steady_clock::now() - lastWritten, 2 * kAnswer + std::chrono::seconds(3));
  // A send a second at most, and one more for the loop.
  EXPECT_LE(server->RequestCounts()["Write"], 10)
      << ::testing::PrintToString(server->RequestCounts());

  core->WriteValue("W1", 1.0f);  // under way at the unload
  Arrives([] { return false; }, std::chrono::milliseconds(200));
  core->WriteValue("W1", 2.0f);  // still waiting
  core.reset();
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(
      std::find(texts.begin(), texts.end(), "Value Not Written: W1 (the library was unloaded)"),
      texts.end())
      << ::testing::PrintToString(texts);
}

// A tag on a server whose namespaces come in another order, or not at all, after its restart.
struct RenumberedCase {
  const char* name;
  const char* tag;
  std::vector<std::string> before, after;  // the server's namespaces after its own, at each start
  const char* uri;  // the namespace whose node the tag names; "" the server's own
};

void PrintTo(const RenumberedCase& c, std::ostream* out) {
  *out << c.name;
}

// Every namespace the cases name holds a node "FIC.SP" of its own value.
const std::vector<std::string> kUnits = {"urn:plant:unitA", "urn:plant:unitB", "urn:plant:unitC"};
constexpr const char* kNode = "s=FIC.SP";

class RenumberedNamespaces : public ServedLink,
                             public ::testing::WithParamInterface<RenumberedCase> {
 protected:
  static double ValueOf(const std::string& uri) {
    if (uri.empty()) return 0.5;
    return 1.0 + static_cast<double>(std::find(kUnits.begin(), kUnits.end(), uri) - kUnits.begin());
  }

  // Starts the server with `namespaces` after its own, every namespace's node at its own value.
  bool ServeWith(const std::vector<std::string>& namespaces) {
    link::testing::TestServerOptions options;
    options.namespaces = namespaces;
    options.tags = {{"FIC.SP", "Double"}};
    for (const std::string& uri : namespaces) options.tags.push_back({Node(uri), "Double"});
    if (!server ? !StartServer(options) : !server->Restart(options)) return false;
    bool set = server->SetValue("FIC.SP", ValueOf(""));
    for (const std::string& uri : namespaces)
      set = server->SetValue(Node(uri), ValueOf(uri)) && set;
    served = namespaces;
    return set;
  }

  static std::string Node(const std::string& uri) { return "nsu=" + uri + ";" + kNode; }

  // The value of the namespace's node, read by a client that never saw the server before, by the
  // index the server gives the namespace now.
  std::optional<double> ServedValue(const std::string& uri) {
    const auto at = std::find(served.begin(), served.end(), uri);
    const std::string name = uri.empty()
                                 ? std::string("ns=1;") + kNode
                                 : "ns=" + std::to_string(at - served.begin() + 2) + ";" + kNode;
    link::UaOpcClient fresh;
    const link::Handle connection = fresh.Connect("", server->Endpoint());
    std::int32_t rate = 100;
    const link::Handle group = fresh.AddGroup(connection, "CHECK", rate);
    const link::ItemRead read =
        fresh.ReadItem(connection, group, fresh.AddItem(connection, group, name));
    if (!read.read || read.value.type != VariantType::R8) return std::nullopt;
    return read.value.real;
  }

  // Whether every namespace served holds its own value but `written`, which holds 42.5.
  bool OnlyWritten(const std::string& written) {
    for (const std::string& uri : served) {
      if (ServedValue(uri) != (uri == written ? 42.5 : ValueOf(uri))) return false;
    }
    return written.empty() ? ServedValue("") == 42.5 : ServedValue("") == ValueOf("");
  }

  // INITIALIZE with the tag read and written, and START.
  std::int32_t StartLink() {
    EXPECT_EQ(Init(1, 1, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
    AddTags({GetParam().tag, GetParam().tag});
    StartLogging();
    return core->StartCommunications();
  }

  std::vector<std::string> served;
};

// The link library reads and writes a tag's node in the namespace the tag named at its first
// start, however the server numbers its namespaces after a restart; a tag whose namespace is gone
// is refused, saying so, and nothing is written anywhere.
TEST_P(RenumberedNamespaces, ATagKeepsItsNamespaceAcrossTheServersRestart) {
  const RenumberedCase& c = GetParam();
  if (!ServeWith(c.before)) return;
  Make(std::make_unique<link::UaOpcClient>());
  ASSERT_EQ(StartLink(), 1);
  const float first = static_cast<float>(ValueOf(c.uri));
  float values[1] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1 && values[0] == first; }))
      << values[0];
  core->StopCommunications();

  ASSERT_TRUE(ServeWith(c.after)) << server->Output();
  ASSERT_EQ(StartLink(), 1);
  const bool gone =
      std::find(c.after.begin(), c.after.end(), c.uri) == c.after.end() && std::string(c.uri) != "";
  const std::vector<std::string> started = LoggedTexts();
  if (gone) {
    const std::string refusal =
        std::string("the namespace ") + c.uri + " of item " + c.tag + " is not on the server";
    EXPECT_NE(std::find(started.begin(), started.end(), refusal), started.end())
        << ::testing::PrintToString(started);
    EXPECT_EQ(core->Tag(0).OpcItem, link::kFailed);
    Pump(3000);
  } else {
    EXPECT_EQ(std::count_if(
                  started.begin(), started.end(),
                  [](const std::string& text) { return text.starts_with("Invalid Tag Handle: "); }),
              0)
        << ::testing::PrintToString(started);
    EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1 && values[0] == first; }))
        << values[0];
  }
  core->WriteValue(c.tag, 42.5f);
  if (gone) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(OnlyWritten("none")) << "a value reached another namespace";
  } else {
    EXPECT_TRUE(Eventually([&] { return OnlyWritten(c.uri); })) << "not written to " << c.uri;
  }
  core->StopCommunications();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenumberedNamespaces,
    ::testing::Values(
        RenumberedCase{"PlainName", "FIC.SP", {kUnits[0], kUnits[1]}, {kUnits[1], kUnits[0]}, ""},
        RenumberedCase{"IndexOfTheSameUri",
                       "ns=2;s=FIC.SP",
                       {kUnits[0], kUnits[1]},
                       {kUnits[0], kUnits[2]},
                       "urn:plant:unitA"},
        RenumberedCase{"IndexWhoseUriMoved",
                       "ns=2;s=FIC.SP",
                       {kUnits[0], kUnits[1]},
                       {kUnits[1], kUnits[0]},
                       "urn:plant:unitA"},
        RenumberedCase{"NamespaceByUri",
                       "nsu=urn:plant:unitA;s=FIC.SP",
                       {kUnits[1], kUnits[0]},
                       {kUnits[0], kUnits[1]},
                       "urn:plant:unitA"},
        RenumberedCase{"UriGone",
                       "ns=2;s=FIC.SP",
                       {kUnits[0], kUnits[1]},
                       {kUnits[1], kUnits[2]},
                       "urn:plant:unitA"}),
    [](const auto& info) { return std::string(info.param.name); });

// START and STOP against a path that holds every chunk of the server: each ends within its time
// limit however slow the path, and one that ran out of time says at which step. Every hold is
// below each call's own limit of 5 s, so a start that fails fails for want of its overall time.
struct SlowPathCase {
  const char* what;
  int tags;
  int holdMs;
  bool mustStart;  // the path is quick enough for any start to finish
};

class SlowPath : public ServedLink, public ::testing::WithParamInterface<SlowPathCase> {
 protected:
  bool Start() {
    link::testing::TestServerOptions options;
    for (int i = 0; i < GetParam().tags; ++i) options.tags.push_back({Tag(i), "Double"});
    if (!StartServer(options)) return false;
    MakeBehindProxy({});
    EXPECT_EQ(Init(GetParam().tags - 1, 1, -1, proxy->Url().c_str(), "", "DMC", ""), 1);
    std::vector<std::string> names;
    for (int i = 0; i < GetParam().tags; ++i) names.push_back(Tag(i));
    AddTags(names);
    StartLogging();
    return true;
  }

  static std::string Tag(int i) { return "T" + std::to_string(i); }

  bool LoggedTimeout(const std::string& exportName) const {
    const std::vector<std::string> texts = LoggedTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return text.rfind(exportName + " timed out while ", 0) == 0;
    });
  }

  // Whether the log names the step a failure ended: the export's own time limit, or the
  // connect's, whose step limit may end a channel's opening first.
  bool LoggedFailedStep() const {
    const std::vector<std::string> texts = LoggedTexts();
    return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
      return text.find(" while ") != std::string::npos;
    });
  }
};

TEST_P(SlowPath, StartEndsWithinItsLimit) {
  if (!Start()) return;
  proxy->HoldChunks(std::chrono::milliseconds(GetParam().holdMs));
  std::int32_t started = 0;
  EXPECT_LE(Timed([&] { started = core->StartCommunications(); }), kLimit + kGrace);
  if (GetParam().mustStart) {
    EXPECT_EQ(started, 1);
  }
  if (started == 0) {
    EXPECT_TRUE(LoggedFailedStep());
  } else {
    EXPECT_FALSE(LoggedTimeout("START_COMMUNICATIONS"));
  }
  core->StopCommunications();
}

TEST_P(SlowPath, StopEndsWithinItsLimit) {
  if (!Start()) return;
  ASSERT_EQ(core->StartCommunications(), 1);
  proxy->HoldChunks(std::chrono::milliseconds(GetParam().holdMs));
  const std::chrono::milliseconds took = Timed([&] { core->StopCommunications(); });
  EXPECT_LE(took, kLimit + kGrace);
  if (took >= kLimit) {
    EXPECT_TRUE(LoggedTimeout("STOP_COMMUNICATIONS"));
  }
  EXPECT_FALSE(core->State().Initialised);
}

INSTANTIATE_TEST_SUITE_P(Paths, SlowPath,
                         ::testing::Values(SlowPathCase{"quick", 3, 0, true},
                                           SlowPathCase{"three_tags_slow", 3, 600, false},
                                           SlowPathCase{"ten_tags_slow", 10, 600, false},
                                           SlowPathCase{"ten_tags_held_long", 10, 4500, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The fields of the next Publish answer replaced, once armed, by a man in the middle of the
// unsecured channel, who counts the Publish answers; armed for every answer, all of them.
class PublishEdit {
 public:
  void Arm(ua::Bytes fields, bool everyAnswer = false) {
    std::lock_guard lock(mutex_);
    fields_ = std::move(fields);
    armed_ = true;
    everyAnswer_ = everyAnswer;
  }
  bool Sent() const { return sent_; }
  // The Publish answers that came through so far, each the answer to one request.
  int PublishAnswers() const { return publishAnswers_; }

  void Edit(ua::Bytes& body) {
    if (!link::testing::IsAnswer(body, ua::MessageId::PublishResponse)) return;
    ++publishAnswers_;
    std::lock_guard lock(mutex_);
    if (!armed_) return;
    link::testing::ReplacePublishFields(body, fields_);
    armed_ = everyAnswer_;
    sent_ = true;
  }

 private:
  std::mutex mutex_;
  ua::Bytes fields_;
  bool armed_ = false;
  bool everyAnswer_ = false;
  std::atomic<bool> sent_{false};
  std::atomic<int> publishAnswers_{0};
};

// A started link to the test server through a man in the middle who replaces a Publish answer.
class EditedPublish : public ServedLink {
 protected:
  bool Start() {
    link::testing::TestServerOptions options;
    options.tags = {{"R1", "Double"}, {"W1", "Double"}};
    if (!StartServer(options)) return false;
    MakeBehindProxy({std::nullopt, [this](ua::Bytes& body) { edit.Edit(body); }});
    EXPECT_EQ(Init(1, 1, -1, proxy->Url().c_str(), "", "DMC", ""), 1);
    AddTags({"R1", "W1"});
    StartLogging();
    EXPECT_EQ(core->StartCommunications(), 1);
    return ConnectPlant();
  }

  // Arms the edit with `fields` and changes a value at the server, so that the next Publish
  // answer brings them; false when none came.
  bool PublishInstead(ua::BinaryWriter fields) {
    edit.Arm(fields.Take());
    PlantWrites("R1", OpcVariant::Double(++written));
    return Eventually([&] { return edit.Sent(); });
  }

  // The Publish answers that come through in kWatched from now.
  int PublishAnswersWhileWatched() {
    const int before = edit.PublishAnswers();
    std::this_thread::sleep_for(kWatched);
    return edit.PublishAnswers() - before;
  }

  static constexpr std::chrono::milliseconds kWatched{2000};
  // However quickly the server answers, Publish requests go out no faster than this.
  static constexpr std::chrono::milliseconds kQuickestPublish{100};
  PublishEdit edit;
  double written = 0;
};

// What a server that answers every Publish request at once brings in each answer.
struct PublishPacingCase {
  const char* name;
  // The fields put in place of every answer's; none: the server's keep-alive as it is.
  std::function<void(ua::BinaryWriter&)> fields;
};

void PrintTo(const PublishPacingCase& c, std::ostream* out) {
  *out << c.name;
}

class PublishPacing : public EditedPublish,
                      public ::testing::WithParamInterface<PublishPacingCase> {};

// A server that answers every Publish request at once with nothing for the link's items (a
// keep-alive, or value changes of client handles the client never gave) is asked no faster than a
// pause after each such answer allows, and the link stays up.
TEST_P(PublishPacing, AnswersWithoutTheLinksValuesAreAskedForNoFasterThanAPause) {
  if (!Start()) return;
  float values[1] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  if (GetParam().fields) {
    ua::BinaryWriter fields;
    GetParam().fields(fields);
    edit.Arm(fields.Take(), true);
  }
  ASSERT_TRUE(server->AnswerPublishAtOnce(""));
  PlantWrites("R1", OpcVariant::Double(++written));  // the requests the server holds come back
  EXPECT_LE(PublishAnswersWhileWatched(), kWatched / kQuickestPublish);
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_LE(Timed([&] { core->StopCommunications(); }), kLimit + kGrace);
}

INSTANTIATE_TEST_SUITE_P(Answers, PublishPacing,
                         ::testing::Values(PublishPacingCase{"KeepAlives", {}},
                                           PublishPacingCase{
                                               "ChangesOfUnknownClientHandles",
                                               [](ua::BinaryWriter& out) {
                                                 // Handles far above any the client gives out.
                                                 constexpr std::uint32_t kUnknown = 0x7FFF0000;
                                                 ua::BinaryWriter changes;
                                                 for (std::uint32_t c = 0; c < 3; ++c) {
                                                   changes.UInt32(kUnknown + c);
                                                   changes.Byte(0);  // a data value without fields
                                                 }
                                                 link::testing::WriteDataChangePublish(out, 1, 3,
                                                                                       changes);
                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A STOP that comes while the client's reader decodes a Publish answer as costly as its values
// can make it (the largest notification of every shape of the table) ends within its limit.
TEST_F(EditedPublish, StopWhileTheReaderDecodesACostlyAnswerEndsWithinItsLimit) {
  if (!Start()) return;
  ua::BinaryWriter fields;
  link::testing::WritePublishOf(fields, link::testing::CostlyValues(),
                                ua::DecodeLimits{}.maxStringBytes - 64);
  ASSERT_TRUE(PublishInstead(std::move(fields)));
  EXPECT_LE(Timed([&] { core->StopCommunications(); }), kLimit + kGrace);
  EXPECT_FALSE(core->State().Initialised);
}

class EndedNotifications;

// What ends the notifications of a started link, and the words its log line names it by.
struct EndedNotificationsCase {
  const char* name;
  std::function<bool(EndedNotifications&)> end;  // false when it could not be brought about
  const char* named;
};

void PrintTo(const EndedNotificationsCase& c, std::ostream* out) {
  *out << c.name;
}

class EndedNotifications : public EditedPublish,
                           public ::testing::WithParamInterface<EndedNotificationsCase> {
 public:
  bool Publish(const std::function<void(ua::BinaryWriter&)>& write) {
    ua::BinaryWriter fields;
    write(fields);
    return PublishInstead(std::move(fields));
  }
  bool DropSubscriptions() { return server->DropSubscriptions(); }
  // The server ends the subscriptions at the next Publish answer, which a value change brings.
  bool EndSubscriptions() {
    if (!server->AnswerPublishAtOnce("BadTimeout")) return false;
    PlantWrites("R1", OpcVariant::Double(++written));
    return true;
  }
};

// A Publish answer the client refuses, Publish requests the server fails until none is out, or a
// subscription the server ended: the log says why the values stopped, the host's read of the
// values says the link is down, and however the server answers from then on, Publish requests
// go out no faster than a pause after each answer without values allows.
TEST_P(EndedNotifications, AreLoggedAndReadAsNoLink) {
  if (!Start()) return;
  float values[1] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  ASSERT_TRUE(GetParam().end(*this));
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  EXPECT_LE(PublishAnswersWhileWatched(), kWatched / kQuickestPublish);
  const std::vector<std::string> texts = LoggedTexts();
  const auto ended = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
    return text.rfind("OPC notifications ended: ", 0) == 0;
  });
  ASSERT_NE(ended, texts.end());
  EXPECT_NE(ended->find(GetParam().named), std::string::npos) << *ended;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), *ended), 1);
  EXPECT_LE(Timed([&] { core->StopCommunications(); }), kLimit + kGrace);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EndedNotifications,
    ::testing::Values(
        EndedNotificationsCase{"TooManyValueChanges",
                               [](EndedNotifications& test) {
                                 return test.Publish([](ua::BinaryWriter& out) {
                                   link::testing::WritePublishOfEmptyChanges(
                                       out, ua::kMaxChangesPerPublish + 1);
                                 });
                               },
                               "a Publish answer of more than 65536 value changes"},
        EndedNotificationsCase{"ArraysOfNulls",
                               [](EndedNotifications& test) {
                                 return test.Publish([](ua::BinaryWriter& out) {
                                   link::testing::WritePublishOf(out, link::testing::CostlyValues(),
                                                                 4096);
                                 });
                               },
                               "an array of Null values"},
        EndedNotificationsCase{"SubscriptionTimedOutAtTheServer",
                               [](EndedNotifications& test) { return test.EndSubscriptions(); },
                               "the server ended the subscription (0x800A0000)"},
        EndedNotificationsCase{"SubscriptionsDroppedByTheServer",
                               [](EndedNotifications& test) { return test.DropSubscriptions(); },
                               "Publish requests failed in a row"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::linklib::testing
