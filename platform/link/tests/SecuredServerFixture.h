#pragma once
// A test with the node-opcua server of tests/server, serving the Double tag "A", in a folder of
// the test, and the client's PKI folder beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TestFiles.h"
#include "TestServer.h"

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

  fs::testing::TempFolder folder;
  std::unique_ptr<TestServer> server;
};

}  // namespace torve::link::testing
