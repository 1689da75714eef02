#pragma once
// Truncation toward zero of a real into a bounded integer range; values outside the range, and
// values that are not numbers, give the nearest bound (NaN gives the lower one).
#include <cmath>

namespace torve::identify {

inline int truncate_clamped(float x, int lo, int hi) {
  if (!(x >= static_cast<float>(lo))) return lo;
  if (x >= static_cast<float>(hi)) return hi;
  return static_cast<int>(std::trunc(x));
}

}  // namespace torve::identify
