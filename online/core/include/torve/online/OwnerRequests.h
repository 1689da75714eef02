#pragma once
// The requests the parts of the online program post to the owners of other parts, one inbox per
// owner: an asker that may not call the owner's module, or whose request the owner serves at its
// own point in the pass, posts into the owner's inbox, and the owner alone takes it. This part and
// the diagnostics are the only parts every module changes.

#include "torve/online/QueueRequests.h"

namespace torve::online {

struct OwnerRequests {
  // The start, stop and mode requests of queue entries, which the queue module takes when it next
  // writes the queue (QueueRequests.h).
  QueueRequests Queue;
};

}  // namespace torve::online
