#include "optimiser/Presolve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "optimiser/DifferentialEvolution.h"
#include "optimiser/MovePlanProblem.h"
#include "optimiser/OptimiserFixture.h"
#include "torve/library/MovePlanOptimiser.h"

namespace torve::library {
namespace {

using testing::DrawsBetween;
using testing::OptimiserFixture;
using testing::SetTargetProblem;

struct SplitCase {
  double total;
  std::array<float, 10> moves;
};
std::ostream& operator<<(std::ostream& os, const SplitCase& t) { return os << "total " << t.total; }

class TotalMoveSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TotalMoveSplit, FrontLoadsTheTotalInMovesOfAtMostTheMoveSize) {
  std::array<float, 10> moves{};
  moves.fill(99.0f);
  SplitTotalMove(GetParam().total, -1.0f, moves);
  for (std::size_t j = 0; j < 10; ++j) EXPECT_FLOAT_EQ(moves[j], GetParam().moves[j]) << j + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TotalMoveSplit,
    ::testing::Values(SplitCase{2.5, {1, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0}},
                      SplitCase{-0.3, {-0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      SplitCase{0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      SplitCase{-2.0, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
                      SplitCase{12.0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}));

// One CV with one trajectory point per row pair, one MV of 2 moves: the reduced objective looks
// at the CV's last point and the MV's first move only.
class ReducedObjective : public ::testing::Test {
 protected:
  ReducedObjective() : f(1, 1, 2, 2) {
    f.SetMatrix([](int row, int col) { return row == 2 && col == 1 ? 2.0f : 0.0f; });
    ControllerCommon& cc = f.cc();
    f.SetUniformWeights(0.0f, 0.0f, 0.0f);
    cc.RHS_LOW(2) = 3.0f;     // last point row
    cc.RHS_HIGH(2) = 10.0f;
    cc.LL_MARGIN(2) = -0.5f;
    cc.LL_FACTOR(2) = 10.0f;
    cc.HH_MARGIN(2) = 1.0f;
    cc.HH_FACTOR(2) = 4.0f;
    cc.OBJ_WEIGHTS(2 + 1) = 4.0f;  // below-low weight of the FIRST point row
    cc.OBJ_WEIGHTS(2 + 2) = 3.0f;  // above-high weight of the first point row
  }
  double Value(double x) {
    const PresolveObjective objective(f.cc());
    return objective(std::span<const double>(&x, 1));
  }
  OptimiserFixture f;
};

TEST_F(ReducedObjective, PenalisesTheLastPointWithTheFirstPointsWeights) {
  // y = 2: p1 = -1, p2 = -0.5: 1.25 x 10 x 0.5 x 4 + 1.05 x 1 x 4
  EXPECT_FLOAT_EQ(static_cast<float>(Value(1.0)), 29.2f);
  // y = 12: p3 = 2, p4 = 1: 1.1 x 2 x 3 + 1.5 x 4 x 1 x 3
  EXPECT_FLOAT_EQ(static_cast<float>(Value(6.0)), 24.6f);
  EXPECT_EQ(Value(2.0), 0.0);  // y = 4, inside
}

TEST_F(ReducedObjective, AddsTheFirstMoveCostAndAppliesTheScale) {
  f.cc().OBJ_WEIGHTS(1) = -5.0f;
  EXPECT_FLOAT_EQ(static_cast<float>(Value(2.0)), -10.0f);
  PresolveObjective scaled(f.cc());
  scaled.SetScale(0.5f);
  const double x = 2.0;
  EXPECT_FLOAT_EQ(static_cast<float>(scaled(std::span<const double>(&x, 1))), -5.0f);
}

struct IgnoredEntry {
  int row, col;
  bool counts;
};
std::ostream& operator<<(std::ostream& os, const IgnoredEntry& t) {
  return os << "row " << t.row << " column " << t.col;
}

class ReducedObjectiveEntries : public ReducedObjective,
                                public ::testing::WithParamInterface<IgnoredEntry> {};

TEST_P(ReducedObjectiveEntries, OnlyTheLastPointAndFirstMoveTakePart) {
  const double before = Value(1.0);
  f.cc().MATRIX_A(GetParam().row, GetParam().col) += 1.0f;
  EXPECT_EQ(Value(1.0) != before, GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(Table, ReducedObjectiveEntries,
                         ::testing::Values(IgnoredEntry{2, 1, true}, IgnoredEntry{1, 1, false},
                                           IgnoredEntry{2, 2, false}, IgnoredEntry{1, 2, false}));

TEST(Presolve, ScalesAStrongObjectiveAtTheLowBounds) {
  OptimiserFixture f(1, 1, 2, 10);
  SetTargetProblem(f, -100.0f, 100.0f, 1.0f, 50.0f);
  f.SetUniformWeights(0.0f, 0.0f, 0.0f);
  f.cc().OBJ_WEIGHTS(1) = 5000.0f;  // the low total -10 costs -50000
  std::int32_t status = 99;
  PRESOLVE(f.cc(), status);
  EXPECT_EQ(status, kOptimiserOk);
  EXPECT_FLOAT_EQ(f.cc().OBJ_SCALE, 0.002f);
  for (int j = 1; j <= 10; ++j) EXPECT_FLOAT_EQ(f.cc().MOVE_PLAN(j), -1.0f) << j;
}

TEST(Presolve, AllWeightsZeroKeepTheLowBoundsAndStallWithTheImpliedDraws) {
  OptimiserFixture f(2, 2, 3, 10);
  SetTargetProblem(f, 1.0f, 2.0f, 0.5f, 3.0f);
  f.SetUniformWeights(0.0f, 0.0f, 0.0f);
  const std::int32_t before = f.cc().RANDOM_STATE;
  std::int32_t status = 99;
  PRESOLVE(f.cc(), status);
  EXPECT_EQ(status, kOptimiserOk);
  EXPECT_EQ(f.cc().OBJ_SCALE, 1.0f);
  // NPOP 40, D 2: the first population draws 37 x 2, then 90 generations of 4 + 40 + 1 + 80.
  EXPECT_EQ(DrawsBetween(before, f.cc().RANDOM_STATE), 37 * 2 + 90 * 125);
  // The low total max(10 x -0.5, -3) = -3 of each MV, split into six moves of -0.5.
  for (int k = 1; k <= 20; ++k) {
    EXPECT_FLOAT_EQ(f.cc().MOVE_PLAN(k), (k - 1) % 10 < 6 ? -0.5f : 0.0f) << k;
  }
}

TEST(Presolve, AnMvThatMayNotMoveGetsNoMoves) {
  OptimiserFixture f(2, 2, 3, 10);
  SetTargetProblem(f, 1.0f, 2.0f, 0.5f, 3.0f);
  f.SetMoveBounds(2, 0.0f, 0.0f, 0.0f);
  std::int32_t status = 99;
  PRESOLVE(f.cc(), status);
  EXPECT_EQ(status, kOptimiserOk);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(f.cc().MOVE_PLAN(10 + j), 0.0f) << j;
  // MV 1 moves the CVs up toward their targets.
  EXPECT_GT(f.cc().MOVE_PLAN(1), 0.0f);
}

TEST(Presolve, TotalMovesBringTheLastPointsIntoTheirTargets) {
  OptimiserFixture f(2, 2, 3, 10);
  SetTargetProblem(f, 1.0f, 1.5f, 1.0f, 5.0f);
  std::int32_t status = 99;
  PRESOLVE(f.cc(), status);
  ControllerCommon& cc = f.cc();
  // The reduced model: CV c at its last point moves by gain(c, i) x total of MV i.
  for (int c = 1; c <= 2; ++c) {
    double y = 0.0;
    for (int i = 1; i <= 2; ++i) {
      double total = 0.0;
      for (int j = 1; j <= 10; ++j) total += cc.MOVE_PLAN((i - 1) * 10 + j);
      y += total * cc.MATRIX_A(c * 3, (i - 1) * 10 + 1);
    }
    EXPECT_GE(y, 1.0 - 1e-3) << "CV " << c;
    EXPECT_LE(y, 1.5 + 1e-3) << "CV " << c;
  }
}

}  // namespace
}  // namespace torve::library
