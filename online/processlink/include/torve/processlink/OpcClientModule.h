#pragma once
// The two OPC client modules of the link kinds "TORVEOPC" and "RTPOPC": one connection to one
// server over an OpcClient, one group named by the link topic, and the items of the link tag list,
// read items first. The two differ only in the points of OpcModuleTraits.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "torve/link/OpcClient.h"
#include "torve/link/UaOpcClient.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/OpcCallPath.h"
#include "torve/processlink/OpcLinkWindow.h"
#include "torve/processlink/OpcModule.h"

namespace torve::processlink {

struct OpcItemWrite;
class OpcWriteOrder;

struct OpcModuleTraits {
  // Without any server found: a message box, the Link Status tick removed, no connection.
  bool stopWithoutServers = false;
  // The handle of a blank item name.
  link::Handle blankHandle = -99;
  // Items with a handle of at least this are read, written and removed.
  link::Handle lowestItemHandle = 0;
};

inline constexpr OpcModuleTraits WtOpcTraits{false, -99, 0};
inline constexpr OpcModuleTraits RtpOpcTraits{true, 0, 1};

// The most items (read and write) of one connection.
inline constexpr int OpcItemCapacity = 3010;
// A name buffer: at most 99 single-byte characters and the terminating zero.
inline constexpr std::size_t OpcNameSize = 100;
using OpcNameBuffer = std::array<char, OpcNameSize>;

// The settings of the OPC UA clients behind the modules: a call that the server does not answer
// within 5 s counts as a lost connection, and so does each step of a connection that takes longer.
// Every call runs away from the window thread; a pass waits for the answer of a call it began at
// most 1.5 s, and never on a call still in flight: its read or writes wait their turn behind it.
// A read answered after its pass's wait is taken by the next pass.
link::UaClientSettings OpcModuleClientSettings();

// Fills `buffer` with zeros, then with `text` without its trailing blanks (leading blanks kept),
// one byte per Windows-1252 character. False, with the buffer all zeros, when the text is longer
// than 99 characters.
bool WtStringToBytes(const std::string& text, OpcNameBuffer& buffer);

class OpcClientModule : public OpcModule {
 public:
  // The window the module shows its lines in; the program's main window is made after the
  // module, so it is asked for at each use.
  using WindowSource = std::function<OpcLinkWindow&()>;

  // The state gives the displayed entry's link period and the run frequency for the group's
  // update rate.
  OpcClientModule(const OpcModuleTraits& traits, link::OpcClient& client,
                  online::OnlineState& state, WindowSource window);
  // Waits for the call in flight, a connection being made again in the background among them.
  ~OpcClientModule() override;
  OpcClientModule(const OpcClientModule&) = delete;
  OpcClientModule& operator=(const OpcClientModule&) = delete;

  void Connect(const std::string& server, const std::string& topic,
               const std::string& title) override;
  long AddReadItem(const std::string& name) override;
  long AddWriteItem(const std::string& name) override;
  std::vector<long> AddItems(std::span<const std::string> readTags,
                             std::span<const std::string> writeTags) override;
  bool ReadAll(std::vector<OpcValue>& values) override;
  // A write asked for while a call is in flight is sent once that call has ended, its outcome
  // noted by a later call of the module; one asked for while the connection is made again is
  // sent once it is made, or listed as not sent when it failed.
  void WriteOne(const OpcValue& value, long handle) override;
  // True only when every write of this call ended written within the pass's wait: a write
  // refused, not sent, unanswered or still on its way then makes it false; writes still on their
  // way are this call's until SettleWritesOnTheirWay asks about them. The outcomes of earlier
  // calls' writes are noted, never counted here.
  bool WriteAll(const std::vector<OpcValue>& values) override;
  std::string WriteFailure() const override { return writeFailure_; }
  bool WritesOnTheirWay() const override { return onTheirWay_.has_value(); }
  // The writes of the last WriteAll only: a later WriteAll forgets those not asked about.
  bool SettleWritesOnTheirWay() override;
  bool WritesOnTheirWayEnded() const override;
  // Waits for the writes on their way at most until their calls' limit has passed since they
  // were asked for.
  bool AwaitWritesOnTheirWay() override;
  void Disconnect() override;
  std::string ConnectRefusal() const override { return refusal_; }

