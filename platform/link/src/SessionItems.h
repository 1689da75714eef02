#pragma once
// The items of a session by handle, and why items were refused. The Publish answers take values
// on the channel's reader thread while the link's calls add, read and write: every call takes the
// items' lock alone, and none calls out while holding it.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "torve/link/OpcClient.h"
#include "ua/Services.h"

namespace torve::link {

class SessionItems {
 public:
  struct Item {
    ua::NodeId node;
    ua::BuiltIn type = ua::BuiltIn::Null;  // Null: nothing can be written
    Handle group = kFailed;
    std::uint32_t monitoredId = 0;
    std::int64_t sourceTime = 0;  // the source time of the last value taken (0: none)
  };

  void Add(Handle handle, const Item& item);
  // Notes the id of the item's monitored item, while the item is there.
  void SetMonitored(Handle handle, std::uint32_t monitoredId);
  // Forgets the item.
  void Forget(Handle handle);
  // Forgets the item when it is of the group; the id of its monitored item, none when it was not.
  std::optional<std::uint32_t> Remove(Handle group, Handle item);
  void RemoveGroup(Handle group);
  void Clear();

  // The item of each handle, none where the handle is not an item of the group.
  std::vector<std::optional<Item>> Find(Handle group, std::span<const Handle> handles) const;
  // The group's items: the handle and node of each, in the order of their handles.
  std::vector<std::pair<Handle, ua::NodeId>> OfGroup(Handle group) const;
  // The namespace indexes the items' nodes use.
  std::set<std::uint16_t> NamespaceIndexes() const;

  // What the values read for the items give, in their order: a value whose source time is before
  // that of the last value taken for its item is not taken (not read).
  std::vector<ItemRead> TakeValues(std::span<const Handle> items,
                                   std::span<const ua::DataValue> values);
  // The values taken of the changes that are of items, as notifications in their order.
  std::vector<ItemNotification> TakeChanges(std::span<const ua::ItemChange> changes);

  // Why the last AddItems refused the item of that name; empty when it was not refused.
  std::string Refusal(const std::string& itemName) const;
  void Refuse(const std::string& itemName, const std::string& why);
  // Forgets the refusals of the names and notes `refusals` in their place.
  void RenewRefusals(std::span<const std::string> itemNames,
                     std::map<std::string, std::string> refusals);

 private:
  // Takes the value for the item, as TakeValues does. Needs `mutex_` held.
  ItemRead TakeLocked(Handle item, const ua::DataValue& value, std::int64_t latestBar);

  mutable std::mutex mutex_;
  std::map<Handle, Item> items_;
  std::map<std::string, std::string> refusals_;  // item name -> why the last AddItems refused it
};

}  // namespace torve::link
