/*
 * Turns a typed answer into whole seconds, or nothing if it is unusable.
 */
#include "torve/identification/TimeUnit.h"

#include <cmath>

#include "torve/textio/NumberText.h"

namespace torve::identification {

std::optional<int> TimeUnitAnswer(const std::optional<std::string>& answer) {
  if (!answer) return std::nullopt;
  const auto number = textio::ParseDouble(*answer);
  if (!number) return std::nullopt;
  const double seconds = std::nearbyint(*number);
  // The range applies after rounding, so 4.6 becomes 5 and passes.
  if (seconds < 5 || seconds > 450) return std::nullopt;
  return static_cast<int>(seconds);
}

}  // namespace torve::identification
