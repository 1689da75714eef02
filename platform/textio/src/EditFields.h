#pragma once
// Internal: the Fw.d field written straight into a line, and the two ways it is written. Both
// give exactly the text EditF promises; the scaled way is only fast, and declines the values it
// cannot be sure of.

#include <string>
#include <string_view>

namespace torve::textio::detail {

// Appends `text` right-aligned in `width` columns to `out`. When the text is one column too
// wide and `optionalZero` is the position of a "0" before the point, that zero is left out; a
// text still too wide is written as `width` asterisks.
void AppendRightAligned(std::string& out, std::string_view text, int width,
                        std::size_t optionalZero = std::string_view::npos);

// Appends the Fw.d field of `value` to `out`: the scaled way when it applies, else the exact.
// Throws NonFiniteNumber for an infinity or NaN.
void AppendEditF(std::string& out, double value, int width, int decimals);

// The scaled way: when `value` x 10^decimals is itself a double below 2^52 (decimals up to 9),
// rounding that product to a whole number is the correct rounding of the value, and the digits
// come from the whole number. Returns false, and appends nothing, for any other value.
bool AppendEditFScaled(std::string& out, double value, int width, int decimals);

// The exact way: rounds the exact decimal expansion of `value`; negative decimals give
// asterisks, an infinity or NaN throws NonFiniteNumber.
void AppendEditFExact(std::string& out, double value, int width, int decimals);

}  // namespace torve::textio::detail
