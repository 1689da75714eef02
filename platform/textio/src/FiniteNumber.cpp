/*
 * Turns an infinity or NaN into a NonFiniteNumber exception, while RequireFinite lets finite
 * values pass silently.
 */
#include "torve/textio/FiniteNumber.h"

#include <cmath>

namespace torve::textio {

NonFiniteNumber::NonFiniteNumber()
    : std::domain_error("an infinity or NaN cannot be written into a file") {}

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw NonFiniteNumber();
}

}  // namespace torve::textio
