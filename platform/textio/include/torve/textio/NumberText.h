#pragma once
// Numbers as text, in the forms the files use. The decimal point is always '.', whatever the
// process locale: nothing here consults the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torve::textio {

// Reads a decimal number: optional blanks, an optional sign, digits with an optional point
// (".5", "-.5", "1." and "12" all count), an optional exponent of E, e, D or d with an optional
// sign and digits ("1.0e-5", "1D3"), optional blanks, and nothing else. Empty text, a lone sign
// or point, "+INF", "NaN", thousands separators and a decimal comma are refused. ParseDouble
// gives the nearest double and ParseFloat the nearest 32-bit float (rounded once, directly from
// the text); a value beyond the type's range is refused, one below its smallest magnitude reads
// as a zero of its sign.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// Reads the number at the start of a text, the way a typed answer or a field of a hand-edited file
// is taken: optional blanks, then the longest beginning that spells a number as ParseDouble reads
// it; the text after it is ignored ("12abc" and "12,5" give 12, "1e5x" gives 100000, "1e" gives
// 1). Nothing when the text does not begin with a number ("abc", "", "-").
std::optional<double> LeadingNumber(std::string_view text);

// Reads a whole number: optional blanks, an optional sign, digits, optional blanks. A point or
// exponent is refused, as is a value outside the 32-bit range.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A 32-bit float as a list-line real: rounded to at most 7 significant digits, trailing zeros
// dropped, '.' as the point with a zero in front of a leading point ("0.1", "-0.5", "12.25",
// "100"), and the exponent form with a sign and at least two exponent digits when the decimal
// exponent is below -4 or above 6 ("1E+07", "1.5E-05"). Zero is "0"; -0 is "0" too. An infinity
// or NaN throws NonFiniteNumber.
std::string ListReal(float value);

// ListReal's form with as many significant digits (7 to 9) as the value needs to read back
// (through ParseFloat) as exactly the same float: 2147483648 is "2.147484E+09" in ListReal, which
// reads back as 2147483904, and "2.1474836E+09" here. A value that 7 digits carry has ListReal's
// text. An infinity or NaN throws NonFiniteNumber.
std::string ExactListReal(float value);

// The state-file forms of a float and of a double: the shortest text that reads back (through
// ParseFloat / ParseDouble, and so through the free-format reader) to exactly the same bits,
// with an upper-case E in exponent form ("0.1", "-12.34567", "1E+25", "-0"). An infinity or NaN
// throws NonFiniteNumber.
std::string StateReal(float value);
std::string StateDouble(double value);
// StateReal(value) appended to `out`, for long lists written without a string per value.
void AppendStateReal(std::string& out, float value);

}  // namespace torve::textio
