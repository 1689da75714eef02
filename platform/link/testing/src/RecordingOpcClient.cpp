/*
 * Answers OPC calls from memory with the values, refusals and failures set beforehand. Apart from
 * the const queries, a call is first written to calls_, then may throw or fail as scripted, and
 * only after that touches the handle tables. Connections, groups and items draw their handles from
 * one counter. Adding, reading and writing items needs a group that belongs to a connection still
 * open. Values reach the caller through reads or through the single sink that EnableNotification
 * stores.
 */
#include "torve/link/RecordingOpcClient.h"

#include <stdexcept>

namespace torve::link::testing {
namespace {

// The comma is left out only before the first part, so an empty first part keeps its place: {"",
// "SRV"} gives ",SRV".
std::string Joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() && &part == parts.begin() ? "" : ",") + part;
  return text;
}

std::string Text(Handle handle) {
  return std::to_string(handle);
}

}  // namespace

void RecordingOpcClient::Record(std::string call) {
  // The operation is the text before the bracket, "AddItem" for "AddItem(1,2,TAG1)". It must be
  // cut out before `call` is moved into the record, and it has to match the names given to
  // ThrowFrom.
  const std::string operation = call.substr(0, call.find('('));
  {
    std::lock_guard lock(recordMutex_);
    calls_.push_back(std::move(call));
  }
  // Throwing comes after the push, so a call that throws still shows in Calls().
  ThrowIfAsked(operation);
}

void RecordingOpcClient::ThrowIfAsked(const std::string& operation) const {
  if (throwing_.contains(operation) || throwing_.contains("*")) {
    throw std::runtime_error("the client threw from " + operation);
  }
}

// Uses up one scripted failure per call: after Fail("Connect", 2) two Connect calls fail and the
// third goes through. Callers test it first in their conditions, so a failure is counted down even
// when the handles are unknown too.
bool RecordingOpcClient::Failing(const std::string& operation) {
  auto found = failures_.find(operation);
  if (found == failures_.end() || found->second == 0) return false;
  --found->second;
  return true;
}

// A group counts only together with its own connection. After DropConnection the group is still in
// groupOf_, but the missing connection makes this false, which is how reads and writes come to
// fail.
bool RecordingOpcClient::Knows(Handle connection, Handle group) const {
  auto found = groupOf_.find(group);
  return connections_.contains(connection) && found != groupOf_.end() &&
         found->second == connection;
}

// An unknown item and an item without a scripted value both give a default ItemRead.
ItemRead RecordingOpcClient::ValueOf(Handle item) const {
  auto name = itemNames_.find(item);
  if (name == itemNames_.end()) return {};
  auto value = values_.find(name->second);
  return value == values_.end() ? ItemRead{} : value->second;
}

std::vector<std::string> RecordingOpcClient::ServerNames(const std::string& computer,
                                                         const std::string& /*server*/) {
  Record("ServerNames(" + computer + ")");
  if (Failing("ServerNames")) return {};
  return serverNames_;
}

Handle RecordingOpcClient::Connect(const std::string& computer, const std::string& server) {
  Record("Connect(" + Joined({computer, server}) + ")");
  if (Failing("Connect")) return kFailed;
  const Handle handle = nextHandle_++;
  connections_.insert(handle);
  return handle;
}

bool RecordingOpcClient::IsConnected(Handle connection) const {
  // Nothing is recorded here, so polling the connection leaves calls_ unchanged.
  ThrowIfAsked("IsConnected");
  return connections_.contains(connection);
}

void RecordingOpcClient::Disconnect(Handle connection) {
  Record("Disconnect(" + Text(connection) + ")");
  connections_.erase(connection);
  // The groups go with their connection; the item names stay in itemNames_ until RemoveItem.
  std::erase_if(groupOf_, [&](const auto& entry) { return entry.second == connection; });
}

Handle RecordingOpcClient::AddGroup(Handle connection, const std::string& name,
                                    std::int32_t& updateRateMs) {
  // Records the rate asked for; `updateRateMs` is never changed, so the caller sees its own rate
  // granted.
  Record("AddGroup(" + Joined({Text(connection), name, std::to_string(updateRateMs)}) + ")");
  if (Failing("AddGroup") || !connections_.contains(connection)) return kFailed;
  const Handle handle = nextHandle_++;
  groupOf_[handle] = connection;
  return handle;
}

void RecordingOpcClient::RemoveGroup(Handle connection, Handle group) {
  Record("RemoveGroup(" + Joined({Text(connection), Text(group)}) + ")");
  groupOf_.erase(group);
}

Handle RecordingOpcClient::NewItem(Handle connection, Handle group, const std::string& itemName) {
  if (!Knows(connection, group) || refused_.contains(itemName)) return kFailed;
  const Handle handle = nextHandle_++;
  itemNames_[handle] = itemName;
  return handle;
}

