// A connection ended while its group is still there, the server holding the answer to the
// subscriptions' deletion past the client's call limit: the session's close is sent beside it,
// not after its answer, so that it reaches the server and the end takes no more than a call's
// limit.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "Eventually.h"
#include "UaServerFixture.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto CallLimit = 1s;

TEST_F(UaServer, ADisconnectClosesTheSessionWhileTheSubscriptionsDeletionIsHeld) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  UaClientSettings settings;
  settings.callTimeout = CallLimit;
  UaOpcClient client(settings);
  ASSERT_TRUE(Open(client));
  ASSERT_GT(client.AddItem(connection, group, "A"), 0);
  ASSERT_TRUE(server->DelayAnswers({{"DeleteSubscriptions", 3000}}));
  std::map<std::string, int> before = server->RequestCounts();

  const Clock::time_point start = Clock::now();
  client.Disconnect(connection);
  EXPECT_LE(Clock::now() - start, CallLimit + 500ms);
  EXPECT_TRUE(Eventually(
      [&] {
        std::map<std::string, int> made = server->RequestCounts();
        return made["DeleteSubscriptions"] - before["DeleteSubscriptions"] == 1 &&
               made["CloseSession"] - before["CloseSession"] == 1;
      },
      2s))
      << ::testing::PrintToString(server->RequestCounts());
}

}  // namespace
}  // namespace torve::link::testing
