// The test servers of a program run in one node process (TestServerHost): each keeps its own
// tags, request counts, stalls and port, and one that fails to start or is killed leaves the
// others as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Eventually.h"
#include "TestFiles.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

// Every other option keeps its default; with port 0 each server gets a free port, so several can
// run side by side.
TestServerOptions Tagged(const std::string& tag) {
  TestServerOptions options;
  options.tags = {{tag, "Double"}};
  return options;
}

// A client with one connection and group on a server, reading one tag.
struct Reader {
  // A failed connect or group leaves `group` without a positive handle, which the constructor does
  // not report: it shows as Reads() returning false.
  explicit Reader(const TestServer& server) : client(Settings()) {
    connection = client.Connect("", server.Endpoint());
    std::int32_t rate = 100;
    group = connection > 0 ? client.AddGroup(connection, "DMC", rate) : kFailed;
  }
  static UaClientSettings Settings() {
    UaClientSettings settings;
    settings.callTimeout = 2s;
    return settings;
  }
  // Adds the item anew on each call, so a test can repeat it without keeping an item handle.
  bool Reads(const std::string& tag) {
    return group > 0 &&
           client.ReadItem(connection, group, client.AddItem(connection, group, tag)).read;
  }

  UaOpcClient client;
  Handle connection = kFailed;
  Handle group = kFailed;
};

TEST(TestServers, EachKeepsItsOwnTagsCountsStallAndConnections) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  fs::testing::TempFolder folderA, folderB;
  TestServer a(folderA.path(), Tagged("A"));
  TestServer b(folderB.path(), Tagged("B"));
  ASSERT_TRUE(a.Started()) << a.Output();
  ASSERT_TRUE(b.Started()) << b.Output();
  EXPECT_NE(a.Endpoint(), b.Endpoint());
  EXPECT_TRUE(a.SetValue("A", 1.0));
  EXPECT_FALSE(a.SetValue("B", 1.0)) << "a tag of the other server";
  EXPECT_TRUE(b.SetValue("B", 2.0));

  Reader readerA(a);
  ASSERT_TRUE(readerA.Reads("A"));
  EXPECT_GE(a.RequestCounts()["Read"], 1);
  // RequestCounts() returns a map by value, and [] yields 0 for a type missing from it.
  EXPECT_EQ(b.RequestCounts()["Read"], 0) << "the reads were the other server's";

  // Connected only after the count above, since connecting sends Read requests of its own and b
  // would no longer be at 0.
  Reader readerB(b);
  ASSERT_TRUE(a.Stall(true));
  EXPECT_TRUE(readerB.Reads("B")) << "the other server's stall";
  // Lifted before the kill, so that the lost connection expected below comes from the kill and not
  // from the stall.
  ASSERT_TRUE(a.Stall(false));

  a.Kill();
  EXPECT_TRUE(Eventually([&] { return !readerA.client.IsConnected(readerA.connection); }, 2s));
  EXPECT_TRUE(readerB.Reads("B")) << "the other server's crash";
  EXPECT_TRUE(b.SetValue("B", 3.0));
}

TEST(TestServers, AStartThatFailsSaysWhyAndTheNextServerStarts) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  fs::testing::TempFolder folderA, folderB, folderC;
  TestServer a(folderA.path(), Tagged("A"));
  ASSERT_TRUE(a.Started()) << a.Output();
  TestServerOptions samePort = Tagged("B");
  samePort.port = std::stoi(a.Computer().substr(a.Computer().rfind(':') + 1));
  TestServer b(folderB.path(), samePort);
  EXPECT_FALSE(b.Started());
  EXPECT_NE(b.Output().find("server failed: "), std::string::npos) << b.Output();
  EXPECT_FALSE(b.SetValue("B", 1.0));

  TestServer c(folderC.path(), Tagged("C"));
  EXPECT_TRUE(c.Started()) << c.Output();
  EXPECT_TRUE(c.SetValue("C", 1.0));
  // Checked last because c alone proves little: TestServerHost::Send launches a new process where
  // none runs, but a would have ended with the old one.
  EXPECT_TRUE(a.SetValue("A", 1.0));
}

}  // namespace
}  // namespace torve::link::testing
