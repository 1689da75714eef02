#pragma once
// Waiting in tests for something another thread or process does.

#include <algorithm>
#include <chrono>
#include <thread>

#include "RunQueueTime.h"

namespace torve::link::testing {

// Polls `condition` until it holds (true) or `limit` has passed (false). The limit counts the
// time in which the test and the programs it started could run: the time their threads waited
// for a processor meanwhile, which a busy machine adds to every step, moves the end on. That time
// is asked of the kernel only once the clock has passed the end known so far.
template <typename Condition>
bool Eventually(Condition condition,
                std::chrono::steady_clock::duration limit = std::chrono::seconds(5)) {
  const auto started = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds waitedBefore = FamilyRunQueueWait();
  auto end = started + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      const auto waited = std::max(FamilyRunQueueWait() - waitedBefore, std::chrono::nanoseconds{});
      end = started + limit + waited;
      if (std::chrono::steady_clock::now() > end) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace torve::link::testing
