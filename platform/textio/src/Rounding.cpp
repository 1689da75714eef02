#include "torve/textio/Rounding.h"

#include <cmath>

namespace torve::textio {

std::optional<std::int16_t> RoundHalfEvenToInt16(double value) {
  if (std::isnan(value)) return std::nullopt;
  // nearbyint rounds halves to even in the default rounding mode, which the programs never change.
  const double rounded = std::nearbyint(value);
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

float RoundTo1e5(float value) {
  if (!std::isfinite(value)) return value;
  const float scaled = value * 100000.0f;
  // Beyond 3.4E33 the product overflows; a float that large is a whole number already.
  if (!std::isfinite(scaled)) return value;
  const float whole = std::round(scaled);  // halves away from zero, stays a float
  return whole * 1.0E-5f;
}

}  // namespace torve::textio
