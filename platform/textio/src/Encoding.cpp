/*
 * Converts whole strings between Windows-1252 and UTF-8 without reporting errors. Both directions
 * share one table, indexed by byte when decoding and searched by character when encoding, so each
 * byte survives a round trip. On the way back to Windows-1252, malformed input and characters
 * outside the code page both become the caller's replacement.
 */
#include "torve/textio/Encoding.h"

#include <array>
#include <cstdint>

namespace torve::textio {
namespace {

// Characters of the bytes 0x80..0x9F in Windows-1252; the five bytes the code page leaves
// undefined keep their own value, as Windows maps them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t CharacterOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Three bytes are the longest form needed, as the largest character CharacterOf yields is 0x2122.
// Byte 0x80 becomes 0x20AC and is written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The byte of `c` in Windows-1252, or -1 when the code page has no such character.
int ByteOf(char32_t c) {
  // 0x80 to 0x9F must go through the table: character 0x80 has no byte, while 0x81 maps to itself.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char b : bytes) AppendUtf8(out, CharacterOf(static_cast<unsigned char>(b)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  // Enough for the whole result, since each step reads at least one byte and writes exactly one.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Stays 0 for a byte that cannot start a character: a stray continuation byte, 0xC0, 0xC1, or
    // anything above 0xF4.
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    }
    // A sequence cut off by the end of the text is malformed, and this test keeps the loop from
    // reading past it.
    bool valid = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        c = (c << 6) | (next & 0x3F);
      }
    }
    // Overlong forms and surrogates are malformed.
    if (valid && ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                  (c >= 0xD800 && c <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      out.push_back(replacement);
      // Only one byte is skipped, so a good character right behind is kept: E2 82 41 gives two
      // replacements and then "A".
      ++i;
      continue;
    }
    const int byte = ByteOf(c);
    out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
    i += length;
  }
  return out;
}

}  // namespace torve::textio
