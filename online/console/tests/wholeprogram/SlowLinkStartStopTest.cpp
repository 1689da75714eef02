// torve1 stopped by SIGTERM while its link start waits on a slow OPC UA server: the stop ends the
// program within a fixed time however slowly the server answers. Once the stop waits, no new
// server call begins; the call in flight ends within its limit and the exit path writes the queue
// entry stopped.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <numeric>
#include <string>

#include "Eventually.h"
#include "OnlineProgramProcess.h"
#include "ShellServer.h"
#include "TestFiles.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;
using link::testing::Eventually;
using link::testing::TestServer;

// The longest a call to the server may wait (the OPC modules' call limit).
constexpr auto OpcCallLimit = 5s;

int TotalRequests(const std::map<std::string, int>& counts) {
  return std::accumulate(counts.begin(), counts.end(), 0,
                         [](int sum, const auto& entry) { return sum + entry.second; });
}

std::string InSeconds(std::chrono::steady_clock::duration duration) {
  return std::to_string(std::chrono::duration<double>(duration).count()) + " s";
}

class SlowLinkStartStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }

  OnlineFolders folders;
  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
};

// Every answer held a second and the server's operation limit at two nodes a call, so that the
// link start's item calls would run for about a minute: SIGTERM in the middle of them ends the
// program within the call limit and the exit path; at most the one call already on its way
// reaches the server after the signal, besides the session's close, which the server receives.
TEST_F(SlowLinkStartStopTest, SigtermEndsTheProgramWithinTheCallLimitAndBeginsNoNewCall) {
  link::testing::TestServerOptions options;
  options.answerDelaysMs = {{"*", 1000}};
  options.operationLimit = 2;
  server = StartShellServer(folders.online, serverFolder.path(), options);
  ASSERT_TRUE(server->Started()) << server->Output();
  OnlineProgramProcess program(folders);
  ASSERT_TRUE(program.Started());
  // The items' calls have begun: the namespace table and two item reads.
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["Read"] >= 3; }, 60s))
      << server->Output();
  ASSERT_TRUE(program.Running());

  std::map<std::string, int> before = server->RequestCounts();
  ASSERT_TRUE(program.Signal(SIGTERM));
  const auto took = program.AwaitEnd(OpcCallLimit + ExitPathAllowance + 120s);
  ASSERT_TRUE(took.has_value()) << "still running two minutes after SIGTERM";
  EXPECT_LE(*took, OpcCallLimit + ExitPathAllowance) << InSeconds(*took);
  EXPECT_EQ(program.ExitCode(), 0);
  std::map<std::string, int> after = server->RequestCounts();
  EXPECT_EQ(after["CloseSession"] - before["CloseSession"], 1)
      << "counts now " << ::testing::PrintToString(after);
  before.erase("CloseSession");
  after.erase("CloseSession");
  EXPECT_LE(TotalRequests(after) - TotalRequests(before), 1)
      << "requests after SIGTERM; counts now " << ::testing::PrintToString(after);
  EXPECT_TRUE(folders.QueueStopped()) << folders.Queue();
}

// Every answer held 4 s: SIGTERM once the server has received CreateSession ends the program
// within 10 s, and the connect begins no new request after it but closing the session.
TEST_F(SlowLinkStartStopTest, SigtermDuringTheSessionsCreationBeginsNoNewRequest) {
  link::testing::TestServerOptions options;
  options.answerDelaysMs = {{"*", 4000}};
  server = StartShellServer(folders.online, serverFolder.path(), options);
  ASSERT_TRUE(server->Started()) << server->Output();
  OnlineProgramProcess program(folders);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["CreateSession"] >= 1; }, 60s))
      << server->Output();
  ASSERT_TRUE(program.Running());

  std::map<std::string, int> before = server->RequestCounts();
  ASSERT_TRUE(program.Signal(SIGTERM));
  const auto took = program.AwaitEnd(120s);
  ASSERT_TRUE(took.has_value()) << "still running two minutes after SIGTERM";
  EXPECT_LE(*took, 10s) << InSeconds(*took);
  EXPECT_EQ(program.ExitCode(), 0);
  std::map<std::string, int> after = server->RequestCounts();
  before.erase("CloseSession");
  after.erase("CloseSession");
  EXPECT_EQ(TotalRequests(after), TotalRequests(before))
      << "requests after SIGTERM; counts now " << ::testing::PrintToString(after);
  EXPECT_TRUE(folders.QueueStopped()) << folders.Queue();
}

// The server restarted once the link has started, with CreateSession answered 4 s late: the link's
// reconnect, at a later pass (a link period of 5 s lets it come soon), waits for its session when
// SIGTERM comes. The program ends within the call limit and the exit path, and the session the
// server made for the reconnect is closed there rather than left to its timeout.
TEST_F(SlowLinkStartStopTest, SigtermDuringAReconnectsSessionCreationClosesTheSession) {
  constexpr int ReconnectLinkPeriod = 5;  // seconds
  server = StartShellServer(folders.online, serverFolder.path(), {}, ReconnectLinkPeriod);
  ASSERT_TRUE(server->Started()) << server->Output();
  OnlineProgramProcess program(folders);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["CreateMonitoredItems"] >= 1; }, 60s))
      << server->Output();
  ASSERT_TRUE(server->Restart());
  ASSERT_TRUE(server->DelayAnswers({{"CreateSession", 4000}}));
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["CreateSession"] >= 1; }, 60s))
      << server->Output();
  ASSERT_TRUE(program.Running());

  ASSERT_TRUE(program.Signal(SIGTERM));
  const auto took = program.AwaitEnd(OpcCallLimit + ExitPathAllowance + 120s);
  ASSERT_TRUE(took.has_value()) << "still running two minutes after SIGTERM";
  EXPECT_LE(*took, OpcCallLimit + ExitPathAllowance) << InSeconds(*took);
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_TRUE(Eventually([&] { return server->RequestCounts()["CloseSession"] >= 1; }, 5s))
      << "counts now " << ::testing::PrintToString(server->RequestCounts());
  EXPECT_EQ(server->RequestCounts()["ActivateSession"], 0);
}

}  // namespace
}  // namespace torve::console::testing
