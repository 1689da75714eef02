#pragma once
// Internal: the Fw.d field written straight into a line, and the two ways it is written. Both
// give exactly the text EditF promises; the scaled way is only fast, and declines the values it
// cannot be sure of.

#include <string>
#include <string_view>

namespace torve::textio::detail {

// The bytes of a field `width` columns wide (none for a negative width).
inline std::size_t FieldBytes(int width) {
  return width > 0 ? static_cast<std::size_t>(width) : 0;
}

// Writes `text` right-aligned in `width` columns to the FieldBytes(width) bytes at `field`. When
// the text is one column too wide and `optionalZero` is the position of a "0" before the point,
// that zero is left out; a text still too wide is written as `width` asterisks.
void PutRightAligned(char* field, std::string_view text, int width,
                     std::size_t optionalZero = std::string_view::npos);
// The same field appended to `out`.
void AppendRightAligned(std::string& out, std::string_view text, int width,
                        std::size_t optionalZero = std::string_view::npos);

// Writes the Fw.d field of `value` to the FieldBytes(width) bytes at `field`: the scaled way when
// it applies, else the exact. Throws NonFiniteNumber for an infinity or NaN.
void PutEditF(char* field, double value, int width, int decimals);
// The same field appended to `out`.
void AppendEditF(std::string& out, double value, int width, int decimals);

// The scaled way: when `value` x 10^decimals is itself a double below 2^52 (decimals up to 9),
// rounding that product to a whole number is the correct rounding of the value, and the digits
// come from the whole number. Returns false, and writes nothing, for any other value.
bool PutEditFScaled(char* field, double value, int width, int decimals);
// The scaled way for a 32-bit float, whose product with 10^decimals is always exact: no test of
// the product is needed. Returns false, and writes nothing, for decimals outside 0..9, an infinity
// or NaN, or a product of 2^52 or more.
bool PutEditFOfFloat(char* field, float value, int width, int decimals);
// The same field appended to `out`; false, and nothing appended, where the scaled way declines.
bool AppendEditFScaled(std::string& out, double value, int width, int decimals);

// The exact way: rounds the exact decimal expansion of `value`; negative decimals give
// asterisks, an infinity or NaN throws NonFiniteNumber.
void AppendEditFExact(std::string& out, double value, int width, int decimals);

}  // namespace torve::textio::detail
