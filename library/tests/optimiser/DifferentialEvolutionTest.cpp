/*
 * Tests the differential evolution search and its helpers: the settings derived from the MV count,
 * the ranking of random draws, and the search loop. The loop tests seed a generator, hand
 * DIFF_EVOLUTION an objective to minimise with bounds per coordinate, and check the best point
 * together with the counts of generations and evaluations. The generator state in the controller
 * common is part of the contract: some tests count the draws used or replay them, so adding,
 * dropping or reordering a draw changes the results.
 */
#include "optimiser/DifferentialEvolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "optimiser/OptimiserFixture.h"

namespace torve::library {
namespace {

using testing::DrawsBetween;

struct SettingsCase {
  int nmv;
  int population;
  int generations;
};
std::ostream& operator<<(std::ostream& os, const SettingsCase& t) { return os << t.nmv << " MVs"; }

class EvolutionSettingsTable : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(EvolutionSettingsTable, PopulationAndGenerationLimitFollowTheMvCount) {
  const EvolutionSettings s = PresolveEvolutionSettings(GetParam().nmv);
  EXPECT_EQ(s.population, GetParam().population);
  EXPECT_EQ(s.maxGenerations, GetParam().generations);
  EXPECT_EQ(s.target, -1000.0);
  // The settings hold the float values widened to double, which differ from the double literals
  // 0.8 and 0.9; the comparison is exact.
  EXPECT_EQ(s.mutation, static_cast<double>(0.8f));
  EXPECT_EQ(s.crossover, static_cast<double>(0.9f));
}

// The population is 20 per MV up to 4 MVs, 9 per MV from 5 to 9 and 8 per MV from 10, capped at
// 150: 19 MVs would give 152. The generation limit is 800 per MV held between 5000 and 10000, so 7
// MVs give 5600 and 13 are cut from 10400.
INSTANTIATE_TEST_SUITE_P(Table, EvolutionSettingsTable,
                         ::testing::Values(SettingsCase{1, 20, 5000}, SettingsCase{4, 80, 5000},
                                           SettingsCase{5, 45, 5000}, SettingsCase{7, 63, 5600},
                                           SettingsCase{9, 81, 7200}, SettingsCase{10, 80, 8000},
                                           SettingsCase{13, 104, 10000},
                                           SettingsCase{19, 150, 10000},
                                           SettingsCase{30, 150, 10000}));

struct RankCase {
  std::vector<double> draws;
  std::vector<int> ranks;
};
std::ostream& operator<<(std::ostream& os, const RankCase& t) {
  for (double d : t.draws) os << d << ' ';
  return os;
}

class DrawRanks : public ::testing::TestWithParam<RankCase> {};

TEST_P(DrawRanks, EqualDrawsTakeConsecutiveRanksInIndexOrder) {
  const auto& t = GetParam();
  std::vector<int> ranks(t.draws.size()), order(t.draws.size());
  RankOfDraws(t.draws, ranks, order);
  EXPECT_EQ(ranks, t.ranks);
}

// Ranks start at 1 for the smallest draw. In the first case 0.1 takes rank 1, 0.2 rank 2, and the
// two 0.5 draws take 3 and 4 from left to right.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawRanks,
    ::testing::Values(RankCase{{0.5, 0.2, 0.5, 0.1}, {3, 2, 4, 1}},
                      RankCase{{0.9, 0.8, 0.7, 0.6}, {4, 3, 2, 1}},
                      RankCase{{0.3, 0.3, 0.3}, {1, 2, 3}},
                      RankCase{{0.25}, {1}}));

TEST(RandomPermutation, RanksTheNextDrawsOfTheGenerator) {
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 77);
  // The replica has the same seed, so it yields the draws that the permutation consumes. Equal end
  // states show that exactly 150 were taken.
  auto replica = CreateControllerCommon();
  ReseedGenerator(*replica, 77);
  std::vector<int> result(150), order(150);
  std::vector<double> draws(150);
  RANDOM_PERMUTATION(*cc, 150, result, draws, order);
  std::vector<double> expectedDraws(150);
  for (double& d : expectedDraws) d = RandomUniformDouble(*replica);
  for (int i = 0; i < 150; ++i) {
    const double u = expectedDraws[static_cast<std::size_t>(i)];
    // One plus the number of smaller draws is the rank as long as no two draws are equal.
    const auto below = std::count_if(expectedDraws.begin(), expectedDraws.end(),
                                     [&](double v) { return v < u; });
    ASSERT_EQ(result[static_cast<std::size_t>(i)], 1 + below) << i;
  }
  EXPECT_EQ(cc->RANDOM_STATE, replica->RANDOM_STATE);
}

