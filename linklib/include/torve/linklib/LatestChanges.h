#pragma once
// Value changes on their way from the OPC client's thread to the host's: only the newest change
// of each item is kept until the host's thread takes them, so that what waits is bounded by the
// number of items however fast the server sends.

#include <mutex>
#include <unordered_map>
#include <vector>

#include "torve/link/OpcClient.h"

namespace torve::linklib {

class LatestChanges {
 public:
  // Keeps the change in place of an older one of its item. True when nothing was waiting: the
  // host must then be asked to take the changes. Any thread.
  bool Put(const link::ItemNotification& change);
  // The changes waiting, in the order their items first changed; nothing waits afterwards.
  std::vector<link::ItemNotification> Take();
  // Whether a change of the item waits. Any thread.
  bool Holds(link::Handle item) const;

 private:
  mutable std::mutex mutex_;
  std::vector<link::ItemNotification> waiting_;
  std::unordered_map<link::Handle, std::size_t> positions_;  // item -> its place in waiting_
};

}  // namespace torve::linklib
