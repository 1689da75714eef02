#include "torve/common/ProcessData.h"

#include <cmath>

namespace torve::common {

std::optional<int> AntiWindupCode(float value) {
  const float rounded = std::nearbyint(value);
  if (!(rounded >= -1.0f && rounded <= 1.0f)) return std::nullopt;
  return static_cast<int>(rounded);
}

}  // namespace torve::common
