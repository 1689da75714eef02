#pragma once
// Doubles of the OPC client modules' tests: the two modules' traits by name, a window that records
// what the modules show, and a recording OPC client that also notes the virtual time of each
// connect and group attempt and can hold its reads and writes as a stalled server does, or answer
// them late as a slow one does.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <string>
#include <thread>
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
    if (holdConnects) WaitWhileHeld();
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
    WaitWhileHeld();
    std::vector<link::ItemRead> reads = RecordingOpcClient::ReadItems(connection, group, items);
    ++answeredReads_;
    return reads;
  }
  std::vector<link::ItemWrite> WriteItems(link::Handle connection, link::Handle group,
                                          std::span<const link::Handle> items,
                                          std::span<const link::OpcVariant> values) override {
    WaitWhileHeld();
    std::vector<link::ItemWrite> outcomes =
        RecordingOpcClient::WriteItems(connection, group, items, values);
    ++answeredWrites_;
    return outcomes;
  }
  link::ItemWrite WriteItem(link::Handle connection, link::Handle group, link::Handle item,
                            const link::OpcVariant& value) override {
    WaitWhileHeld();
    const link::ItemWrite outcome = RecordingOpcClient::WriteItem(connection, group, item, value);
    ++answeredWrites_;
    return outcome;
  }

  // From now on reads and writes wait without answer, as a server that stalls leaves them, until
  // Release or until `limit` has passed.
  void Hold(std::chrono::milliseconds limit) {
    const std::lock_guard lock(holdMutex_);
    held_ = true;
    holdLimit_ = limit;
  }
  void Release() {
    {
      const std::lock_guard lock(holdMutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  // From now on each read and write is answered after the next of `delays` in turn, as a server
  // slower than a pass's wait but inside the client's own limit answers; its values are those
  // at the end of the delay.
  void AnswerAfter(std::vector<std::chrono::milliseconds> delays) {
    const std::lock_guard lock(holdMutex_);
    delays_ = std::move(delays);
    nextDelay_ = 0;
  }
  // The reads and writes that began waiting.
  int HeldCalls() const { return heldCalls_; }
  // The batch reads that have answered.
  int AnsweredReads() const { return answeredReads_; }
  // The write calls (batch or single) that have answered; what they wrote is in Writes() once
  // they have.
  int AnsweredWrites() const { return answeredWrites_; }

  bool loseConnectionOnRead = false;
  // Connects wait while reads and writes are held too.
  bool holdConnects = false;
  // The next group tries lose the connection, as a call past its limit does.
  int groupTriesLosingTheConnection = 0;
  std::vector<ui::WallTime> connectTimes;
  std::vector<ui::WallTime> groupTimes;

 private:
  void WaitWhileHeld() {
    std::unique_lock lock(holdMutex_);
    if (!delays_.empty()) {
      const std::chrono::milliseconds delay = delays_[nextDelay_++ % delays_.size()];
      lock.unlock();
      std::this_thread::sleep_for(delay);
      lock.lock();
    }
    if (!held_) return;
    ++heldCalls_;
    released_.wait_for(lock, holdLimit_, [this] { return !held_; });
  }

  std::mutex holdMutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::chrono::milliseconds holdLimit_{};
  std::atomic<int> heldCalls_ = 0;
  std::vector<std::chrono::milliseconds> delays_;
  std::size_t nextDelay_ = 0;
  std::atomic<int> answeredReads_ = 0;
  std::atomic<int> answeredWrites_ = 0;

  const ui::Clock& clock_;
};

}  // namespace torve::processlink::testing
