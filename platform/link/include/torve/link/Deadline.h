#pragma once
// How long a wait may last before a deadline.

#include <algorithm>
#include <chrono>

namespace torve::link {

// `limit`, or the time left before `deadline` when that is less; zero once it has passed.
// Rounded up, so that a wait cut short by the deadline ends once it has passed.
inline std::chrono::milliseconds WithinDeadline(std::chrono::steady_clock::time_point deadline,
                                                std::chrono::milliseconds limit) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return std::clamp(left, std::chrono::milliseconds(0), limit);
}

}  // namespace torve::link