Handle RecordingOpcClient::AddItem(Handle connection, Handle group, const std::string& itemName) {
  Record("AddItem(" + Joined({Text(connection), Text(group), itemName}) + ")");
  return Failing("AddItem") ? kFailed : NewItem(connection, group, itemName);
}

std::vector<Handle> RecordingOpcClient::AddItems(Handle connection, Handle group,
                                                 std::span<const std::string> itemNames) {
  std::string names;
  for (const std::string& name : itemNames) names += (names.empty() ? "" : ";") + name;
  Record("AddItems(" + Joined({Text(connection), Text(group), names}) + ")");
  // Asked once for the whole batch, so one scripted failure fails all names together. Otherwise
  // each name is judged alone: with only the second of three refused, the result is a handle,
  // kFailed, a handle, in the order of the names.
  const bool failing = Failing("AddItems");
  std::vector<Handle> handles;
  for (const std::string& name : itemNames) {
    handles.push_back(failing ? kFailed : NewItem(connection, group, name));
  }
  return handles;
}

void RecordingOpcClient::RemoveItem(Handle connection, Handle group, Handle item) {
  Record("RemoveItem(" + Joined({Text(connection), Text(group), Text(item)}) + ")");
  itemNames_.erase(item);
}

ItemRead RecordingOpcClient::ReadItem(Handle connection, Handle group, Handle item) {
  Record("ReadItem(" + Joined({Text(connection), Text(group), Text(item)}) + ")");
  if (Failing("ReadItem") || !Knows(connection, group)) return {};
  return ValueOf(item);
}

std::vector<ItemRead> RecordingOpcClient::ReadItems(Handle connection, Handle group,
                                                    std::span<const Handle> items) {
  Record("ReadItems(" + Joined({Text(connection), Text(group), std::to_string(items.size())}) +
         ")");
  // Sized up front so that a failed call also returns one default entry per item.
  std::vector<ItemRead> reads(items.size());
  if (Failing("ReadItems") || !Knows(connection, group)) return reads;
  for (std::size_t i = 0; i < items.size(); ++i) reads[i] = ValueOf(items[i]);
  return reads;
}

ItemWrite RecordingOpcClient::WriteItem(Handle connection, Handle group, Handle item,
                                        const OpcVariant& value) {
  Record("WriteItem(" + Joined({Text(connection), Text(group), Text(item), Describe(value)}) + ")");
  if (Failing("WriteItem") || !Knows(connection, group)) return {};
  return Take(item, value);
}

std::vector<ItemWrite> RecordingOpcClient::WriteItems(Handle connection, Handle group,
                                                      std::span<const Handle> items,
                                                      std::span<const OpcVariant> values) {
  Record("WriteItems(" + Joined({Text(connection), Text(group), std::to_string(items.size())}) +
         ")");
  std::vector<ItemWrite> outcomes(items.size());
  if (Failing("WriteItems") || !Knows(connection, group)) return outcomes;
  // Stops at the shorter of the two spans; items without a value keep their default outcome.
  for (std::size_t i = 0; i < items.size() && i < values.size(); ++i)
    outcomes[i] = Take(items[i], values[i]);
  return outcomes;
}

// A refused write appears in Calls() but not in Writes(). A write taken does not change values_,
// so later reads still return what SetValue scripted.
ItemWrite RecordingOpcClient::Take(Handle item, const OpcVariant& value) {
  const auto name = itemNames_.find(item);
  if (name == itemNames_.end()) return {};
  if (const auto refusal = refusedWrites_.find(name->second); refusal != refusedWrites_.end())
    return {WriteStatus::Refused, refusal->second};
  {
    std::lock_guard lock(recordMutex_);
    writes_.push_back({item, name->second, value});
  }
  return {WriteStatus::Written, 0};
}

bool RecordingOpcClient::EnableNotification(Handle connection, NotificationSink sink) {
  Record("EnableNotification(" + Text(connection) + ")");
  if (Failing("EnableNotification") || !connections_.contains(connection)) return false;
  // There is one sink for all connections, and a later call replaces it.
  sink_ = std::move(sink);
  return true;
}

bool RecordingOpcClient::Refresh(Handle connection, Handle group) {
  Record("Refresh(" + Joined({Text(connection), Text(group)}) + ")");
  if (Failing("Refresh") || !Knows(connection, group) || !sink_) return false;
  // Items carry no group, so every item still held is delivered. The sink runs inside this loop
  // and must not remove the item it is being given.
  for (const auto& [item, name] : itemNames_) {
    const ItemRead read = ValueOf(item);
    sink_({item, read.value, read.quality});
  }
  return true;
}

// True means that a sink exists, even when no item has the name.
bool RecordingOpcClient::Notify(const std::string& itemName, const ItemRead& read) {
  if (!sink_) return false;
  for (const auto& [item, name] : itemNames_) {
    if (name == itemName) sink_({item, read.value, read.quality});
  }
  return true;
}

}  // namespace torve::link::testing
