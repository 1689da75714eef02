#include "torve/common/ui/LimitValue.h"

#include <algorithm>
#include <limits>

#include "torve/common/Limits.h"
#include "torve/textio/NumberText.h"

namespace torve::screens {

float ParseLimitValue(std::string_view text) {
  if (text == "+INF") return common::Unbounded;
  if (text == "-INF") return -common::Unbounded;
  const auto value = textio::ParseDouble(text);
  if (!value) return 0;
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(*value, -kFloatMax, kFloatMax));
}

}  // namespace torve::screens
