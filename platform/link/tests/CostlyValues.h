#pragma once
// Values that cost a decoder the most work for their size, in one table: arrays of Null values,
// nested arrays, matrices whose dimensions multiply, extension objects, diagnostic infos, strings
// and the smallest elements of other types. Each is one variant; answers of any size hold as many
// of them as fit, for the tests and the benchmark of what decoding an answer costs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FloodedAnswers.h"
#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"
#include "ua/Codec.h"

namespace torve::link::testing {

struct CostlyValue {
  const char* name;
  std::function<void(ua::BinaryWriter&)> write;  // one variant of the shape
  // A value the client takes; otherwise one it refuses (it holds an array of a type that carries
  // no value).
  bool wellFormed;
};

namespace costly {

// Variant masks: the built-in type, with these bits for an array and its dimensions.
constexpr std::uint8_t kArray = 0x80;
constexpr std::uint8_t kDimensions = 0x40;
constexpr std::uint8_t kNull = 0, kBoolean = 1, kString = 12, kExtensionObject = 22,
                       kDataValue = 23, kVariant = 24, kDiagnosticInfo = 25;
// Elements of the arrays of the well-formed shapes.
constexpr std::int32_t kElements = 64;
// The levels the nested shapes go down, within the decoder's nesting limit with the data value
// and variant around them.
constexpr int kLevels = 24;

inline std::string_view Written(const ua::BinaryWriter& writer) {
  return {reinterpret_cast<const char*>(writer.Data().data()), writer.Size()};
}

inline void ArrayOf(ua::BinaryWriter& out, std::uint8_t type, std::int32_t count) {
  out.Byte(kArray | type);
  out.Int32(count);
}

// An array of `count` values of `type`, each written by `element`.
inline std::function<void(ua::BinaryWriter&)> ArrayWith(
    std::uint8_t type, std::int32_t count, std::function<void(ua::BinaryWriter&)> element) {
  return [type, count, element](ua::BinaryWriter& out) {
    ArrayOf(out, type, count);
    for (std::int32_t i = 0; i < count; ++i) element(out);
  };
}

inline void ArrayOfNulls(ua::BinaryWriter& out) {
  ArrayOf(out, kNull, 1 << 20);
}

inline void NestedArrays(ua::BinaryWriter& out) {
  for (int level = 0; level < kLevels; ++level) ArrayOf(out, kVariant, 1);
  ArrayOf(out, kBoolean, kElements);
  for (int i = 0; i < kElements; ++i) out.Boolean(i % 2 == 0);
}

// A chain of diagnostic infos, each holding the next.
inline void DiagnosticChain(ua::BinaryWriter& out) {
  for (int level = 0; level < kLevels; ++level) out.Byte(0x40);
  out.Byte(0);
}

}  // namespace costly

inline std::vector<CostlyValue> CostlyValues() {
  using namespace costly;
  const auto zero = [](ua::BinaryWriter& out) { out.Byte(0); };
  return {
      {"arrays_of_nulls", ArrayOfNulls, false},
      {"arrays_of_arrays_of_nulls", ArrayWith(kVariant, 16, ArrayOfNulls), false},
      {"matrix_of_nulls",
       [](ua::BinaryWriter& out) {
         out.Byte(kArray | kDimensions | kNull);
         out.Int32(1 << 20);
         out.Int32(2);
         out.Int32(1 << 10);
         out.Int32(1 << 10);
       },
       false},
      {"matrix_whose_dimensions_multiply",
       [](ua::BinaryWriter& out) {
         out.Byte(kArray | kDimensions | kBoolean);
         out.Int32(kElements);
         for (int i = 0; i < kElements; ++i) out.Boolean(true);
         out.Int32(kElements);
         for (int i = 0; i < kElements; ++i) out.Int32(1 << 16);
       },
       true},
      {"nested_arrays", NestedArrays, true},
      {"arrays_of_nested_arrays", ArrayWith(kVariant, 2, NestedArrays), true},
      {"extension_objects", ArrayWith(kExtensionObject, kElements, ua::WriteNullExtensionObject),
       true},
      {"diagnostic_infos", ArrayWith(kDiagnosticInfo, 8, DiagnosticChain), true},
      {"empty_strings", ArrayWith(kString, kElements, [](ua::BinaryWriter& out) { out.Int32(0); }),
       true},
      {"empty_data_values", ArrayWith(kDataValue, kElements, zero), true},
      {"null_variants", ArrayWith(kVariant, kElements, zero), true},
  };
}

// The fields of a Read answer of at most `bytes` bytes: as many results holding the value as fit
// (and one array may hold). Returns the number of results.
inline std::size_t WriteReadAnswerOf(ua::BinaryWriter& out, const CostlyValue& value,
                                     std::size_t bytes) {
  ua::BinaryWriter result;
  result.Byte(0x01);  // a data value with its value alone
  value.write(result);
  const std::size_t count =
      std::min((bytes - 8) / result.Size(), ua::DecodeLimits{}.maxArrayLength);
  out.ArrayLength(count);
  for (std::size_t i = 0; i < count; ++i) out.Bytes(costly::Written(result));
  out.Int32(-1);  // diagnostics
  return count;
}

// The fields of a Publish answer whose one data change notification takes at most `bytes` bytes
// (the longest string the client takes at most): its changes hold the values in turn.
inline void WritePublishOf(ua::BinaryWriter& out, const std::vector<CostlyValue>& values,
                           std::size_t bytes) {
  ua::BinaryWriter changes;
  std::size_t count = 0;
  for (;; ++count) {
    ua::BinaryWriter change;
    change.UInt32(static_cast<std::uint32_t>(count));  // client handle
    change.Byte(0x01);
    values[count % values.size()].write(change);
    if (changes.Size() + change.Size() > bytes - 8) break;
    changes.Bytes(costly::Written(change));
  }
  WriteDataChangePublish(out, 1, count, changes);
}

// The fields of a Publish answer of `count` changes without a value.
inline void WritePublishOfEmptyChanges(ua::BinaryWriter& out, std::size_t count) {
  ua::BinaryWriter changes;
  for (std::size_t c = 0; c < count; ++c) {
    changes.UInt32(static_cast<std::uint32_t>(c));
    changes.Byte(0);  // a data value without fields
  }
  WriteDataChangePublish(out, 1, count, changes);
}

}  // namespace torve::link::testing
