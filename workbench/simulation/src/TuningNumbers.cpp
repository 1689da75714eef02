/*
 * Converts between the texts shown in the tuning grids and the numbers and codes kept in the
 * tables. The limit and word functions come in pairs, so what one writes into a cell the other can
 * read back.
 */
#include "torve/simulation/TuningNumbers.h"

#include <algorithm>
#include <limits>

#include "torve/common/Limits.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::simulation {

using common::Unbounded;

std::optional<double> ReadNumber(std::string_view text) {
  return textio::ParseDouble(text);
}

float ParseLimitValue(std::string_view text) {
  if (text == PlusInf) return Unbounded;
  if (text == MinusInf) return -Unbounded;
  const auto value = ReadNumber(text);
  if (!value) return 0;
  // Narrowing a double beyond the float range is undefined, so 1e300 is first cut to the largest
  // float.
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(*value, -kFloatMax, kFloatMax));
}

double ClampToUnbounded(double value) {
  return std::clamp(value, -static_cast<double>(Unbounded), static_cast<double>(Unbounded));
}

std::string Format(float value, std::string_view pattern) {
  return textio::FormatNumber(value, pattern);
}

std::string UpperLimitText(float value) {
  return value >= Unbounded ? std::string(PlusInf) : Format(value, F2);
}

std::string LowerLimitText(float value) {
  return value <= -Unbounded ? std::string(MinusInf) : Format(value, F2);
}

std::string AntiWindupText(int code) {
  return code == 1 ? "HI" : code == 0 ? "OK" : "LO";
}

std::string ActionText(int code) {
  return code == 1 ? "DIR" : "REV";
}

// Matches whole words without trimming; whatever is neither HI nor LO gives 0, the code shown as
// OK.
int AntiWindupCode(std::string_view text) {
  return text == "HI" ? 1 : text == "LO" ? -1 : 0;
}

int ActionCode(std::string_view text) {
  return text == "DIR" ? 1 : -1;
}

}  // namespace torve::simulation
