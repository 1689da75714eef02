#pragma once
// How the script calls read their arguments as indices, numbers and codes, and how they store
// them in the tables' types.

#include <cstdint>
#include <optional>

#include "torve/script/Value.h"

namespace torve::scripting::values {

// The element an index addresses: a number from 1 to `bound`, rounded half to even. Nothing for
// Null, a text that does not read as a number and anything outside the bound (Empty is 0).
std::optional<int> IndexIn(const script::Value& v, int bound);

// The number a value reads as; nothing for Null, an array and a text that is no number.
std::optional<double> NumberOf(const script::Value& v);

// Stores without a test: Null fails the call with "Invalid use of Null", a number beyond the
// type with "Overflow". `n` is the value's number when it has one.
float StoredSingle(const script::Value& v, std::optional<double> n);
std::int16_t StoredInteger(const script::Value& v, std::optional<double> n);

// A whole number rounded half to even (values already tested to lie in a small range).
int RoundedWhole(double n);

// Stores a call's error code in its return argument.
void Give(script::Value& ierr, int code);

// False for a value that is a text but does not read as a number: every call refuses it.
bool NumberOrNotText(const script::Value& v);

}  // namespace torve::scripting::values
