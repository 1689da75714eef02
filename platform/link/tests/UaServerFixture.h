#pragma once
// The client against the node-opcua test server: a server per test, a connection with one
// group, and the notifications the client delivers.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "TestFiles.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"

namespace torve::link::testing {

inline TestServerOptions WithTags(std::vector<TestTag> tags) {
  TestServerOptions options;
  options.tags = std::move(tags);
  return options;
}

class UaServer : public ::testing::Test {
 protected:
  // Starts the server; false (with the test skipped or failed) when it cannot run.
  bool Start(const TestServerOptions& options) {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    server = std::make_unique<TestServer>(folder.path(), options);
    EXPECT_TRUE(server->Started()) << server->Output();
    return server->Started();
  }

  // Connects by endpoint and adds a group at `rate` ms, which returns the rate granted.
  bool Open(UaOpcClient& client, std::int32_t& rate) {
    connection = client.Connect("", server->Endpoint());
    group = connection > 0 ? client.AddGroup(connection, "DMC", rate) : kFailed;
    EXPECT_GT(connection, 0);
    EXPECT_GT(group, 0);
    return group > 0;
  }
  bool Open(UaOpcClient& client) {
    std::int32_t rate = 100;
    return Open(client, rate);
  }

  fs::testing::TempFolder folder;
  std::unique_ptr<TestServer> server;
  Handle connection = kFailed;
  Handle group = kFailed;
};

// Collects notifications from the client's reader thread.
class Notifications {
 public:
  NotificationSink Sink() {
    return [this](const ItemNotification& n) {
      std::lock_guard lock(mutex_);
      latest_[n.item] = n.value;
      ++count_;
    };
  }
  std::optional<OpcVariant> Latest(Handle item) {
    std::lock_guard lock(mutex_);
    auto found = latest_.find(item);
    return found == latest_.end() ? std::nullopt : std::optional(found->second);
  }
  int Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::map<Handle, OpcVariant> latest_;
  int count_ = 0;
};

}  // namespace torve::link::testing
