// Numbers read from texts and variants, and the variants written by type.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "torve/linklib/ValueText.h"

namespace torve::linklib {
namespace {

using link::OpcVariant;
using link::VariantType;

struct NumberCase {
  const char* text;
  double value;
};

class ReadNumberOf : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberOf, ReadsTheLeadingNumberAsAtofDoes) {
  EXPECT_EQ(ReadNumber(GetParam().text), GetParam().value) << GetParam().text;
}

// Reading stops at the first character that cannot continue the number, so "1e3x" gives 1000, and
// a text with no number at its start, such as "--1", gives 0. Too large a number becomes an
// infinity of its sign, and too small a one becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberOf,
    ::testing::Values(NumberCase{"12.5abc", 12.5}, NumberCase{" \t-3.25", -3.25},
                      NumberCase{"+7", 7.0}, NumberCase{"abc", 0.0}, NumberCase{"", 0.0},
                      NumberCase{"--1", 0.0}, NumberCase{"1e3x", 1000.0},
                      NumberCase{"1e999", std::numeric_limits<double>::infinity()},
                      NumberCase{"-1e999", -std::numeric_limits<double>::infinity()},
                      NumberCase{"1e-999", 0.0}, NumberCase{"inf", HUGE_VAL}));

// NaN has a test of its own because it never compares equal, not even to itself. 1e300 is a finite
// double but far above the largest float, about 3.4028e38; -3.4e38 just fits.
TEST(ReadNumber, NanIsNotANumberToStore) {
  EXPECT_TRUE(std::isnan(ReadNumber("nan")));
  EXPECT_FALSE(IsStorable(ReadNumber("nan")));
  EXPECT_FALSE(IsStorable(1e300));
  EXPECT_TRUE(IsStorable(-3.4e38));
}

struct VariantCase {
  OpcVariant value;
  double number;
};

class VariantNumber : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantNumber, IsReadThroughItsText) {
  EXPECT_EQ(VariantToDouble(GetParam().value), GetParam().number)
      << link::Describe(GetParam().value);
}

// The text has four decimals, and the number keeps only those: 0.00004 becomes 0, 1.23456 becomes
// 1.2346 and -2.000049 becomes -2. Strings, dates and empty variants count as 0, even the string
// "12". 3000000000 is above the signed 32-bit maximum and must not turn negative, and true reads
// as 1.
INSTANTIATE_TEST_SUITE_P(
    Types, VariantNumber,
    ::testing::Values(VariantCase{OpcVariant::Float(0.00004f), 0.0},
                      VariantCase{OpcVariant::Float(1.23456f), 1.2346},
                      VariantCase{OpcVariant::Double(-2.000049), -2.0},
                      VariantCase{OpcVariant::String("12"), 0.0},
                      VariantCase{OpcVariant::Unsigned(VariantType::UI4, 3000000000u), 3e9},
                      VariantCase{OpcVariant::Signed(VariantType::I1, -5), -5.0},
                      VariantCase{OpcVariant::Signed(VariantType::I2, -32768), -32768.0},
                      VariantCase{OpcVariant::Boolean(true), 1.0},
                      VariantCase{OpcVariant::DateDays(45000.0), 0.0},
                      VariantCase{OpcVariant{}, 0.0}));

// A refused text has no variant in `written` and its reason in `refusal`; an accepted one has
// WriteRefusal::None.
struct WriteCase {
  VariantType type;
  const char* text;
  std::optional<OpcVariant> written;
  WriteRefusal refusal;
};

class WrittenAs : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WrittenAs, TheLastValuesType) {
  WriteRefusal refusal = WriteRefusal::None;
  EXPECT_EQ(WrittenVariant(GetParam().type, GetParam().text, refusal), GetParam().written)
      << GetParam().text;
  EXPECT_EQ(refusal, GetParam().refusal);
}

// Fractions are cut towards zero for the integer types, so 12.7 is written as 12 and -3.7 as -3.
// Out-of-range numbers are refused instead of wrapped: I2 ends at 32767, I1 at 127, and UI2 takes
// no negative. Bool cuts the fraction too, so 0.5 is false, while -1 is true and 256 is refused.
// R8 could hold an infinity, but "inf" is still refused. BStr and I8 are refused for their type,
// although the text "1.0000" is a plain number.
INSTANTIATE_TEST_SUITE_P(
    Types, WrittenAs,
    ::testing::Values(
        WriteCase{VariantType::I4, "12.700000", OpcVariant::Signed(VariantType::I4, 12),
                  WriteRefusal::None},
        WriteCase{VariantType::I4, "-3.7000", OpcVariant::Signed(VariantType::I4, -3),
                  WriteRefusal::None},
        WriteCase{VariantType::I2, "70000.000000", std::nullopt, WriteRefusal::NotRepresentable},
        WriteCase{VariantType::I2, "-32768.0000", OpcVariant::Signed(VariantType::I2, -32768),
                  WriteRefusal::None},
        WriteCase{VariantType::UI2, "-1.0000", std::nullopt, WriteRefusal::NotRepresentable},
        WriteCase{VariantType::UI4, "4000000000.000000",
                  OpcVariant::Unsigned(VariantType::UI4, 4000000000u), WriteRefusal::None},
        WriteCase{VariantType::I1, "128.0000", std::nullopt, WriteRefusal::NotRepresentable},
        WriteCase{VariantType::UI1, "255.0000", OpcVariant::Unsigned(VariantType::UI1, 255),
                  WriteRefusal::None},
        WriteCase{VariantType::R4, " 2.5000", OpcVariant::Float(2.5f), WriteRefusal::None},
        WriteCase{VariantType::R8, "-0.1250", OpcVariant::Double(-0.125), WriteRefusal::None},
        WriteCase{VariantType::Bool, "-1.0000", OpcVariant::Boolean(true), WriteRefusal::None},
        WriteCase{VariantType::Bool, "256.0000", std::nullopt, WriteRefusal::NotRepresentable},
        WriteCase{VariantType::Bool, "0.5000", OpcVariant::Boolean(false), WriteRefusal::None},
        WriteCase{VariantType::I4, "nan", std::nullopt, WriteRefusal::NotRepresentable},
        WriteCase{VariantType::R8, "inf", std::nullopt, WriteRefusal::NotRepresentable},
        WriteCase{VariantType::BStr, "1.0000", std::nullopt, WriteRefusal::UnsupportedType},
        WriteCase{VariantType::I8, "1.0000", std::nullopt, WriteRefusal::UnsupportedType}));

}  // namespace
}  // namespace torve::linklib
