// The conversions host objects use on script values: what reads as a number, and the language's
// rounding and errors.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "torve/script/Conversions.h"

namespace torve::script {
namespace {

struct NumberCase {
  const char* name;
  Value value;
  std::optional<double> expected;
};
// Cases are named by their name only, in test lists and failures.
void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadsAsNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadsAsNumber, GivesTheNumberOrNothing) {
  EXPECT_EQ(ReadAsNumber(GetParam().value), GetParam().expected);
}

const NumberCase kNumbers[] = {
    {"EmptyIsZero", Value(), 0.0},
    {"NullIsNothing", Value::Null(), std::nullopt},
    {"TrueIsMinusOne", Value::Boolean(true), -1.0},
    {"Single", Value::Single(2.5f), 2.5},
    {"Text", Value::String("3"), 3.0},
    {"TextWithBlanksAndExponent", Value::String("  -1.5e2 "), -150.0},
    {"HexText", Value::String("&H10"), 16.0},
    {"EmptyText", Value::String(""), std::nullopt},
    {"Letters", Value::String("abc"), std::nullopt},
    {"NumberThenLetters", Value::String("12abc"), std::nullopt},
    {"DecimalComma", Value::String("1,5"), std::nullopt},
    {"Array", Value::Array({}), std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Values, ReadsAsNumber, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Conversions, WholeNumbersRoundHalfToEvenAndCheckTheirRange) {
  EXPECT_EQ(ToInteger(Value::Double(1.5)), 2);
  EXPECT_EQ(ToInteger(Value::Double(2.5)), 2);
  EXPECT_EQ(ToLong(Value::String("-3.5")), -4);
  const auto number = [](auto f, const Value& v) {
    try {
      f(v);
    } catch (const RunError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(number(ToInteger, Value::Long(40000)), 6);
  EXPECT_EQ(number(ToLong, Value::Null()), 94);
  EXPECT_EQ(number(ToDouble, Value::String("x")), 13);
  EXPECT_EQ(number(ToText, Value::Date(1e300)), 6);
}

}  // namespace
}  // namespace torve::script
