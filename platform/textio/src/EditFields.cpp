#include "EditFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "DecimalDigits.h"
#include "torve/textio/EditFormat.h"
#include "torve/textio/FiniteNumber.h"

// The single fields of the fixed-width output: Iw, Fw.d, Ew.d and Aw.

namespace torve::textio {
namespace {

using detail::DecimalDigits;

// 10^0 .. 10^9, each exact in a double.
constexpr std::array<double, 10> kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// 2^52: below it a double still holds every half, so std::round sees the true product.
constexpr double kScaledLimit = 4503599627370496.0;

void AppendStars(std::string& out, int width) {
  out.append(static_cast<std::size_t>(std::max(width, 0)), '*');
}

std::string Stars(int width) {
  std::string out;
  AppendStars(out, width);
  return out;
}

std::string RightAlign(std::string_view text, int width,
                       std::size_t optionalZero = std::string_view::npos) {
  std::string out;
  detail::AppendRightAligned(out, text, width, optionalZero);
  return out;
}

}  // namespace

namespace detail {

void PutRightAligned(char* field, std::string_view text, int width, std::size_t optionalZero) {
  const bool dropZero =
      static_cast<int>(text.size()) > width && optionalZero != std::string_view::npos;
  const std::size_t length = text.size() - (dropZero ? 1 : 0);
  if (static_cast<int>(length) > width) {
    std::fill_n(field, std::max(width, 0), '*');
    return;
  }
  char* out = std::fill_n(field, static_cast<std::size_t>(width) - length, ' ');
  if (!dropZero) {
    std::copy(text.begin(), text.end(), out);
    return;
  }
  out = std::copy_n(text.begin(), optionalZero, out);
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(optionalZero) + 1, text.end(), out);
}

void AppendRightAligned(std::string& out, std::string_view text, int width,
                        std::size_t optionalZero) {
  const std::size_t start = out.size();
  out.resize(start + FieldBytes(width));
  PutRightAligned(out.data() + start, text, width, optionalZero);
}

void PutEditF(char* field, double value, int width, int decimals) {
  RequireFinite(value);
  if (PutEditFScaled(field, value, width, decimals)) return;
  std::string exact;
  AppendEditFExact(exact, value, width, decimals);
  std::copy(exact.begin(), exact.end(), field);
}

void AppendEditF(std::string& out, double value, int width, int decimals) {
  RequireFinite(value);  // before the field is added: a refused value leaves `out` as it was
  const std::size_t start = out.size();
  out.resize(start + FieldBytes(width));
  PutEditF(out.data() + start, value, width, decimals);
}

namespace {

// |product| rounded to a whole number, halves away from zero. Below 2^52 the difference between
// a double and its truncation is exact, so the comparison with one half decides correctly.
std::uint64_t RoundedUnits(double product) {
  const double magnitude = std::fabs(product);
  auto units = static_cast<std::uint64_t>(magnitude);
  if (magnitude - static_cast<double>(units) >= 0.5) ++units;
  return units;
}

// The field of units x 10^-decimals (decimals 0..9), with a minus sign when `negative`.
void PutUnits(char* field, std::uint64_t units, bool negative, int width, int decimals) {
  // Built from the right: at most a sign, 16 integer digits or a "0", the point, 9 decimals.
  std::array<char, 32> text;
  char* const end = text.data() + text.size();
  char* first = end;
  for (int place = 0; place < decimals; ++place) {
    *--first = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  *--first = '.';
  const bool belowOne = units == 0;
  do {
    *--first = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  // A negative value keeps its minus sign also when it rounds to zero, as compilers write it.
  if (negative) *--first = '-';
  const std::size_t optionalZero = belowOne ? (negative ? 1 : 0) : std::string_view::npos;
  PutRightAligned(field, std::string_view(first, static_cast<std::size_t>(end - first)), width,
                  optionalZero);
}

}  // namespace

bool PutEditFScaled(char* field, double value, int width, int decimals) {
  if (decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size())) return false;
  const double scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  const double product = value * scale;
  // The fused product minus its rounded value is the rounding error itself (exact, as scale is
  // a whole number); zero means the product is the value times 10^decimals exactly.
  if (!(std::fabs(product) < kScaledLimit) || std::fma(value, scale, -product) != 0.0) {
    return false;
  }
  PutUnits(field, RoundedUnits(product), value < 0, width, decimals);
  return true;
}

bool PutEditFOfFloat(char* field, float value, int width, int decimals) {
  if (decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size())) return false;
  // A float has 24 significant bits and 10^decimals = 2^decimals x 5^decimals with 5^9 below
  // 2^21: the product holds at most 45 significant bits and is exact in a double.
  const double product =
      static_cast<double>(value) * kPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(std::fabs(product) < kScaledLimit)) return false;
  PutUnits(field, RoundedUnits(product), value < 0, width, decimals);
  return true;
}

bool AppendEditFScaled(std::string& out, double value, int width, int decimals) {
  const std::size_t start = out.size();
  out.resize(start + FieldBytes(width));
  if (PutEditFScaled(out.data() + start, value, width, decimals)) return true;
  out.resize(start);
  return false;
}

void AppendEditFExact(std::string& out, double value, int width, int decimals) {
  RequireFinite(value);
  if (decimals < 0) return AppendStars(out, width);
  const DecimalDigits rounded =
      DecimalDigits::ForDecimals(value, decimals).RoundedToDecimals(decimals);
  std::string text = value < 0 ? "-" : "";
  std::string integer = rounded.IntegerDigits();
  std::size_t optionalZero = std::string_view::npos;
  if (integer.empty()) {
    optionalZero = text.size();
    integer = "0";
  }
  text += integer + "." + rounded.FractionDigits(decimals);
  AppendRightAligned(out, text, width, optionalZero);
}

}  // namespace detail

std::string EditI(std::int64_t value, int width) {
  return RightAlign(std::to_string(value), width);
}

std::string EditF(double value, int width, int decimals) {
  std::string out;
  detail::AppendEditF(out, value, width, decimals);
  return out;
}

std::string EditE(double value, int width, int decimals) {
  RequireFinite(value);
  if (decimals < 1) return Stars(width);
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
  return RightAlign(text, width, optionalZero);
}

std::string EditA(std::string_view text, int width) {
  if (width < 0) return std::string(text);
  if (static_cast<int>(text.size()) >= width)
    return std::string(text.substr(0, static_cast<std::size_t>(width)));
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

}  // namespace torve::textio
