#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "torve/textio/WholeNumber.h"

namespace torve::textio {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

struct WithinCase {
  double value;
  std::int64_t low, high;
  std::optional<std::int64_t> expected;
};

class RoundedWithinTest : public ::testing::TestWithParam<WithinCase> {};

TEST_P(RoundedWithinTest, RoundsHalvesToEvenOrRefusesWhatTheRangeCannotHold) {
  const WithinCase& c = GetParam();
  EXPECT_EQ(RoundedWithin(c.value, c.low, c.high), c.expected) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundedWithinTest,
    ::testing::Values(
        WithinCase{2880, 1, 2880, 2880}, WithinCase{1, 1, 2880, 1}, WithinCase{2.5, 1, 2880, 2},
        WithinCase{2880.4, 1, 2880, 2880}, WithinCase{2880.5, 1, 2880, 2880},
        WithinCase{2880.6, 1, 2880, std::nullopt}, WithinCase{0.4, 1, 2880, std::nullopt},
        WithinCase{1e10, 1, 2880, std::nullopt}, WithinCase{3e38, -32768, 32767, std::nullopt},
        WithinCase{1e22, 0, 30, std::nullopt}, WithinCase{-1e22, 0, 30, std::nullopt},
        WithinCase{Inf, 0, Int64Max, std::nullopt}, WithinCase{-Inf, -Int64Max, 0, std::nullopt},
        WithinCase{std::numeric_limits<double>::quiet_NaN(), 0, 30, std::nullopt},
        WithinCase{9.3e18, 0, Int64Max, std::nullopt},
        WithinCase{9223372036854775808.0, 0, Int64Max, std::nullopt},
        WithinCase{-7.5, -10, 10, -8}));

struct TextCase {
  const char* text;
  std::optional<std::int64_t> expected;
};

class WholeNumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WholeNumberTextTest, TakesAnyFormOfAWholeNumberAndNeverRounds) {
  EXPECT_EQ(WholeNumber(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberTextTest,
    ::testing::Values(TextCase{"20160", 20160}, TextCase{"20160.0", 20160}, TextCase{"1.2E1", 12},
                      TextCase{"-20160", -20160}, TextCase{"0", 0}, TextCase{"12.4", std::nullopt},
                      TextCase{"0.5", std::nullopt}, TextCase{"x", std::nullopt},
                      TextCase{"", std::nullopt}, TextCase{"9000000000000000", 9000000000000000},
                      TextCase{"1E16", std::nullopt}, TextCase{"1e-400", std::nullopt},
                      TextCase{"-1E-400", std::nullopt}, TextCase{"0E-400", 0}, TextCase{"0.0", 0},
                      TextCase{"1.00000000000000001", std::nullopt}, TextCase{"120E-1", 12},
                      TextCase{"1D3", 1000}, TextCase{" 1.0 ", 1}, TextCase{".5E1", 5},
                      TextCase{"5.E0", 5}, TextCase{"1.25E1", std::nullopt},
                      TextCase{"1e", std::nullopt}));

TEST(ClockTimeOf, TakesTheClocksRangeAndRefusesTheYear9999) {
  EXPECT_EQ(ClockTimeOf(0), std::chrono::system_clock::time_point());
  // 2262-04-11, near the end of a clock of nanosecond ticks, and one day later.
  EXPECT_TRUE(ClockTimeOf(9'223'286'400LL).has_value());
  EXPECT_FALSE(ClockTimeOf(9'223'372'800LL).has_value());
  // 9999-12-31 00:00:00 UTC.
  EXPECT_FALSE(ClockTimeOf(253'402'214'400LL).has_value());
  EXPECT_FALSE(ClockTimeOf(-253'402'214'400LL).has_value());
}

}  // namespace
}  // namespace torve::textio
