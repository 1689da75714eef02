/*
 * Holds the newest change of each item until Take; positions_ gives an item's index in waiting_,
 * so both are emptied under one lock.
 */
#include "torve/linklib/LatestChanges.h"

#include <utility>

namespace torve::linklib {

bool LatestChanges::Put(const link::ItemNotification& change) {
  std::lock_guard lock(mutex_);
  const bool first = waiting_.empty();
  auto [found, added] = positions_.try_emplace(change.item, waiting_.size());
  if (added) {
    waiting_.push_back(change);
  } else {
    // The item keeps its first place: A1, B1, A2 are taken as A2, B1.
    waiting_[found->second] = change;
  }
  return first;
}

std::vector<link::ItemNotification> LatestChanges::Take() {
  std::lock_guard lock(mutex_);
  positions_.clear();
  return std::exchange(waiting_, {});
}

bool LatestChanges::Holds(link::Handle item) const {
  std::lock_guard lock(mutex_);
  return positions_.contains(item);
}

}  // namespace torve::linklib
