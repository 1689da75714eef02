#pragma once
// The language's built-in functions: math, conversions, type tests, text, arrays and dates, and
// the refused ones (CreateObject, GetObject, MsgBox, InputBox), which raise a run-time error
// naming themselves.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "torve/script/Value.h"
#include "torve/ui/Clock.h"

namespace torve::script {

// The seed of Rnd that a new engine starts from.
inline constexpr std::uint32_t kFirstRandomSeed = 327680;

struct BuiltinContext {
  ui::Clock& clock;
  std::uint32_t& randomSeed;  // the engine's: Rnd and Randomize go on from it
};

using BuiltinFunction = Value (*)(BuiltinContext&, std::span<const Value>);

struct Builtin {
  std::string_view name;
  int minArgs;
  int maxArgs;
  BuiltinFunction function;
};

// The id of the built-in called `name` (compared without regard to case), or nothing.
std::optional<int> FindBuiltin(std::string_view name);
const Builtin& BuiltinAt(int id);

// The groups the table is made of, one per file.
std::span<const Builtin> MathBuiltins();
std::span<const Builtin> ConversionBuiltins();
std::span<const Builtin> TextBuiltins();
std::span<const Builtin> ArrayBuiltins();
std::span<const Builtin> DateBuiltins();
std::span<const Builtin> DateIntervalBuiltins();
std::span<const Builtin> FormatBuiltins();
std::span<const Builtin> RandomBuiltins();
std::span<const Builtin> EscapeBuiltins();

// Helpers the groups share: the argument at `i` as a whole number (error 5 when it is no finite
// number, or negative and `nonNegative`), and whether an optional argument was given.
std::int32_t WholeArgument(std::span<const Value> args, std::size_t i, bool nonNegative = false);
// Left out (Missing) counts as not given.
inline bool HasArgument(std::span<const Value> args, std::size_t i) {
  return i < args.size() && args[i].Type() != VarType::Error;
}

// The maximum argument count of a built-in that takes any number of them.
inline constexpr int kAnyCount = 1 << 20;
// Whether argument `i` of `b` may be left out: an optional one of a built-in with a fixed list.
inline bool MayLeaveOut(const Builtin& b, std::size_t i) {
  return i >= static_cast<std::size_t>(b.minArgs) && b.maxArgs < kAnyCount;
}

// Whether `part` occurs in `text`, letters compared without regard to case.
bool ContainsText(const std::string& text, const std::string& part);

// The seconds since midnight of the clock's local time, to the hundredth: Timer.
float SecondsSinceMidnight(const ui::Clock& clock);

// A named constant of the language that is a whole number (vbSunday, vbTextCompare...).
template <int kNumber>
Value IntegerConstant(BuiltinContext&, std::span<const Value>) {
  if constexpr (kNumber >= -32768 && kNumber <= 32767) return Value::Integer(kNumber);
  return Value::Long(kNumber);
}

}  // namespace torve::script
