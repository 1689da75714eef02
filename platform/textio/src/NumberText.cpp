#include "torve/textio/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "DecimalDigits.h"
#include "torve/textio/FiniteNumber.h"

namespace torve::textio {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number checked against the accepted spelling and rewritten in the form from_chars
// takes: no '+', 'e' as the exponent letter. `magnitude` is the power of ten of the leading
// non-zero digit (used to tell an underflow from an overflow); `allZero` when no digit is non-zero.
struct NormalisedNumber {
  std::string text;
  long magnitude = 0;
  bool allZero = true;
};

std::optional<NormalisedNumber> Normalise(std::string_view text) {
  text = TrimBlanks(text);
  NormalisedNumber out;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out.text.push_back('-');
    ++i;
  }
  long digitsBeforePoint = 0;
  long firstNonZero = -1;  // position among all mantissa digits
  long mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (text[i] != '0' && firstNonZero < 0) firstNonZero = mantissaDigits;
    out.text.push_back(text[i++]);
    ++digitsBeforePoint;
    ++mantissaDigits;
  }
  if (i < text.size() && text[i] == '.') {
    out.text.push_back('.');
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      if (text[i] != '0' && firstNonZero < 0) firstNonZero = mantissaDigits;
      out.text.push_back(text[i++]);
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    out.text.push_back('e');
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      if (negative) out.text.push_back('-');
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      out.text.push_back(text[i++]);
    }
    if (i == start) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  out.allZero = firstNonZero < 0;
  if (!out.allZero) out.magnitude = digitsBeforePoint - 1 - firstNonZero + exponent;
  return out;
}

template <typename Real>
std::optional<Real> ParseReal(std::string_view text) {
  // Most numbers are already in the form from_chars takes; what it reads whole and finite is read
  // the same after normalising. Anything else (a '+', a 'D' exponent, an overflow or underflow, a
  // spelling refused) takes the checked way below.
  const std::string_view trimmed = TrimBlanks(text);
  if (!trimmed.empty() && trimmed.front() != '+') {
    Real value{};
    const char* end = trimmed.data() + trimmed.size();
    const auto fast = std::from_chars(trimmed.data(), end, value, std::chars_format::general);
    if (fast.ec == std::errc() && fast.ptr == end && std::isfinite(value)) return value;
  }
  const std::optional<NormalisedNumber> number = Normalise(text);
  if (!number) return std::nullopt;
  Real value{};
  const char* begin = number->text.data();
  const char* end = begin + number->text.size();
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Below the smallest magnitude: a zero of the number's sign. Above the largest: refused.
    if (number->allZero || number->magnitude < 0) {
      return number->text.front() == '-' ? -Real(0) : Real(0);
    }
    return std::nullopt;
  }
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string ExponentText(int exponent) {
  std::string text = exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text.push_back('0');
  text += std::to_string(magnitude);
  return text;
}

template <typename Real>
void AppendShortestRoundTrip(std::string& out, Real value) {
  RequireFinite(static_cast<double>(value));
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::replace(buffer, result.ptr, 'e', 'E');
  out.append(buffer, result.ptr);
}

template <typename Real>
std::string ShortestRoundTrip(Real value) {
  std::string text;
  AppendShortestRoundTrip(text, value);
  return text;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  return ParseReal<double>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
  return ParseReal<float>(text);
}

std::optional<double> LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i > exponentStart) end = i;  // an exponent letter without digits is not part of it
  }
  return ParseDouble(text.substr(start, end - start));
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// The list-line form of `value` rounded to `significant` digits (ListReal's layout).
std::string ListRealOf(float value, int significant) {
  if (value == 0.0f) return "0";
  const detail::DecimalDigits digits =
      detail::DecimalDigits::Significant(value, significant).WithoutTrailingZeros();
  std::string text = value < 0 ? "-" : "";
  const int exponent = digits.Exponent();
  const std::string& d = digits.Digits();
  if (exponent < -4 || exponent > 6) {
    text.push_back(d[0]);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    if (d.size() > 1) text += "." + d.substr(1);
#pragma GCC diagnostic pop
    return text + ExponentText(exponent);
  }
  const std::string integer = digits.IntegerDigits();
  text += integer.empty() ? "0" : integer;
  const int decimals = static_cast<int>(d.size()) - 1 - exponent;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  if (decimals > 0) text += "." + digits.FractionDigits(decimals);
#pragma GCC diagnostic pop
  return text;
}

// Nine significant digits carry every float.
constexpr int kFloatRoundTripDigits = 9;

}  // namespace

std::string ListReal(float value) {
  RequireFinite(value);
  return ListRealOf(value, 7);
}

std::string ExactListReal(float value) {
  RequireFinite(value);
  for (int significant = 7; significant < kFloatRoundTripDigits; ++significant) {
    std::string text = ListRealOf(value, significant);
    if (ParseFloat(text) == value) return text;
  }
  return ListRealOf(value, kFloatRoundTripDigits);
}

std::string StateReal(float value) {
  return ShortestRoundTrip(value);
}

void AppendStateReal(std::string& out, float value) {
  AppendShortestRoundTrip(out, value);
}

std::string StateDouble(double value) {
  return ShortestRoundTrip(value);
}

}  // namespace torve::textio
