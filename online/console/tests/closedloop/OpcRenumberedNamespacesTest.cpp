// The online program controlling over an OPC link whose server numbers two namespaces anew between
// two passes, 5 s periods. The watchdog, written every pass, is an item of the first of them by
// its index; the server's subscription answers are held back, so that only the write's own check
// of the namespace table stands between the renumbering and the index that now names the other
// namespace. Reads are answered 3 s late: the pass's write is asked while its read, which brings
// the renumbered table, is on its way.

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using namespace std::chrono_literals;

constexpr int RenumberPeriod =
    5;  // seconds: the run period, the link period and the scheduler tick
const std::string UnitA = "urn:plant:unitA";
const std::string UnitB = "urn:plant:unitB";
// The watchdog of either unit as the server names it, whatever its index.
const std::string WatchdogA = "nsu=" + UnitA + ";s=WATCHDOG";
const std::string WatchdogB = "nsu=" + UnitB + ";s=WATCHDOG";
// What both watchdogs hold from the renumbering on, until a write reaches one; the link writes 0
// and 1 only.
constexpr double Untouched = 42;
// Long enough that no Publish request reaches the server's subscriptions during the test.
constexpr int PublishHeldMs = 10 * 60 * 1000;

class OpcRenumberedNamespacesTest : public SecuredOpcFixture {
 protected:
  OpcRenumberedNamespacesTest() : SecuredOpcFixture(RenumberPeriod, RenumberPeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    serverOptions.namespaces = {UnitA, UnitB};
    serverOptions.tags = {{WatchdogA, "Double"}, {WatchdogB, "Double"}};
    serverOptions.answerDelaysMs = {{"Publish", PublishHeldMs}};
    StartSecured("TORVEOPC",
                 [](processlink::DcsTagConfig& c) { c.WatchdogTag = "ns=2;s=WATCHDOG"; });
    // Right after the pass whose write ends first once armed, the server renumbers, before the
    // next pass's read is asked: the write went by the table the link had confirmed.
    parts->hooks.ControlPass = [inner = parts->hooks.ControlPass, this](OnlineMainWindow& w) {
      const std::size_t lists = recorder->lists.size();
      inner(w);
      if (!armed_ || recorder->lists.size() == lists) return;
      armed_ = false;
      ASSERT_TRUE(recorder->AwaitWritesOnTheirWay());
      ASSERT_TRUE(server->RenumberNamespaces(UnitA, UnitB));
      ASSERT_TRUE(server->SetValue(WatchdogA, Untouched) && server->SetValue(WatchdogB, Untouched));
      renumberedAfter_ = recorder->lists.size();
    };
    StartControlling();
  }


  // The value the server holds under `name` now, read over a session of the test's own.
  std::optional<double> OnServer(const std::string& name) {
    link::UaOpcClient client;
    client.SetSecurity(link::LoadUaSecurity(onlineDir));
    const link::Handle connection = client.Connect("", server->Endpoint());
    std::int32_t rate = 1000;
    const link::Handle group = client.AddGroup(connection, "CHECK", rate);
    const link::ItemRead read =
        client.ReadItem(connection, group, client.AddItem(connection, group, name));
    client.Disconnect(connection);
    return read.read ? std::optional<double>(read.value.real) : std::nullopt;
  }

  bool armed_ = false;
  std::optional<std::size_t> renumberedAfter_;  // the write lists made before the renumbering
};

TEST_F(OpcRenumberedNamespacesTest, NothingIsWrittenByTheIndexThatNowNamesTheOtherNamespace) {
  Run(12 * RenumberPeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  // The plant's own session would wait on the slow reads too: it rests meanwhile.
  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers({{"Publish", PublishHeldMs}, {"Read", 3000}}));
  armed_ = true;
  const auto wroteAfter = [&] {
    return renumberedAfter_ && recorder->lists.size() > *renumberedAfter_;
  };
  for (int s = 0; s < 4 * RenumberPeriod && !wroteAfter(); ++s) RunInRealTime(1);
  ASSERT_TRUE(wroteAfter()) << "no pass wrote after the renumbering";
  // The pass after the renumbering has ended its write, one way or the other; then the link
  // connects again at full speed and writes by the watchdog's namespace, now at the other index.
  ASSERT_TRUE(recorder->AwaitWritesOnTheirWay());
  ASSERT_TRUE(server->DelayAnswers({{"Publish", PublishHeldMs}}));
  EXPECT_EQ(OnServer(WatchdogB), Untouched) << "a write went by the renumbered index";
  std::optional<double> unitA = OnServer(WatchdogA);
  for (int s = 0; s < 5 * RenumberPeriod && unitA == Untouched; ++s) {
    RunInRealTime(1);
    unitA = OnServer(WatchdogA);
  }
  EXPECT_NE(unitA, Untouched) << "the watchdog was not written again after the renumbering";
  EXPECT_EQ(OnServer(WatchdogB), Untouched) << "a write went by the renumbered index";
}

}  // namespace
}  // namespace torve::console::testing
