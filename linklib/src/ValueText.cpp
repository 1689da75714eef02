/*
 * Turns server values into doubles, and text into typed server values. Both directions go through
 * ReadNumber, which reads a leading number and ignores what follows it; VariantToDouble prints its
 * value as text first and reads that back. WrittenVariant reads its text twice, as a double and as
 * an integer, uses the reading that suits the requested type and reports a refusal when the value
 * does not fit.
 */
#include "torve/linklib/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Printf.h"

namespace torve::linklib {
namespace {

using link::OpcVariant;
using link::VariantType;

// The range from tab to carriage return covers codes 9 to 13, independent of the locale.
bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The sign and digits at the start of the text (after blanks), saturated far beyond every
// written type; nothing when there are no digits (then the value is 0, as atoi gives).
std::int64_t IntegerPart(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  constexpr std::int64_t kCeiling = std::int64_t{1} << 40;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Digits stop counting once the value reaches 2^40, so the result stays below 10 * 2^40 and
    // cannot overflow, yet is still outside every integer range checked below: a long row of nines
    // is refused, not wrapped.
    if (value < kCeiling) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  else if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // A second sign cannot continue the number.
  if (text.empty() || text.front() == '+' || text.front() == '-') return 0.0;
  double value = 0.0;
  // The value is left untouched when the number is out of range, hence the case below. Texts such
  // as inf and nan are accepted here, so callers have to test for a finite result.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small (a negative exponent) reads as 0, too large as the overflow value.
    const std::string_view read(text.data(), static_cast<std::size_t>(end - text.data()));
    // Only the part that was read is searched, so an e in trailing text does not count. 1e-999 has
    // a minus after its e and gives 0, while 1e999 gives infinity.
    const std::size_t exponent = read.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < read.size() &&
                      read[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

// The limit keeps a later cast to float in range: 1e300 is refused although it is a finite double.
bool IsStorable(double value) {
  return std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max();
}

double VariantToDouble(const OpcVariant& value) {
  std::string text;
  switch (value.type) {
    case VariantType::I1:
    case VariantType::I2:
    case VariantType::I4:
      text = Printf("%lld ", static_cast<long long>(value.integer));
      break;
    case VariantType::UI1:
    case VariantType::UI2:
    case VariantType::UI4:
      text = Printf("%llu ", static_cast<unsigned long long>(value.unsignedInteger));
      break;
    case VariantType::R4:
      text = Printf("%7.4f ", value.real);
      break;
    case VariantType::R8:
      text = Printf("%9.4f ", value.real);
      break;
    case VariantType::Bool:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
      // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
      text = value.integer != 0 ? "1" : "0";
#pragma GCC diagnostic pop
      break;
    default:
      text = "0";
  }
  return ReadNumber(text);
}

std::optional<OpcVariant> WrittenVariant(VariantType type, const std::string& text,
                                         WriteRefusal& refusal) {
  refusal = WriteRefusal::None;
  const double number = ReadNumber(text);
  const std::int64_t integer = IntegerPart(text);
  // The double is tested too because inf and nan have no digits: their integer part is 0 and would
  // pass the range. A fraction is cut off, so 12.9 is written as 12.
  auto within = [&](std::int64_t low, std::int64_t high) {
    const bool fits = std::isfinite(number) && integer >= low && integer <= high;
    if (!fits) refusal = WriteRefusal::NotRepresentable;
    return fits;
  };
  switch (type) {
    case VariantType::I1:
      if (!within(-128, 127)) return std::nullopt;
      return OpcVariant::Signed(type, integer);
    case VariantType::UI1:
      if (!within(0, 255)) return std::nullopt;
      return OpcVariant::Unsigned(type, static_cast<std::uint64_t>(integer));
    case VariantType::I2:
      if (!within(-32768, 32767)) return std::nullopt;
      return OpcVariant::Signed(type, integer);
    case VariantType::UI2:
      if (!within(0, 65535)) return std::nullopt;
      return OpcVariant::Unsigned(type, static_cast<std::uint64_t>(integer));
    case VariantType::I4:
      if (!within(std::numeric_limits<std::int32_t>::min(),
                  std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
      return OpcVariant::Signed(type, integer);
    case VariantType::UI4:
      if (!within(0, std::numeric_limits<std::uint32_t>::max())) return std::nullopt;
      return OpcVariant::Unsigned(type, static_cast<std::uint64_t>(integer));
    case VariantType::Bool:
      // The low 8 bits, sign-extended: true unless they are all zero.
      if (!within(-128, 255)) return std::nullopt;
      return OpcVariant::Boolean(static_cast<std::int8_t>(integer & 0xFF) != 0);
    case VariantType::R4:
      if (!IsStorable(number)) {
        refusal = WriteRefusal::NotRepresentable;
        return std::nullopt;
      }
      return OpcVariant::Float(static_cast<float>(number));
    case VariantType::R8:
      if (!std::isfinite(number)) {
        refusal = WriteRefusal::NotRepresentable;
        return std::nullopt;
      }
      return OpcVariant::Double(number);
    default:
      refusal = WriteRefusal::UnsupportedType;
      return std::nullopt;
  }
}

}  // namespace torve::linklib
