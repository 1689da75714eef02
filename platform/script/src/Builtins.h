#pragma once
// The language's built-in functions: math, conversions, type tests, text, arrays and dates, and
// the refused ones (CreateObject, GetObject, MsgBox, InputBox), which raise a run-time error
// naming themselves.

#include <optional>
#include <span>
#include <string_view>

#include "torve/script/Value.h"
#include "torve/ui/Clock.h"

namespace torve::script {

struct BuiltinContext {
  ui::Clock& clock;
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

// Helpers the groups share: the argument at `i` as a whole number (error 5 when negative and
// `nonNegative`), and whether an optional argument was given.
std::int32_t WholeArgument(std::span<const Value> args, std::size_t i, bool nonNegative = false);
inline bool HasArgument(std::span<const Value> args, std::size_t i) {
  return i < args.size();
}

}  // namespace torve::script
