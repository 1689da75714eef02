#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <span>

#include "EditFields.h"
#include "torve/textio/EditFormat.h"
#include "torve/textio/FiniteNumber.h"

// The Fw.d field is written the scaled way whenever it can be; these tests hold it against the
// exact way, which rounds the full decimal expansion, byte for byte.

namespace torve::textio::detail {
namespace {

std::string Scaled(double value, int width, int decimals, bool& taken) {
  std::string out;
  taken = AppendEditFScaled(out, value, width, decimals);
  return out;
}

// The float way into a field of its own; "" when it declines.
std::string OfFloat(float value, int width, int decimals, bool& taken) {
  std::string field(FieldBytes(width), '?');
  taken = PutEditFOfFloat(field.data(), value, width, decimals);
  return taken ? field : "";
}

std::string Exact(double value, int width, int decimals) {
  std::string out;
  AppendEditFExact(out, value, width, decimals);
  return out;
}

struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
  bool scaled;  // whether the scaled way takes the value
};

class FixedFieldWays : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedFieldWays, BothWaysWriteTheField) {
  const FixedCase& c = GetParam();
  bool taken = false;
  const std::string scaled = Scaled(c.value, c.width, c.decimals, taken);
  EXPECT_EQ(taken, c.scaled);
  if (taken) {
    EXPECT_EQ(scaled, c.expected);
  } else {
    EXPECT_EQ(scaled, "") << "a declined value must append nothing";
  }
  EXPECT_EQ(Exact(c.value, c.width, c.decimals), c.expected);
  EXPECT_EQ(EditF(c.value, c.width, c.decimals), c.expected);
  const auto asFloat = static_cast<float>(c.value);
  if (static_cast<double>(asFloat) == c.value) {
    // The float way takes what the scaled way takes, and writes the same field.
    EXPECT_EQ(OfFloat(asFloat, c.width, c.decimals, taken), c.scaled ? c.expected : "");
    EXPECT_EQ(taken, c.scaled);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    EdgeRows, FixedFieldWays,
    ::testing::Values(
        // Exact halves go away from zero.
        FixedCase{2.5, 3, 0, " 3.", true}, FixedCase{-2.5, 3, 0, "-3.", true},
        FixedCase{0.125, 6, 2, "  0.13", true}, FixedCase{-0.125, 6, 2, " -0.13", true},
        FixedCase{12.5, 8, 2, "   12.50", true},
        // 0.00005 as a float lies below the half, as a double above it; neither is a tie.
        FixedCase{0.00005f, 8, 4, "  0.0000", true}, FixedCase{0.00005, 8, 4, "  0.0001", false},
        // 0.045 x 100 gives 4.5 in doubles, but the stored 0.0449999... rounds down.
        FixedCase{0.045, 5, 2, " 0.04", false}, FixedCase{1.005, 6, 2, "  1.00", false},
        // Negative values rounding to zero keep their sign; -0.0 has none.
        FixedCase{-0.00001f, 8, 4, " -0.0000", true}, FixedCase{-0.00004f, 7, 4, "-0.0000", true},
        FixedCase{0.0, 8, 4, "  0.0000", true}, FixedCase{-0.0, 8, 4, "  0.0000", true},
        FixedCase{-1e-320, 8, 4, " -0.0000", true},
        // One column short: the zero before the point goes; two short: asterisks.
        FixedCase{-0.00004f, 6, 4, "-.0000", true}, FixedCase{0.5, 5, 4, ".5000", true},
        FixedCase{-0.5, 6, 4, "-.5000", true}, FixedCase{0.5, 4, 4, "****", true},
        FixedCase{0.4, 2, 0, "0.", true}, FixedCase{0.4, 1, 0, ".", true},
        FixedCase{0.6, 2, 0, "1.", true}, FixedCase{1.5, 1, 0, "*", true},
        // Too wide, and rounding that adds a digit.
        FixedCase{1e6f, 12, 4, "1000000.0000", true}, FixedCase{-1e6f, 12, 4, "************", true},
        FixedCase{9.99995f, 8, 4, " 10.0000", true}, FixedCase{-9.99995f, 7, 4, "*******", true},
        FixedCase{1.0, 0, 1, "", true},
        // The limits of the scaled way: 9 decimals, products below 2^52.
        FixedCase{0.5f, 11, 9, "0.500000000", true}, FixedCase{0.1f, 12, 9, " 0.100000001", true},
        FixedCase{0.1f, 14, 10, "  0.1000000015", false},
        FixedCase{4503599627370495.0, 17, 0, "4503599627370495.", true},
        FixedCase{-4503599627370496.0, 18, 0, "-4503599627370496.", false},
        FixedCase{1e20, 24, 2, "100000000000000000000.00", false},
        // Negative decimals: no field can show the value.
        FixedCase{123.456, 8, -1, "********", false}));

// An infinity or NaN is refused by both ways, never written.
TEST(FixedFieldWays, NonFiniteValuesAreRefused) {
  for (const double value : {kNaN, kInfinity, -kInfinity}) {
    bool taken = true;
    EXPECT_EQ(Scaled(value, 12, 4, taken), "") << value;
    EXPECT_FALSE(taken) << value;
    EXPECT_THROW(Exact(value, 12, 4), NonFiniteNumber) << value;
    EXPECT_THROW(EditF(value, 12, 4), NonFiniteNumber) << value;
    EXPECT_THROW(EditE(value, 12, 4), NonFiniteNumber) << value;
    EXPECT_THROW(FormatLines("(F12.4)", {value}), NonFiniteNumber) << value;
    EXPECT_EQ(OfFloat(static_cast<float>(value), 12, 4, taken), "") << value;
    EXPECT_FALSE(taken) << value;
  }
}

// Widths around the length of the field itself: room to spare, exactly enough, one column short
// (the optional zero), two short (asterisks).
std::vector<int> WidthsAround(double value, int decimals) {
  const std::string wide = Exact(value, 40, decimals);
  const int length = static_cast<int>(wide.size() - wide.find_first_not_of(' '));
  return {length + 2, length, length - 1, length - 2, 12};
}

class ScaledSweep : public ::testing::Test {
 protected:
  // Compares both ways for `value` at every decimals 0..9 and widths around its length; returns
  // false after the first difference so one fault does not flood the output.
  bool Compare(double value) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      for (int width : WidthsAround(value, decimals)) {
        bool taken = false;
        const std::string scaled = Scaled(value, width, decimals, taken);
        if (!taken) continue;
        ++taken_;
        const std::string exact = Exact(value, width, decimals);
        if (scaled != exact) {
          ADD_FAILURE() << "value " << std::hexfloat << value << std::defaultfloat << " (" << value
                        << "), F" << width << "." << decimals << ": scaled \"" << scaled
                        << "\", exact \"" << exact << "\"";
          return false;
        }
      }
    }
    return true;
  }

  // A value of random digits between 1 and 10 times 10^exponent, of either sign.
  double Random(int exponent) {
    const double mantissa = std::uniform_real_distribution<double>(1.0, 10.0)(random_);
    const double sign = std::bernoulli_distribution(0.5)(random_) ? -1.0 : 1.0;
    return sign * mantissa * std::pow(10.0, exponent);
  }

  std::mt19937_64 random_{20261213};
  long taken_ = 0;
};

