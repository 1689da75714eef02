/*
 * Admits calls one at a time: Enter returns null on admission, otherwise the reason for refusal,
 * and only an admitted call may be matched by Leave.
 */
#include "torve/linklib/ExportGate.h"

namespace torve::linklib {

const char* ExportGate::Enter(bool reentrant) {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard lock(mutex_);
  if (hostThread_ != std::thread::id() && hostThread_ != self) {
    return "called from another thread than the host's";
  }
  // At depth_ 1, only a reentrant call from the same thread enters, making it 2.
  if (depth_ > 0 && (inside_ != self || !reentrant)) return "called while another call runs";
  inside_ = self;
  ++depth_;
  return nullptr;
}

void ExportGate::Leave() {
  std::lock_guard lock(mutex_);
  --depth_;
}

void ExportGate::SetHostThread(std::thread::id thread) {
  std::lock_guard lock(mutex_);
  hostThread_ = thread;
}

}  // namespace torve::linklib
