#include <gtest/gtest.h>

#include "torve/textio/ColumnLine.h"

namespace torve::textio {
namespace {

struct IntegerCase {
  long long value;
  const char* expected;
};

class ColumnIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ColumnIntegerTest, SignPositionDigitsAndOneBlank) {
  EXPECT_EQ(ColumnInteger(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ColumnIntegerTest,
                         ::testing::Values(IntegerCase{0, " 0 "}, IntegerCase{-1, "-1 "},
                                           IntegerCase{120, " 120 "},
                                           IntegerCase{-32768, "-32768 "}, IntegerCase{1, " 1 "}));

struct ScaleCase {
  float value;
  const char* expected;
};

class ScaleFieldTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleFieldTest, EightCharactersRoundedToThreeDecimals) {
  EXPECT_EQ(ScaleField(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ScaleFieldTest,
    ::testing::Values(ScaleCase{12.25f, "0012.250"}, ScaleCase{-0.5f, "-000.500"},
                      ScaleCase{1.0f, "0001.000"}, ScaleCase{0.0f, "0000.000"},
                      ScaleCase{-999.99f, "-999.990"}, ScaleCase{1000.0f, "1000.000"},
                      ScaleCase{12.3456f, "0012.346"}, ScaleCase{0.0005f, "0000.001"},
                      ScaleCase{-0.0005f, "-000.001"}, ScaleCase{-0.0004f, "0000.000"},
                      ScaleCase{9999.9996f, "10000.000"}));

TEST(ApostropheText, PadsOrCutsToTheWidth) {
  EXPECT_EQ(ApostropheText("FIC101", 16), "'FIC101          '");
  EXPECT_EQ(ApostropheText("TOOLONGNAME", 4), "'TOOL'");
  EXPECT_EQ(ApostropheText("", 1), "' '");
  EXPECT_EQ(ApostropheText("kg/h"), "'kg/h'");
  EXPECT_EQ(ApostropheText(""), "''");
}

struct FieldCase {
  const char* line;
  std::size_t first;
  std::size_t last;
  const char* expected;
};

class ColumnFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ColumnFieldTest, TakesCharactersByPosition) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(ColumnField(c.line, c.first, c.last), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, ColumnFieldTest,
                         ::testing::Values(FieldCase{"ABCDEF", 2, 4, "BCD"},
                                           FieldCase{"ABCDEF", 1, 1, "A"},
                                           FieldCase{"ABC", 2, 10, "BC"},
                                           FieldCase{"ABC", 4, 5, ""}, FieldCase{"ABC", 3, 2, ""},
                                           FieldCase{"", 1, 3, ""}));

TEST(ColumnRest, FromAPositionToTheEnd) {
  EXPECT_EQ(ColumnRest("ABC", 2), "BC");
  EXPECT_EQ(ColumnRest("ABC", 3), "C");
  EXPECT_EQ(ColumnRest("ABC", 4), "");
}

// A tag line of the tag file built from the pieces: 101 characters, each field where readers
// take it.
TEST(ColumnLine, TagLineFieldsLandAtTheirColumns) {
  const std::string q = "','";
  const std::string line = ApostropheText("FIC101", 16) + "," + ApostropheText("FEED FLOW", 26) +
                           ",'X" + q + " " + q + " " + q + " " + q + "X" + q + " " + q + " '," +
                           ScaleField(-0.5f) + "," + ScaleField(12.25f) + "," +
                           ApostropheText("NONE", 4) + ",";
  ASSERT_EQ(line.size(), 101u);
  EXPECT_EQ(ColumnField(line, 2, 17), "FIC101          ");
  EXPECT_EQ(ColumnField(line, 21, 46), "FEED FLOW                 ");
  EXPECT_EQ(ColumnField(line, 50, 50), "X");
  EXPECT_EQ(ColumnField(line, 66, 66), "X");
  EXPECT_EQ(ColumnField(line, 74, 74), " ");
  EXPECT_EQ(ColumnField(line, 77, 84), "-000.500");
  EXPECT_EQ(ColumnField(line, 86, 93), "0012.250");
  EXPECT_EQ(ColumnField(line, 96, 99), "NONE");
}

}  // namespace
}  // namespace torve::textio
