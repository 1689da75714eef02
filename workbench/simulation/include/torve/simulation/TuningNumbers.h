#pragma once
// How the tuning grids read and write numbers. One reading serves the value checks, the limit
// cells and the save: a signed decimal number with an optional exponent, blanks around it
// allowed; the empty text, "+INF", "-INF", "nan" and "inf" are no numbers. '.' is the decimal
// point whatever the locale.

#include <optional>
#include <string>
#include <string_view>

namespace torve::simulation {

// Display patterns of the grids.
inline constexpr std::string_view F2 = "#####0.0##";
inline constexpr std::string_view F3 = "#####0.0###";
inline constexpr std::string_view F4 = "#####0.0####";
inline constexpr std::string_view TimePattern = "###0";
inline constexpr std::string_view TrajectoryPenaltyPattern = "#####0.0";

inline constexpr std::string_view PlusInf = "+INF";
inline constexpr std::string_view MinusInf = "-INF";

// The value of `text` when it reads as a number.
std::optional<double> ReadNumber(std::string_view text);

// A limit cell's value: "+INF" 1000000, "-INF" -1000000 (exact keywords), a number its value as a
// 32-bit float (saturated at the float range), anything else 0.
float ParseLimitValue(std::string_view text);

// `value` limited to -1000000..1000000.
double ClampToUnbounded(double value);

// `value` through `pattern` ("####0.0##").
std::string Format(float value, std::string_view pattern);

// A limit with the +INF rule: "+INF" at 1000000 or more, else F2; with the -INF rule: "-INF" at
// -1000000 or less, else F2.
std::string UpperLimitText(float value);
std::string LowerLimitText(float value);

// The enumerated cells of the MV grid: anti-windup 1 "HI", 0 "OK", else "LO"; action 1 "DIR",
// else "REV"; and back: "HI" 1, "LO" -1, else 0; "DIR" 1, else -1 (exact, case-sensitive).
std::string AntiWindupText(int code);
std::string ActionText(int code);
int AntiWindupCode(std::string_view text);
int ActionCode(std::string_view text);

}  // namespace torve::simulation
