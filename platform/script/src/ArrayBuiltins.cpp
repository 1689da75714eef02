// Array, UBound, LBound, Split, Join and Filter.
#include <string>

#include "Builtins.h"
#include "Errors.h"
#include "Operators.h"
#include "torve/script/Conversions.h"
#include "torve/script/Limits.h"

namespace torve::script {

namespace {

Value ArrayOf(BuiltinContext&, std::span<const Value> a) {
  if (a.size() > kMaxArrayElements) err::Raise(err::kOutOfMemory);
  ArrayData data;
  data.upper.push_back(static_cast<std::int32_t>(a.size()) - 1);
  data.elements.assign(a.begin(), a.end());
  return Value::Array(std::move(data));
}

// The upper bound of dimension `dimension` (from 1) of an array argument.
std::int32_t UpperBound(std::span<const Value> a) {
  if (!a[0].IsArray()) err::Raise(err::kTypeMismatch);
  const std::int32_t dimension = HasArgument(a, 1) ? WholeArgument(a, 1) : 1;
  const auto& upper = a[0].Elements().upper;
  if (dimension < 1 || static_cast<std::size_t>(dimension) > upper.size())
    err::Raise(err::kSubscript);
  return upper[static_cast<std::size_t>(dimension) - 1];
}

Value UBound(BuiltinContext&, std::span<const Value> a) {
  return Value::Long(UpperBound(a));
}
Value LBound(BuiltinContext&, std::span<const Value> a) {
  UpperBound(a);
  return Value::Long(0);
}

// Split(text[, delimiter[, count[, compare]]]): the parts between delimiters, at most `count`
// (-1: all), the last holding the rest of the text.
Value Split(BuiltinContext&, std::span<const Value> a) {
  if (a[0].IsNull()) err::Raise(err::kInvalidNull);
  const std::string s = ToText(a[0]);
  const std::string delimiter = HasArgument(a, 1) ? ToText(a[1]) : " ";
  std::int32_t count = HasArgument(a, 2) ? WholeArgument(a, 2) : -1;
  if (count < -1) err::Raise(err::kInvalidCall);
  if (HasArgument(a, 3)) WholeArgument(a, 3);
  ArrayData data;
  if (!s.empty() && count != 0) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t at =
          delimiter.empty() ||
                  (count > 0 && static_cast<std::int32_t>(data.elements.size()) == count - 1)
              ? std::string::npos
              : s.find(delimiter, from);
      data.elements.push_back(Value::String(s.substr(from, at - from)));
      if (data.elements.size() > kMaxArrayElements) err::Raise(err::kOutOfMemory);
      if (at == std::string::npos) break;
      from = at + delimiter.size();
    }
  }
  data.upper.push_back(static_cast<std::int32_t>(data.elements.size()) - 1);
  return Value::Array(std::move(data));
}

Value JoinElements(BuiltinContext&, std::span<const Value> a) {
  if (!a[0].IsArray() || a[0].Elements().upper.size() != 1) err::Raise(err::kTypeMismatch);
  const std::string delimiter = HasArgument(a, 1) ? ToText(a[1]) : " ";
  std::string out;
  bool first = true;
  for (const Value& v : a[0].Elements().elements) {
    if (!first) out += delimiter;
    first = false;
    out += ToText(v);
    CheckTextSize(out.size());
  }
  return Value::String(std::move(out));
}

// Filter(texts, part[, include[, compare]]): the elements of a one-dimensional array that
// contain `part` (with `include` False: that do not), as a new array from 0.
Value Filter(BuiltinContext&, std::span<const Value> a) {
  if (a[0].IsNull() || a[1].IsNull()) err::Raise(err::kInvalidNull);
  if (!a[0].IsArray() || a[0].Elements().upper.size() != 1) err::Raise(err::kTypeMismatch);
  const std::string part = ToText(a[1]);
  const bool include = !HasArgument(a, 2) || ToBoolean(a[2]);
  const bool text = HasArgument(a, 3) && WholeArgument(a, 3) == 1;
  ArrayData data;
  for (const Value& v : a[0].Elements().elements) {
    const std::string element = ToText(v);
    const bool found = text ? ContainsText(element, part) : element.find(part) != std::string::npos;
    if (found == include) data.elements.push_back(Value::String(element));
  }
  data.upper.push_back(static_cast<std::int32_t>(data.elements.size()) - 1);
  return Value::Array(std::move(data));
}

constexpr Builtin kArrays[] = {
    {"Array", 0, kAnyCount, ArrayOf}, {"UBound", 1, 2, UBound},     {"LBound", 1, 2, LBound},
    {"Split", 1, 4, Split},           {"Join", 1, 2, JoinElements}, {"Filter", 2, 4, Filter},
};

}  // namespace

std::span<const Builtin> ArrayBuiltins() {
  return kArrays;
}

}  // namespace torve::script
