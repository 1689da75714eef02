#pragma once
// The language's conversions of a value, for the interpreter and for host objects that take
// script values. Each throws RunError with the language's number where the language raises one
// (13 type mismatch, 94 invalid use of Null, 6 overflow).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "torve/script/ScriptError.h"
#include "torve/script/Value.h"

namespace torve::script {

// The number a text reads as: blanks around an optional sign, digits with an optional point and
// exponent ("1.5e3", "-.5", " 12 "), or a hexadecimal "&H1F" / octal "&O17" whole number. Nothing
// for any other text, the empty one included.
std::optional<double> TextAsNumber(std::string_view text);

// The number a value reads as: Empty 0, Boolean -1 or 0, a number or Date itself, a String that
// reads as a number. Nothing for Null, an array and a text that does not read as a number.
std::optional<double> ReadAsNumber(const Value& v);

// The date a text reads as (a Date day count): "yyyy/mm/dd", "yyyy-mm-dd" or "m/d/yyyy", a time
// "h:mm" or "h:mm:ss" (optionally with AM or PM), or a date, blanks and a time. Nothing for any
// other text.
std::optional<double> TextAsDate(std::string_view text);

double ToDouble(const Value& v);
float ToSingle(const Value& v);
std::int32_t ToLong(const Value& v);     // rounded half to even
std::int16_t ToInteger(const Value& v);  // rounded half to even
bool ToBoolean(const Value& v);
double ToDate(const Value& v);
// The text of a value as the language writes it: "True", "-1.5", "1E+20", Empty as "".
std::string ToText(const Value& v);

}  // namespace torve::script
