/*
 * Tests the parts that the optimiser builds its problem from: variable bounds, limit margins, the
 * objective, and the correction that makes a vertex feasible. The parts depend on each other in
 * order: bounds and weights go into the controller common first, then BuildTermLists and
 * LoadDynamicMatrixRows fill the work area, and then EVAL_OBJECTIVE turns a vertex into its stored
 * value. Single terms are checked by hand-worked numbers. The complete evaluation is compared bit
 * for bit with a plain reference on random problems, also after small changes, because the work
 * area carries results from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "optimiser/MovePlanProblem.h"
#include "optimiser/OptimiserFixture.h"

namespace torve::library {
namespace {

using testing::OptimiserFixture;

// --- Variable bounds and margins ---

struct CumulativeCase {
  // With two moves, variables 1 and 2 are the single moves and 3 and 4 the positions after each
  // move.
  float rhsLow, rhsHigh;  // the position rows as the prediction update leaves them
  float low, high;        // the variable bounds
};
std::ostream& operator<<(std::ostream& os, const CumulativeCase& t) {
  return os << t.rhsLow << ".." << t.rhsHigh;
}

class CumulativeBounds : public ::testing::TestWithParam<CumulativeCase> {};

TEST_P(CumulativeBounds, ZeroRowsAreWidenedAndNarrowRowsOpened) {
  OptimiserFixture f(1, 1, 1, 2);
  f.SetMoveBounds(1, 0.25f, GetParam().rhsLow, GetParam().rhsHigh);
  SetVariableBounds(f.cc());
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(f.cc().VAR_LOW(k), -0.25f);
    EXPECT_EQ(f.cc().VAR_HIGH(k), 0.25f);
    EXPECT_EQ(f.cc().VAR_LOW(2 + k), GetParam().low);
    EXPECT_EQ(f.cc().VAR_HIGH(2 + k), GetParam().high);
  }
}

// A bound of exactly zero, of either sign, is moved outwards by 1e-7. A row narrower than 2e-7
// keeps its high bound and gets a low bound 2e-7 beneath it. The expected values repeat that float
// subtraction, so they round the same way as the bound does.
INSTANTIATE_TEST_SUITE_P(Table, CumulativeBounds,
                         ::testing::Values(CumulativeCase{0.0f, 0.0f, -1.0e-7f, 1.0e-7f},
                                           CumulativeCase{-0.0f, 0.0f, -1.0e-7f, 1.0e-7f},
                                           CumulativeCase{0.0f, 2.0f, -1.0e-7f, 2.0f},
                                           CumulativeCase{-2.0f, 0.0f, -2.0f, 1.0e-7f},
                                           CumulativeCase{1.0f, 3.0f, 1.0f, 3.0f},
                                           CumulativeCase{-5.0f, -5.0f, -5.0f - 2.0e-7f, -5.0f},
                                           CumulativeCase{0.5f, 0.50000005f, 0.50000005f - 2.0e-7f,
                                                          0.50000005f}));

TEST(LimitMargins, EveryPointOfACvGetsItsMarginsAndFactors) {
  // With three points per CV, rows 4 to 6 belong to CV 2, the one given limits below.
  OptimiserFixture f(1, 2, 3, 2);
  ControllerCommon& cc = f.cc();
  cc.CV_HI(2) = 10.0f;
  cc.CV_HIHI(2) = 12.5f;
  cc.CV_LO(2) = 4.0f;
  cc.CV_LOLO(2) = 1.0f;
  cc.CV_PEN_HI(2) = 2.0f;
  cc.CV_PEN_HIHI(2) = 20.0f;
  cc.CV_PEN_LO(2) = 0.0f;
  cc.CV_PEN_LOLO(2) = 3.0f;
  SET_LIMIT_MARGINS(cc);
  for (int m = 4; m <= 6; ++m) {
    EXPECT_EQ(cc.HH_MARGIN(m), 2.5f);
    // The low margin is LOLO minus LO, 1 - 4 = -3, and so is negative, while the high one is 12.5
    // - 10 = 2.5.
    EXPECT_EQ(cc.LL_MARGIN(m), -3.0f);
    EXPECT_EQ(cc.HH_FACTOR(m), 20.0f / (2.0f + 1.0e-5f));
    // The added 1e-5 keeps the factor finite when the soft penalty is 0; here it comes to about
    // 300000.
    EXPECT_EQ(cc.LL_FACTOR(m), 3.0f / 1.0e-5f);
  }
}

// --- The objective's terms ---

// One MV of two moves acting on one CV point: y = x(1).
class ObjectiveTerms : public ::testing::Test {
 protected:
  // All weights start at 0, so a test sees just the terms it switches on. With N = 2 moves and b =
  // 1 row the weights lie in this order: 1 and 2 the linear costs, 3 and 4 the row's low and high
  // weights, 5 to 8 the down and up weights of each move, 9 the rest weight.
  ObjectiveTerms() : f(1, 1, 1, 2), work(nullptr) {
    f.SetMatrix([](int, int col) { return col == 1 ? 1.0f : 0.0f; });
    f.SetMoveBounds(1, 1.0f, -10.0f, 10.0f);
    SetVariableBounds(f.cc());
    f.SetUniformWeights(0.0f, 0.0f, 0.0f);
  }
  float Value(float x1, float x2) {
    ControllerCommon& cc = f.cc();
    // A fresh work area for each call means that no sums from an earlier call are reused. The term
    // lists come from the weights, so they are built after the test has set those.
    work = std::make_unique<MovePlanWork>(cc);
    BuildTermLists(cc, *work);
    LoadDynamicMatrixRows(cc, *work);
    cc.VERTEX_X(3, 1) = x1;
    cc.VERTEX_X(3, 2) = x2;
    EVAL_OBJECTIVE(cc, *work, 3);
    return cc.VERTEX_F(3);
  }
  OptimiserFixture f;
  std::unique_ptr<MovePlanWork> work;
};

TEST_F(ObjectiveTerms, ZeroPlanInsideEveryRangeCostsNothing) {
  f.SetUniformWeights(3.0f, 2.0f, 1.0f);
  f.cc().OBJ_WEIGHTS(9) = 5.0f;  // rest weight, offset 0
  f.cc().RHS_LOW(1) = -1.0f;
  f.cc().RHS_HIGH(1) = 1.0f;
  // The stored value is the negated sum, so it may be -0; EXPECT_EQ treats that as equal to 0.
  EXPECT_EQ(Value(0.0f, 0.0f), 0.0f);
}

struct CvTermCase {
  float y;
  float stored;  // -S
};
std::ostream& operator<<(std::ostream& os, const CvTermCase& t) {
  return os << "y " << t.y;
}

class CvPointTerm : public ObjectiveTerms, public ::testing::WithParamInterface<CvTermCase> {};

TEST_P(CvPointTerm, SoftAndHardLimitPenaltiesGrowWithTheViolation) {
  ControllerCommon& cc = f.cc();
  cc.RHS_LOW(1) = 1.0f;
  cc.RHS_HIGH(1) = 5.0f;
  cc.OBJ_WEIGHTS(2 + 1) = 2.0f;  // below-low weight of the row
  // The hard limit lies one below the low target of 1, at 0. For y = -1.5 the soft violation is
  // 2.5 and the hard one 1.5, so S = 2 x (1.125 x 2.5 + 10 x 1.75 x 1.5) = 58.125. At y = 0 the
  // hard part is just 0.
  cc.LL_MARGIN(1) = -1.0f;
  cc.LL_FACTOR(1) = 10.0f;
  EXPECT_FLOAT_EQ(Value(GetParam().y, 0.0f), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Table, CvPointTerm,
                         ::testing::Values(CvTermCase{0.0f, -2.1f},      // 2 x 1.05 x 1
                                           CvTermCase{-1.5f, -58.125f},  // hard limit too
                                           CvTermCase{1.0f, 0.0f},       // on the low target
                                           CvTermCase{3.0f, 0.0f}));     // inside the range

TEST_F(ObjectiveTerms, AboveTheHighTargetIsPenalisedByTheHighWeight) {
  ControllerCommon& cc = f.cc();
  cc.RHS_LOW(1) = -1.0f;
  cc.RHS_HIGH(1) = 0.5f;
  // Entry 4 is the high weight of row 1. The low weight stays 0, so the low side adds nothing.
  cc.OBJ_WEIGHTS(2 + 2) = 4.0f;
  cc.HH_MARGIN(1) = 0.25f;
  cc.HH_FACTOR(1) = 3.0f;
  // dh = 0.5, dhh = 0.25: 4 x (1.025 x 0.5 + 3 x 1.125 x 0.25)
  EXPECT_FLOAT_EQ(Value(1.0f, 0.0f), -4.0f * (1.025f * 0.5f + 3.0f * 1.125f * 0.25f));
}

struct SuppressionCase {
  int type;
  float x;
  double stored;
};
std::ostream& operator<<(std::ostream& os, const SuppressionCase& t) {
  return os << "type " << t.type << " move " << t.x;
}

class MoveSuppression : public ObjectiveTerms,
                        public ::testing::WithParamInterface<SuppressionCase> {};

// The relative move is |x| / (1 + 0.0001) for a bound of 1, and the type is the sign of the
// exponent. An up move of 0.5 with weight 4 costs 2 x exp(-0.49995), about 1.213, for type -1 and
// about 3.297 for type 1. A down move uses the other weight, 7.
TEST_P(MoveSuppression, ScaledByTheExponentialOfTheRelativeMove) {
  ControllerCommon& cc = f.cc();
  cc.MOVE_SUP_TYPE = GetParam().type;
  cc.OBJ_WEIGHTS(2 + 2 + 3) = 7.0f;  // down weight of move 2
  cc.OBJ_WEIGHTS(2 + 2 + 4) = 4.0f;  // up weight of move 2
  cc.RHS_LOW(1) = -100.0f;
  cc.RHS_HIGH(1) = 100.0f;
  EXPECT_FLOAT_EQ(Value(0.0f, GetParam().x), static_cast<float>(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveSuppression,
    ::testing::Values(SuppressionCase{-1, 0.5f, -4.0 * 0.5 * std::exp(-0.5 / 1.0001)},
                      SuppressionCase{1, 0.5f, -4.0 * 0.5 * std::exp(0.5 / 1.0001)},
                      SuppressionCase{-1, -0.5f, -7.0 * 0.5 * std::exp(-0.5 / 1.0001)},
                      SuppressionCase{-1, 0.0f, 0.0}));

TEST_F(ObjectiveTerms, CostsAreLinearAndRestPointsPullTheTotalMove) {
  ControllerCommon& cc = f.cc();
  cc.RHS_LOW(1) = -100.0f;
  cc.RHS_HIGH(1) = 100.0f;
  cc.OBJ_WEIGHTS(1) = -3.0f;  // a negative cost rewards the move
  cc.OBJ_WEIGHTS(2) = 0.5f;
  cc.OBJ_WEIGHTS(9) = 4.0f;          // rest weight of MV 1
  // Entry 8 follows the row and the three groups of N entries before it, and holds the offset that
  // the sum of the MV's moves should reach.
  cc.RHS_LOW(1 + 3 * 2 + 1) = 1.0f;  // the rest value lies 1 above the set-point
  // S = -3 x 0.25 + 0.5 x 0.5 + 4 x |0.75 - 1|
  EXPECT_FLOAT_EQ(Value(0.25f, 0.5f), -0.5f);
  cc.OBJ_SCALE = 4.0f;
  EXPECT_FLOAT_EQ(Value(1.0f, 0.0f), 12.0f);  // -(-3 + 0 + 4 x 0) x 4
}

// --- Feasibility correction ---

struct FeasibleCase {
  const char* what;
  // The first value bounds a single move on both sides; the other two bound the running sum of the
  // moves.
  float size, cumLow, cumHigh;
  float x1, x2;        // the vertex before
  float want1, want2;  // after
  std::int32_t status;
  int sweeps;
};
std::ostream& operator<<(std::ostream& os, const FeasibleCase& t) {
  return os << t.what;
}

class MakeFeasible : public ::testing::TestWithParam<FeasibleCase> {};

TEST_P(MakeFeasible, SweepsPushPositionsOntoTheirBounds) {
  const FeasibleCase& t = GetParam();
  OptimiserFixture f(1, 1, 1, 2);
  f.SetMoveBounds(1, t.size, t.cumLow, t.cumHigh);
  SetVariableBounds(f.cc());
  MovePlanWork work(f.cc());
  f.cc().VERTEX_X(2, 1) = t.x1;
  f.cc().VERTEX_X(2, 2) = t.x2;
  int sweeps = 0;
  EXPECT_EQ(MAKE_FEASIBLE(f.cc(), work, 2, &sweeps), t.status);
  EXPECT_EQ(sweeps, t.sweeps);
  EXPECT_NEAR(f.cc().VERTEX_X(2, 1), t.want1, 1e-6f);
  EXPECT_NEAR(f.cc().VERTEX_X(2, 2), t.want2, 1e-6f);
}

// A sweep that corrects a position is followed by another that must find nothing left, hence 2 for
// a corrected vertex and 1 for one in order. Clamping a single move to 0.9999, just inside its
// bound, takes no extra sweep. In the fourth case the first position goes from 0.9 to 0.5, and the
// second, then 1.4, also to 0.5, which leaves a second move of 0. The last case needs 5 from a
// move bounded by 1, so the sweeps run out and the status is 2.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeFeasible,
    ::testing::Values(
        FeasibleCase{"inside", 1.0f, -3.0f, 3.0f, 0.5f, -0.25f, 0.5f, -0.25f, 0, 1},
        FeasibleCase{"position below its bound", 1.0f, 0.5f, 3.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0, 2},
        FeasibleCase{"single moves clamped inside", 1.0f, -3.0f, 3.0f, 5.0f, -5.0f, 0.9999f,
                     -0.9999f, 0, 1},
        FeasibleCase{"position above its bound", 1.0f, -3.0f, 0.5f, 0.9f, 0.9f, 0.5f, 0.0f, 0, 2},
        FeasibleCase{"unreachable positions", 1.0f, 5.0f, 6.0f, 0.0f, 0.0f, 5.0f, 0.0f, 2, 2001}));

TEST(MakeFeasibleFrozen, AnMvThatMayNotMoveEndsAtZeroMoves) {
  OptimiserFixture f(1, 1, 1, 10);
  f.SetMoveBounds(1, 0.0f, 0.0f, 0.0f);
  SetVariableBounds(f.cc());
  MovePlanWork work(f.cc());
  // The start values cycle through 0, 0.3 and -0.3, so most of them break the zero bounds.
  for (int k = 1; k <= 10; ++k) f.cc().VERTEX_X(1, k) = 0.3f * static_cast<float>(k % 3) - 0.3f;
  EXPECT_EQ(MAKE_FEASIBLE(f.cc(), work, 1), kFeasible);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(f.cc().VERTEX_X(1, k), 0.0f, 2.0e-4f) << k;
}

// --- The fast evaluation against the plain sparse-row evaluation ---

// The objective written out as the plain definition: row sums over the sparse row copy, each term
// added to S in turn, the term lists taken straight from the weights.
float ReferenceObjective(const ControllerCommon& cc, int I) {
  const int N = cc.NMV * cc.NM;
  const int b = cc.NCV * cc.NP;
  const auto& W = cc.OBJ_WEIGHTS;
  auto x = [&](int k) { return cc.VERTEX_X(I, k); };
  float s = 0.0f;
  for (int m = 1; m <= b; ++m) {
    float y = 0.0f;
    // MATRIX_A_IDX does two jobs: entries 1 to b + 1 give the start of each row, and the entries
    // those point to hold the column of the value at the same position in MATRIX_A_VAL.
    for (int pos = cc.MATRIX_A_IDX(m); pos < cc.MATRIX_A_IDX(m + 1); ++pos) {
      y += cc.MATRIX_A_VAL(pos) * x(cc.MATRIX_A_IDX(pos));
    }
    const float dl = y - cc.RHS_LOW(m);
    // The margin is negative, so subtracting it moves the limit further down: dll turns negative
    // only when y is below the low target by more than the margin.
    const float dll = dl - cc.LL_MARGIN(m);
    const float dh = y - cc.RHS_HIGH(m);
    const float dhh = dh - cc.HH_MARGIN(m);
    // The order of operations is part of the definition. Float addition is not associative, so
    // regrouping these terms could change the last bits and break the comparison.
    s += W(N + 2 * m - 1) *
             ((1.0f + 0.05f * std::abs(dl)) * std::max(-dl, 0.0f) +
              cc.LL_FACTOR(m) * (1.0f + 0.5f * std::abs(dll)) * std::max(-dll, 0.0f)) +
         W(N + 2 * m) * ((1.0f + 0.05f * std::abs(dh)) * std::max(dh, 0.0f) +
                         cc.HH_FACTOR(m) * (1.0f + 0.5f * std::abs(dhh)) * std::max(dhh, 0.0f));
  }
  for (int k = 1; k <= N; ++k) {
    const float down = W(N + 2 * b + 2 * k - 1);
    const float up = W(N + 2 * b + 2 * k);
    if (down == 0.0f && up == 0.0f) continue;
    // The small constant keeps the quotient finite for a move whose bound is 0.
    const float r = std::abs(x(k) / (std::abs(cc.VAR_LOW(k)) + 1.0e-4f));
    const float g = std::exp(static_cast<float>(cc.MOVE_SUP_TYPE) * r);
    s += g * (down * std::max(-x(k), 0.0f) + up * std::max(x(k), 0.0f));
  }
  for (int k = 1; k <= N; ++k) {
    if (W(k) != 0.0f) s += W(k) * x(k);
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    float total = 0.0f;
    for (int j = 1; j <= cc.NM; ++j) total += x((i - 1) * cc.NM + j);
    s += std::abs(total - cc.RHS_LOW(b + 3 * N + i)) * W(3 * N + 2 * b + i);
  }
  // S is a cost, so negating it makes the larger stored value the better plan.
  return -s * cc.OBJ_SCALE;
}

struct SizeCase {
  int nmv, ncv, np;
  bool cvWeighted;
};
std::ostream& operator<<(std::ostream& os, const SizeCase& t) {
  return os << t.nmv << "x" << t.ncv << "x" << t.np << (t.cvWeighted ? "" : " no CV weights");
}

// A random problem of the case's size: a fifth of the matrix entries exact zeros, some too small
// for the sparse copy, some whole rows empty; random limits, margins, factors and weights.
class FastObjective : public ::testing::TestWithParam<SizeCase> {
 protected:
  FastObjective()
      : f_(GetParam().nmv, GetParam().ncv, GetParam().np, 10),
        gen_(20261213u + static_cast<unsigned>(GetParam().nmv * 1000 + GetParam().ncv)) {
    // The seed depends on the size, so each case gets its own problem and gets the same one for
    // both tests.
    const SizeCase& t = GetParam();
    ControllerCommon& cc = f_.cc();
    const int N = f_.N(), b = f_.b();
    f_.SetMatrix([&](int row, int) {
      const int kind = pick_(gen_);
      if (row % 7 == 3 || kind < 20) return 0.0f;
      if (kind < 25) return 4.0e-7f * unit_(gen_);
      return 3.0f * unit_(gen_);
    });
    // The single-move bounds fall between 0.1 and 0.9, so many random moves lie outside them. The
    // evaluation has to cope with that, as it does not clamp.
    for (int i = 1; i <= t.nmv; ++i) f_.SetMoveBounds(i, 0.5f + unit_(gen_) * 0.4f, -2.0f, 2.0f);
    SetVariableBounds(cc);
    for (int m = 1; m <= b; ++m) {
      const float centre = unit_(gen_) * 2.0f;
      cc.RHS_LOW(m) = centre - 0.5f;
      cc.RHS_HIGH(m) = centre + 0.5f;
      cc.LL_MARGIN(m) = -std::abs(unit_(gen_));
      cc.HH_MARGIN(m) = std::abs(unit_(gen_));
      cc.LL_FACTOR(m) = 10.0f * std::abs(unit_(gen_));
      cc.HH_FACTOR(m) = 10.0f * std::abs(unit_(gen_));
    }
    // The count adds up N costs, two weights per row, two per move and one rest weight per MV.
    const int weights = 3 * N + 2 * b + t.nmv;
    for (int e = 1; e <= weights; ++e)
      cc.OBJ_WEIGHTS(e) = pick_(gen_) < 30 ? 0.0f : 5.0f * unit_(gen_);
    // Each fifth row loses both weights, or all rows do in the case without CV weights. There the
    // high weights become -0, which must count as no weight just as 0 does.
    for (int m = 1; m <= b; ++m) {
      if (!t.cvWeighted || m % 5 == 0) {
        cc.OBJ_WEIGHTS(N + 2 * m - 1) = 0.0f;
        cc.OBJ_WEIGHTS(N + 2 * m) = t.cvWeighted ? 0.0f : -0.0f;
      }
    }
    for (int i = 1; i <= t.nmv; ++i) cc.RHS_LOW(b + 3 * N + i) = unit_(gen_);
    cc.OBJ_SCALE = 0.37f;
    // Lists and rows are derived from the weights and the matrix, so they are built last.
    BuildTermLists(cc, work_);
    LoadDynamicMatrixRows(cc, work_);
  }

  // A random move: a fifth +0, a twentieth -0, the rest in (-2, 2).
  float RandomMove() {
    const int kind = pick_(gen_);
    return kind < 20 ? 0.0f : (kind < 25 ? -0.0f : 2.0f * unit_(gen_));
  }

  // Evaluates vertex v and compares the stored value with the reference bit for bit.
  ::testing::AssertionResult EvaluatesAsReference(int v) {
    ControllerCommon& cc = f_.cc();
    EVAL_OBJECTIVE(cc, work_, v);
    const float reference = ReferenceObjective(cc, v);
    // Comparing bits also tells -0 from 0, which == would not.
    if (std::bit_cast<std::uint32_t>(cc.VERTEX_F(v)) == std::bit_cast<std::uint32_t>(reference)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << cc.VERTEX_F(v) << " vs " << reference;
  }

  OptimiserFixture f_;
  // Members are initialised in the order they are declared, so f_ has to stay ahead of work_,
  // which is built from its common.
  MovePlanWork work_{f_.cc()};
  std::mt19937 gen_;
  std::uniform_real_distribution<float> unit_{-1.0f, 1.0f};
  std::uniform_int_distribution<int> pick_{0, 99};
};

TEST_P(FastObjective, EqualsTheSparseRowEvaluationOnRandomVertices) {
  ControllerCommon& cc = f_.cc();
  const int vertices = std::min(2 * f_.N(), kMaxVertices);
  for (int e = 0; e < 1000; ++e) {
    // Successive evaluations go to different vertices, so sums kept from one vertex must not be
    // used for the next.
    const int v = 1 + e % vertices;
    cc.MOVE_SUP_TYPE = e % 2 == 0 ? -1 : 1;
    for (int k = 1; k <= f_.N(); ++k) cc.VERTEX_X(v, k) = RandomMove();
    ASSERT_TRUE(EvaluatesAsReference(v)) << "evaluation " << e;
  }
}

// The trials of the refinement and the merge passes: a few moves of one MV change between
// evaluations, now and then the whole vertex; now and then a CV loses or regains its weights, the
// suppression type turns, a move weight or bound changes (the evaluation remembers sums and terms
// between calls; none of this may show in the value).
TEST_P(FastObjective, EqualsTheSparseRowEvaluationOnSmallChanges) {
  ControllerCommon& cc = f_.cc();
  const int N = f_.N(), nm = cc.NM, np = cc.NP;
  // The copy counts from 0, so weight N + m of the common is element N + m - 1 here.
  std::vector<float> weights(cc.OBJ_WEIGHTS.data(), cc.OBJ_WEIGHTS.data() + cc.OBJ_WEIGHTS.kSize);
  for (int k = 1; k <= N; ++k) cc.VERTEX_X(1, k) = RandomMove();
  std::uniform_int_distribution<int> mv(0, cc.NMV - 1), move(0, nm - 1), cv(0, cc.NCV - 1);
  for (int e = 0; e < 2000; ++e) {
    // The draw doubles as a percentage: 3 in 100 replace the vertex, 5 change CV weights, 2 flip
    // the suppression type, 2 change a move weight or bound, and the other 88 alter a few moves.
    const int kind = pick_(gen_);
    if (kind < 3) {
      for (int k = 1; k <= N; ++k) cc.VERTEX_X(1, k) = RandomMove();
    } else if (kind < 8) {
      // One CV's row weights switched off, or all restored.
      for (int m = 1; m <= 2 * cc.NCV * np; ++m)
        cc.OBJ_WEIGHTS(N + m) = weights[static_cast<std::size_t>(N + m - 1)];
      if (kind < 6) {
        const int c = cv(gen_);
        // Each CV owns 2 x np neighbouring weights: with np = 6 and c = 1 these are entries 13 to
        // 24 after the costs.
        for (int m = 2 * c * np + 1; m <= 2 * (c + 1) * np; ++m) cc.OBJ_WEIGHTS(N + m) = 0.0f;
      }
      // The lists reflect the weights at the time they were built, so a weight change has to be
      // followed by a rebuild.
      BuildTermLists(cc, work_);
    } else if (kind < 10) {
      cc.MOVE_SUP_TYPE = -cc.MOVE_SUP_TYPE;
    } else if (kind < 12) {
      // A move weight changed, or a single-move bound.
      const int k = 1 + mv(gen_) * nm + move(gen_);
      if (kind == 10) {
        // Subtracting 0 or 1 picks the up or the down weight of move k.
        cc.OBJ_WEIGHTS(N + 2 * cc.NCV * np + 2 * k - pick_(gen_) % 2) = 5.0f * unit_(gen_);
        BuildTermLists(cc, work_);
      } else {
        // No rebuild follows a changed bound, nor a flipped type above, so the evaluation has to
        // notice both by itself.
        cc.VAR_LOW(k) = -0.2f - std::abs(unit_(gen_));
      }
    } else {
      const int i = mv(gen_);
      // One to three moves of the same MV change; a move may be drawn twice, which just leaves the
      // later value.
      for (int changes = 1 + kind % 3; changes > 0; --changes) {
        cc.VERTEX_X(1, i * nm + move(gen_) + 1) = RandomMove();
      }
    }
    ASSERT_TRUE(EvaluatesAsReference(1)) << "evaluation " << e;
  }
}

// With ten moves per MV the sizes run from 10 moves and 2 rows to 300 moves and 1200 rows.
INSTANTIATE_TEST_SUITE_P(Table, FastObjective,
                         ::testing::Values(SizeCase{1, 1, 2, true}, SizeCase{2, 3, 6, true},
                                           SizeCase{3, 4, 30, true}, SizeCase{30, 40, 30, true},
                                           SizeCase{30, 40, 30, false}, SizeCase{7, 13, 30, true}));

}  // namespace
}  // namespace torve::library
