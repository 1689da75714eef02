#pragma once
// Who may call the exports now: one call at a time and, while a host is attached, only the
// thread that attached it. The exports that let themselves in again on that thread while another
// export runs the host's events say so (Enter's `reentrant`). Any thread.

#include <mutex>
#include <thread>

namespace torve::linklib {

class ExportGate {
 public:
  // Lets the calling thread into an export (`reentrant`: also while an export of its own thread
  // runs): null when let in, and Leave must follow; else why not, in the words of the log.
  const char* Enter(bool reentrant);
  void Leave();
  // From now on only `thread` may enter; a default id lets any thread in, one call at a time.
  void SetHostThread(std::thread::id thread);

 private:
  std::mutex mutex_;
  std::thread::id hostThread_;
  std::thread::id inside_;  // the thread of the exports under way
  int depth_ = 0;           // exports under way, nested on `inside_`
};

}  // namespace torve::linklib
