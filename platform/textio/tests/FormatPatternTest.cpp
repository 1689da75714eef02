/*
 * Checks FormatNumber, which writes a number by a pattern of "#" and "0" places. A table of exact
 * results comes first, covering whole numbers, decimals, exponents and special values. A second
 * test then runs a long list of patterns over a few values and derives from each pattern what the
 * text must satisfy, reading it back with ParseDouble. The table fixes precise text, while the
 * second test catches a pattern that breaks a general rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::textio {
namespace {

// The number is formatted while the table is being built. The pattern is kept in what only so that
// a failure can name it.
struct PatternCase {
  std::string got;
  const char* expected;
  const char* what;
};

// These three helpers differ only in the type of value, so a case states whether FormatNumber
// receives a double, a float or a whole number.
PatternCase D(double value, const char* pattern, const char* expected) {
  return {FormatNumber(value, pattern), expected, pattern};
}
// Takes a float so that the value is not widened to double before it reaches FormatNumber.
PatternCase F(float value, const char* pattern, const char* expected) {
  return {FormatNumber(value, pattern), expected, pattern};
}
// Takes a long long so that 1234567890123, which exceeds 32 bits, arrives intact.
PatternCase I(long long value, const char* pattern, const char* expected) {
  return {FormatNumber(value, pattern), expected, pattern};
}

class FormatPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FormatPatternTest, Formats) {
  EXPECT_EQ(GetParam().got, GetParam().expected) << "pattern " << GetParam().what;
}

// Each "0" forces a digit, while "#" neither pads nor limits: 5 with "#00" gives 05, and 12345
// with "###0" is written in full. Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A
// value that rounds to zero loses its minus sign, and a pattern of "#" alone writes nothing for
// it.
INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, FormatPatternTest,
    ::testing::Values(D(2.5, "0", "3"), D(-2.5, "0", "-3"), D(0.0, "0", "0"), D(-0.4, "0", "0"),
                      D(1234567.0, "0", "1234567"), D(99.5, "##0", "100"), D(-7.5, "##0", "-8"),
                      D(0.0, "##0", "0"), D(12345.0, "###0", "12345"), D(0.5, "###0", "1"),
                      D(-0.49, "###0", "0"), F(45.0f, "####0", "45"), D(3.0, "#0", "3"),
                      D(-10.0, "#0", "-10"), D(240.0, "#####0", "240"),
                      D(50400.0, "######0", "50400"), D(-1.0, "##########0", "-1"),
                      D(9.5, "########0", "10"), D(5.0, "000", "005"), D(-5.0, "000", "-005"),
                      D(7.0, "00", "07"), D(42.0, "0000", "0042"), D(5.0, "#00", "05"),
                      D(123.0, "#00", "123"), D(0.0, "#00", "00"), D(5.0, "#######00", "05"),
                      D(0.0, "#", ""), D(7.0, "#", "7"), D(0.4, "#", ""),
                      D(1234.0, "##########", "1234"), D(-32768.0, "######", "-32768"),
                      I(5, "#00", "05"), I(-32768, "######", "-32768"), I(0, "#", ""),
                      I(1234567890123LL, "0", "1234567890123"), I(-7, "0.00", "-7.00")));

// Decimals under "0" stay and trailing zeros under "#" are dropped: 2.995 with "###0.0#" rounds to
// 3.00 and is written 3.0. Rounding follows the decimal digits of the value, not its exact binary
// content, so 1.005 gives 1.01 although the stored double is slightly less. The point stays even
// with no digit after it, as in "5.", and "#.0" writes 0.5 without a leading zero.
INSTANTIATE_TEST_SUITE_P(
    Decimals, FormatPatternTest,
    ::testing::Values(
        F(1.5f, "###0.0##", "1.5"), F(1.23456f, "###0.0##", "1.235"), D(0.0, "###0.0##", "0.0"),
        D(-0.0004, "###0.0##", "0.0"), D(100.0, "###0.0##", "100.0"),
        D(-2.0005, "###0.0##", "-2.001"), D(12.25, "####0.0###", "12.25"),
        F(9.99995f, "####0.0###", "10.0"), D(-0.00005, "####0.0###", "-0.0001"),
        D(0.05, "###0.0", "0.1"), D(0.25, "###0.0", "0.3"), D(-0.25, "###0.0", "-0.3"),
        D(99.96, "###0.0", "100.0"), D(1234567.125, "#######0.0##", "1234567.125"),
        D(0.0001, "#######0.0##", "0.0"), D(9.99995, "###0.0000", "10.0000"),
        F(9.99995f, "###0.0000", "10.0000"), D(-9.99995, "###0.0000", "-10.0000"),
        D(0.0, "###0.0000", "0.0000"), D(0.00005, "###0.0000", "0.0001"),
        D(0.00004, "###0.0000", "0.0000"), D(-0.00004, "###0.0000", "0.0000"),
        D(1234567.8, "###0.0000", "1234567.8000"), D(1.0005, "###0.000", "1.001"),
        D(-3.14159, "###0.000", "-3.142"), F(0.1f, "###0.0###", "0.1"),
        D(1.0 / 3.0, "###0.0###", "0.3333"), D(2.5, "####0.0##", "2.5"), D(0.125, "0.00", "0.13"),
        D(0.0, "0.00", "0.00"), D(-0.005, "0.00", "-0.01"), D(99.999, "0.00", "100.00"),
        D(0.05, "0.0", "0.1"), D(0.04, "0.0", "0.0"), D(1e20, "0.0", "100000000000000000000.0"),
        D(1.005, "###0.00", "1.01"), D(-123.4567, "######0.0##", "-123.457"),
        F(1.0f, "0000.000", "0001.000"), F(12.25f, "0000.000", "0012.250"),
        F(-0.5f, "0000.000", "-0000.500"), D(9999.9996, "0000.000", "10000.000"),
        D(3.14159, "###0.0#", "3.14"), D(2.0, "###0.0#", "2.0"), D(2.049, "###0.0#", "2.05"),
        D(2.995, "###0.0#", "3.0"), D(0.001, "#####0.0##", "0.001"),
        D(1.5, "000000.0000", "000001.5000"), D(-1.5, "000000.0000", "-000001.5000"),
        F(-0.5f, "000.000", "-000.500"), D(1.2345, "000.000", "001.235"),
        D(0.123456, "###0.0####", "0.12346"), D(1.1, "####0.00##", "1.10"),
        D(1000.00005, "#####0.0###", "1000.0001"), D(-0.06, "#####0.0", "-0.1"),
        D(5.0, "######0.0###", "5.0"), D(0.00015, "#######0.0###", "0.0002"),
        D(1.5, "#000.00#", "001.50"), F(1.2345f, "#000.00#", "001.235"),
        F(-999.99f, "#000.00#", "-999.99"), D(1234.5678, "#000.00#", "1234.568"),
        D(0.0, "##0.0#", "0.0"), D(1.23456, "###0.00##", "1.2346"), D(7.0, "###0.00#", "7.00"),
        D(0.000001, "#####0.0####", "0.0"), F(0.1f, "########0.0#####", "0.1"),
        D(1.0 / 3.0, "########0.0#####", "0.333333"),
        D(123456789.123456, "########0.0#####", "123456789.123456"),
        D(1e-7, "########0.0#####", "0.0"), D(-42.5, "########0.0#####", "-42.5"),
        D(60.0, "#########0.0###", "60.0"), D(3.14159, "#0.000", "3.142"),
        D(99.95, "##0.0", "100.0"), D(0.1, "###0.00###", "0.10"),
        D(2.5e-5, "####0.0####", "0.00003"), D(1.25, "####0.0", "1.3"),
        D(-1.25, "######0.0", "-1.3"), D(0.0, "#######0.0", "0.0"), D(5.0, "#.##", "5."),
        D(0.5, "#.0", ".5")));

// A digit place before the point puts the mantissa between 1 and 10; without one it stays below 1,
// so 0.1234 with ".00E+00" gives .12E+00. Rounding that reaches 10 moves into the exponent:
// 9.9999996 becomes 1.000000E+01. "E+" always shows the exponent's sign, and "E-" shows it only
// when negative, so 1500 gives 1.50E03. The zeros after it are a minimum, so 1e100 still shows
// three exponent digits.
INSTANTIATE_TEST_SUITE_P(
    ExponentForms, FormatPatternTest,
    ::testing::Values(
        F(0.1234f, "#.000000E+00", "1.234000E-01"), D(0.0, "#.000000E+00", ".000000E+00"),
        D(-5.0, "#.000000E+00", "-5.000000E+00"), D(9.9999996, "#.000000E+00", "1.000000E+01"),
        D(123456.0, "#.000000E+00", "1.234560E+05"), D(1e-10, "#.000000E+00", "1.000000E-10"),
        D(0.0, "0.000000E+00", "0.000000E+00"), F(0.123456f, "0.000000E+00", "1.234560E-01"),
        D(-5.0, "0.000000E+00", "-5.000000E+00"), D(1e100, "0.000000E+00", "1.000000E+100"),
        F(-1.9999999f, "0.000000E+00", "-2.000000E+00"), D(1500.0, "0.00E-00", "1.50E03"),
        D(0.015, "0.00e-0", "1.50e-2"), D(0.0, ".000000E+00", ".000000E+00"),
        D(0.1234, ".00E+00", ".12E+00")));

// Infinities and NaN ignore the pattern. Other characters in a pattern are copied as they stand,
// and the minus sign goes before all of them, giving -($12.5).
INSTANTIATE_TEST_SUITE_P(
    Others, FormatPatternTest,
    ::testing::Values(D(std::numeric_limits<double>::infinity(), "###0.0000", "Inf"),
                      D(-std::numeric_limits<double>::infinity(), "0.00", "-Inf"),
                      F(std::numeric_limits<float>::quiet_NaN(), "0.0", "NaN"),
                      D(12.5, "$#0.0 kg", "$12.5 kg"), D(-12.5, "($#0.0)", "-($12.5)")));

}  // namespace
}  // namespace torve::textio

namespace torve::textio {
namespace {

// Every number pattern the programs use, checked for properties any value must keep: the sign,
// zero, the digits always shown, and that the text reads back within the pattern's resolution.
TEST(FormatPattern, EveryPatternOfTheProgramsKeepsItsPromises) {
  // The checks below assume that a pattern added here has no literal text and that an exponent
  // form uses a capital E with six decimals.
  const char* const patterns[] = {"0",
                                  "##0",
                                  "###0",
                                  "####0",
                                  "#0",
                                  "###0.0##",
                                  "####0.0###",
                                  "###0.0",
                                  "#######0.0##",
                                  "#00",
                                  "###0.0000",
                                  "###0.000",
                                  "###0.0###",
                                  "####0.0##",
                                  "#####0",
                                  "0.00",
                                  "0.0",
                                  "###0.00",
                                  "######0.0##",
                                  "0000.000",
                                  "###0.0#",
                                  "#.000000E+00",
                                  "#####0.0##",
                                  "000000.0000",
                                  "000.000",
                                  "######0",
                                  "##########0",
                                  "#",
                                  "000",
                                  "###0.0####",
                                  "####0.00##",
                                  "#####0.0###",
                                  "#####0.0",
                                  "######0.0###",
                                  "#######0.0###",
                                  "00",
                                  "0.000000E+00",
                                  "#000.00#",
                                  "##0.0#",
                                  "###0.00##",
                                  "###0.00#",
                                  "#####0.0####",
                                  "########0.0#####",
                                  "#########0.0###",
                                  "0000",
                                  "#0.000",
                                  "##0.0",
                                  "###0.00###",
                                  "####0.0####",
                                  "####0.0",
                                  "######0.0",
                                  "#######00",
                                  "#######0.0",
                                  "########0",
                                  "##########",
                                  "######"};
  // All values must be positive, since the loop negates them itself and expects a minus sign only
  // on the negated text. 9.99995 forces carries, 0.00001 rounds to zero in many patterns, and
  // 0.123456789 has more decimals than any pattern shows.
  const double values[] = {1234.56789, 0.5, 9.99995, 0.00001, 99.5, 7.0, 1e6, 0.123456789};
  for (const std::string pattern : patterns) {
    const std::size_t point = pattern.find('.');
    const bool exponentForm = pattern.find('E') != std::string::npos;
    // Without an E, find returns npos and the count becomes huge, which substr cuts to the end of
    // the string. "###0.0##" gives "0##" and "#.000000E+00" gives "000000".
    const std::string decimalsPart =
        point == std::string::npos ? "" : pattern.substr(point + 1, pattern.find('E') - point - 1);
    // Counts "0" and "#" places alike, because both set how finely the value is rounded.
    const int decimals = static_cast<int>(decimalsPart.size());
    const std::string integerPart = pattern.substr(0, std::min(point, pattern.size()));
    const std::size_t firstZero = integerPart.find('0');
    // Every place from the first "0" up to the point must show a digit: "#000" gives 4 - 1 = 3,
    // and a part made of "#" alone gives 0.
    const std::size_t minInteger =
        firstZero == std::string::npos ? 0 : integerPart.size() - firstZero;

    const std::string zero = FormatNumber(0.0, pattern);
    EXPECT_EQ(zero.find('-'), std::string::npos) << pattern;
    if (!exponentForm) {
      // Zero shows only the forced places: the integer digits, the point if there is one, and
      // decimals up to the last "0". For "#000.00#" that is 3 + 1 + 2 = 6, as in 000.00.
      EXPECT_EQ(
          zero.size(),
          minInteger + (point == std::string::npos ? 0 : 1) +
              (decimalsPart.rfind('0') == std::string::npos ? 0 : decimalsPart.rfind('0') + 1))
          << pattern << " gave '" << zero << "'";
    }
    for (const double value : values) {
      const std::string positive = FormatNumber(value, pattern);
      const std::string negative = FormatNumber(-value, pattern);
      const std::optional<double> back = ParseDouble(positive);
      if (!back) {
        // Only a pattern without any "0" may write nothing at all (a value that rounds to 0).
        EXPECT_TRUE(positive.empty() || positive == ".") << pattern << " gave '" << positive << "'";
        // There is no number to compare, and the checks below would dereference an empty optional.
        continue;
      }
      // A fixed pattern may be off by half a unit of its last decimal, 0.0005 for three decimals.
      // With six decimals and a mantissa of at least 1, an exponent form is off by at most 0.5e-6
      // of the value. The factor 1.000001 leaves room for floating-point error at exact halves,
      // such as 99.5 written as 100.
      const double tolerance = exponentForm ? std::fabs(value) * 0.5e-6 * 1.000001
                                            : 0.5 * std::pow(10.0, -decimals) * 1.000001;
      EXPECT_NEAR(*back, value, tolerance) << pattern << " gave '" << positive << "'";
      if (*back != 0.0) {
        // Rounding must be symmetric, so changing the sign of the value may change nothing but the
        // leading minus.
        EXPECT_EQ(negative, "-" + positive) << pattern;
      } else {
        // The text reads back as zero, so the negated value must not show a minus sign: -0.00001
        // with "0.00" gives 0.00.
        EXPECT_EQ(negative, positive) << pattern;
      }
      if (!exponentForm) {
        // The text has no sign, so the position of the point equals the number of integer digits;
        // without a point it is the whole length. 7.0 with "000.000" gives 007.000 and so 3.
        const std::size_t integerDigits = std::min(positive.find('.'), positive.size());
        EXPECT_GE(integerDigits, minInteger) << pattern << " gave '" << positive << "'";
      }
    }
  }
}

}  // namespace
}  // namespace torve::textio
