/*
 * Keeps a session's items by handle and the refusals by item name, under one lock. Values arrive
 * by two ways, reads through TakeValues and subscription changes through TakeChanges, and both
 * pass TakeLocked, which compares source times with the one kept in the item; a late answer of one
 * way therefore does not replace a newer value of the other. An item must be added before its
 * monitored id can be set. Lookups hand out copies, so callers use them without the lock.
 */
#include "SessionItems.h"

#include <chrono>

#include "ValueMapping.h"

namespace torve::link {
namespace {

constexpr char kSourceTimeBack[] = "its source time went back before that of the value taken last";
// How far ahead of this computer's clock a source's clock may be and still bar older values.
constexpr std::chrono::minutes kSourceClockAhead{5};

// The time as a source time: 100 ns ticks since 1601-01-01 UTC.
std::int64_t SourceTicksOf(std::chrono::system_clock::time_point time) {
  // The system clock counts from 1970, so the seconds between the two epochs are added: one second
  // after 1970 began gives 11644473601 * 10000000 = 116444736010000000 ticks.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
          time.time_since_epoch());
  return ticks.count() + kSecondsFrom1601To1970 * 10000000;
}

// The latest source time that bars older values from now on.
std::int64_t LatestBar() {
  return SourceTicksOf(std::chrono::system_clock::now() + kSourceClockAhead);
}

}  // namespace

void SessionItems::Add(Handle handle, const Item& item) {
  std::lock_guard lock(mutex_);
  // A handle already in use gets the new item whole, with its source time and monitored id.
  items_[handle] = item;
}

void SessionItems::SetMonitored(Handle handle, std::uint32_t monitoredId) {
  std::lock_guard lock(mutex_);
  auto found = items_.find(handle);
  if (found != items_.end()) found->second.monitoredId = monitoredId;
}

void SessionItems::Forget(Handle handle) {
  std::lock_guard lock(mutex_);
  items_.erase(handle);
}

std::optional<std::uint32_t> SessionItems::Remove(Handle group, Handle item) {
  std::lock_guard lock(mutex_);
  auto found = items_.find(item);
  // An item of another group counts as absent and stays. A returned 0 differs from none: the item
  // was there but had no monitored id set.
  if (found == items_.end() || found->second.group != group) return std::nullopt;
  const std::uint32_t monitored = found->second.monitoredId;
  items_.erase(found);
  return monitored;
}

void SessionItems::RemoveGroup(Handle group) {
  std::lock_guard lock(mutex_);
  std::erase_if(items_, [&](const auto& entry) { return entry.second.group == group; });
}

void SessionItems::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

std::vector<std::optional<SessionItems::Item>> SessionItems::Find(
    Handle group, std::span<const Handle> handles) const {
  std::vector<std::optional<Item>> found(handles.size());
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    auto item = items_.find(handles[i]);
    if (item != items_.end() && item->second.group == group) found[i] = item->second;
  }
  return found;
}

std::vector<std::pair<Handle, ua::NodeId>> SessionItems::OfGroup(Handle group) const {
  std::vector<std::pair<Handle, ua::NodeId>> items;
  std::lock_guard lock(mutex_);
  for (const auto& [handle, item] : items_) {
    if (item.group == group) items.emplace_back(handle, item.node);
  }
  return items;
}

std::set<std::uint16_t> SessionItems::NamespaceIndexes() const {
  std::set<std::uint16_t> indexes;
  std::lock_guard lock(mutex_);
  for (const auto& [handle, item] : items_) indexes.insert(item.node.namespaceIndex);
  return indexes;
}

ItemRead SessionItems::TakeLocked(Handle item, const ua::DataValue& value, std::int64_t latestBar) {
  auto found = items_.find(item);
  // Without a source time there is nothing to compare, so the value is mapped as it is and the
  // item's bar stays.
  if (found != items_.end() && value.sourceTime != 0) {
    // A source whose clock went back gives no newer value than the one taken.
    if (value.sourceTime < found->second.sourceTime) {
      ItemRead read;
      read.notTaken = kSourceTimeBack;
      return read;
    }
    // A time far ahead of ours would hold back every later value: it is no bar.
    if (value.sourceTime <= latestBar) found->second.sourceTime = value.sourceTime;
  }
  return ItemReadOf(value);
}

std::vector<ItemRead> SessionItems::TakeValues(std::span<const Handle> items,
                                               std::span<const ua::DataValue> values) {
  std::vector<ItemRead> reads(items.size());
  // The clock is read once, before the lock, so one limit holds for the whole batch.
  const std::int64_t latestBar = LatestBar();
  std::lock_guard lock(mutex_);
  // Items beyond the values given keep a default ItemRead.
  for (std::size_t i = 0; i < items.size() && i < values.size(); ++i) {
    reads[i] = TakeLocked(items[i], values[i], latestBar);
  }
  return reads;
}

std::vector<ItemNotification> SessionItems::TakeChanges(std::span<const ua::ItemChange> changes) {
  std::vector<ItemNotification> notifications;
  const std::int64_t latestBar = LatestBar();
  std::lock_guard lock(mutex_);
  for (const ua::ItemChange& change : changes) {
    const auto handle = static_cast<Handle>(change.clientHandle);
    // A change can still arrive for an item already forgotten; TakeLocked alone would map its
    // value all the same.
    if (!items_.contains(handle)) continue;
    const ItemRead read = TakeLocked(handle, change.value, latestBar);
    // Values not taken give no notification, so the result can be shorter than `changes`.
    if (read.read) notifications.push_back({handle, read.value, read.quality});
  }
  return notifications;
}

std::string SessionItems::Refusal(const std::string& itemName) const {
  std::lock_guard lock(mutex_);
  auto found = refusals_.find(itemName);
  return found == refusals_.end() ? std::string() : found->second;
}

void SessionItems::Refuse(const std::string& itemName, const std::string& why) {
  std::lock_guard lock(mutex_);
  refusals_[itemName] = why;
}

void SessionItems::RenewRefusals(std::span<const std::string> itemNames,
                                 std::map<std::string, std::string> refusals) {
  std::lock_guard lock(mutex_);
  // The old entries must go first, because merge leaves a key that is already in the map
  // unchanged. Refusals of names not listed here stay.
  for (const std::string& name : itemNames) refusals_.erase(name);
  refusals_.merge(refusals);
}

}  // namespace torve::link
