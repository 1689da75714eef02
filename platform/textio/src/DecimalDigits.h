#pragma once
// Internal: a non-negative number as decimal digits, for the writers that round in decimal
// (format patterns, fixed-width fields, list reals). Rounding here is always halves away from
// zero on the digits held.

#include <string>

namespace torve::textio::detail {

class DecimalDigits {
 public:
  // |value| rounded correctly to `significant` significant digits (a finite value).
  static DecimalDigits Significant(double value, int significant);
  // |value| with enough digits that rounding at `decimals` places after the point, or at
  // `significant` digits, gives the same result as rounding the exact binary value would.
  static DecimalDigits ForDecimals(double value, int decimals);
  static DecimalDigits ForSignificant(double value, int significant);
  // A whole number, exactly.
  static DecimalDigits Whole(unsigned long long value);

  bool IsZero() const { return digits_ == "0"; }
  // The power of ten of the leading digit (0 for zero).
  int Exponent() const { return exponent_; }

  // Rounded to `decimals` places after the point.
  DecimalDigits RoundedToDecimals(int decimals) const;
  // Rounded to `count` significant digits (count >= 1).
  DecimalDigits RoundedToSignificant(int count) const;
  // Trailing zero digits dropped (the value is unchanged).
  DecimalDigits WithoutTrailingZeros() const;

  // The digits before the point, without leading zeros ("" when the value is below 1).
  std::string IntegerDigits() const;
  // Exactly `count` digits after the point (cut or padded with zeros; round first).
  std::string FractionDigits(int count) const;
  // The significant digits (no leading zeros; "0" for zero).
  const std::string& Digits() const { return digits_; }

 private:
  DecimalDigits(std::string digits, int exponent);
  DecimalDigits RoundedKeeping(long keep) const;

  std::string digits_;  // first digit not 0 unless the value is zero ("0")
  int exponent_ = 0;    // value = d1.d2d3... x 10^exponent_
};

}  // namespace torve::textio::detail
