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

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the decimal number `text` (a form ParseDouble takes) has no non-zero digit after its
// point once its exponent is applied.
bool DigitsAreWhole(std::string_view text) {
  const std::size_t exponentAt = text.find_first_of("EeDd");
  const std::string_view mantissa = text.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    bool negative = false;
    for (char c : text.substr(exponentAt + 1)) {
      if (c == '-') negative = true;
      // Saturated: a mantissa past a few hundred digits is refused by its value anyway.
      if (IsDigit(c) && exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Digits before the point, shifted by the exponent, are whole; a non-zero one after it is not.
  long long place = 0;  // digits of the mantissa seen before the point
  bool afterPoint = false;
  long long wholeDigits = -1;
  for (char c : mantissa) {
    if (c == '.') {
      afterPoint = true;
      wholeDigits = place;
    } else if (IsDigit(c)) {
      ++place;
    }
  }
  if (!afterPoint) wholeDigits = place;
  const long long wholeUpTo = wholeDigits + exponent;  // digits 1..wholeUpTo are whole
  long long position = 0;
  for (char c : mantissa) {
    if (!IsDigit(c)) continue;
    ++position;
    if (c != '0' && position > wholeUpTo) return false;
  }
  return true;
}

}  // namespace

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  const auto value = ParseDouble(text);
  if (!value || !DigitsAreWhole(text) || std::fabs(*value) > 9.0e15) return std::nullopt;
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
