#pragma once
// How long the calling thread has waited, ready to run, for a processor: on a busy machine that
// is much of the real time a step takes, and none of it is the step's own.

#include <chrono>
#include <fstream>

namespace torve::console::testing {

// The thread's time on the run queue since it started, from the kernel's scheduler statistics
// (/proc/thread-self/schedstat: time on a processor, time waiting for one, in nanoseconds); zero
// where the kernel does not keep them.
inline std::chrono::nanoseconds RunQueueWait() {
  std::ifstream statistics("/proc/thread-self/schedstat");
  long long onProcessor = 0, waiting = 0;
  if (!(statistics >> onProcessor >> waiting)) return {};
  return std::chrono::nanoseconds(waiting);
}

}  // namespace torve::console::testing
