#pragma once
// A test with the node-opcua server of tests/server, serving the Double tag "A", in a folder of
// the test, and the client's PKI folder beside it; the client's settings and a round trip of "A".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Eventually.h"
#include "TestFiles.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"

namespace torve::link::testing {

class SecuredServerFixture : public ::testing::Test {
 protected:
  // Starts the server; false (the test skipped, or failed) when it cannot run.
  bool Start(TestServerOptions options) {
    if (!Available()) return false;
    options.tags.push_back({"A", "Double"});
    std::filesystem::create_directories(ServerFolder());
    ownServer_ = std::make_unique<TestServer>(ServerFolder(), options);
    server = ownServer_.get();
    EXPECT_TRUE(server->Started()) << server->Output();
    return server->Started();
  }

  // The same for the cases of one test suite that leave the server as they found it: a start of
  // the server takes some 5 s of processor time, most of such a case's, so the suite's first case
  // starts it and the others take that one. A suite that shares its server ends it in its
  // TearDownTestSuite (EndSharedServer).
  bool StartShared(TestServerOptions options) {
    if (!Available()) return false;
    Shared& shared = SharedServer();
    if (!shared.server) {
      options.tags.push_back({"A", "Double"});
      shared.folder = std::make_unique<fs::testing::TempFolder>();
      shared.server = std::make_unique<TestServer>(shared.folder->path(), options);
    }
    server = shared.server.get();
    serverFolder_ = shared.folder->path();
    EXPECT_TRUE(server->Started()) << server->Output();
    return server->Started();
  }
  static void EndSharedServer() { SharedServer() = {}; }

  std::filesystem::path ServerFolder() const {
    return serverFolder_.empty() ? folder.path() / "server" : serverFolder_;
  }
  std::filesystem::path Pki() const { return folder.path() / "client"; }

  // Client settings with the client's PKI folder and `entry` for the server named `name`.
  UaClientSettings ClientSettings(const std::string& name,
                                  const UaServerSecurity& entry = {}) const {
    UaClientSettings settings;
    settings.security.pkiFolder = Pki();
    settings.security.servers[name] = entry;
    return settings;
  }

  // A value of "A" that no round trip of this program wrote before, so that a round trip over a
  // shared server reads back its own write, not an earlier case's.
  static double FreshValue() {
    static double last = 2.5;
    return last += 1.0;
  }
  // A value written to "A" and read back over a new group of `connection`.
  static void ExpectRoundTrip(UaOpcClient& client, Handle connection, double value) {
    std::int32_t rate = 100;
    const Handle group = client.AddGroup(connection, "DMC", rate);
    ASSERT_GT(group, 0);
    const Handle a = client.AddItem(connection, group, "A");
    ASSERT_GT(a, 0);
    EXPECT_EQ(client.WriteItem(connection, group, a, OpcVariant::Double(value)).status,
              WriteStatus::Written);
    EXPECT_TRUE(Eventually(
        [&] { return client.ReadItem(connection, group, a).value == OpcVariant::Double(value); }));
  }

  fs::testing::TempFolder folder;
  TestServer* server = nullptr;

 private:
  struct Shared {
    std::unique_ptr<fs::testing::TempFolder> folder;
    std::unique_ptr<TestServer> server;
  };
  static Shared& SharedServer() {
    static Shared shared;
    return shared;
  }
  static bool Available() {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    return true;
  }

  std::unique_ptr<TestServer> ownServer_;
  std::filesystem::path serverFolder_;  // the shared server's; empty: the test's own
};

}  // namespace torve::link::testing
