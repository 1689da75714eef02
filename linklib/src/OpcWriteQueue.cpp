/*
 * Gathers writes for one server and group until Take hands them over, keeping the latest write for
 * each item.
 */
#include "torve/linklib/OpcWriteQueue.h"

#include <utility>

namespace torve::linklib {

bool OpcWriteQueue::Put(OpcWrites writes, std::vector<OpcWrite>& dropped) {
  if (writes.writes.empty()) return false;
  std::lock_guard lock(mutex_);
  if (writes.server != waiting_.server || writes.group != waiting_.group) {
    for (OpcWrite& write : waiting_.writes) dropped.push_back(std::move(write));
    waiting_ = OpcWrites{writes.server, writes.group, {}};
    positions_.clear();
  }
  for (OpcWrite& write : writes.writes) {
    // A repeated item keeps its first place with the new value: items 5, 6, 5 leave two writes.
    auto [found, added] = positions_.try_emplace(write.item, waiting_.writes.size());
    if (added) {
      waiting_.writes.push_back(std::move(write));
    } else {
      waiting_.writes[found->second] = std::move(write);
    }
  }
  // After a Take, only the first Put that brings writes returns true, so one send serves the
  // batch.
  return !std::exchange(sendAsked_, true);
}

OpcWrites OpcWriteQueue::Take() {
  std::lock_guard lock(mutex_);
  positions_.clear();
  sendAsked_ = false;
  OpcWrites taken{waiting_.server, waiting_.group, std::exchange(waiting_.writes, {})};
  return taken;
}

}  // namespace torve::linklib
