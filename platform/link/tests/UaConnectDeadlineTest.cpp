// A deadline set while a connect is under way (a stop, an unload) ends it by then, whatever step
// it is at: a call in flight stops waiting for its answer, and no later step is begun. Only the
// session's creation is waited for within its own limit: its answer brings the token that the
// session is closed by, so that it does not stay on the server until its timeout.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "Eventually.h"
#include "UaServerFixture.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The answers the server holds, and so the step the connect is at when the deadline comes.
struct HeldStep {
  const char* name;
  const char* request;
  int activations;  // ActivateSession requests the connect makes up to that step
  std::chrono::milliseconds endsWithin;  // after the deadline
  int closes;  // CloseSession requests: one once the server has made a session
};

void PrintTo(const HeldStep& step, std::ostream* out) {
  *out << step.name;
}

class ConnectDeadline : public UaServer, public ::testing::WithParamInterface<HeldStep> {};

TEST_P(ConnectDeadline, EndsAConnectUnderWayWhateverItsStep) {
  if (!Start(WithTags({{"A", "Double"}}))) return;
  ASSERT_TRUE(server->DelayAnswers({{GetParam().request, 4000}}));
  UaOpcClient client;
  std::map<std::string, int> before = server->RequestCounts();
  auto connect =
      std::async(std::launch::async, [&] { return client.Connect("", server->Endpoint()); });
  // Inside the held step: every step before it is answered at once.
  std::this_thread::sleep_for(1s);
  const Clock::time_point deadline = Clock::now() + 300ms;
  client.SetDeadline(deadline);
  ASSERT_EQ(connect.wait_until(deadline + GetParam().endsWithin), std::future_status::ready)
      << "the connect went on past its deadline";
  EXPECT_EQ(connect.get(), kFailed);
  EXPECT_NE(client.LastConnectError().find("deadline"), std::string::npos)
      << client.LastConnectError();
  // The held request was made; nothing after it but what closes the channel.
  std::map<std::string, int> made = server->RequestCounts();
  EXPECT_EQ(made[GetParam().request] - before[GetParam().request], 1);
  EXPECT_EQ(made["ActivateSession"] - before["ActivateSession"], GetParam().activations);
  EXPECT_EQ(made["CreateSubscription"] - before["CreateSubscription"], 0);
  EXPECT_TRUE(Eventually(
      [&] {
        return server->RequestCounts()["CloseSession"] - before["CloseSession"] ==
               GetParam().closes;
      },
      2s));
}

INSTANTIATE_TEST_SUITE_P(Steps, ConnectDeadline,
                         ::testing::Values(HeldStep{"GetEndpoints", "GetEndpoints", 0, 1500ms, 0},
                                           HeldStep{"CreateSession", "CreateSession", 0, 4000ms, 1},
                                           HeldStep{"ActivateSession", "ActivateSession", 1, 1500ms,
                                                    1},
                                           HeldStep{"ServerTables", "Read", 1, 1500ms, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::link::testing
