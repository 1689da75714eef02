#pragma once
// Rounding rules the file readers and the computation library share.

#include <cstdint>
#include <optional>

namespace torve::textio {

// The nearest 16-bit integer, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); nothing
// when the rounded value lies outside -32768..32767 or the value is NaN.
std::optional<std::int16_t> RoundHalfEvenToInt16(double value);

// Brings a 32-bit value to a multiple of 0.00001 the library's way, all in 32-bit floats and
// without converting to an integer (so no value can overflow): t = value * 100000, rounded to the
// nearest whole number with halves away from zero, then t * 1.0E-5. A value whose product
// would overflow (beyond about 3.4E33, where a float has no fraction), an infinity and NaN pass
// through unchanged.
float RoundTo1e5(float value);

}  // namespace torve::textio
