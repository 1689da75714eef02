/*
 * Minimises an objective over a box by evolving a population. Each generation builds every trial
 * from a snapshot of the members, then lets a trial replace its own member only when its value is
 * strictly lower. Row i of P, Q and U and entry i of V belong to the same member. The random
 * numbers are taken from cc in a fixed order, so adding, dropping or reordering a draw changes the
 * course of a search.
 */
#include "optimiser/DifferentialEvolution.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "torve/library/RandomUniform.h"

namespace torve::library {
namespace {

constexpr double kTarget = -1000.0;
constexpr float kMutation = 0.8f;
constexpr float kCrossover = 0.9f;
constexpr float kStallTolerance = 1.0e-6f;
constexpr int kStallAllowance = 50;  // stalled generations allowed beyond the population size

std::size_t At(int row, int column, int width) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(column);
}

}  // namespace

// Seven MVs give 9 x 7 = 63 members and 800 x 7 = 5600 generations; 19 MVs give 152 members, cut
// to 150, and 15200 generations, cut to 10000.
EvolutionSettings PresolveEvolutionSettings(int nmv) {
  int population = nmv <= 4 ? 20 * nmv : (nmv <= 9 ? 9 * nmv : 8 * nmv);
  population = std::min(population, 150);
  int generations = 800 * nmv;
  if (generations <= 5000) generations = 5000;
  generations = std::min(generations, 10000);
  return {population, generations, kTarget, static_cast<double>(kMutation),
          static_cast<double>(kCrossover)};
}

void RankOfDraws(std::span<const double> draws, std::span<int> result, std::span<int> order) {
  const int count = static_cast<int>(draws.size());
  // Sorting the positions by (draw, position) puts equal draws in index order, which is the
  // counting rule's order; std::sort allocates nothing.
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  std::sort(order.begin(), order.begin() + count, [&](int a, int b) {
    const double ua = draws[static_cast<std::size_t>(a)];
    const double ub = draws[static_cast<std::size_t>(b)];
    return ua < ub || (ua == ub && a < b);
  });
  // Inverts the sorted order: draws 0.5, 0.2, 0.5 sort to positions 1, 0, 2, which gives the ranks
  // 2, 1, 3.
  for (int place = 0; place < count; ++place) {
    result[static_cast<std::size_t>(order[static_cast<std::size_t>(place)])] = place + 1;
  }
}

void RANDOM_PERMUTATION(ControllerCommon& cc, int count, std::span<int> result,
                        std::span<double> draws, std::span<int> order) {
  for (int i = 0; i < count; ++i) draws[static_cast<std::size_t>(i)] = RandomUniformDouble(cc);
  RankOfDraws(draws.first(static_cast<std::size_t>(count)),
              result.first(static_cast<std::size_t>(count)), order);
}

