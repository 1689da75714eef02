/*
 * Checks the conversions between numbers and text in both directions. The parsers return no value
 * for text they refuse, and the writers throw NonFiniteNumber for infinities and NaN. Three
 * written forms are compared: ListReal rounds to seven digits, ExactListReal adds digits where
 * seven do not give the same float back, and the state forms must return the exact bits. Most of
 * the writer tests feed their text back through ParseFloat or ParseDouble, so an error in a parser
 * shows up there as well.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "torve/textio/FiniteNumber.h"
#include "torve/textio/NumberText.h"

namespace torve::textio {
namespace {

struct ParseCase {
  const char* text;
  std::optional<double> expected;  // nothing: refused
};

class ParseDoubleTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDoubleTest, ReadsOrRefuses) {
  const ParseCase& c = GetParam();
  const std::optional<double> value = ParseDouble(c.text);
  // Both sides must agree on whether there is a value before either is dereferenced, so a mismatch
  // ends the test here.
  ASSERT_EQ(value.has_value(), c.expected.has_value()) << "'" << c.text << "'";
  if (c.expected) {
    EXPECT_EQ(*value, *c.expected) << "'" << c.text << "'";
  }
}

// The whole text must be a number, apart from blanks and tabs around it. D works as an exponent
// letter, so 2.5d-1 is 0.25. Too small a value becomes zero (1e-400), but too large a one is
// refused (1e400), and so are the words for infinity and NaN.
INSTANTIATE_TEST_SUITE_P(
    Spellings, ParseDoubleTest,
    ::testing::Values(
        ParseCase{"12", 12.0}, ParseCase{".5", 0.5}, ParseCase{"-.5", -0.5},
        ParseCase{"1.0e-5", 1.0e-5}, ParseCase{"1.0E+03", 1000.0}, ParseCase{"1D2", 100.0},
        ParseCase{"2.5d-1", 0.25}, ParseCase{"+3", 3.0}, ParseCase{"7.", 7.0},
        ParseCase{"  -999.99  ", -999.99}, ParseCase{"\t42\t", 42.0}, ParseCase{"0012.250", 12.25},
        ParseCase{"-000.500", -0.5}, ParseCase{"1E+07", 1.0e7}, ParseCase{"1e-400", 0.0},
        ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}, ParseCase{"-", std::nullopt},
        ParseCase{".", std::nullopt}, ParseCase{"1e", std::nullopt}, ParseCase{"1e+", std::nullopt},
        ParseCase{"e5", std::nullopt}, ParseCase{"1,5", std::nullopt},
        ParseCase{"1.2.3", std::nullopt}, ParseCase{"1 2", std::nullopt},
        ParseCase{"+INF", std::nullopt}, ParseCase{"-INF", std::nullopt},
        ParseCase{"inf", std::nullopt}, ParseCase{"NaN", std::nullopt},
        ParseCase{"0x10", std::nullopt}, ParseCase{"**********", std::nullopt},
        ParseCase{"1e400", std::nullopt}, ParseCase{"--1", std::nullopt},
        ParseCase{"+-1", std::nullopt}, ParseCase{"12abc", std::nullopt}));

TEST(ParseFloat, RoundsOnceFromTheText) {
  // 16777217 lies halfway between two floats; read through a double first it would still round
  // to even, but 0.1 must be the float nearest to 0.1, not the float nearest to double 0.1.
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  // The neighbouring floats are 16777216 and 16777218, since floats are 2 apart from 2^24 on.
  EXPECT_EQ(ParseFloat("16777217"), 16777216.0f);
  // Just above the halfway point between 1 and the next float: a detour through a double that
  // rounds the text to 1.00000005960464477539 first would then round to even (1.0).
  EXPECT_EQ(ParseFloat("1.0000000596046448"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(ParseFloat("3.4028235e38"), std::numeric_limits<float>::max());
  EXPECT_FALSE(ParseFloat("3.5e38").has_value());
  EXPECT_EQ(ParseFloat("-1e-50"), -0.0f);
  // Comparing with -0.0f also succeeds for +0.0f, so the sign that survives the underflow needs a
  // check of its own.
  EXPECT_TRUE(std::signbit(*ParseFloat("-1e-50")));
  // The smallest positive float is kept and not flushed to zero.
  EXPECT_EQ(ParseFloat("1.401298e-45"), std::numeric_limits<float>::denorm_min());
}

TEST(LeadingNumber, TakesTheNumberAtTheStart) {
  // Reading stops where the number stops, so trailing text is allowed here, unlike in ParseDouble.
  // An exponent letter without digits counts as trailing text: 1e gives 1 and 2E- gives 2. A sign
  // must touch its digits, and a number that overflows is refused, not shortened.
  const struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {{"12abc", 12.0},       {" 7.5", 7.5},          {"8.5 s", 8.5},
               {"12,5", 12.0},        {"-.5x", -0.5},         {"1e5x", 1e5},
               {"1e", 1.0},           {"2E-", 2.0},           {"3d2", 300.0},
               {"+4", 4.0},           {"0012.250'", 12.25},   {"abc", std::nullopt},
               {"", std::nullopt},    {"-", std::nullopt},    {".", std::nullopt},
               {"- 5", std::nullopt}, {"1e999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ParseInteger, WholeNumbersOnly) {
  EXPECT_EQ(ParseInteger(" 15 "), 15);
  EXPECT_EQ(ParseInteger("-1"), -1);
  EXPECT_EQ(ParseInteger("+7"), 7);
  // The largest 32-bit integer is accepted and the next one refused, so an overflow does not wrap
  // to a negative number.
  EXPECT_EQ(ParseInteger("2147483647"), 2147483647);
  EXPECT_FALSE(ParseInteger("2147483648").has_value());
  // A point or an exponent is refused even where the value is whole.
  EXPECT_FALSE(ParseInteger("1.0").has_value());
  EXPECT_FALSE(ParseInteger("1e2").has_value());
  EXPECT_FALSE(ParseInteger("").has_value());
  EXPECT_FALSE(ParseInteger("+").has_value());
  EXPECT_FALSE(ParseInteger("+-3").has_value());
  EXPECT_FALSE(ParseInteger("**").has_value());
  EXPECT_FALSE(ParseInteger("'5'").has_value());
}

struct ListRealCase {
  float value;
  const char* expected;
};

class ListRealTest : public ::testing::TestWithParam<ListRealCase> {};

TEST_P(ListRealTest, ShortestFormOfSevenDigits) {
  EXPECT_EQ(ListReal(GetParam().value), GetParam().expected);
}

// Plain notation reaches from 0.0001 up to seven whole digits; outside that range an exponent of
// at least two digits is used. 12345678 has eight digits and is rounded to 1.234568E+07. Trailing
// zeros are dropped, and negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, ListRealTest,
    ::testing::Values(
        ListRealCase{1e7f, "1E+07"}, ListRealCase{0.1f, "0.1"}, ListRealCase{-0.5f, "-0.5"},
        ListRealCase{12.25f, "12.25"}, ListRealCase{0.0f, "0"}, ListRealCase{-0.0f, "0"},
        ListRealCase{100.0f, "100"}, ListRealCase{1234567.0f, "1234567"},
        ListRealCase{9999999.0f, "9999999"}, ListRealCase{12345678.0f, "1.234568E+07"},
        ListRealCase{-1e6f, "-1000000"}, ListRealCase{0.0001f, "0.0001"},
        ListRealCase{0.00001f, "1E-05"}, ListRealCase{1.5e-5f, "1.5E-05"},
        ListRealCase{1.0f / 3.0f, "0.3333333"}, ListRealCase{-999.99f, "-999.99"},
        ListRealCase{1.9999999f, "2"},  // rounding carries through every digit
        ListRealCase{3.4028235e38f, "3.402823E+38"}, ListRealCase{1.401298e-45f, "1.401298E-45"}));

// ListReal's form where seven digits carry the value, more digits only where they do not; every
// text reads back as the same float.
TEST(ExactListReal, ReadsBackAsTheSameFloatInListRealsLayout) {
  // Seven digits would give 2.147484E+09, which is a different float because floats are 256 apart
  // from 2^31 on. The eighth digit makes the text lead back to the same value.
  EXPECT_EQ(ExactListReal(2147483648.0f), "2.1474836E+09");
  EXPECT_EQ(ExactListReal(1.2345678901f), "1.2345679");
  EXPECT_EQ(ExactListReal(1e7f), "1E+07");
  EXPECT_EQ(ExactListReal(-0.5f), "-0.5");
  EXPECT_EQ(ExactListReal(0.0f), "0");
  std::mt19937 random(11);
  std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const float value = mantissa(random) * std::pow(10.0f, static_cast<float>(exponent(random)));
    const std::string text = ExactListReal(value);
    EXPECT_EQ(ParseFloat(text), value) << text;
    // Where seven digits already lead back to the value, the two functions must write the same
    // text, so extra digits appear only when needed.
    if (ParseFloat(ListReal(value)) == value) {
      EXPECT_EQ(text, ListReal(value));
    }
  }
}

TEST(ListReal, ReadsBackAsTheValueRoundedToSevenDigits) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    const float value = mantissa(random) * std::pow(10.0f, static_cast<float>(exponent(random)));
    const std::string text = ListReal(value);
    const std::optional<float> back = ParseFloat(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Rounding to seven digits is off by at most half a unit in the seventh digit. Relative to the
    // value that is largest when the digits start with 1.000000, at 0.0000005 / 1, or 5E-7; the
    // factor lies just above it.
    EXPECT_NEAR(*back, value, std::fabs(value) * 5.1e-7f) << text;
    EXPECT_EQ(text.find(' '), std::string::npos);
  }
}

// Writes each value with one function, reads it back with the other and compares the bit patterns,
// because == would treat 0 and -0 as equal. Bits must be an unsigned integer of the same size as
// Real, or bit_cast does not compile.
template <typename Real, typename Bits>
void ExpectStateFormRoundTrips(std::string (*write)(Real),
                               std::optional<Real> (*read)(std::string_view)) {
  std::mt19937_64 random(11);
  std::vector<Real> values = {Real(0),
                              -Real(0),
                              std::numeric_limits<Real>::max(),
                              std::numeric_limits<Real>::lowest(),
                              std::numeric_limits<Real>::min(),
                              std::numeric_limits<Real>::denorm_min(),
                              Real(0.1),
                              Real(-1e6),
                              Real(12.34567)};
  for (int i = 0; i < 50000; ++i) {
    // Random bit patterns reach every exponent, including subnormal values, which a uniform
    // distribution over a range would hardly produce. For float the cast keeps the lower 32 of the
    // 64 random bits.
    const Real value = std::bit_cast<Real>(static_cast<Bits>(random()));
    // Patterns for infinity and NaN are left out, since the writers throw on them.
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const Real value : values) {
    const std::string text = write(value);
    const std::optional<Real> back = read(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(std::bit_cast<Bits>(*back), std::bit_cast<Bits>(value)) << text;
  }
}

TEST(StateForms, FloatsReadBackBitExactly) {
  ExpectStateFormRoundTrips<float, std::uint32_t>(&StateReal, &ParseFloat);
}

TEST(StateForms, DoublesReadBackBitExactly) {
  ExpectStateFormRoundTrips<double, std::uint64_t>(&StateDouble, &ParseDouble);
}

// The appended form is the state form itself, after whatever the line already holds.
TEST(StateForms, AppendedFloatsFollowTheLine) {
  struct Case {
    float value;
    const char* text;
  };
  // The state form keeps the sign of zero, unlike ListReal, and uses as many digits as the float
  // needs: eight for the largest float, but just one for the smallest, 1E-45.
  const Case cases[] = {{0.0f, "0"},
                        {-0.0f, "-0"},
                        {0.1f, "0.1"},
                        {-12.34567f, "-12.34567"},
                        {1e25f, "1E+25"},
                        {1.5e-5f, "1.5E-05"},
                        {3.4028235e38f, "3.4028235E+38"},
                        {1e-45f, "1E-45"}};
  for (const Case& c : cases) {
    std::string line = "7 ";
    AppendStateReal(line, c.value);
    EXPECT_EQ(line, std::string("7 ") + c.text);
    EXPECT_EQ(StateReal(c.value), c.text);
  }
  std::string line = "7 ";
  // The value must be refused before anything is appended, so that a caller who catches the
  // exception still has an intact line.
  EXPECT_THROW(AppendStateReal(line, std::numeric_limits<float>::quiet_NaN()), NonFiniteNumber);
  EXPECT_EQ(line, "7 ") << "a refused value leaves the line as it was";
}

TEST(FileForms, NonFiniteValuesAreRefused) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_THROW(ListReal(value), NonFiniteNumber) << value;
    EXPECT_THROW(StateReal(value), NonFiniteNumber) << value;
    // Widening a float to double keeps infinity and NaN as they are, so the same values serve for
    // the double form.
    EXPECT_THROW(StateDouble(value), NonFiniteNumber) << value;
  }
}

}  // namespace
}  // namespace torve::textio