// A flat objective: the best stays member 1 (the lower bounds), every generation stalls, and the
// search ends after exactly NPOP + 50 generations.
struct StallCase {
  int dimension;
  int population;
};
std::ostream& operator<<(std::ostream& os, const StallCase& t) {
  return os << "D " << t.dimension << " NPOP " << t.population;
}

class FlatEvolution : public ::testing::TestWithParam<StallCase> {};

TEST_P(FlatEvolution, StallsForPopulationPlusFiftyGenerationsWithTheImpliedDraws) {
  const int d = GetParam().dimension, np = GetParam().population;
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 1);
  std::vector<double> low(static_cast<std::size_t>(d), -2.0), high(static_cast<std::size_t>(d), 3.0);
  // A different first bound makes a mix-up of coordinates visible when there are several.
  low[0] = -1.0;
  const std::int32_t before = cc->RANDOM_STATE;
  const EvolutionSettings s{np, 5000, -1000.0, 0.8, 0.9};
  const EvolutionResult r =
      DIFF_EVOLUTION(*cc, [](std::span<const double>) { return 0.0; }, low, high, s);
  EXPECT_EQ(r.generations, np + 50);
  EXPECT_EQ(r.evaluations, np + (np + 50) * np);
  EXPECT_EQ(r.best, low);
  EXPECT_EQ(r.bestValue, 0.0);
  const long perGeneration = 4 + np + 1 + static_cast<long>(np) * d;
  // Three of the starting members are fixed, so the other np - 3 draw d numbers each. For D 1 and
  // NPOP 20 that is 17, plus 70 generations of 4 + 20 + 1 + 20 = 45 draws, 3167 in all.
  EXPECT_EQ(DrawsBetween(before, cc->RANDOM_STATE), (np - 3) * d + (np + 50) * perGeneration);
}

INSTANTIATE_TEST_SUITE_P(Table, FlatEvolution,
                         ::testing::Values(StallCase{1, 20}, StallCase{2, 40}, StallCase{5, 45}));

TEST(DifferentialEvolution, FindsTheMinimumOfASmoothBowl) {
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 1);
  const std::vector<double> low = {-1.0, -1.0, -1.0}, high = {1.0, 1.0, 1.0};
  // The minimum is 0 at (0.3, -0.2, 0.9). The target of -1000 is therefore out of reach and cannot
  // end the search.
  auto bowl = [](std::span<const double> x) {
    return (x[0] - 0.3) * (x[0] - 0.3) + 2.0 * (x[1] + 0.2) * (x[1] + 0.2) + std::abs(x[2] - 0.9);
  };
  const EvolutionResult r = DIFF_EVOLUTION(*cc, bowl, low, high, PresolveEvolutionSettings(3));
  EXPECT_NEAR(r.best[0], 0.3, 1e-3);
  EXPECT_NEAR(r.best[1], -0.2, 1e-3);
  EXPECT_NEAR(r.best[2], 0.9, 1e-3);
  EXPECT_LT(r.generations, 5000);  // ended by the stall rule, not the limit
}

// Member 1 starts at the low bound, -5000, which already beats the target of -1000. One generation
// is still run, so the target is tested after a generation and not on the starting population.
TEST(DifferentialEvolution, StopsAtTheTargetAfterTheGenerationThatReachesIt) {
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 1);
  const std::vector<double> low = {-5000.0}, high = {5000.0};
  const EvolutionResult r = DIFF_EVOLUTION(
      *cc, [](std::span<const double> x) { return x[0]; }, low, high, PresolveEvolutionSettings(1));
  EXPECT_EQ(r.generations, 1);
  EXPECT_EQ(r.bestValue, -5000.0);
}

// The trace of evaluated points shows the order: 20 starting members first, then the trials. The
// starting member at 0 lies outside both bounds and is evaluated as it is, while each trial comes
// out at 12, as when the low bound is applied last.
TEST(DifferentialEvolution, BoundsInTheWrongOrderClampEveryTrialToTheLowBound) {
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 1);
  const std::vector<double> low = {12.0}, high = {1.0};
  std::vector<double> seen;
  auto objective = [&](std::span<const double> x) {
    seen.push_back(x[0]);
    return -x[0];  // larger totals are better
  };
  const EvolutionResult r = DIFF_EVOLUTION(*cc, objective, low, high, PresolveEvolutionSettings(1));
  ASSERT_GT(seen.size(), 20u);
  EXPECT_EQ(seen[0], 12.0);  // member 1: low
  EXPECT_EQ(seen[1], 1.0);   // member 2: high
  EXPECT_EQ(seen[2], 0.0);   // member 3: no move at all
  for (std::size_t n = 20; n < seen.size(); ++n) ASSERT_EQ(seen[n], 12.0) << "trial " << n;
  EXPECT_EQ(r.best[0], 12.0);
}

}  // namespace
}  // namespace torve::library
