#pragma once
// The OPC client the link library and the online program's link modules talk through: server list,
// connection, one group per connection, items, reads, writes and value notifications.
//
// Handles are 1 or more; -1 means the call failed or the server refused. Every call returns within
// the client's configured time limit: a call that would wait longer fails. Texts are Windows-1252.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "torve/link/OpcVariant.h"

namespace torve::link {

using Handle = std::int32_t;
inline constexpr Handle kFailed = -1;

// Data-access quality words.
inline constexpr std::uint16_t kQualityGood = 0xC0;
inline constexpr std::uint16_t kQualityUncertain = 0x40;
inline constexpr std::uint16_t kQualityBad = 0x00;

// The outcome of reading one item. `read` is false when the item could not be read at all (unknown
// handle, connection lost, timeout) or its value was not taken; then the value is empty and the
// quality bad.
struct ItemRead {
  OpcVariant value;
  std::uint16_t quality = kQualityBad;
  bool read = false;
  // Why the value the server gave was not taken (its source time went back); empty otherwise.
  std::string notTaken{};

  bool operator==(const ItemRead&) const = default;
};

// How the write of one item ended.
enum class WriteStatus : std::uint8_t {
  Written,     // the server took the value
  NotSent,     // empty, not finite, or does not fit the item's type: nothing was sent
  Refused,     // the server refused it; its status code is in ItemWrite::serverStatus
  Unanswered,  // unknown item, connection lost or no answer within the time limit
};

struct ItemWrite {
  WriteStatus status = WriteStatus::Unanswered;
  std::uint32_t serverStatus = 0;  // the server's status code of a refused write

  bool operator==(const ItemWrite&) const = default;
};

// One value change of an item, as delivered to the notification sink.
struct ItemNotification {
  Handle item = kFailed;
  OpcVariant value;
  std::uint16_t quality = kQualityBad;
};

// Called for every value change of an item of a connection's group, and for every item by Refresh.
// It may run on a thread of the client: it must only store what it receives.
using NotificationSink = std::function<void(const ItemNotification&)>;

class OpcClient {
 public:
  virtual ~OpcClient() = default;

  // The names of the servers found where `server` is looked for at `computer` (empty: this
  // computer): those the computer lists, or those listed at the server's own address where its
  // name gives one. Empty when none answer.
  virtual std::vector<std::string> ServerNames(const std::string& computer,
                                               const std::string& server) = 0;

  // Connects to `server` at `computer`. Returns the connection handle, or -1.
  virtual Handle Connect(const std::string& computer, const std::string& server) = 0;
  virtual bool IsConnected(Handle connection) const = 0;
  // Why the connection's value changes stopped coming to the sink: why it was lost, or why its
  // groups' notifications ended (an answer refused, the server failing them); empty while they
  // come, and for an unknown handle. A client without notifications of its own has none to end.
  virtual std::string NotificationFailure(Handle /*connection*/) const { return {}; }
  // Why the last Connect failed, in plain words; empty when the client cannot tell.
  virtual std::string LastConnectError() const { return {}; }
  // Whether the last Connect was refused by the security or the settings (LastConnectError says
  // how), rather than failed on the way as with any server that cannot be reached.
  virtual bool LastConnectRefused() const { return !LastConnectError().empty(); }
  // Removes the connection's group and items and ends the connection. Unknown handles are ignored.
  virtual void Disconnect(Handle connection) = 0;

  // Adds the group that delivers value changes every `updateRateMs` milliseconds; on return
  // `updateRateMs` holds the rate the server granted. Returns the group handle, or -1.
  virtual Handle AddGroup(Handle connection, const std::string& name,
                          std::int32_t& updateRateMs) = 0;
  virtual void RemoveGroup(Handle connection, Handle group) = 0;

  // Adds the item named `itemName` to the group. Returns the item handle, or -1 when the server
  // does not know the item or refuses it.
  virtual Handle AddItem(Handle connection, Handle group, const std::string& itemName) = 0;
  // Adds the items in as few calls to the server as it allows: one handle per name, in order, as
  // AddItem gives it.
  virtual std::vector<Handle> AddItems(Handle connection, Handle group,
                                       std::span<const std::string> itemNames) = 0;
  // Why the connection's last addition of the item named `itemName` refused it, when the client
  // can tell more than that the server does not know it; empty otherwise.
  virtual std::string ItemRefusal(Handle /*connection*/, const std::string& /*itemName*/) const {
    return {};
  }
  virtual void RemoveItem(Handle connection, Handle group, Handle item) = 0;

  // Reads the items' current values from the server, in the order of `items`.
  virtual ItemRead ReadItem(Handle connection, Handle group, Handle item) = 0;
  virtual std::vector<ItemRead> ReadItems(Handle connection, Handle group,
                                          std::span<const Handle> items) = 0;

  // Writes the values to the items and waits for the server's answer: one outcome per item, in
  // the order of `items`. Each value is converted to the item's own type first; a value that is
  // empty, not finite or does not fit that type is not sent. `items` and `values` have the same
  // length.
  virtual ItemWrite WriteItem(Handle connection, Handle group, Handle item,
                              const OpcVariant& value) = 0;
  virtual std::vector<ItemWrite> WriteItems(Handle connection, Handle group,
                                            std::span<const Handle> items,
                                            std::span<const OpcVariant> values) = 0;

  // From now on every value change of the connection's items goes to `sink`. False when the
  // connection is unknown.
  virtual bool EnableNotification(Handle connection, NotificationSink sink) = 0;
  // Reads every item of the group once and delivers the values to the sink. False when the
  // connection, the group or the sink is missing, or the read failed.
  virtual bool Refresh(Handle connection, Handle group) = 0;

  // Every call from now on ends by `deadline` as well as within its own limit: one that would
  // wait past it fails and counts as a lost connection; only a session's creation already asked
  // for is waited for within its own limit, so that the session can be closed. time_point::max()
  // lifts it. A client that never waits has nothing to bound.
  virtual void SetDeadline(std::chrono::steady_clock::time_point /*deadline*/) {}
};

}  // namespace torve::link
