#pragma once
// Fixed-width output through format texts, as the library and the identification program write
// their files and console lines: "(2X,'START TIME = ',I2,'.',I2,/)", "(8F12.4)",
// "(A16,',',A16,',',F10.4,',',F8.2,',',F8.2)".
//
// Descriptors (upper or lower case, separated by commas; a '/' needs no comma around it):
//   Iw      integer right-aligned in w columns with leading blanks;
//   Fw.d    fixed-point real with d decimals right-aligned in w columns, a minus sign when the
//           value is negative (also when it rounds to zero: "-0.0000"), a zero before the point
//           when there is room ("  0.5000");
//   Ew.d    exponent-form real with d digits after the point, right-aligned in w columns:
//           0.12346E+03 (the zero before the point only when there is room; an exponent beyond
//           99 is written as +ddd without the E);
//   Aw      text in w columns: a longer text is cut to its first w characters, a shorter one is
//           right-aligned behind blanks; A alone writes the text at its own length;
//   nX      n blanks;   /  ends the line;   'text' or "text"  written unchanged ('' inside
//           apostrophes stands for one apostrophe);
//   n(...)  and nIw, nFw.d, nEw.d, nAw repeat n times; a group in parentheses may nest.
// A value that does not fit its field is written as w asterisks; an infinity or NaN throws
// NonFiniteNumber (FiniteNumber.h).
// Reals are rounded from their exact binary value to the nearest, halves away from zero.
//
// Values are consumed in order by the data descriptors (I, F, E, A). When the values run out,
// output goes on up to the next data descriptor (or the end of the format) and stops there; the
// line in progress is still written. When the format ends and values remain, a new line begins
// and the format starts again at the last group at the outermost level (with its repeat count),
// or at its beginning when it has no group. So "(8F12.4)" writes 8 values to a line, and with no
// values at all writes one empty line.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace torve::textio {

// One value for a format: an integer for I, a real (a float is widened exactly) for F and E, a
// text for A. F and E also take an integer value. Any other pairing is a programming error and
// throws std::invalid_argument.
class FormatValue {
 public:
  FormatValue(int value) : value_(static_cast<std::int64_t>(value)) {}
  FormatValue(long value) : value_(static_cast<std::int64_t>(value)) {}
  FormatValue(long long value) : value_(static_cast<std::int64_t>(value)) {}
  FormatValue(short value) : value_(static_cast<std::int64_t>(value)) {}
  FormatValue(unsigned value) : value_(static_cast<std::int64_t>(value)) {}
  FormatValue(unsigned long value) : value_(static_cast<std::int64_t>(value)) {}
  FormatValue(float value) : value_(static_cast<double>(value)) {}
  FormatValue(double value) : value_(value) {}
  FormatValue(std::string_view text) : value_(std::string(text)) {}
  FormatValue(const char* text) : value_(std::string(text)) {}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  FormatValue(std::string text) : value_(std::move(text)) {}
#pragma GCC diagnostic pop

  const std::variant<std::int64_t, double, std::string>& Value() const {
    return value_;
  }

 private:
  std::variant<std::int64_t, double, std::string> value_;
};

// Writes `values` through `format` and returns the lines, without line ends. The format text may
// stand with or without its outer parentheses. A malformed format throws std::invalid_argument.
std::vector<std::string> FormatLines(std::string_view format, std::span<const FormatValue> values);
std::vector<std::string> FormatLines(std::string_view format,
                                     std::initializer_list<FormatValue> values);
// The same for a list of reals or integers, as in "(8F12.4)" over a table column.
std::vector<std::string> FormatLines(std::string_view format, std::span<const float> values);
std::vector<std::string> FormatLines(std::string_view format, std::span<const double> values);
std::vector<std::string> FormatLines(std::string_view format, std::span<const std::int32_t> values);

// Single fields, as the descriptors above write them.
std::string EditI(std::int64_t value, int width);
std::string EditF(double value, int width, int decimals);
std::string EditE(double value, int width, int decimals);
std::string EditA(std::string_view text, int width);  // width < 0: the text at its own length

}  // namespace torve::textio
