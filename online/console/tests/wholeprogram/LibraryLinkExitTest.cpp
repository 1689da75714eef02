// torve1 on the link library's OPC link, stopped by SIGTERM while the library starts or reconnects
// to a server that answers every request late: the program ends cleanly (exit code 0) within the
// library's call limit and the exit path.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>

#include "Eventually.h"
#include "OnlineProgramProcess.h"
#include "PlantServerTags.h"
#include "TestServer.h"
#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/forms/testing/Harness.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;
using link::testing::Eventually;
using link::testing::TestServer;

constexpr int LibraryLinkPeriod = 20;  // seconds
constexpr auto LibraryHeldAnswer = 1500ms;
// The longest a call to the server may wait.
constexpr auto LibraryCallLimit = 5s;

class LibraryLinkExit : public ::testing::Test {
 protected:
  // Starts the server, every answer held LibraryHeldAnswer, and links SHELL to it through the
  // link library.
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    link::testing::TestServerOptions options;
    options.answerDelaysMs = {{"*", static_cast<int>(LibraryHeldAnswer.count())}};
    {
      // The interface file's writer takes its time and messages from the windows layer's
      // services.
      const forms::testing::TestEnvironment services;
      for (const std::string& tag : ServerTagsOf(folders.online, "TORVELNK", LibraryLinkPeriod).all)
        options.tags.push_back({tag, "Double"});
      server = std::make_unique<TestServer>(serverFolder.path(), options);
      ASSERT_TRUE(server->Started()) << server->Output();
      linkcontrol::WritePlantInterface(folders.online, "SHELL", LibraryLinkPeriod, "TORVELNK",
                                       [&](processlink::DcsTagConfig& c) {
                                         c.InterfaceKind = "OPC";
                                         c.LinkServer1 = options.applicationName;
                                         c.LinkTopic = "SHELL." + server->Computer();
                                       });
    }
    std::ofstream(folders.online / "OpcSecurity.ini")
        << "[" << options.applicationName << "]\nPolicy=None\nMode=None\n";
  }

  // Stops the program by SIGTERM: it ends with exit code 0 within the library's call limit and
  // the exit path, its queue entry stopped.
  void ExpectSigtermEndsItCleanly(OnlineProgramProcess& program) {
    ASSERT_TRUE(program.Signal(SIGTERM));
    const auto took = program.AwaitEnd(LibraryCallLimit + ExitPathAllowance + 120s);
    ASSERT_TRUE(took.has_value()) << "still running two minutes after SIGTERM";
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_LE(*took, LibraryCallLimit + ExitPathAllowance)
        << std::chrono::duration<double>(*took).count() << " s";
    EXPECT_TRUE(folders.QueueStopped()) << folders.Queue();
  }

  OnlineFolders folders;
  const fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
};

TEST_F(LibraryLinkExit, SigtermDuringTheLibrarysReconnectEndsTheProgramCleanly) {
  OnlineProgramProcess program(folders);
  ASSERT_TRUE(program.Started());
  // The library's start has made the link: its first values were asked for.
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["Publish"] >= 1; }, 120s))
      << server->Output();
  ASSERT_TRUE(server->KillSessions());
  // The library's next tick reconnects: a new session is asked for.
  const int sessions = server->RequestCounts()["CreateSession"];
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["CreateSession"] > sessions; }, 60s));
  ASSERT_TRUE(program.Running());
  ExpectSigtermEndsItCleanly(program);
}

// The library's start runs away from the window thread: SIGTERM while it waits on the server's
// held answers (a dozen of them to go) ends the program within the same limit; the start ends
// after the connect under way, which the library's stop closes at the server, adding nothing.
TEST_F(LibraryLinkExit, SigtermDuringTheLibrarysStartEndsTheProgramCleanly) {
  OnlineProgramProcess program(folders);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["CreateSession"] >= 1; }, 120s))
      << server->Output();
  ASSERT_EQ(server->RequestCounts()["CreateMonitoredItems"], 0);
  ASSERT_TRUE(program.Running());
  ExpectSigtermEndsItCleanly(program);
  EXPECT_TRUE(Eventually([&] {
    std::map<std::string, int> requests = server->RequestCounts();
    return requests["CloseSession"] == requests["CreateSession"];
  })) << ::testing::PrintToString(server->RequestCounts());
  EXPECT_EQ(server->RequestCounts()["CreateSubscription"], 0);
}

}  // namespace
}  // namespace torve::console::testing
