#pragma once
// Waiting in tests for something another thread or process does.

#include <chrono>
#include <thread>

namespace torve::link::testing {

// Polls `condition` until it holds (true) or `limit` has passed (false).
template <typename Condition>
bool Eventually(Condition condition,
                std::chrono::steady_clock::duration limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace torve::link::testing
