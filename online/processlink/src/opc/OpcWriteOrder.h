#pragma once
// Writes of an OPC client module waiting for their turn on its call path: asked for while another
// call was in flight, they are sent in one go once that call has ended. Until then later writes
// of the same item replace theirs, so that an item is sent its newest value once, not a queue of
// values the plant has no more use for.

#include <mutex>
#include <utility>
#include <vector>

#include "torve/link/OpcClient.h"

namespace torve::processlink {

// One value to write: the item by its index in the module's handle table and by its handle; a
// single is written by itself (WriteItem), the others together (WriteItems).
struct OpcItemWrite {
  int index = 0;
  link::Handle handle = link::kFailed;
  link::OpcVariant value;
  bool single = false;
};

class OpcWriteOrder {
 public:
  OpcWriteOrder(link::Handle connection, link::Handle group, std::vector<OpcItemWrite> writes);

  // Takes `writes` into the order, each in place of the write of its item; false, with nothing
  // taken, once the order is being sent, or when it is for another connection or group.
  bool TakeIn(link::Handle connection, link::Handle group, const std::vector<OpcItemWrite>& writes);
  // Sends the order: the writes that are not singles in one call, then each single; the item
  // index and outcome of each write, unanswered where the client gave none.
  std::vector<std::pair<int, link::ItemWrite>> SendBy(link::OpcClient& client);

 private:
  const link::Handle connection_;
  const link::Handle group_;
  std::mutex mutex_;
  bool sending_ = false;              // guarded by mutex_
  std::vector<OpcItemWrite> writes_;  // guarded by mutex_
};

}  // namespace torve::processlink
