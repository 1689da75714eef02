#include "Builtins.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "Errors.h"
#include "Names.h"
#include "torve/script/Conversions.h"

namespace torve::script {

namespace {

// Functions that would reach outside the process or hold the cycle on a modal box: each raises
// an error naming itself.
Value CreateObject(BuiltinContext&, std::span<const Value>) {
  err::Raise(err::kCannotCreateObject, "CreateObject");
}
Value GetObject(BuiltinContext&, std::span<const Value>) {
  err::Raise(err::kCannotCreateObject, "GetObject");
}
Value MsgBox(BuiltinContext&, std::span<const Value>) {
  err::Raise(err::kPermissionDenied, "MsgBox");
}
Value InputBox(BuiltinContext&, std::span<const Value>) {
  err::Raise(err::kPermissionDenied, "InputBox");
}

constexpr Builtin kRefused[] = {
    {"CreateObject", 0, kAnyCount, CreateObject},
    {"GetObject", 0, kAnyCount, GetObject},
    {"MsgBox", 0, kAnyCount, MsgBox},
    {"InputBox", 0, kAnyCount, InputBox},
};

struct Table {
  std::vector<Builtin> entries;
  std::unordered_map<std::string, int> index;

  Table() {
    for (auto group : {MathBuiltins(), ConversionBuiltins(), TextBuiltins(), ArrayBuiltins(),
                       DateBuiltins(), DateIntervalBuiltins(), FormatBuiltins(), RandomBuiltins(),
                       EscapeBuiltins(), std::span<const Builtin>(kRefused)}) {
      for (const Builtin& b : group) {
        index.emplace(LowerName(b.name), static_cast<int>(entries.size()));
        entries.push_back(b);
      }
    }
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

std::optional<int> FindBuiltin(std::string_view name) {
  const Table& t = TheTable();
  const auto it = t.index.find(LowerName(name));
  if (it == t.index.end()) return std::nullopt;
  return it->second;
}

const Builtin& BuiltinAt(int id) {
  return TheTable().entries[static_cast<std::size_t>(id)];
}

std::int32_t WholeArgument(std::span<const Value> args, std::size_t i, bool nonNegative) {
  if (args[i].IsNull()) err::Raise(err::kInvalidNull);
  if (const auto x = ReadAsNumber(args[i]); x && !std::isfinite(*x)) err::Raise(err::kInvalidCall);
  const std::int32_t n = ToLong(args[i]);
  if (nonNegative && n < 0) err::Raise(err::kInvalidCall);
  return n;
}

}  // namespace torve::script
