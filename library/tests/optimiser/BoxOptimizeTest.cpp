/*
 * Tests the move plan optimisation at two levels: tables of cases pin down the small rules for
 * cleaning moves, accepting a third run and ordering the refinement, and a shared fixture then
 * runs BOX_OPTIMIZE as a whole. Plan, bounds, weights and generator state live in the controller
 * common, so a test sets that up, calls PRESOLVE where it wants a presolved start, and reads the
 * result from MOVE_PLAN. Plans are compared by loading them into a vertex slot and evaluating the
 * objective there. Indexes into the common start at 1, those into the vectors at 0.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "optimiser/MovePlanProblem.h"
#include "optimiser/OptimiserFixture.h"
#include "optimiser/PassRules.h"
#include "optimiser/RefineMoves.h"
#include "torve/library/MovePlanOptimiser.h"

namespace torve::library {
namespace {

using testing::DrawsBetween;
using testing::OptimiserFixture;
using testing::SetTargetProblem;

struct CleanCase {
  float move, high, want;
};
// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CleanCase& t) {
  return os << t.move << " bound " << t.high;
}

class CleanUp : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanUp, NegligibleMovesVanishAndTheRestAreRoundedToFiveDecimals) {
  EXPECT_FLOAT_EQ(CleanMove(GetParam().move, GetParam().high), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, CleanUp,
                         ::testing::Values(CleanCase{0.004f, 0.5f, 0.0f},
                                           CleanCase{0.006f, 0.5f, 0.006f},
                                           CleanCase{-0.005f, 0.5f, 0.0f},
                                           CleanCase{0.123456f, 1.0f, 0.12346f},
                                           CleanCase{-0.0000251f, 0.001f, -0.00003f},
                                           CleanCase{0.3f, 0.0f, 0.0f},
                                           CleanCase{0.3f, 5.0e-8f, 0.0f},
                                           CleanCase{-40000.123f, 50000.0f, -40000.125f}));

struct ThirdRunCase {
  float value, fbest;
  bool accepted;
};
std::ostream& operator<<(std::ostream& os, const ThirdRunCase& t) {
  return os << t.value << " against " << t.fbest;
}

class ThirdRun : public ::testing::TestWithParam<ThirdRunCase> {};

TEST_P(ThirdRun, PlanIsAcceptedWithinOneTenThousandthOfTheBest) {
  EXPECT_EQ(ThirdRunAccepted(GetParam().value, GetParam().fbest), GetParam().accepted);
}

// The cases fit the rule value >= 0.9999 x fbest. For a best of -100 the threshold is -99.99, so
// an equal value of -100 is refused; for a best of 100 it is 99.99, so a slightly worse plan still
// passes.
INSTANTIATE_TEST_SUITE_P(Table, ThirdRun,
                         ::testing::Values(ThirdRunCase{-99.99f, -100.0f, true},
                                           ThirdRunCase{-100.0f, -100.0f, false},
                                           ThirdRunCase{99.99f, 100.0f, true},
                                           ThirdRunCase{99.98f, 100.0f, false},
                                           ThirdRunCase{0.0f, 0.0f, true}));

TEST(RefineSweeps, OneSweepPerMvUpToFive) {
  EXPECT_EQ(RefineSweepLimit(1), 1);
  EXPECT_EQ(RefineSweepLimit(3), 3);
  EXPECT_EQ(RefineSweepLimit(7), 5);
}

struct OrderCase {
  std::vector<float> firstCosts;
  std::vector<int> order;
};
std::ostream& operator<<(std::ostream& os, const OrderCase& t) {
  for (float c : t.firstCosts) os << c << ' ';
  return os;
}

class RefineOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RefineOrderTable, ZeroCostMvsFirstThenByFallingCost) {
  const int nmv = static_cast<int>(GetParam().firstCosts.size());
  OptimiserFixture f(nmv, 1, 1, 2);
  for (int i = 1; i <= nmv; ++i) {
    // With two moves per MV the first-move costs sit at entries 1, 3, 5 and so on.
    f.cc().OBJ_WEIGHTS((i - 1) * 2 + 1) = GetParam().firstCosts[static_cast<std::size_t>(i - 1)];
    f.cc().OBJ_WEIGHTS((i - 1) * 2 + 2) = 9.0f;  // later moves do not count
  }
  const auto order = RefineOrder(f.cc());
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + nmv), GetParam().order);
}

// Costs rank by size without their sign, so -4 goes ahead of 2, and ties keep MV order. In the
// first case MVs 1 and 3 cost nothing and lead, then comes MV 4 with 5, then MVs 2 and 5 with 3
// each.
INSTANTIATE_TEST_SUITE_P(Table, RefineOrderTable,
                         ::testing::Values(OrderCase{{0, 3, 0, 5, 3}, {1, 3, 4, 2, 5}},
                                           OrderCase{{2, 1}, {1, 2}},
                                           OrderCase{{-4, 2}, {1, 2}},
                                           OrderCase{{1, -4}, {2, 1}},
                                           OrderCase{{0, 0, 0}, {1, 2, 3}},
                                           OrderCase{{7}, {1}}));

// The whole optimisation on target problems: two CVs asked to rise by 1 .. 1.5, the MVs moving
// at most `size` a move and `reach` in all.
class Optimisation : public ::testing::Test {
 protected:
  Optimisation() : f(2, 2, 3, 10) { SetTargetProblem(f, 1.0f, 1.5f, 0.4f, 2.0f); }

  // The stored value of a plan, unscaled (the larger the better).
  float ValueOf(const std::vector<float>& plan) {
    ControllerCommon& cc = f.cc();
    MovePlanWork work(cc);
    // The evaluation works from bounds, margins, term lists and matrix rows, so they are rebuilt
    // here; a plan can then be valued before or after a run.
    SetVariableBounds(cc);
    SET_LIMIT_MARGINS(cc);
    BuildTermLists(cc, work);
    LoadDynamicMatrixRows(cc, work);
    const float scale = cc.OBJ_SCALE;
    // A scale of 1 puts values taken before and after a run on the same footing; the caller's
    // scale is put back below.
    cc.OBJ_SCALE = 1.0f;
    for (int k = 1; k <= f.N(); ++k) cc.VERTEX_X(kMaxVertices, k) = plan[static_cast<std::size_t>(k - 1)];
    EVAL_OBJECTIVE(cc, work, kMaxVertices);
    cc.OBJ_SCALE = scale;
    return cc.VERTEX_F(kMaxVertices);
  }
  // Copies the plan out, because the next run overwrites MOVE_PLAN.
  std::vector<float> Plan() {
    std::vector<float> plan(static_cast<std::size_t>(f.N()));
    for (int k = 1; k <= f.N(); ++k) plan[static_cast<std::size_t>(k - 1)] = f.cc().MOVE_PLAN(k);
    return plan;
  }
  OptimiserFixture f;
};

TEST_F(Optimisation, PlanKeepsEveryBoundAndBeatsTheZeroPlan) {
  ControllerCommon& cc = f.cc();
  // 99 is a marker: the status checks then fail if the routine does not write its status.
  std::int32_t status = 99;
  PRESOLVE(cc, status);
  ASSERT_EQ(status, kOptimiserOk);
  const float presolved = ValueOf(Plan());
  BOX_OPTIMIZE(cc, status);
  EXPECT_EQ(status, kOptimiserOk);
  const std::vector<float> plan = Plan();
  for (int i = 1; i <= 2; ++i) {
    float position = 0.0f;
    for (int j = 1; j <= 10; ++j) {
      const float move = plan[static_cast<std::size_t>((i - 1) * 10 + j - 1)];
      EXPECT_LE(std::abs(move), 0.4f) << "MV " << i << " move " << j;
      position += move;
      EXPECT_LE(std::abs(position), 2.0f + 1e-5f) << "MV " << i << " after move " << j;
    }
  }
  const float optimised = ValueOf(plan);
  EXPECT_GT(optimised, ValueOf(std::vector<float>(20, 0.0f)));
  // The result may fall short of the presolved plan by a thousandth of its value: from -10,
  // anything down to -10.01 passes.
  EXPECT_GE(optimised, presolved - 1e-3f * std::abs(presolved));
}

TEST_F(Optimisation, ThreeRunsDrawTheirSetsAndRepeatBitForBit) {
  ControllerCommon& cc = f.cc();
  const std::int32_t start = cc.RANDOM_STATE;
  std::int32_t status = 99;
  BOX_OPTIMIZE(cc, status);
  ASSERT_EQ(status, kOptimiserOk);
  // Three complex runs of K = 40 vertices, each drawing 37 sets of 10 numbers.
  EXPECT_EQ(DrawsBetween(start, cc.RANDOM_STATE), 3 * 37 * 10);
  const std::vector<float> first = Plan();
  const std::int32_t end = cc.RANDOM_STATE;

  // The first run changed both the plan and the generator state, so both are reset; otherwise the
  // second run would start elsewhere.
  for (int k = 1; k <= f.N(); ++k) cc.MOVE_PLAN(k) = 0.0f;
  ReseedGenerator(cc, start);
  BOX_OPTIMIZE(cc, status);
  EXPECT_EQ(cc.RANDOM_STATE, end);
  for (int k = 1; k <= f.N(); ++k) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cc.MOVE_PLAN(k)),
              std::bit_cast<std::uint32_t>(first[static_cast<std::size_t>(k - 1)]))
        << "move " << k;
  }
}

// MV 2 owns entries 11 to 20, which must be exactly 0 and not just small. The check on MV 1 keeps
// an all-zero plan from passing.
TEST_F(Optimisation, AnMvThatMayNotMoveEndsWithNoMoves) {
  f.SetMoveBounds(2, 0.0f, 0.0f, 0.0f);
  ControllerCommon& cc = f.cc();
  std::int32_t status = 99;
  PRESOLVE(cc, status);
  BOX_OPTIMIZE(cc, status);
  EXPECT_EQ(status, kOptimiserOk);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(cc.MOVE_PLAN(10 + j), 0.0f) << "move " << j;
  EXPECT_NE(cc.MOVE_PLAN(1), 0.0f);
}

TEST_F(Optimisation, StartingVerticesThatCannotBeCorrectedGiveAZeroPlanAndStatusTwo) {
  f.SetMoveBounds(1, 0.4f, 5.0f, 6.0f);  // 10 moves of 0.4 never reach 5 after the first
  ControllerCommon& cc = f.cc();
  // A nonzero plan goes in, so the zeros at the end show that the failing run cleared it.
  for (int k = 1; k <= f.N(); ++k) cc.MOVE_PLAN(k) = 0.3f;
  std::int32_t status = 0;
  BOX_OPTIMIZE(cc, status);
  EXPECT_EQ(status, kOptimiserInfeasible);
  for (int k = 1; k <= f.N(); ++k) EXPECT_EQ(cc.MOVE_PLAN(k), 0.0f) << k;
}

TEST_F(Optimisation, WithoutCostsAPlanInsideTheTargetsIsLeftAlone) {
  // A CV range that the zero plan already meets: nothing is worth a move.
  SetTargetProblem(f, -1.0f, 1.0f, 0.4f, 2.0f);
  ControllerCommon& cc = f.cc();
  std::int32_t status = 99;
  PRESOLVE(cc, status);
  BOX_OPTIMIZE(cc, status);
  EXPECT_EQ(status, kOptimiserOk);
  for (int k = 1; k <= f.N(); ++k) EXPECT_EQ(cc.MOVE_PLAN(k), 0.0f) << k;
}

}  // namespace
}  // namespace torve::library
