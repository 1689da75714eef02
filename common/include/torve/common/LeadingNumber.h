#pragma once
// Numbers read the way the horizon line, the queue entries and the command line are read: the
// number that begins the text, after leading blanks, ending at the first character that cannot
// belong to it ("60 s" is 60, "abc" and "" are 0), rounded to the nearest 16-bit integer, halves to
// the even one.

#include <string_view>

namespace torve::common {

// Throws FileError (overflow) when the rounded number lies outside the 16-bit range, however
// many digits it has.
int LeadingInt16(std::string_view text);

}  // namespace torve::common
