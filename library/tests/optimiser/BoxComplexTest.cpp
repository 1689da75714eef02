#include "optimiser/BoxComplex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "optimiser/OptimiserFixture.h"

namespace torve::library {
namespace {

using testing::DrawReplica;
using testing::DrawsBetween;
using testing::OptimiserFixture;
using testing::SetTargetProblem;

// A complex over a target problem with the passes' settings, its first four vertices the zero
// plan, the lower bounds, the upper bounds and the zero plan again, all corrected.
class ComplexHarness {
 public:
  ComplexHarness(int nmv, int nm, float reach = 3.0f)
      : f(nmv, 2, 3, nm),
        work(Prepared(f, reach)),
        scratch(2 * f.N(), f.N(), nm),
        settings{2 * f.N(), 20 * f.N() + 50, 1.3f,
                 0.0025f, 0.05f * std::sqrt(static_cast<float>(nmv)), 3} {
    ControllerCommon& cc = f.cc();
    for (int k = 1; k <= f.N(); ++k) {
      cc.VERTEX_X(1, k) = 0.0f;
      cc.VERTEX_X(2, k) = cc.VAR_LOW(k);
      cc.VERTEX_X(3, k) = cc.VAR_HIGH(k);
      cc.VERTEX_X(4, k) = 0.0f;
    }
    for (int v = 1; v <= 4; ++v) MAKE_FEASIBLE(cc, work, v);
    work.firstRun = true;
  }
  ComplexResult Run() { return BOX_COMPLEX(f.cc(), work, scratch, settings); }
  void ZeroWeights() {
    f.SetUniformWeights(0.0f, 0.0f, 0.0f);
    BuildTermLists(f.cc(), work);
  }

  OptimiserFixture f;
  MovePlanWork work;
  ComplexWork scratch;
  ComplexSettings settings;

 private:
  static MovePlanWork Prepared(OptimiserFixture& f, float reach) {
    SetTargetProblem(f, 1.0f, 1.5f, 1.0f, reach);
    SetVariableBounds(f.cc());
    SET_LIMIT_MARGINS(f.cc());
    MovePlanWork w(f.cc());
    BuildTermLists(f.cc(), w);
    LoadDynamicMatrixRows(f.cc(), w);
    return w;
  }
};

struct DrawCase {
  int nmv, nm;
  long draws;  // (2N - 3) x NM
};
std::ostream& operator<<(std::ostream& os, const DrawCase& t) {
  return os << t.nmv << " MVs of " << t.nm << " moves";
}

class ComplexDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ComplexDraws, AFlatComplexEndsAtOnceAfterDrawingEverySet) {
  ComplexHarness h(GetParam().nmv, GetParam().nm);
  h.ZeroWeights();  // every value 0: the complex is flat
  const std::int32_t before = h.f.cc().RANDOM_STATE;
  const ComplexResult r = h.Run();
  EXPECT_EQ(r.best, 1);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_EQ(r.status, kFeasible);
  EXPECT_EQ(DrawsBetween(before, h.f.cc().RANDOM_STATE), GetParam().draws);
}

TEST_P(ComplexDraws, AVertexThatCannotBeCorrectedEndsTheRunAfterEveryDraw) {
  ComplexHarness h(GetParam().nmv, GetParam().nm);
  ControllerCommon& cc = h.f.cc();
  const int N = h.f.N();
  for (int k = 1; k <= N; ++k) {  // positions that single moves cannot reach
    cc.VAR_LOW(N + k) = 50.0f;
    cc.VAR_HIGH(N + k) = 60.0f;
  }
  const std::int32_t before = cc.RANDOM_STATE;
  const ComplexResult r = h.Run();
  EXPECT_EQ(r.status, kNotFeasible);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_EQ(DrawsBetween(before, cc.RANDOM_STATE), GetParam().draws);
}

INSTANTIATE_TEST_SUITE_P(Table, ComplexDraws,
                         ::testing::Values(DrawCase{1, 10, 170}, DrawCase{2, 10, 370},
                                           DrawCase{3, 2, 18}, DrawCase{1, 2, 2}));

TEST(BoxComplexVertices, RandomVerticesShareOneNumberPerMovePosition) {
  ComplexHarness h(2, 10, 100.0f);  // wide positions: a correction only clamps single moves
  h.ZeroWeights();
  ControllerCommon& cc = h.f.cc();
  DrawReplica replica(cc.RANDOM_STATE);
  h.Run();
  // 40 vertices: the four given ones and 36 built from the first 36 of 37 sets of 10 numbers.
  for (int set = 1; set <= 36; ++set) {
    for (int j = 1; j <= 10; ++j) {
      const float u = replica.Next();
      for (int i = 1; i <= 2; ++i) {
        const int k = (i - 1) * 10 + j;
        const float raw = cc.VAR_LOW(k) + u * (cc.VAR_HIGH(k) - cc.VAR_LOW(k));
        const float want = std::min(std::max(raw, cc.VAR_LOW(k) + 1.0e-4f), cc.VAR_HIGH(k) - 1.0e-4f);
        ASSERT_EQ(cc.VERTEX_X(4 + set, k), want) << "set " << set << " move " << j << " MV " << i;
      }
    }
  }
}

// Every stored value belongs to its vertex: valuing the final complex again gives the same
// numbers, and the best vertex is the best of them.
void ExpectConsistentComplex(ComplexHarness& h, const ComplexResult& r) {
  ControllerCommon& cc = h.f.cc();
  const int K = h.settings.vertices;
  float best = -1.0e30f;
  for (int v = 1; v <= K; ++v) {
    const float stored = cc.VERTEX_F(v);
    best = std::max(best, stored);
    EVAL_OBJECTIVE(cc, h.work, v);
    ASSERT_EQ(cc.VERTEX_F(v), stored) << "vertex " << v;
  }
  EXPECT_EQ(cc.VERTEX_F(r.best), best);
}

struct SearchCase {
  int nmv, nm;
};
std::ostream& operator<<(std::ostream& os, const SearchCase& t) {
  return os << t.nmv << " MVs of " << t.nm << " moves";
}

class ComplexSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ComplexSearch, ImprovesOnTheStartAndKeepsItsValuesConsistent) {
  ComplexHarness h(GetParam().nmv, GetParam().nm);
  ControllerCommon& cc = h.f.cc();
  EVAL_OBJECTIVE(cc, h.work, 1);
  const float start = cc.VERTEX_F(1);  // the zero plan, unscaled
  const ComplexResult r = h.Run();
  EXPECT_EQ(r.status, kFeasible);
  EXPECT_LE(r.iterations, h.settings.maxIterations + 2);
  EXPECT_GT(r.iterations, 1) << "the search moved the complex";
  EXPECT_FALSE(h.work.firstRun);
  ExpectConsistentComplex(h, r);
  // The zero plan leaves every CV 1 below its target; the best plan does better.
  EXPECT_GT(cc.VERTEX_F(r.best) / cc.OBJ_SCALE, start);
}

