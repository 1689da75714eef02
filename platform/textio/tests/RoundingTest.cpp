#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "torve/textio/Rounding.h"

namespace torve::textio {
namespace {

struct HalfEvenCase {
  double value;
  std::optional<std::int16_t> expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<HalfEvenCase> {};

TEST_P(RoundHalfEvenTest, RoundsOrReportsOverflow) {
  EXPECT_EQ(RoundHalfEvenToInt16(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundHalfEvenTest,
    ::testing::Values(HalfEvenCase{2.5, 2}, HalfEvenCase{3.5, 4}, HalfEvenCase{-2.5, -2},
                      HalfEvenCase{-3.5, -4}, HalfEvenCase{7.5, 8}, HalfEvenCase{8.5, 8},
                      HalfEvenCase{0.5, 0}, HalfEvenCase{0.49999, 0}, HalfEvenCase{2.6, 3},
                      HalfEvenCase{-0.7, -1}, HalfEvenCase{32767.4, 32767},
                      HalfEvenCase{32767.5, std::nullopt}, HalfEvenCase{-32768.5, -32768},
                      HalfEvenCase{-32768.6, std::nullopt}, HalfEvenCase{1e10, std::nullopt},
                      HalfEvenCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                      HalfEvenCase{std::numeric_limits<double>::infinity(), std::nullopt}));

struct OneE5Case {
  float value;
  float expected;
};

class RoundTo1e5Test : public ::testing::TestWithParam<OneE5Case> {};

TEST_P(RoundTo1e5Test, RoundsInThirtyTwoBitFloats) {
  const float got = RoundTo1e5(GetParam().value);
  EXPECT_EQ(got, GetParam().expected) << std::hexfloat << GetParam().value << " gave " << got;
}

// The expected values follow the 32-bit operations: x * 100000 rounded to a float, rounded to a
// whole number with halves away from zero, times the float nearest to 1.0E-5.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTo1e5Test,
    ::testing::Values(OneE5Case{0.000025f, 0x1.f75104p-16f},    // 2.5 -> 3 (halves away from zero)
                      OneE5Case{-0.000025f, -0x1.f75104p-16f},  // -2.5 -> -3
                      OneE5Case{0.000015f, 0x1.4f8b58p-16f},    // 1.5 -> 2
                      OneE5Case{1.234565f, 0x1.3c0cc8p+0f}, OneE5Case{-1.234565f, -0x1.3c0cc8p+0f},
                      OneE5Case{123.456789f, 0x1.edd3cp+6f}, OneE5Case{0.1f, 0x1.999998p-4f},
                      OneE5Case{-0.000005f, -0x1.4f8b58p-17f},
                      OneE5Case{1000000.0f, 0x1.e847fep+19f}, OneE5Case{0.3f, 0x1.333332p-2f},
                      OneE5Case{0.0f, 0.0f},
                      // Far beyond any integer type: no conversion overflows.
                      OneE5Case{1e30f, 0x1.93e594p+99f}, OneE5Case{-1e30f, -0x1.93e594p+99f},
                      // Beyond 3.4E33 the product would overflow: such a float has no
                      // fraction to round and stays as it is.
                      OneE5Case{3.5e33f, 3.5e33f}, OneE5Case{-3.4028235e38f, -3.4028235e38f}));

TEST(RoundTo1e5, NonFiniteValuesPassThrough) {
  EXPECT_EQ(RoundTo1e5(std::numeric_limits<float>::infinity()),
            std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(RoundTo1e5(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace torve::textio
