#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "torve/identify/FirstOrderFit.h"
#include "torve/identify/Limits.h"

namespace torve::identify {
namespace {

struct ExactCase {
  float K, T, D;
  int NH;
};

class FirstOrderExactTest : public ::testing::TestWithParam<ExactCase> {};

// An exact first-order-plus-dead-time response is recovered: the fitted response matches it and
// the parameters are those it was made from.
TEST_P(FirstOrderExactTest, RecoversTheTerm) {
  const ExactCase& c = GetParam();
  std::array<float, STEP_TABLE_SIZE + 1> S{};
  const FirstOrder truth{c.K, c.T, c.D};
  for (int b = 1; b <= c.NH; ++b) S[b] = first_order_point(truth, b);
  int d0 = 0;
  while (d0 < c.NH && S[d0 + 1] == 0.0f) ++d0;
  const FirstOrder f = FIRST_ORDER_FIT(S.data(), d0, c.NH);
  EXPECT_NEAR(f.K, c.K, 0.01f * std::fabs(c.K));
  EXPECT_NEAR(f.T, c.T, 0.02f * c.T + 0.1f);
  EXPECT_NEAR(f.D, c.D, 0.25f);
  for (int b = 1; b <= c.NH; ++b)
    EXPECT_NEAR(first_order_point(f, b), S[b], 0.01f * std::fabs(c.K)) << b;
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstOrderExactTest,
                         ::testing::Values(ExactCase{1.0f, 10.0f, 5.0f, 75},
                                           ExactCase{-2.5f, 10.0f, 5.0f, 75},
                                           ExactCase{0.3f, 4.0f, 0.0f, 30},
                                           ExactCase{-40.0f, 25.0f, 12.0f, 150},
                                           ExactCase{3.0f, 8.0f, 2.5f, 60},
                                           ExactCase{1.0f, 6.0f, 40.0f, 80},   // long dead time
                                           ExactCase{-1.0f, 3.0f, 58.0f, 75},  // near the end
                                           ExactCase{0.002f, 30.0f, 10.0f, 200}));

TEST(FirstOrderFit, ZeroFinalValueReturnsTheStart) {
  struct Row {
    std::array<float, 5> tail;  // S(1..5), NH 20 with zeros after
    int d0;
  };
  for (const Row& r : {Row{{0, 0, 0, 0, 0}, 0}, Row{{0, 0, 1, 2, 1}, 2}}) {
    std::array<float, STEP_TABLE_SIZE + 1> S{};
    for (int b = 1; b <= 5; ++b) S[b] = r.tail[b - 1];
    const FirstOrder f = FIRST_ORDER_FIT(S.data(), r.d0, 20);
    EXPECT_EQ(f.K, 0.0f);
    EXPECT_FLOAT_EQ(f.T, 0.2f * (20 - r.d0));
    EXPECT_EQ(f.D, static_cast<float>(r.d0));
  }
}

TEST(FirstOrderFit, AllLeadingZerosGiveAZeroStartingTimeConstantAndFiniteResult) {
  std::array<float, STEP_TABLE_SIZE + 1> S{};
  S[15] = 1.0f;  // NH = D0 = 15 would be all zeros; the last value alone is set here
  const FirstOrder f = FIRST_ORDER_FIT(S.data(), 15, 15);
  EXPECT_TRUE(std::isfinite(f.K) && std::isfinite(f.T) && std::isfinite(f.D));
}

TEST(LineMinimum, FindsTheMinimumOfAParabolaWithinItsBudget) {
  struct Row {
    float centre, firstStep;
  };
  for (const Row& r : {Row{-0.7f, -0.5f}, Row{0.9f, -0.5f}, Row{-3.0f, -0.5f}, Row{-0.5f, -0.5f}}) {
    float best = 0.0f, bestValue = r.centre * r.centre;
    int trials = 0;
    const LineSearchEnd end =
        LINE_MINIMUM(bestValue, r.firstStep, 6, 0.001f, 0.1f, [&](float s, float& v) {
          ++trials;
          v = (s - r.centre) * (s - r.centre);
          if (v < bestValue) bestValue = v, best = s;
          return true;
        });
    EXPECT_EQ(end, LineSearchEnd::kDone) << r.centre;
    EXPECT_LE(trials, 6);
    EXPECT_NEAR(best, r.centre, 0.15f * std::fabs(r.centre)) << r.centre;
  }
}

// The three ways a line search ends, told apart.
TEST(LineMinimum, TellsItsOutcomesApart) {
  struct Row {
    const char* name;
    float (*f)(float);
    float accuracy;  // absolute and relative
    int allowed;     // trials value() allows
    LineSearchEnd end;
  };
  const Row rows[] = {
      {"parabola", [](float s) { return (s - 0.7f) * (s - 0.7f); }, 0.001f, 6,
       LineSearchEnd::kDone},
      // Still falling after every trial: the minimum at 100 is never bracketed.
      {"far minimum", [](float s) { return (s - 100.0f) * (s - 100.0f); }, 0.001f, 6,
       LineSearchEnd::kBudgetSpent},
      {"caller stops", [](float s) { return (s - 0.7f) * (s - 0.7f); }, 0.001f, 1,
       LineSearchEnd::kBudgetSpent},
      // Without any accuracy the prediction comes back to the minimum at step 1, already seen.
      {"no accuracy", [](float s) { return (s - 1.0f) * (s - 1.0f); }, 0.0f, 6,
       LineSearchEnd::kBracketCannotShrink},
  };
  for (const Row& r : rows) {
    int trials = 0;
    const LineSearchEnd end =
        LINE_MINIMUM(r.f(0.0f), 1.0f, 6, r.accuracy, r.accuracy, [&](float s, float& v) {
          if (trials == r.allowed) return false;
          ++trials;
          v = r.f(s);
          return true;
        });
    EXPECT_EQ(end, r.end) << r.name;
  }
}

}  // namespace
}  // namespace torve::identify