INSTANTIATE_TEST_SUITE_P(Table, ComplexSearch,
                         ::testing::Values(SearchCase{1, 2}, SearchCase{1, 10}, SearchCase{3, 10}));

TEST(BoxComplexScale, FirstRunScalesTheLargestInitialValueTo100) {
  ComplexHarness h(2, 10);
  h.settings.gamma = 2;                 // end at the first spread test, before any move
  h.settings.absTolerance = 1.0e30f;
  ControllerCommon& cc = h.f.cc();
  const ComplexResult r = h.Run();
  EXPECT_EQ(r.iterations, 1);
  float largest = 0.0f;
  for (int v = 1; v <= h.settings.vertices; ++v) largest = std::max(largest, std::abs(cc.VERTEX_F(v)));
  EXPECT_FLOAT_EQ(largest, 100.0f);
  ExpectConsistentComplex(h, r);

  // A later run of the step keeps the scale.
  const float scale = cc.OBJ_SCALE;
  h.Run();
  EXPECT_EQ(cc.OBJ_SCALE, scale);
}

struct ConvergenceCase {
  int gamma;
  int iterations;  // IT when the run ends
};
std::ostream& operator<<(std::ostream& os, const ConvergenceCase& t) { return os << "gamma " << t.gamma; }

class ComplexConvergence : public ::testing::TestWithParam<ConvergenceCase> {};

TEST_P(ComplexConvergence, ConsecutiveSmallSpreadsEndTheRun) {
  ComplexHarness h(1, 10);
  h.settings.gamma = GetParam().gamma;
  h.settings.absTolerance = 1.0e30f;  // every spread counts as small
  EXPECT_EQ(h.Run().iterations, GetParam().iterations);
}

INSTANTIATE_TEST_SUITE_P(Table, ComplexConvergence,
                         ::testing::Values(ConvergenceCase{2, 1}, ConvergenceCase{3, 2},
                                           ConvergenceCase{4, 3}));

TEST(BoxComplexLimit, TheIterationLimitEndsTheRunAboveIt) {
  ComplexHarness h(2, 10);
  h.settings.maxIterations = 5;
  h.settings.absTolerance = -1.0f;  // never converged
  h.settings.relTolerance = -1.0f;
  const ComplexResult r = h.Run();
  EXPECT_TRUE(r.iterations == 6 || r.iterations == 7) << r.iterations;
  ExpectConsistentComplex(h, r);
}


