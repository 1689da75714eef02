#pragma once
// Doubles of the OPC client modules' tests: the two modules' traits by name, a window that records
// what the modules show, and a recording OPC client that also notes the virtual time of each
// connect and group attempt.

#include <span>
#include <string>
#include <vector>

#include "torve/link/RecordingOpcClient.h"
#include "torve/processlink/OpcClientModule.h"
#include "torve/processlink/OpcLinkWindow.h"
#include "torve/ui/Clock.h"

namespace torve::processlink::testing {

// The two modules, for tests that run for both.
struct OpcModuleKind {
  const char* name;
  OpcModuleTraits traits;
};
inline constexpr OpcModuleKind OpcModuleKinds[] = {{"Wt", WtOpcTraits}, {"Rtp", RtpOpcTraits}};

class RecordingLinkWindow : public OpcLinkWindow {
 public:
  void ClearLinkLists() override {
    ++clears;
    lines.clear();
  }
  void AddLinkMessage(const std::string& line) override { lines.push_back(line); }
  void UncheckLinkStatus() override { ++unchecks; }
  void ShowBusy(bool busy) override { pointer.push_back(busy); }
  // This window as a module's window.
  OpcClientModule::WindowSource Source() {
    return [this]() -> OpcLinkWindow& { return *this; };
  }

  int clears = 0;
  int unchecks = 0;
  std::vector<std::string> lines;  // the message list since it was last cleared
  std::vector<bool> pointer;       // every change: true the hourglass, false the arrow
};

class TimedOpcClient : public link::testing::RecordingOpcClient {
 public:
  explicit TimedOpcClient(const ui::Clock& clock) : clock_(clock) {}

  link::Handle Connect(const std::string& computer, const std::string& server) override {
    connectTimes.push_back(clock_.Now());
    return RecordingOpcClient::Connect(computer, server);
  }
  link::Handle AddGroup(link::Handle connection, const std::string& name,
                        std::int32_t& updateRateMs) override {
    groupTimes.push_back(clock_.Now());
    if (groupTriesLosingTheConnection > 0) {
      --groupTriesLosingTheConnection;
      DropConnection(connection);
    }
    return RecordingOpcClient::AddGroup(connection, name, updateRateMs);
  }

  // The connection is lost while the next batch read is under way.
  std::vector<link::ItemRead> ReadItems(link::Handle connection, link::Handle group,
                                        std::span<const link::Handle> items) override {
    if (loseConnectionOnRead) DropConnection(connection);
    return RecordingOpcClient::ReadItems(connection, group, items);
  }

  bool loseConnectionOnRead = false;
  // The next group tries lose the connection, as a call past its limit does.
  int groupTriesLosingTheConnection = 0;
  std::vector<ui::WallTime> connectTimes;
  std::vector<ui::WallTime> groupTimes;

 private:
  const ui::Clock& clock_;
};

}  // namespace torve::processlink::testing
