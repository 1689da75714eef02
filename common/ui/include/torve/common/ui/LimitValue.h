#pragma once
// The value a limit cell of a grid shows: the markers "+INF" and "-INF" for the unbounded limits,
// or a number.

#include <string_view>

namespace torve::screens {

// "+INF" 1000000 and "-INF" -1000000 (exact, case-sensitive), a number (as textio::ParseDouble
// reads it) its value as a 32-bit float saturated at the float range, anything else 0, the empty
// text included.
float ParseLimitValue(std::string_view text);

}  // namespace torve::screens
