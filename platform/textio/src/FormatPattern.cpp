#include "torve/textio/FormatPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DecimalDigits.h"

namespace torve::textio {
namespace {

using detail::DecimalDigits;

bool IsPlaceholder(char c) {
  return c == '0' || c == '#';
}

// A pattern taken apart: literal text around the digits, the digit placeholders before and after
// the point, and the exponent part.
struct Pattern {
  std::string prefix;
  std::string suffix;
  std::string integerPart;   // placeholders before the point
  std::string fractionPart;  // placeholders after the point
  bool hasPoint = false;
  bool hasExponent = false;
  char exponentLetter = 'E';
  bool exponentSignAlways = false;
  int exponentDigits = 0;

  // Integer digits always shown: the placeholders from the first "0" to the point.
  int MinIntegerDigits() const {
    const std::size_t zero = integerPart.find('0');
    return zero == std::string::npos ? 0 : static_cast<int>(integerPart.size() - zero);
  }
  int Decimals() const { return static_cast<int>(fractionPart.size()); }
  // Decimals always shown: the placeholders up to the last "0" after the point.
  int MinDecimals() const {
    const std::size_t zero = fractionPart.rfind('0');
    return zero == std::string::npos ? 0 : static_cast<int>(zero) + 1;
  }
};

Pattern Parse(std::string_view text) {
  Pattern p;
  std::size_t i = 0;
  while (i < text.size() && !IsPlaceholder(text[i]) && text[i] != '.')
    p.prefix.push_back(text[i++]);
  while (i < text.size() && IsPlaceholder(text[i])) p.integerPart.push_back(text[i++]);
  if (i < text.size() && text[i] == '.') {
    p.hasPoint = true;
    ++i;
    while (i < text.size() && IsPlaceholder(text[i])) p.fractionPart.push_back(text[i++]);
  }
  if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e') &&
      (text[i + 1] == '+' || text[i + 1] == '-')) {
    p.hasExponent = true;
    p.exponentLetter = text[i];
    p.exponentSignAlways = text[i + 1] == '+';
    i += 2;
    while (i < text.size() && IsPlaceholder(text[i])) {
      ++p.exponentDigits;
      ++i;
    }
  }
  p.suffix = std::string(text.substr(i));
  return p;
}

// Writes rounded digits through the pattern's placeholders.
std::string Render(const Pattern& p, bool negative, const std::string& integerDigits,
                   std::string fraction, int exponent) {
  std::string integer = integerDigits;
  const int minInteger = p.MinIntegerDigits();
  if (static_cast<int>(integer.size()) < minInteger) {
    integer.insert(0, static_cast<std::size_t>(minInteger) - integer.size(), '0');
  }
  const int minDecimals = p.MinDecimals();
  while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') {
    fraction.pop_back();
  }
  const bool allZero = integer.find_first_not_of('0') == std::string::npos &&
                       fraction.find_first_not_of('0') == std::string::npos;
  std::string text = negative && !allZero ? "-" : "";
  text += p.prefix + integer;
  if (p.hasPoint) text += "." + fraction;
  if (p.hasExponent) {
    text.push_back(p.exponentLetter);
    if (exponent < 0) {
      text.push_back('-');
    } else if (p.exponentSignAlways) {
      text.push_back('+');
    }
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < p.exponentDigits) {
      digits.insert(0, static_cast<std::size_t>(p.exponentDigits) - digits.size(), '0');
    }
    text += digits;
  }
  return text + p.suffix;
}

std::string FormatDigits(const DecimalDigits& value, bool negative, std::string_view patternText) {
  const Pattern p = Parse(patternText);
  if (!p.hasExponent) {
    const DecimalDigits rounded = value.RoundedToDecimals(p.Decimals());
    return Render(p, negative, rounded.IntegerDigits(), rounded.FractionDigits(p.Decimals()), 0);
  }
  // Exponent form: the mantissa keeps as many integer digits as the pattern has places for
  // (at least its leading digit), the leading one not zero.
  const int integerPlaces = static_cast<int>(p.integerPart.size());
  if (value.IsZero()) {
    return Render(p, negative, "", std::string(static_cast<std::size_t>(p.Decimals()), '0'), 0);
  }
  if (integerPlaces == 0) {
    // No place before the point: the mantissa lies below 1 (".12E+01").
    const int significant = std::max(p.Decimals(), 1);
    const DecimalDigits rounded = value.RoundedToSignificant(significant);
    std::string mantissa = rounded.Digits();
    mantissa.resize(static_cast<std::size_t>(p.Decimals()), '0');
    return Render(p, negative, "", mantissa, rounded.Exponent() + 1);
  }
  const DecimalDigits rounded = value.RoundedToSignificant(integerPlaces + p.Decimals());
  std::string mantissa = rounded.Digits();
  mantissa.resize(static_cast<std::size_t>(integerPlaces + p.Decimals()), '0');
  const int exponent = rounded.Exponent() - (integerPlaces - 1);
  return Render(p, negative, mantissa.substr(0, static_cast<std::size_t>(integerPlaces)),
                mantissa.substr(static_cast<std::size_t>(integerPlaces)), exponent);
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// The number of significant digits a screen shows of each type.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

}  // namespace

std::string FormatNumber(float value, std::string_view pattern) {
  if (!std::isfinite(value)) return NonFinite(value);
  return FormatDigits(DecimalDigits::Significant(value, kFloatDigits), value < 0, pattern);
}

std::string FormatNumber(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return NonFinite(value);
  return FormatDigits(DecimalDigits::Significant(value, kDoubleDigits), value < 0, pattern);
}

std::string FormatNumber(long long value, std::string_view pattern) {
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  return FormatDigits(DecimalDigits::Whole(magnitude), value < 0, pattern);
}

}  // namespace torve::textio
