#pragma once
// Number format patterns of the screens and files: "###0.0000", "0000.000", "#00",
// "########0.0#####", "#.000000E+00", "0.000000E+00".
//
//   0   a digit always shown;   #   a digit shown only when significant;   .   the decimal point
//   E+ / E-  (or e+ / e-) followed by 0s: exponent form; "+" shows the exponent's sign always,
//            "-" only when negative; the 0s give the least number of exponent digits.
// Integer digits beyond the pattern are still shown; an integer part of zero is written only
// where the pattern has a "0" before the point ("#.0" of 0.5 is ".5", "0.0" is "0.5"). Decimals
// are rounded to the pattern's places, halves away from zero, and trailing zeros in "#" places are
// dropped; the point stays even when every decimal is dropped. A negative number gets a leading
// minus, unless it rounds to zero in every shown place. In exponent form the mantissa has as many
// integer digits as the pattern has before the point (one in every pattern of the system) and
// its leading digit is not zero, so a rounding carry moves to the exponent (9.9999996 with
// "0.000000E+00" is "1.000000E+01"); zero has the exponent 0.
// Other characters before the first or after the last digit place are written as they stand
// (the minus sign goes in front of them).
//
// The value is first taken to the digits its type holds, as the screens show it: a float to
// 7 significant digits (0.1f is 0.1, not 0.100000001), a double to 15. An infinity or NaN is
// written "Inf", "-Inf" or "NaN".

#include <string>
#include <string_view>

namespace torve::textio {

std::string FormatNumber(float value, std::string_view pattern);
std::string FormatNumber(double value, std::string_view pattern);
// Integers through a pattern (exact; "#00" of 5 is "05").
std::string FormatNumber(long long value, std::string_view pattern);
inline std::string FormatNumber(int value, std::string_view pattern) {
  return FormatNumber(static_cast<long long>(value), pattern);
}

}  // namespace torve::textio