  link::Handle ConnectionHandle() const { return connection_; }
  link::Handle GroupHandle() const { return group_; }
  int ReadItemCount() const { return readCount_; }
  int WriteItemCount() const { return writeCount_; }
  // Item writes that did not reach the item (refused, not fitting its type or left unanswered),
  // since the module was made.
  int WriteFailures() const { return writeFailures_; }
  // True while the connection is being made again in the background.
  bool Reconnecting() const { return reconnection_ && path_.Busy(); }

 private:
  // What a connection made again in the background gives: -1 for a failed connection.
  struct Reconnection {
    link::Handle connection = link::kFailed;
    link::Handle group = link::kFailed;
    std::vector<link::Handle> handles;      // by item index, as itemHandles_
    std::string refusedFor;                 // why the server's security refused the connection
    std::vector<std::string> itemRefusals;  // why items were refused, where the client tells
  };

  // Counts the servers found where `server` is looked for at the computer and lists them; false
  // when the module stops there.
  bool ListServers(const std::string& computer, const std::string& server);
  // Up to three tries; false, with the error shown, when all failed. The names fit their buffers.
  bool ConnectServer(const std::string& server, const std::string& computer);
  // Up to three tries, each first connecting again when the connection went (a call past its
  // limit ends it); the error is shown when all failed.
  void AddGroup(const std::string& group, const std::string& topic);
  // Replaces the lost connection by a new one to the same server; -1 when none was made.
  void ConnectAgain();
  // The link control is asked to lower a link period longer than the run frequency to it: the
  // group is not updated more slowly than the controller runs. Done when the group is added.
  void LowerLinkPeriodToRunFrequency();
  // The group's update rate: the displayed entry's link period in ms; 0 without one.
  std::int32_t UpdateRateMs() const;
  // Adds the items of `names` at `indexes` of the handle table (0: no room, the item is refused),
  // in as few calls to the server as it allows.
  std::vector<long> AddItemsAt(std::span<const int> indexes, std::span<const std::string> names);
  // Asks again, at most once per link period, for the items of a connection that took none of
  // them.
  void AddMissingItems();
  // The link period of the displayed entry in seconds; 0 without one.
  int LinkPeriod() const;
  bool IsItem(link::Handle handle) const { return handle >= traits_.lowestItemHandle; }
  void Fail(const std::string& text);
  // Starts connecting again in the background, unless an attempt ran within the link period.
  void Reconnect();
  // Takes over the connection made in the background once it is done.
  void TakeReconnection();
  // This pass's read of `items`: the answer of its own read when it comes within the pass's wait,
  // else that of the read an earlier pass stopped waiting for, when it has ended since and was
  // about the same items over the same connection; nothing when neither is there. No read begins
  // while another call is in flight.
  std::optional<std::vector<link::ItemRead>> ReadWithinPass(const std::vector<link::Handle>& items);
  // The value of read item n from what the client read.
  OpcValue ReadValue(int n, const link::ItemRead& read) const;
  // Queues `writes` and waits for their outcome at most the pass's wait; true only when each of
  // them ended written within it, else why not in writeFailure_. Writes that did not end within
  // it are kept in onTheirWay_.
  bool Send(std::vector<OpcItemWrite> writes);
  // Whether each write of the item indexes `own` ended written among `outcomes`, else why not in
  // writeFailure_.
  bool OwnWritten(std::span<const int> own,
                  std::span<const std::pair<int, link::ItemWrite>> outcomes);
  // Sends `writes`, or has them wait their turn behind the call in flight, taken into the last
  // order of the same kind that is not yet being sent; the outcomes of that order.
  OpcCallPath::Answering<std::vector<std::pair<int, link::ItemWrite>>> Queue(
      std::vector<OpcItemWrite> writes);
  // Notes the outcomes of the writes sent since the last look, in the order they were asked for.
  void NoteEndedWrites();
  // Sends the singles held while the connection was made again, or, when it is not `connected`,
  // lists each as not sent.
  void SendHeldSingles(bool connected);
  // Lists read item n once while its value cannot be taken, with the reason; a value taken ends
  // the listing.
  void NoteReadFault(int n, const link::ItemRead& read);
  // Counts the writes that failed and lists each failure once, until the item is written again.
  // Each outcome is an item index and what its write came to.
  void NoteWrites(std::span<const std::pair<int, link::ItemWrite>> outcomes);

