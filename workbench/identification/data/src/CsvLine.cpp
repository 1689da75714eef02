/*
 * Cuts csv text into lines, lines into fields, and fields down to their unquoted text or a length
 * in bytes. The pieces are views into the caller's text, which must outlive them. Every comma
 * separates, inside quotes or not, because quotes are looked at only after the split.
 */
#include "torve/identification/CsvLine.h"

#include <algorithm>

namespace torve::identification {

namespace {

// Takes the next field off `rest`, and the comma after it; false when no comma remained.
bool TakeField(std::string_view& rest, std::string_view& field) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    field = rest;
    rest = {};
    return false;
  }
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of bytes of the UTF-8 character that `lead` begins, or 0 when no character begins
// with it.
std::size_t Utf8CharacterLength(char lead) {
  // C0 and C1 could only begin overlong forms, and F5 and above would pass the last Unicode
  // character, so neither range begins a character.
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0x80) return 1;
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8CharacterLength(text[at]);
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuationByte(text[at + k])) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

// Blanks around the quotes go, blanks inside them stay. A field without a pair of quotes comes
// back untouched, blanks included, so callers trim it themselves.
std::string_view CsvUnquoted(std::string_view field) {
  const std::size_t begin = field.find_first_not_of(' ');
  if (begin == std::string_view::npos) return field;
  const std::size_t end = field.find_last_not_of(' ');
  const std::string_view inner = field.substr(begin, end - begin + 1);
  if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
    return inner.substr(1, inner.size() - 2);
  }
  return field;
}

// Moves the cut back to the start of a character: "aé" is three bytes, and a limit of 2 gives 1,
// not half of the é. Text that is not UTF-8 is cut at the limit itself.
std::size_t Utf8CutLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit || !IsUtf8(text)) return std::min(text.size(), limit);
  std::size_t cut = limit;
  while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  return cut;
}

std::vector<std::string_view> SplitHeaderLine(std::string_view line, int maxColumns) {
  std::vector<std::string_view> names;
  std::string_view rest = line;
  while (static_cast<int>(names.size()) < maxColumns) {
    const std::size_t comma = rest.find(',');
    names.push_back(rest.substr(0, comma));
    // A comma that ends the line opens no further name: "A,B," gives two, while "A,,B" keeps its
    // empty middle one.
    if (comma == std::string_view::npos || comma + 1 == rest.size()) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

// Returns 0 when the line is accepted, and `fields` then holds exactly `count` entries; fields
// beyond `count` are left unread. With a count of 4, "a,b,c" passes with an empty fourth field,
// but "a,b" is refused.
int SplitDataLine(std::string_view line, int count, std::vector<std::string_view>& fields) {
  fields.clear();
  std::string_view rest = line;
  for (int k = 1; k <= count; ++k) {
    std::string_view field;
    if (!TakeField(rest, field)) {
      fields.push_back(field);
      if (k < count - 1) return k + 1;
      // The one field the line lacks is empty, as an empty field is.
      if (k < count) fields.emplace_back();
      return 0;
    }
    fields.push_back(field);
  }
  return 0;
}

bool HasFilledFieldAfter(std::string_view line, int count) {
  std::string_view rest = line;
  std::string_view field;
  for (int k = 1; k <= count; ++k) {
    if (!TakeField(rest, field)) return false;
  }
  while (!rest.empty()) {
    TakeField(rest, field);
    // Unquoted first, so a quoted blank counts as unfilled too.
    if (CsvUnquoted(field).find_first_not_of(' ') != std::string_view::npos) return true;
  }
  return false;
}

std::vector<std::string_view> CsvLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    // CR LF is one line end, not two; a lone CR or LF also ends a line. Blank lines are kept, so
    // an index plus 1 is the line's number in the file.
    at = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace torve::identification