TEST_F(ScaledSweep, DoublesAcrossMagnitudes) {
  for (int exponent = -10; exponent <= 16; ++exponent) {
    for (int n = 0; n < 150; ++n) {
      if (!Compare(Random(exponent))) return;
    }
  }
  EXPECT_GT(taken_, 0);
}

TEST_F(ScaledSweep, FloatsAlwaysTakeTheScaledWayUpToEightDecimals) {
  for (int exponent = -10; exponent <= 12; ++exponent) {
    for (int n = 0; n < 150; ++n) {
      const float value = static_cast<float>(Random(exponent));
      if (!Compare(value)) return;
      if (std::fabs(value) >= 1e6f) continue;
      for (int decimals = 0; decimals <= 8; ++decimals) {
        bool taken = false;
        Scaled(value, 12, decimals, taken);
        ASSERT_TRUE(taken) << value << " with " << decimals << " decimals";
      }
    }
  }
}

// The float way against the exact way: floats of every magnitude from the smallest to the
// largest, exact halves at several decimals, values just beside a half, zeros of both signs.
TEST_F(ScaledSweep, FloatWayWritesTheExactField) {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               0.5f,
                               -2.5f,
                               0.125f,
                               -0.00005f,
                               0.00015f,
                               9.99995f,
                               -999999.94f,
                               4503599627370496.0f,
                               450359962737049.6f};
  for (int exponent = -45; exponent <= 37; ++exponent) {
    for (int n = 0; n < 20; ++n) values.push_back(static_cast<float>(Random(exponent)));
  }
  for (int n = 0; n < 1000; ++n) {
    const int bits = std::uniform_int_distribution<int>(1, 12)(random_);
    const auto whole = std::uniform_int_distribution<int>(-(1 << 20), 1 << 20)(random_);
    values.push_back(std::ldexp(static_cast<float>(whole), -bits));
  }
  long declined = 0;
  for (const float value : values) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      for (int width : WidthsAround(value, decimals)) {
        bool taken = false;
        const std::string fast = OfFloat(value, width, decimals, taken);
        if (!taken) {
          ++declined;
          EXPECT_GE(std::fabs(static_cast<double>(value)) * std::pow(10.0, decimals), 0x1p52)
              << value << " declined at " << decimals << " decimals";
          continue;
        }
        ASSERT_EQ(fast, Exact(value, width, decimals))
            << std::hexfloat << value << std::defaultfloat << " (" << value << "), F" << width
            << "." << decimals;
      }
    }
  }
  EXPECT_GT(declined, 0) << "the largest floats must go the exact way";
}

TEST_F(ScaledSweep, HalvesAndNearHalves) {
  for (int n = 0; n < 3000; ++n) {
    // Binary fractions with few bits hold exact halves at several decimals; decimal fractions
    // with a final 5 lie just beside a half, as doubles and as floats.
    const int bits = std::uniform_int_distribution<int>(1, 14)(random_);
    const auto whole = std::uniform_int_distribution<std::int64_t>(-(1 << 22), 1 << 22)(random_);
    const double binary = std::ldexp(static_cast<double>(whole), -bits);
    const int places = std::uniform_int_distribution<int>(1, 9)(random_);
    const double decimal = (static_cast<double>(whole) * 10 + 5) / std::pow(10.0, places + 1);
    for (double value : {binary, decimal, static_cast<double>(static_cast<float>(decimal))}) {
      if (!Compare(value)) return;
    }
  }
}

TEST(FormatLinesOfReals, MatchTheExactWayByteForByte) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-2e6f, 2e6f);
  std::vector<float> values;
  for (int n = 0; n < 203; ++n)
    values.push_back(spread(random) / static_cast<float>(1 << (n % 24)));
  values.push_back(-0.00001f);
  const std::vector<std::string> lines = FormatLines("(8F12.4)", std::span<const float>(values));
  std::vector<std::string> expected(1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0 && i % 8 == 0) expected.emplace_back();
    AppendEditFExact(expected.back(), values[i], 12, 4);
  }
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace torve::textio::detail
