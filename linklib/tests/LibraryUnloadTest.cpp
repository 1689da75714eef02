// libtorvelnk.so closed while its OPC thread reconnects to a server that answers slowly: the
// host's STOP, detach and close, or a close without a detach, ends without a crash and within the
// unload's limit, and the host's timer never calls into the closed library. A host that runs
// every work posted to it, after the close too, is left nothing of the library by its detach.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "HostileProxy.h"
#include "LibraryFixture.h"
#include "OpenedLibrary.h"
#include "QueueHost.h"
#include "TestServer.h"
#include "torve/linklib/ClockHost.h"
#include "torve/linklib/LinkConstants.h"

namespace torve::linklib {
namespace {

using link::testing::Eventually;
using link::testing::TestServer;
using namespace std::chrono_literals;

struct UnloadCase {
  const char* name;
  bool stopAndDetach;  // STOP_COMMUNICATIONS and ATTACH_HOST(NULL) before the close
};

void PrintTo(const UnloadCase& c, std::ostream* out) {
  *out << c.name;
}

class LibraryUnload : public LibraryFixture, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(LibraryUnload, DuringAReconnectEndsWithinItsLimitAndLeavesNoTimer) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const fs::testing::TempFolder serverFolder;
  link::testing::TestServerOptions options;
  options.tags = {{"R1", "Double"}, {"W1", "Double"}};
  TestServer server(serverFolder.path(), options);
  ASSERT_TRUE(server.Started()) << server.Output();
  const std::string computer = server.Computer();
  link::testing::HostileProxy proxy(
      static_cast<std::uint16_t>(std::stoi(computer.substr(computer.rfind(':') + 1))), {});

  // The test server offers no security.
  std::ofstream(folder.path() / "OpcSecurity.ini") << "[" << proxy.Url() << "]\nPolicy=None\n";
  OpenedLibrary library;
  ASSERT_TRUE(library.Opened()) << dlerror();
  const auto attach = library.Export<std::int32_t(const TorveLinkHost*)>("ATTACH_HOST");
  const auto readValues = library.Export<std::int32_t(float*)>("READ_VALUE_LIST");
  ClockHost host(clock, dialogs);
  attach(host.Host());
  library.Export<std::int32_t(std::int32_t)>("DEBUG_MODE")(1);
  library.Export<std::int32_t(const char*, std::int32_t, std::int32_t, std::int32_t, const char*,
                              const char*, const char*, const char*)>("INITIALIZE")(
      "UNIT1", 1, 1, -1, proxy.Url().c_str(), "", "DMC", "");
  const auto addTag =
      library.Export<std::int32_t(std::uint32_t, const char*, std::int32_t)>("ADD_TAG");
  addTag(0, "R1", 2);
  addTag(1, "W1", 2);
  ASSERT_EQ(library.Export<std::int32_t()>("START_COMMUNICATIONS")(), 1)
      << ::testing::PrintToString(LogTexts());

  // Every answer held 1 s, and the session ended: the next tick reconnects, slowly.
  proxy.HoldChunks(1000ms);
  ASSERT_TRUE(server.KillSessions());
  float values[1] = {};
  ASSERT_TRUE(Eventually(
      [&] {
        clock.ProcessEvents();
        return readValues(values) == 0;
      },
      20s));
  clock.Wait(ui::Milliseconds(kStartPeriodMs));
  const std::vector<std::string> texts = LogTexts();
  ASSERT_NE(std::find(texts.begin(), texts.end(), "Trying to reconnect to Server"), texts.end());
  std::this_thread::sleep_for(2s);  // inside the reconnect's connect

  const auto began = std::chrono::steady_clock::now();
  if (GetParam().stopAndDetach) {
    library.Export<std::int32_t()>("STOP_COMMUNICATIONS")();
    attach(nullptr);
  }
  library.Close();
  const auto took = std::chrono::steady_clock::now() - began;
  // The connect under way ends by the unload's deadline too, whatever step it is at.
  EXPECT_LE(took, std::chrono::milliseconds(kUnloadLimitMs) + 1s)
      << std::chrono::duration<double>(took).count() << " s";
  // Ticks of the host's timer, had it been left running into the closed library.
  clock.Wait(ui::Milliseconds(4 * kStartPeriodMs));
  // The reconnect ended at its next step: it added nothing more, was not said to be back, and
  // its session was closed at the server (the server had ended the first one itself).
  const std::vector<std::string> after = LogTexts();
  EXPECT_EQ(std::count(after.begin(), after.end(), "Reconnected to Server"), 0)
      << ::testing::PrintToString(after);
  std::this_thread::sleep_for(2s);  // the proxy holds what was sent for 1 s
  std::map<std::string, int> requests = server.RequestCounts();
  EXPECT_EQ(requests["CreateSubscription"], 1) << ::testing::PrintToString(requests);
  EXPECT_EQ(requests["CloseSession"], requests["CreateSession"] - 1)
      << ::testing::PrintToString(requests);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LibraryUnload,
                         ::testing::Values(UnloadCase{"StopDetachAndClose", true},
                                           UnloadCase{"CloseWithoutDetach", false}),
                         [](const auto& info) { return std::string(info.param.name); });

using LibraryDetach = LibraryFixture;

TEST_F(LibraryDetach, LeavesNothingOfTheLibraryInAHostThatRunsEveryPostedWork) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const fs::testing::TempFolder serverFolder;
  link::testing::TestServerOptions options;
  options.tags = {{"R1", "Double"}, {"W1", "Double"}};
  TestServer server(serverFolder.path(), options);
  ASSERT_TRUE(server.Started()) << server.Output();
  std::ofstream(folder.path() / "OpcSecurity.ini")
      << "[" << server.Endpoint() << "]\nPolicy=None\n";
  OpenedLibrary library;
  ASSERT_TRUE(library.Opened()) << dlerror();
  const auto attach = library.Export<std::int32_t(const TorveLinkHost*)>("ATTACH_HOST");
  testing::QueueHost host;
  ASSERT_EQ(attach(host.Host()), 1);
  library.Export<std::int32_t(const char*, std::int32_t, std::int32_t, std::int32_t, const char*,
                              const char*, const char*, const char*)>("INITIALIZE")(
      "UNIT1", 1, 1, -1, server.Endpoint().c_str(), "", "DMC", "");
  const auto addTag =
      library.Export<std::int32_t(std::uint32_t, const char*, std::int32_t)>("ADD_TAG");
  addTag(0, "R1", 2);
  addTag(1, "W1", 2);
  ASSERT_EQ(library.Export<std::int32_t()>("START_COMMUNICATIONS")(), 1);
  host.RunEvents();

  // Just before the stop: ticks, and writes whose answers the library posts to the host.
  const auto writeValues = library.Export<std::int32_t(const float*)>("WRITE_VALUE_LIST");
  const float written[1] = {3.0f};
  host.TickTimers();
  ASSERT_EQ(writeValues(written), 1);
  ASSERT_TRUE(Eventually([&] { return host.Waiting() > 0; }));
  host.TickTimers();
  library.Export<std::int32_t()>("STOP_COMMUNICATIONS")();
  ASSERT_EQ(attach(nullptr), 1);
  ASSERT_EQ(host.Waiting(), 0u) << "work of the library left in the host's queue";
  const int posts = host.Posts();
  library.Close();

  // The host goes on running its events: nothing of the closed library is among them.
  std::this_thread::sleep_for(200ms);
  host.RunEvents();
  EXPECT_EQ(host.Posts(), posts);
}

}  // namespace
}  // namespace torve::linklib
