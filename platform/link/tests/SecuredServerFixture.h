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
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    options.tags.push_back({"A", "Double"});
    std::filesystem::create_directories(ServerFolder());
    server = std::make_unique<TestServer>(ServerFolder(), options);
    EXPECT_TRUE(server->Started()) << server->Output();
    return server->Started();
  }

  std::filesystem::path ServerFolder() const { return folder.path() / "server"; }
  std::filesystem::path Pki() const { return folder.path() / "client"; }

  // Client settings with the client's PKI folder and `entry` for the server named `name`.
  UaClientSettings ClientSettings(const std::string& name,
                                  const UaServerSecurity& entry = {}) const {
    UaClientSettings settings;
    settings.security.pkiFolder = Pki();
    settings.security.servers[name] = entry;
    return settings;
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
  std::unique_ptr<TestServer> server;
};

}  // namespace torve::link::testing
