#pragma once
// Numbers read from files and databases turned into whole numbers and clock times. A value that is
// NaN, an infinity or outside the range its reader takes gives nothing, instead of a conversion
// whose result the language leaves undefined (a horizon of 1E10 read as -2147483648).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace torve::textio {

// `value` rounded to the nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4), when
// that lies within low..high; nothing otherwise, and for NaN or an infinity.
std::optional<std::int64_t> RoundedWithin(double value, std::int64_t low, std::int64_t high);

// The one rule of what a whole number read from a file is: the text as a whole number, in any
// decimal or exponent form of one ("12", "12.0", "1.2E1", "0E-400"); nothing for any other text, a
// number whose digits are not whole ("12.4", "1e-400", "1.00000000000000001") among them, and for
// one beyond 9E15, past which a double no longer tells whole numbers apart: a count read from a
// file is never rounded. Wholeness is decided on the digits as written, not on the nearest double.
std::optional<std::int64_t> WholeNumber(std::string_view text);

// What a reader says of an item WholeNumber refuses, after the item's name.
inline constexpr const char* NotAWholeNumberText = "Is Not A Whole Number";

// The point of the system clock `seconds` after 1970-01-01 00:00:00 UTC; nothing when the clock
// cannot hold it (its ticks are nanoseconds: about the years 1678 to 2262).
std::optional<std::chrono::system_clock::time_point> ClockTimeOf(std::int64_t seconds);

}  // namespace torve::textio
