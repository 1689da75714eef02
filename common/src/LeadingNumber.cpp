#include "LeadingNumber.h"

#include "torve/common/FileError.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::common {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of `text` (from `pos`) that has the shape of a decimal number.
std::string_view NumberPrefix(std::string_view text, std::size_t pos) {
  const std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = 0;
  while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) return {};
  // An exponent counts only when digits follow it.
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    if (exp < text.size() && IsDigit(text[exp])) {
      while (exp < text.size() && IsDigit(text[exp])) ++exp;
      pos = exp;
    }
  }
  return text.substr(start, pos - start);
}

}  // namespace

int LeadingInt16(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  const std::string_view prefix = NumberPrefix(text, pos);
  if (prefix.empty()) return 0;
  const auto value = textio::ParseDouble(prefix);
  if (!value) throw FileError::Overflow();
  const auto rounded = textio::RoundHalfEvenToInt16(*value);
  if (!rounded) throw FileError::Overflow();
  return *rounded;
}

}  // namespace torve::common