EvolutionResult DIFF_EVOLUTION(ControllerCommon& cc, const MemberObjective& objective,
                               std::span<const double> low, std::span<const double> high,
                               const EvolutionSettings& settings) {
  const int d = static_cast<int>(low.size());
  const int np = settings.population;
  const std::size_t cells = static_cast<std::size_t>(np) * static_cast<std::size_t>(d);
  // Members are rows: member i's variables are contiguous. Every row of the best-member matrix
  // would be x*, so x* itself takes its place in the mutation.
  std::vector<double> P(cells), Q(cells), U(cells), V(static_cast<std::size_t>(np));
  std::vector<int> a1(static_cast<std::size_t>(np)), a2(static_cast<std::size_t>(np));
  std::vector<int> ind(4);
  // Both permutations of a generation share this scratch, so it needs 4 places even when the
  // population is smaller.
  const std::size_t scratchSize = static_cast<std::size_t>(std::max(np, 4));
  std::vector<double> permutationDraws(scratchSize);
  std::vector<int> permutationRank(scratchSize);

  EvolutionResult r;
  r.best.assign(static_cast<std::size_t>(d), 0.0);
  auto member = [&](std::vector<double>& m, int i) {
    return std::span<double>(m.data() + At(i, 0, d), static_cast<std::size_t>(d));
  };

  for (int j = 0; j < d; ++j) {
    if (np > 0) P[At(0, j, d)] = low[static_cast<std::size_t>(j)];
    if (np > 1) P[At(1, j, d)] = high[static_cast<std::size_t>(j)];
    if (np > 2) P[At(2, j, d)] = 0.0;
  }
  for (int i = 3; i < np; ++i) {
    for (int j = 0; j < d; ++j) {
      const double u = RandomUniformDouble(cc);
      const double lo = low[static_cast<std::size_t>(j)];
      P[At(i, j, d)] = lo + u * (high[static_cast<std::size_t>(j)] - lo);
    }
  }

  for (int i = 0; i < np; ++i) {
    V[static_cast<std::size_t>(i)] = objective(member(P, i));
    ++r.evaluations;
  }
  int first = 0;
  for (int i = 1; i < np; ++i) {
    if (V[static_cast<std::size_t>(i)] < V[static_cast<std::size_t>(first)]) first = i;
  }
  if (np > 0) {
    std::copy_n(P.begin() + static_cast<std::ptrdiff_t>(At(first, 0, d)), d, r.best.begin());
    r.bestValue = V[static_cast<std::size_t>(first)];
  }
  double recorded = r.bestValue;
  const double stallTolerance = static_cast<double>(kStallTolerance);

  int generation = 1;
  int stall = 0;
  while (generation <= settings.maxGenerations) {
    if (stall >= np + kStallAllowance) break;
    Q = P;
    RANDOM_PERMUTATION(cc, 4, ind, permutationDraws, permutationRank);
    RANDOM_PERMUTATION(cc, np, a1, permutationDraws, permutationRank);
    // Shifts the permutation by 1 to 4 places, so with more than 4 members p1 and p2 below are
    // never the same member. With np = 5 and a shift of 2, i = 4 reads place (4 + 2) % 5 = 1.
    for (int i = 0; i < np; ++i) {
      a2[static_cast<std::size_t>(i)] = a1[static_cast<std::size_t>((i + ind[0]) % np)];
    }
    r.combination = RandomUniformDouble(cc);
    const double k = r.combination;

    for (int i = 0; i < np; ++i) {
      const int p1 = a1[static_cast<std::size_t>(i)] - 1;
      const int p2 = a2[static_cast<std::size_t>(i)] - 1;
      for (int j = 0; j < d; ++j) {
        const double q = Q[At(i, j, d)];
        // For q = 2, a best of 6, k = 0.5, mutation 0.8 and a difference of 1 this gives 2 + 2 +
        // 0.8 = 4.8. U is complete before selection starts, so a new best first acts in the next
        // generation.
        U[At(i, j, d)] = q + k * (r.best[static_cast<std::size_t>(j)] - q) +
                         settings.mutation * (Q[At(p1, j, d)] - Q[At(p2, j, d)]);
      }
    }
    // Binomial crossover, the draws taken variable by variable; no position is forced to come
    // from the mutant.
    for (int j = 0; j < d; ++j) {
      for (int i = 0; i < np; ++i) {
        // The draw is made for every cell, whatever its outcome, so this step always takes np x d
        // draws.
        if (!(RandomUniformDouble(cc) < settings.crossover)) U[At(i, j, d)] = Q[At(i, j, d)];
      }
    }

    for (int i = 0; i < np; ++i) {
      for (int j = 0; j < d; ++j) {
        double& u = U[At(i, j, d)];
        // The lower bound is applied last and so wins over a smaller upper one. The result is
        // written back to U, so the point evaluated is the point stored.
        u = std::max(std::min(u, high[static_cast<std::size_t>(j)]), low[static_cast<std::size_t>(j)]);
      }
      const double value = objective(member(U, i));
      ++r.evaluations;
      // A tie keeps the old member, and a NaN value fails this test too.
      if (value < V[static_cast<std::size_t>(i)]) {
        std::copy_n(U.begin() + static_cast<std::ptrdiff_t>(At(i, 0, d)), d,
                    P.begin() + static_cast<std::ptrdiff_t>(At(i, 0, d)));
        V[static_cast<std::size_t>(i)] = value;
        if (value < r.bestValue) {
          r.bestValue = value;
          std::copy_n(U.begin() + static_cast<std::ptrdiff_t>(At(i, 0, d)), d, r.best.begin());
        }
      }
    }

    ++generation;
    if (r.bestValue <= settings.target) break;
    // The reference value stays put during a stall, so small gains add up: three generations
    // gaining 4e-7 each reach 1.2e-6, and the third counts as progress. Progress moves the
    // reference but does not reset the stall count, which runs over the whole search.
    if (std::abs(recorded - r.bestValue) <= stallTolerance) {
      ++stall;
    } else {
      recorded = r.bestValue;
    }
  }
  // The counter starts at 1 and rises before the target test, so a generation that reaches the
  // target is counted.
  r.generations = generation - 1;
  return r;
}

}  // namespace torve::library
