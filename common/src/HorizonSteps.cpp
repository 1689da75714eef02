/*
 * Converts a model horizon in minutes into a number of control steps, with limits on the horizon
 * and on the integer result.
 */
#include "torve/common/HorizonSteps.h"

#include <algorithm>

#include "torve/common/Limits.h"

namespace torve::common {

int ModelHorizonInUse(int minutes) {
  return std::min(minutes, MaxModelHorizon);
}

float StepsPerMinute(std::int32_t intervalSeconds) {
  return 60.0f / static_cast<float>(intervalSeconds);
}

std::int32_t TruncateToInt32(double value) {
  constexpr double kLimit = 2147483647.0;
  // Written as a negation because every comparison with NaN is false; casting NaN or an
  // out-of-range value would be undefined.
  if (!(value > -kLimit)) return -2147483647;  // also NaN
  if (value > kLimit) return 2147483647;
  return static_cast<std::int32_t>(value);
}

std::int32_t HorizonSteps(std::int32_t minutes, float stepsPerMin) {
  // Fractions of a step are dropped: 7 minutes at a 40-second interval is 7 x 1.5 = 10.5, giving
  // 10.
  return TruncateToInt32(static_cast<double>(minutes) * static_cast<double>(stepsPerMin));
}

}  // namespace torve::common
