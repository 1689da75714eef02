#pragma once
// A test double of OpcClient: it keeps the servers, items and values a test scripts, records every
// call in order, fails the operations a test names, and delivers notifications on request.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "torve/link/OpcClient.h"

namespace torve::link::testing {

class RecordingOpcClient : public OpcClient {
 public:
  // One written value as the double received it.
  struct Write {
    Handle item;
    std::string itemName;
    OpcVariant value;
  };

  // --- Script ---
  void SetServerNames(std::vector<std::string> names) { serverNames_ = std::move(names); }
  // The value every read of the item returns and Refresh delivers.
  void SetValue(const std::string& itemName, ItemRead read) { values_[itemName] = std::move(read); }
  // AddItem of this name returns -1.
  void RefuseItem(const std::string& itemName) { refused_.insert(itemName); }
  // Every write to this item is refused with the server status `status`.
  void RefuseWrites(const std::string& itemName, std::uint32_t status) {
    refusedWrites_[itemName] = status;
  }
  // The next `times` calls of `operation` (its name as in OpcClient, such as "Connect") fail.
  void Fail(const std::string& operation, int times = 1) { failures_[operation] += times; }
  // Every later call of `operation` ("*": of every operation) throws std::runtime_error, as a
  // client that breaks its promise to fail with a result.
  void ThrowFrom(const std::string& operation) { throwing_.insert(operation); }
  // What LastConnectError says, as a client whose security refused the connection.
  void SetConnectError(std::string text) { connectError_ = std::move(text); }
  // The connection drops as if the server ended: IsConnected turns false, reads fail.
  void DropConnection(Handle connection) { connections_.erase(connection); }
  // Delivers the value to the sink once for every item of that name. False without a sink.
  bool Notify(const std::string& itemName, const ItemRead& read);

  // --- Record ---
  // Every call in order, written like "AddItem(1,1,TAG1)", and the writes taken: copies, as the
  // calls may come from several threads at once (a read and a write in flight together).
  std::vector<std::string> Calls() const {
    std::lock_guard lock(recordMutex_);
    return calls_;
  }
  std::vector<Write> Writes() const {
    std::lock_guard lock(recordMutex_);
    return writes_;
  }

  // --- OpcClient ---
  std::vector<std::string> ServerNames(const std::string& computer,
                                       const std::string& server) override;
  Handle Connect(const std::string& computer, const std::string& server) override;
  bool IsConnected(Handle connection) const override;
  std::string LastConnectError() const override { return connectError_; }
  void Disconnect(Handle connection) override;
  Handle AddGroup(Handle connection, const std::string& name, std::int32_t& updateRateMs) override;
  void RemoveGroup(Handle connection, Handle group) override;
  Handle AddItem(Handle connection, Handle group, const std::string& itemName) override;
  // Recorded as one call, like "AddItems(1,1,TAG1;TAG2)".
  std::vector<Handle> AddItems(Handle connection, Handle group,
                               std::span<const std::string> itemNames) override;
  void RemoveItem(Handle connection, Handle group, Handle item) override;
  ItemRead ReadItem(Handle connection, Handle group, Handle item) override;
  std::vector<ItemRead> ReadItems(Handle connection, Handle group,
                                  std::span<const Handle> items) override;
  ItemWrite WriteItem(Handle connection, Handle group, Handle item,
                      const OpcVariant& value) override;
  std::vector<ItemWrite> WriteItems(Handle connection, Handle group, std::span<const Handle> items,
                                    std::span<const OpcVariant> values) override;
  bool EnableNotification(Handle connection, NotificationSink sink) override;
  bool Refresh(Handle connection, Handle group) override;

 private:
  // Records the call; throws when its operation is to throw.
  void Record(std::string call);
  void ThrowIfAsked(const std::string& operation) const;
  bool Failing(const std::string& operation);
  bool Knows(Handle connection, Handle group) const;
  // The handle of a new item of that name, or -1 for a refused name or an unknown group.
  Handle NewItem(Handle connection, Handle group, const std::string& itemName);
  ItemRead ValueOf(Handle item) const;
  // Records a write the item takes; refuses it as scripted.
  ItemWrite Take(Handle item, const OpcVariant& value);

  std::string connectError_;
  std::vector<std::string> serverNames_;
  std::map<std::string, ItemRead> values_;
  std::set<std::string> refused_;
  std::map<std::string, std::uint32_t> refusedWrites_;
  std::map<std::string, int> failures_;
  std::set<std::string> throwing_;

  std::set<Handle> connections_;
  std::map<Handle, Handle> groupOf_;  // group -> connection
  std::map<Handle, std::string> itemNames_;
  NotificationSink sink_;
  Handle nextHandle_ = 1;

  mutable std::mutex recordMutex_;  // guards calls_ and writes_
  std::vector<std::string> calls_;
  std::vector<Write> writes_;
};

}  // namespace torve::link::testing
