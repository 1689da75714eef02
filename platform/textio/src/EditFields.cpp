#include <cmath>
#include <stdexcept>

#include "DecimalDigits.h"
#include "torve/textio/EditFormat.h"

// The single fields of the fixed-width output: Iw, Fw.d, Ew.d and Aw.

namespace torve::textio {
namespace {

using detail::DecimalDigits;

std::string Stars(int width) {
  return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

// Right-aligns `text` in `width` columns; `optionalZero` is the position of a "0" before the point
// that may be left out when the field is one column short. Too wide: asterisks.
std::string RightAlign(std::string text, int width, std::size_t optionalZero = std::string::npos) {
  if (static_cast<int>(text.size()) > width && optionalZero != std::string::npos) {
    text.erase(optionalZero, 1);
  }
  if (static_cast<int>(text.size()) > width) return Stars(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

std::string EditI(std::int64_t value, int width) {
  return RightAlign(std::to_string(value), width);
}

std::string EditF(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0) return Stars(width);
  const DecimalDigits rounded =
      DecimalDigits::ForDecimals(value, decimals).RoundedToDecimals(decimals);
  // A negative value keeps its minus sign also when it rounds to zero, as compilers write it.
  std::string text = value < 0 ? "-" : "";
  std::string integer = rounded.IntegerDigits();
  std::size_t optionalZero = std::string::npos;
  if (integer.empty()) {
    optionalZero = text.size();
    integer = "0";
  }
  text += integer + "." + rounded.FractionDigits(decimals);
  return RightAlign(std::move(text), width, optionalZero);
}

std::string EditE(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 1) return Stars(width);
  // Mantissa 0.d1d2...dd with d1 not zero (unless the value is zero), then the exponent.
  const DecimalDigits rounded =
      DecimalDigits::ForSignificant(value, decimals).RoundedToSignificant(decimals);
  std::string mantissa = rounded.Digits();
  mantissa.resize(static_cast<std::size_t>(decimals), '0');
  const int exponent = rounded.IsZero() ? 0 : rounded.Exponent() + 1;
  std::string text = value < 0 ? "-" : "";
  const std::size_t optionalZero = text.size();
  text += "0." + mantissa;
  const int magnitude = std::abs(exponent);
  if (magnitude > 999) return Stars(width);
  const char sign = exponent < 0 ? '-' : '+';
  if (magnitude <= 99) {
    text += std::string("E") + sign + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  } else {
    text += sign + std::to_string(magnitude);  // three exponent digits take the place of the E
  }
  return RightAlign(std::move(text), width, optionalZero);
}

std::string EditA(std::string_view text, int width) {
  if (width < 0) return std::string(text);
  if (static_cast<int>(text.size()) >= width)
    return std::string(text.substr(0, static_cast<std::size_t>(width)));
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

}  // namespace torve::textio