  // A read a pass stopped waiting for: what it asked, and its answer once the call has ended.
  struct LateRead {
    link::Handle connection = link::kFailed;
    link::Handle group = link::kFailed;
    std::vector<link::Handle> items;
    OpcCallPath::Answering<std::vector<link::ItemRead>> answer;
  };

  OpcModuleTraits traits_;
  link::OpcClient& client_;
  online::OnlineState& state_;
  WindowSource window_;
  std::string title_;

  link::Handle connection_ = 0;
  link::Handle group_ = 0;
  int readCount_ = 0;
  int writeCount_ = 0;
  std::array<link::Handle, OpcItemCapacity + 1> itemHandles_{};
  // The names of the items by index, and the index of each handle given out.
  std::vector<std::string> itemNames_ = std::vector<std::string>(OpcItemCapacity + 1);
  std::map<long, int> indexOfHandle_;
  // The last write failure listed per item index (0 none).
  std::map<int, std::uint32_t> listedFailure_;
  // Why the value of a read item was last not taken, per item index, while that lasts.
  std::map<int, std::string> listedReadFault_;
  // Singles asked for while the connection is made again: the newest value per item index.
  std::map<int, float> heldSingles_;
  int writeFailures_ = 0;
  std::string writeFailure_;  // WriteFailure()

  // What connecting again needs: the names the connection was made with and the rate asked.
  std::string server_, computer_, groupName_;
  std::int32_t rate_ = 0;
  bool keepConnected_ = false;  // a link is up or being kept up
  std::string refusal_;         // ConnectRefusal()
  std::optional<std::chrono::steady_clock::time_point> lastAttempt_;
  // Whether the connection took none of the items asked, and when they were last asked again.
  bool itemsMissing_ = false;
  std::optional<std::chrono::steady_clock::time_point> lastItemsTry_;
  // What the connection being made again gives once it ended; null when none is being made.
  std::shared_ptr<Reconnection> reconnection_;
  // The read a pass stopped waiting for, until a later pass has looked at its answer.
  std::optional<LateRead> lateRead_;
  // Writes sent or waiting their turn, and the outcomes of each write once the call has ended.
  struct OrderOnItsWay {
    std::shared_ptr<OpcWriteOrder> order;
    OpcCallPath::Answering<std::vector<std::pair<int, link::ItemWrite>>> outcomes;
    bool single = false;  // singles, or the writes of a whole output set
  };
  // Oldest first, until their outcomes are noted.
  std::deque<OrderOnItsWay> writeOrders_;
  // The writes of the last WriteAll that had not ended within its wait, by item index, with the
  // outcomes of their order; until asked about.
  struct OwnWrites {
    std::vector<int> indexes;
    OpcCallPath::Answering<std::vector<std::pair<int, link::ItemWrite>>> outcomes;
    // By when their calls have ended, answered or not, within their limits.
    std::chrono::steady_clock::time_point answerDue;
  };
  std::optional<OwnWrites> onTheirWay_;
  // Every call to the server; last, so that it waits for the call in flight before the rest goes.
  OpcCallPath path_;
};

}  // namespace torve::processlink
