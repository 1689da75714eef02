/*
 * Holds a non-negative number as a digit string plus the power of ten of its first digit, so that
 * rounding happens in decimal. A double enters through ForDecimals or ForSignificant with guard
 * digits to spare, is then rounded once by RoundedKeeping, and leaves as integer and fraction
 * digits. The sign is lost on entry, so callers must keep it themselves. Each rounding step
 * returns a new object.
 */
#include "DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace torve::textio::detail {
namespace {

// Guard digits beyond the place that is rounded. A double that is not exactly a tie lies at
// least about 1e-17 (relative) away from one, far more than 30 extra digits can hide.
constexpr int kGuardDigits = 30;

}  // namespace

DecimalDigits::DecimalDigits(std::string digits, int exponent)
    : digits_(std::move(digits)), exponent_(exponent) {
  const std::size_t first = digits_.find_first_not_of('0');
  if (first == std::string::npos) {
    digits_.assign(1, '0');
    exponent_ = 0;
    return;
  }
  // Each leading zero removed lowers the power of ten by one: "0012" with exponent 3 becomes "12"
  // with exponent 1, the same value.
  exponent_ -= static_cast<int>(first);
  if (first > 0) digits_ = digits_.substr(first);
}

DecimalDigits DecimalDigits::Significant(double value, int significant) {
  value = std::fabs(value);
  if (value == 0.0) return DecimalDigits("0", 0);
  significant = std::clamp(significant, 1, 1100);
  // The 16 extra characters cover the point, the "e", the exponent's sign and its at most three
  // digits.
  std::string text(significant + 16, '\0');
  // The precision counts digits after the point, and one digit stands before it, hence significant
  // - 1.
  auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                              std::chars_format::scientific, significant - 1);
  if (result.ec != std::errc()) throw std::logic_error("number too long to format");
  text.resize(result.ptr - text.data());
  // d.dddde[+-]xx
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::atoi(text.c_str() + e + 1);
  return DecimalDigits(std::move(digits), exponent);
}

DecimalDigits DecimalDigits::ForDecimals(double value, int decimals) {
  value = std::fabs(value);
  if (value == 0.0) return DecimalDigits("0", 0);
  // 30103 / 100000 approximates log10(2). For 1234.5 the binary exponent 10 gives 3, plus 1 is 4
  // leading digits, so 2 decimals ask for 36 digits. Tiny values make the sum small or negative,
  // which the minimum of 20 catches.
  const int leading = std::ilogb(value) * 30103 / 100000 + 1;  // about log10, never far below
  return Significant(value, std::max(leading + decimals + kGuardDigits, 20));
}

DecimalDigits DecimalDigits::ForSignificant(double value, int significant) {
  return Significant(value, significant + kGuardDigits);
}

DecimalDigits DecimalDigits::Whole(unsigned long long value) {
  std::string digits = std::to_string(value);
  const int exponent = static_cast<int>(digits.size()) - 1;
  return DecimalDigits(std::move(digits), exponent);
}

// Keeps the first `keep` digits and rounds on the digit after them. A negative `keep` means the
// value is below a tenth of the last place wanted, so it is zero. With `keep` 0 the first digit
// still decides: 0.07 at one decimal rounds up to 0.1.
DecimalDigits DecimalDigits::RoundedKeeping(long keep) const {
  const long n = static_cast<long>(digits_.size());
  if (keep >= n) return *this;
  if (keep < 0) return DecimalDigits("0", 0);
  std::string kept = digits_.substr(0, static_cast<std::size_t>(keep));
  int exponent = exponent_;
  if (digits_[static_cast<std::size_t>(keep)] >= '5') {
    // Carries leftwards through nines: "2996" kept to 3 digits turns "299" into "300".
    long i = keep - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
      kept[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      // Every kept digit was 9: the value becomes the next power of ten.
      kept = std::string(1, '1');
      // "9996" with exponent 0 kept to 3 digits becomes "1" with exponent 1, that is 10; the
      // readers of the digits supply the missing zeros.
      ++exponent;
    }
  }
  // Reached with `keep` 0 and a first digit below 5, such as 0.04 at one decimal.
  if (kept.empty()) return DecimalDigits("0", 0);
  return DecimalDigits(std::move(kept), exponent);
}

DecimalDigits DecimalDigits::RoundedToDecimals(int decimals) const {
  if (IsZero()) return *this;
  // exponent_ + 1 digits stand before the point: digits "12345" with exponent 1 at 2 decimals keep
  // 4 and give "1235", that is 12.35.
  return RoundedKeeping(static_cast<long>(exponent_) + decimals + 1);
}

DecimalDigits DecimalDigits::RoundedToSignificant(int count) const {
  return RoundedKeeping(std::max(count, 1));
}

DecimalDigits DecimalDigits::WithoutTrailingZeros() const {
  std::string digits = digits_;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return DecimalDigits(std::move(digits), exponent_);
}

std::string DecimalDigits::IntegerDigits() const {
  if (IsZero() || exponent_ < 0) return "";
  const std::size_t count = static_cast<std::size_t>(exponent_) + 1;
  std::string result = digits_.substr(0, std::min(count, digits_.size()));
  // Fewer digits than places may be held: "1" with exponent 3 gives "1000".
  result.resize(count, '0');
  return result;
}

std::string DecimalDigits::FractionDigits(int count) const {
  std::string result;
  result.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int place = 1; place <= count; ++place) {
    // Digit index of the place 10^-place.
    const long index = static_cast<long>(exponent_) + place;
    // A negative index is a zero between the point and the first digit: 0.05 has exponent -2, so
    // place 1 gives '0' and place 2 gives '5'. An index past the end is a dropped trailing zero.
    if (IsZero() || index < 0 || index >= static_cast<long>(digits_.size())) {
      result.push_back('0');
    } else {
      result.push_back(digits_[static_cast<std::size_t>(index)]);
    }
  }
  return result;
}

}  // namespace torve::textio::detail
