/*
 * Gathers item writes for one connection and group, then sends them through the client. TakeIn
 * merges later writes until SendBy marks the order as being sent; from then on TakeIn returns
 * false and the caller still holds its writes. The mutex covers the list and that mark, but not
 * the client calls.
 */
#include "OpcWriteOrder.h"

#include <algorithm>
#include <utility>

namespace torve::processlink {

OpcWriteOrder::OpcWriteOrder(link::Handle connection, link::Handle group,
                             std::vector<OpcItemWrite> writes)
    : connection_(connection), group_(group), writes_(std::move(writes)) {}

bool OpcWriteOrder::TakeIn(link::Handle connection, link::Handle group,
                           const std::vector<OpcItemWrite>& writes) {
  const std::lock_guard lock(mutex_);
  if (sending_ || connection != connection_ || group != group_) return false;
  for (const OpcItemWrite& write : writes) {
    // A replaced write keeps its place: items 3 and 5 followed by a new value for 3 still go out
    // as 3, 5.
    const auto same = std::ranges::find(writes_, write.index, &OpcItemWrite::index);
    if (same == writes_.end())
      writes_.push_back(write);
    else
      *same = write;
  }
  return true;
}

std::vector<std::pair<int, link::ItemWrite>> OpcWriteOrder::SendBy(link::OpcClient& client) {
  std::vector<OpcItemWrite> writes;
  {
    // Setting the mark and copying the list under one lock means no write can be accepted yet miss
    // the copy.
    const std::lock_guard lock(mutex_);
    sending_ = true;
    writes = writes_;
  }
  std::vector<std::pair<int, link::ItemWrite>> outcomes;
  std::vector<link::Handle> items;
  std::vector<link::OpcVariant> values;
  for (const OpcItemWrite& write : writes) {
    if (write.single) continue;
    // Outcomes, items and values grow together, so position k means the same write in all three.
    outcomes.emplace_back(write.index, link::ItemWrite{});
    items.push_back(write.handle);
    values.push_back(write.value);
  }
  if (!items.empty()) {
    const std::vector<link::ItemWrite> batch =
        client.WriteItems(connection_, group_, items, values);
    // A batch answer shorter than the request leaves the remaining outcomes at their default.
    for (std::size_t k = 0; k < batch.size() && k < outcomes.size(); ++k)
      outcomes[k].second = batch[k];
  }
  // Singles follow the batch, so outcomes may differ in order from the writes; match them by item
  // index.
  for (const OpcItemWrite& write : writes) {
    if (write.single)
      outcomes.emplace_back(write.index,
                            client.WriteItem(connection_, group_, write.handle, write.value));
  }
  return outcomes;
}

}  // namespace torve::processlink
