/*
 * Trims, pads and cuts text for fixed-column records, where the space is the padding character.
 * Columns builds on FixedWidth, and Trim on TrimRight.
 */
#include "torve/common/Text.h"

#include "torve/textio/ColumnLine.h"

namespace torve::common {

std::string TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return TrimRight(text.substr(begin));
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string FixedWidth(std::string_view text, std::size_t width) {
  // Cutting comes before padding, so long text loses its end: "ABCDE" at width 3 gives "ABC", "A"
  // gives "A  ".
  std::string fixed(text.substr(0, width));
  fixed.resize(width, ' ');
  return fixed;
}

std::string Columns(std::string_view line, std::size_t first, std::size_t last) {
  return FixedWidth(textio::ColumnField(line, first, last), last - first + 1);
}

std::string TrimAtNull(std::string_view text) {
  // Text without a null gives an empty result here, whereas StripAtNull returns it whole.
  const auto nul = text.find('\0');
  return nul == std::string_view::npos ? std::string() : std::string(text.substr(0, nul));
}

std::string StripAtNull(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace torve::common