// One iteration of the method on four hand-placed vertices of one MV with two moves. The value is
// -(x1 + w x below-low penalty of y = x1 against a low target of -0.5): with w = 0 the value
// rises without end as x1 falls; with w > 0 it peaks at x1 = -0.5 and falls steeply below.
struct StepCase {
  const char* what;
  float belowWeight;
  float start[4][2];
  float end[4][2];
  float bestValue;
  int best;
  int iterations;
};
std::ostream& operator<<(std::ostream& os, const StepCase& t) { return os << t.what; }

class ComplexStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(ComplexStep, OneIterationMovesTheWorstVertexAsTheMethodSays) {
  const StepCase& t = GetParam();
  OptimiserFixture f(1, 1, 1, 2);
  f.SetMatrix([](int, int col) { return col == 1 ? 1.0f : 0.0f; });
  f.SetMoveBounds(1, 1.0f, -10.0f, 10.0f);
  ControllerCommon& cc = f.cc();
  f.SetUniformWeights(0.0f, 0.0f, 0.0f);
  cc.OBJ_WEIGHTS(1) = 1.0f;              // cost of move 1
  cc.OBJ_WEIGHTS(2 + 1) = t.belowWeight;  // below-low weight of the CV row
  cc.RHS_LOW(1) = -0.5f;
  cc.RHS_HIGH(1) = 10.0f;
  cc.LL_MARGIN(1) = -100.0f;
  SetVariableBounds(cc);
  MovePlanWork work(cc);
  BuildTermLists(cc, work);
  LoadDynamicMatrixRows(cc, work);
  work.firstRun = false;
  cc.OBJ_SCALE = 1.0f;
  for (int v = 1; v <= 4; ++v) {
    cc.VERTEX_X(v, 1) = t.start[v - 1][0];
    cc.VERTEX_X(v, 2) = t.start[v - 1][1];
  }
  ComplexWork scratch(4, 2, 2);
  const ComplexResult r = BOX_COMPLEX(cc, work, scratch, {4, 1, 1.3f, 0.0025f, 0.05f, 3});
  EXPECT_EQ(r.status, kFeasible);
  EXPECT_EQ(r.iterations, t.iterations);
  EXPECT_EQ(r.best, t.best);
  EXPECT_NEAR(cc.VERTEX_F(r.best), t.bestValue, 1e-4f);
  for (int v = 1; v <= 4; ++v) {
    EXPECT_NEAR(cc.VERTEX_X(v, 1), t.end[v - 1][0], 1e-4f) << "vertex " << v;
    EXPECT_NEAR(cc.VERTEX_X(v, 2), t.end[v - 1][1], 1e-4f) << "vertex " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComplexStep,
    ::testing::Values(
        // Reflected value 0.2667 beats the best (0.1); the expansion to twice the distance from
        // the centroid (0.1667, 0.0667) is better still and stays.
        StepCase{"expansion kept", 0.0f,
                 {{0.5f, 0.0f}, {0.2f, 0.1f}, {-0.1f, 0.3f}, {0.4f, -0.2f}},
                 {{-0.7f, 0.24f}, {0.2f, 0.1f}, {-0.1f, 0.3f}, {0.4f, -0.2f}}, 0.7f, 1, 2},
        // The expansion falls below the low target and loses to the reflected point, which
        // the vertex keeps.
        StepCase{"expansion rejected", 3.0f,
                 {{0.5f, 0.0f}, {0.2f, 0.1f}, {-0.1f, 0.3f}, {0.4f, -0.2f}},
                 {{-0.26667f, 0.15333f}, {0.2f, 0.1f}, {-0.1f, 0.3f}, {0.4f, -0.2f}}, 0.26667f,
                 1, 2},
        // The reflected point (clamped to -0.9999) is worse than the second-worst vertex; the
        // point halfway back to the centroid beats the old worst value and stays.
        StepCase{"contraction kept", 3.0f,
                 {{0.5f, 0.0f}, {-0.4f, 0.1f}, {-0.3f, 0.3f}, {-0.2f, -0.2f}},
                 {{-0.64995f, 0.11f}, {-0.4f, 0.1f}, {-0.3f, 0.3f}, {-0.2f, -0.2f}}, 0.4f, 2, 2},
        // Reflection and contraction both fail: the reflected point stays in the worst slot and
        // every other vertex moves halfway toward the best; the limit then ends the run.
        StepCase{"shrink", 10.0f,
                 {{0.1f, 0.0f}, {-0.5f, 0.0f}, {-0.45f, 0.05f}, {-0.48f, -0.05f}},
                 {{-0.9999f, 0.0f}, {-0.5f, 0.0f}, {-0.475f, 0.025f}, {-0.49f, -0.025f}}, 0.5f,
                 2, 3}));

}  // namespace
}  // namespace torve::library
