#pragma once
// Small text helpers of the controller files: trimming blanks, ASCII upper case, fixed widths, and
// cutting buffers at their first NUL character.

#include <string>
#include <string_view>

namespace torve::common {

// The text without trailing blanks.
std::string TrimRight(std::string_view text);
// The text without leading and trailing blanks.
std::string Trim(std::string_view text);
// The text with a to z in upper case; every other byte unchanged (single-byte file text).
std::string ToUpper(std::string_view text);
// The text blank-padded on the right, or cut, to exactly `width` characters.
std::string FixedWidth(std::string_view text, std::size_t width);
// Characters `first`..`last` (1-based, inclusive) of `line`, blank-padded where the line is
// shorter.
std::string Columns(std::string_view line, std::size_t first, std::size_t last);

// The text up to its first NUL character; an empty text when it holds none.
std::string TrimAtNull(std::string_view text);
// The text up to its first NUL character; the whole text when it holds none.
std::string StripAtNull(std::string_view text);

}  // namespace torve::common
