#pragma once
// DIFF_EVOLUTION: differential evolution with the current-to-best combination of one difference
// vector, binomial crossover and one-to-one greedy selection, drawing every random number from
// the library's generator in its double form. Minimises its objective.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// Objective of the search: the value of one member (D 64-bit values).
using MemberObjective = std::function<double(std::span<const double>)>;

struct EvolutionSettings {
  int population;       // NPOP
  int maxGenerations;   // MAX_GENERATIONS
  double target;        // the search stops once the best value is at most this
  double mutation;      // F
  double crossover;     // CR
};

// The settings the pre-solve uses for NMV MVs: population 20 x NMV (NMV <= 4), 9 x NMV (5..9),
// 8 x NMV (10 and more), at most 150; generations 800 x NMV, at least 5000, at most 10000;
// target -1000; F = 0.8 and CR = 0.9 as 32-bit values widened to 64 bits.
EvolutionSettings PresolveEvolutionSettings(int nmv);

struct EvolutionResult {
  std::vector<double> best;  // x*
  double bestValue = 0.0;    // f*
  std::int32_t evaluations = 0;
  double combination = 0.0;  // K of the last generation
  int generations = 0;       // generations completed
};

// Searches between `low` and `high` (D values each; a low above its high is used as it is, every
// trial then clamped to low). The first population holds low, high, the zero vector and random
// members; the search stops at the generation limit, at the target, or once NPOP + 50 generations
// in all have moved the best value by at most 1e-6. Allocates its work arrays on entry.
EvolutionResult DIFF_EVOLUTION(ControllerCommon& cc, const MemberObjective& objective,
                               std::span<const double> low, std::span<const double> high,
                               const EvolutionSettings& settings);

// Ranks of `draws` into `result` (1-based, same length): element i is 1 + the number of draws
// below draws[i] + the number of earlier draws equal to it, so equal draws take consecutive ranks
// in index order and the result is always a permutation. `order` is scratch of the same length.
// Allocates nothing.
void RankOfDraws(std::span<const double> draws, std::span<int> result, std::span<int> order);

// A random permutation of 1..count into `result` from count draws of the generator, ranked by
// RankOfDraws. `draws` and `order` are scratch of at least count values.
void RANDOM_PERMUTATION(ControllerCommon& cc, int count, std::span<int> result,
                        std::span<double> draws, std::span<int> order);

}  // namespace torve::library
