#pragma once
// Conversions between the single-byte Windows-1252 text of the files and the UTF-8 text of the
// windows. Use them only where text crosses to or from a window; files stay single-byte.

#include <string>
#include <string_view>

namespace torve::textio {

// Each byte becomes its Windows-1252 character in UTF-8. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 etc., as Windows itself maps them, so
// every byte sequence converts and converts back unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);

// Each UTF-8 character becomes its Windows-1252 byte. A character the code page cannot hold, and
// each byte of a malformed UTF-8 sequence, becomes `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

}  // namespace torve::textio
