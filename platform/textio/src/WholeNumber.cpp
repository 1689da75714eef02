#include "torve/textio/WholeNumber.h"

#include <cmath>

#include "torve/textio/NumberText.h"

namespace torve::textio {

std::optional<std::int64_t> RoundedWithin(double value, std::int64_t low, std::int64_t high) {
  if (!std::isfinite(value)) return std::nullopt;
  // nearbyint rounds halves to even in the default rounding mode, which the programs never change.
  const double rounded = std::nearbyint(value);
  // Compared as doubles before the conversion, so that only values in range are converted; the
  // upper bound is the first whole number past `high`, which for the largest 64-bit integer is
  // 2^63 itself.
  if (rounded < static_cast<double>(low) || rounded >= static_cast<double>(high) + 1.0) {
    return std::nullopt;
  }
  const auto whole = static_cast<std::int64_t>(rounded);
  if (whole < low || whole > high) return std::nullopt;  // a bound that a double cannot hold
  return whole;
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  const auto value = ParseDouble(text);
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 9.0e15) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

std::optional<std::chrono::system_clock::time_point> ClockTimeOf(std::int64_t seconds) {
  using Clock = std::chrono::system_clock;
  constexpr auto most = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max());
  constexpr auto least = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::min());
  if (seconds > most.count() || seconds < least.count()) return std::nullopt;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds)));
}

}  // namespace torve::textio
