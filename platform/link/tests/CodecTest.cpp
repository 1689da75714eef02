/*
 * Checks the binary encoding of variants, node ids, data values and diagnostic info in memory,
 * without a channel or peer. Values are either written and read back, or laid out by hand as bytes
 * so that a mistake shared by writer and reader still shows. Reads that should succeed also check
 * that no bytes are left, because a reader that stops early or late would misread the next field
 * of a real message. Malformed inputs go through one table of bytes and decoders, and each must
 * end in DecodeError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "ua/Codec.h"

namespace torve::link::ua {
namespace {

// Takes ints so that the cases can mix numbers, character literals and flag expressions without
// casts. Each is cut to its low 8 bits, so values must stay within 0 to 255.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

Variant RoundTrip(const Variant& v) {
  BinaryWriter out;
  WriteVariant(out, v);
  BinaryReader in(out.Data(), {});
  Variant back = ReadVariant(in);
  EXPECT_EQ(in.Left(), 0u);
  return back;
}

// Nothing checks that the value suits the type. Callers pair them as the reader returns them:
// signed integers and DateTime as int64, unsigned as uint64, Float as double; otherwise the
// comparison after a round trip fails.
Variant Make(BuiltIn type, decltype(Variant::value) value) {
  Variant v;
  v.type = type;
  v.value = std::move(value);
  return v;
}

class VariantRoundTrip : public ::testing::TestWithParam<Variant> {};

TEST_P(VariantRoundTrip, ReadsBackWhatWasWritten) {
  EXPECT_EQ(RoundTrip(GetParam()), GetParam());
}

// The integers sit at the ends of the narrow types' ranges, where a wrong width or sign would
// show. The Float is 12.5 because it is exact in 32 bits and so compares equal after widening back
// to double.
INSTANTIATE_TEST_SUITE_P(
    Scalars, VariantRoundTrip,
    ::testing::Values(
        Make(BuiltIn::Null, {}), Make(BuiltIn::Boolean, true),
        Make(BuiltIn::SByte, std::int64_t{-128}), Make(BuiltIn::Byte, std::uint64_t{255}),
        Make(BuiltIn::Int16, std::int64_t{-32768}), Make(BuiltIn::UInt16, std::uint64_t{65535}),
        Make(BuiltIn::Int32, std::int64_t{-2147483647 - 1}),
        Make(BuiltIn::UInt32, std::uint64_t{4294967295u}),
        Make(BuiltIn::Int64, std::int64_t{-9000000000000000000}),
        Make(BuiltIn::UInt64, std::uint64_t{18000000000000000000u}), Make(BuiltIn::Float, 12.5),
        Make(BuiltIn::Double, -1e300), Make(BuiltIn::String, std::string("Grüße")),
        Make(BuiltIn::DateTime, std::int64_t{132000000000000000})),
    ::torve::link::testing::kCaseByPosition);

// A round trip alone would pass with any byte order used on both sides, so this compares the bytes
// themselves.
TEST(Codec, IntegersAreLittleEndian) {
  BinaryWriter out;
  out.UInt32(0x04030201);
  EXPECT_EQ(out.Data(), Bytes({1, 2, 3, 4}));
}

class NodeIdRoundTrip : public ::testing::TestWithParam<std::pair<NodeId, std::size_t>> {};

TEST_P(NodeIdRoundTrip, UsesTheShortestFormAndReadsBack) {
  const auto& [id, encodedSize] = GetParam();
  BinaryWriter out;
  WriteNodeId(out, id);
  EXPECT_EQ(out.Size(), encodedSize);
  BinaryReader in(out.Data(), {});
  EXPECT_EQ(ReadNodeId(in), id);
}

// Sizes are the encoding byte plus the fields: 85 fits one byte in namespace 0 (2), 2258 needs the
// four-byte form, 70000 takes 1 + 2 + 4 = 7, and "Tag1" takes 1 + 2 + 4 for its length + 4 = 11.
INSTANTIATE_TEST_SUITE_P(
    Forms, NodeIdRoundTrip,
    ::testing::Values(std::pair{NodeId::Number(85), 2u}, std::pair{NodeId::Number(2258), 4u},
                      std::pair{NodeId::Number(70000, 3), 7u},
                      std::pair{NodeId{1, NodeId::Kind::String, 0, "Tag1"}, 11u},
                      std::pair{NodeId{2, NodeId::Kind::Guid, 0, std::string(16, '\x5A')}, 19u},
                      std::pair{NodeId{1, NodeId::Kind::Opaque, 0, "\x01\x02"}, 9u}),
    ::torve::link::testing::kCaseByPosition);

TEST(Codec, DataValueKeepsValueAndStatusAndSkipsTimestamps) {
  BinaryWriter out;
  // All six fields are present. They follow in the order value, status, source time and its
  // picoseconds, server time and its picoseconds, which is not the order of the mask bits.
  out.Byte(0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x20);
  WriteVariant(out, Make(BuiltIn::Int32, std::int64_t{7}));
  out.UInt32(0x40000000);
  out.Int64(1);
  out.UInt16(2);
  out.Int64(3);
  out.UInt16(4);
  BinaryReader in(out.Data(), {});
  const DataValue value = ReadDataValue(in);
  EXPECT_EQ(value.value, Make(BuiltIn::Int32, std::int64_t{7}));
  EXPECT_EQ(value.status, 0x40000000u);
  EXPECT_EQ(in.Left(), 0u);
}

TEST(Codec, ArrayVariantKeepsOnlyItsType) {
  BinaryWriter out;
  // 0x80 marks an array and 0x40 says that its dimensions follow the elements; both must be
  // consumed for nothing to be left.
  out.Byte(static_cast<std::uint8_t>(BuiltIn::Double) | 0x80 | 0x40);
  out.ArrayLength(2);
  out.Double(1);
  out.Double(2);
  out.ArrayLength(1);
  out.Int32(2);
  BinaryReader in(out.Data(), {});
  const Variant v = ReadVariant(in);
  EXPECT_EQ(v.type, BuiltIn::Double);
  EXPECT_TRUE(v.array);
  EXPECT_EQ(in.Left(), 0u);
}

// Each case is a complete input that must be refused with DecodeError.
struct Malformed {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // One signature for every decoder lets the table mix them; the returned variant is ignored.
  Variant (*decode)(BinaryReader&);
};

Variant AsVariant(BinaryReader& in) {
  return ReadVariant(in);
}
Variant AsDiagnostic(BinaryReader& in) {
  SkipDiagnosticInfo(in);
  return {};
}
Variant AsNodeId(BinaryReader& in) {
  ReadNodeId(in);
  return {};
}

std::vector<std::uint8_t> NestedDiagnostics(int depth) {
  // Each 0x40 announces only an inner diagnostic info, and the final 0x00 one without fields. The
  // depth must be at least 1, as depth - 1 becomes the vector's size.
  std::vector<std::uint8_t> bytes(depth - 1, 0x40);
  bytes.push_back(0x00);
  return bytes;
}

// Arrays of one variant inside each other, `depth` deep, the innermost empty.
std::vector<std::uint8_t> NestedVariantArrays(int depth) {
  std::vector<std::uint8_t> bytes;
  // Each level takes five bytes: the type Variant (24) with the array bit, then a length of 1.
  // Depth 10 gives 50 bytes plus the closing null variant.
  for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {24 | 0x80, 1, 0, 0, 0});
  bytes.push_back(0);
  return bytes;
}

class MalformedInput : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedInput, IsRefused) {
  BinaryReader in(GetParam().bytes, {});
  // Another exception, such as a failed allocation for a huge declared length, fails the test too.
  EXPECT_THROW(GetParam().decode(in), DecodeError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedInput,
    ::testing::Values(
        Malformed{"Empty", {}, AsVariant}, Malformed{"ShortInt32", Bytes({6, 1, 2}), AsVariant},
        Malformed{"StringLengthMinusTwo", Bytes({12, 0xFE, 0xFF, 0xFF, 0xFF}), AsVariant},
        Malformed{"StringPastTheEnd", Bytes({12, 5, 0, 0, 0, 'a', 'b'}), AsVariant},
        Malformed{"StringOverTheLimit", Bytes({12, 0, 0, 0, 0x10}), AsVariant},
        Malformed{"ArrayOf2To31Elements", Bytes({6 | 0x80, 0xFF, 0xFF, 0xFF, 0x7F}), AsVariant},
        Malformed{"ArrayLongerThanMessage", Bytes({11 | 0x80, 3, 0, 0, 0, 1, 2, 3}), AsVariant},
        Malformed{"NegativeArrayLength", Bytes({6 | 0x80, 0xFE, 0xFF, 0xFF, 0xFF}), AsVariant},
        Malformed{"UnknownBuiltInType", Bytes({26}), AsVariant},
        Malformed{"VariantsNestedTooDeeply", NestedVariantArrays(100), AsVariant},
        Malformed{"DiagnosticInfo100Deep", NestedDiagnostics(100), AsDiagnostic},
        Malformed{"UnknownNodeIdForm", Bytes({7, 0}), AsNodeId},
        Malformed{"ExpandedWhereNodeIdBelongs", Bytes({0x80, 1}), AsNodeId}),
    [](const auto& info) { return std::string(info.param.name); });

// Counterpart of the cases 100 deep: a depth of 10 must still be accepted, so a limit set too low
// is noticed.
TEST(Codec, NestingWithinTheLimitIsRead) {
  const std::vector<std::uint8_t> nestedDiagnostics = NestedDiagnostics(10);
  BinaryReader diagnostics(nestedDiagnostics, {});
  SkipDiagnosticInfo(diagnostics);
  EXPECT_EQ(diagnostics.Left(), 0u);
  const std::vector<std::uint8_t> nestedVariants = NestedVariantArrays(10);
  BinaryReader variants(nestedVariants, {});
  EXPECT_EQ(ReadVariant(variants).type, BuiltIn::Variant);
  EXPECT_EQ(variants.Left(), 0u);
}

}  // namespace
}  // namespace torve::link::ua
