#pragma once
// The language's operators on values: subtype promotion, Null propagation and the run-time
// errors of arithmetic (6 overflow, 11 division by zero, 13 type mismatch). No result is ever an
// infinity or NaN.

#include <optional>

#include "Syntax.h"
#include "torve/script/Value.h"

namespace torve::script {

Value ApplyBinary(Operator op, const Value& a, const Value& b);
Value ApplyUnary(Operator op, const Value& a);

// -1, 0 or 1 as `a` sorts before, equal to or after `b`; nothing when either is Null. Numbers
// compare as numbers, strings byte by byte, Empty as 0 or "", and a number sorts before a string.
std::optional<int> Compare(const Value& a, const Value& b);

// The truth of a condition (If, While, Until): Null is error 94, a text that is neither a number
// nor True/False error 13.
bool Truth(const Value& v);

// Raises error 7 when a text would grow beyond kMaxStringBytes.
void CheckTextSize(std::size_t bytes);

}  // namespace torve::script
