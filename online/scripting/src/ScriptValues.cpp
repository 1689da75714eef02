/*
 * Reads script values as numbers and indices, and converts them to the types the tables hold.
 */
#include "ScriptValues.h"

#include <cmath>

#include "torve/script/Conversions.h"

namespace torve::scripting::values {

std::optional<int> IndexIn(const script::Value& v, int bound) {
  const std::optional<double> n = NumberOf(v);
  // The range is tested before rounding: with bound 3, 2.5 gives 2, while 0.9 and 3.2 are refused
  // although they would round into range.
  if (!n || !(*n >= 1.0 && *n <= static_cast<double>(bound))) return std::nullopt;
  return RoundedWhole(*n);
}

std::optional<double> NumberOf(const script::Value& v) {
  return script::ReadAsNumber(v);
}

float StoredSingle(const script::Value& v, std::optional<double> n) {
  // A value without a number is passed on unchanged, so the conversion raises the error that fits
  // it.
  return script::ToSingle(n ? script::Value::Double(*n) : v);
}

std::int16_t StoredInteger(const script::Value& v, std::optional<double> n) {
  return script::ToInteger(n ? script::Value::Double(*n) : v);
}

int RoundedWhole(double n) {
  // The default rounding mode takes a half to the even neighbour.
  return static_cast<int>(std::nearbyint(n));
}

bool NumberOrNotText(const script::Value& v) {
  return !v.IsString() || NumberOf(v).has_value();
}

void Give(script::Value& ierr, int code) {
  ierr = script::Value::Integer(static_cast<std::int16_t>(code));
}

}  // namespace torve::scripting::values
