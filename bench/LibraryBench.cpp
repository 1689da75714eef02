// Benchmarks of the computation library's optimiser on generated controllers: the largest size the
// library accepts (30 MVs, 40 CVs, 10 DVs, 10 moves per MV, a 480-minute horizon) at a 10 s and a
// 60 s interval, and a small 2 x 2 controller; and one objective evaluation at the largest size,
// in the optimiser's column form and in the plain sparse-row form.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "optimiser/MovePlanProblem.h"
#include "torve/library/ControllerCommon.h"
#include "torve/library/MovePlanOptimiser.h"
#include "torve/library/RandomUniform.h"
#include "torve/library/StepResponses.h"

namespace torve::library {
namespace {

constexpr int kHorizonMinutes = 480;

// The fastest of the repetitions: on a machine shared with other work it is the figure least
// disturbed by the others (the median is reported beside it).
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The dense dynamic matrix and its row-indexed sparse copy from the step responses.
void BuildDynamicMatrix(ControllerCommon& cc) {
  const int b = cc.NCV * cc.NP, N = cc.NMV * cc.NM, n = b + N;
  for (int col = 1; col <= N; ++col) {
    for (int row = 1; row <= n; ++row) cc.MATRIX_A(row, col) = 0.0f;
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int p = 1; p <= cc.NP; ++p) {
      const int t = cc.TRAJEC(c, p);
      for (int i = 1; i <= cc.NMV; ++i) {
        for (int j = 1; j <= cc.NM; ++j) {
          const int m = cc.MOVE_TIMES(j);
          if (m > t) continue;
          const int step = p == cc.NP ? cc.MAXSS : t - m + 1;
          cc.MATRIX_A((c - 1) * cc.NP + p, (i - 1) * cc.NM + j) =
              static_cast<float>(cc.MV_ACTS_ON(c, i)) * cc.STEP_RESPONSES(c, i, step);
        }
      }
    }
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    for (int j = 1; j <= cc.NM; ++j) {
      for (int m = 1; m <= j; ++m) cc.MATRIX_A(b + (i - 1) * cc.NM + j, (i - 1) * cc.NM + m) = 1.0f;
    }
  }
  int k = 0;
  cc.MATRIX_A_IDX(1) = n + 2;
  for (int row = 1; row <= n; ++row) {
    for (int col = 1; col <= N; ++col) {
      if (std::abs(cc.MATRIX_A(row, col)) >= 0.000001f) {
        ++k;
        cc.MATRIX_A_VAL(n + 1 + k) = cc.MATRIX_A(row, col);
        cc.MATRIX_A_IDX(n + 1 + k) = col;
      }
    }
    cc.MATRIX_A_IDX(row + 1) = n + 2 + k;
  }
}

// A controller of nmv MVs, ncv CVs and nff DVs at the given interval: first-order models with
// dead time for about two pairs in three, a third of the CVs asked up, a third down, a third
// already in range; MVs on computer control with move size 1 and 5 units of room either way.
std::unique_ptr<ControllerCommon> GeneratedController(int nmv, int ncv, int nff, int interval) {
  auto owner = CreateControllerCommon();
  ControllerCommon& cc = *owner;
  ClearControllerData(cc);
  cc.NMV = nmv;
  cc.NCV = ncv;
  cc.NFF = nff;
  cc.NP = 30;
  cc.NM = 10;
  cc.MOVE_SUP_TYPE = -1;
  cc.STEPS_PER_MIN = StepsPerMinute(interval);
  cc.MAXSS = HorizonSteps(kHorizonMinutes, cc.STEPS_PER_MIN);
  for (int t = 1; t <= nmv + ncv + nff; ++t) cc.TAG_SCALE(t) = 1.0f;

  std::mt19937 gen(7u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int c = 1; c <= ncv; ++c) {
    for (int j = 1; j <= nmv + nff; ++j) {
      const bool modelled = unit(gen) < 0.65f || j == (c - 1) % nmv + 1;
      const float gain = (unit(gen) < 0.5f ? -1.0f : 1.0f) * (0.1f + 1.9f * unit(gen));
      const float tau = 5.0f + 85.0f * unit(gen);
      const float theta = 15.0f * unit(gen);
      if (modelled) FirstOrderResponse(cc, c, j, gain, tau, theta, interval);
      if (j <= nmv) cc.MV_ACTS_ON(c, j) = 1;
    }
  }
  SELECT_TRAJECTORY(cc);
  BuildDynamicMatrix(cc);

  for (int e = 1; e <= cc.NP; ++e) {
    cc.TRAJ_TIME(e) = ((e + 1) / 2) * cc.MAXSS / 15;
    cc.TRAJ_PENALTY(e) = 1.0f;
  }
  const int b = ncv * cc.NP, N = nmv * cc.NM;
  for (int c = 1; c <= ncv; ++c) {
    const float centre = c % 3 == 0 ? 1.0f : (c % 3 == 1 ? -1.0f : 0.0f);
    for (int p = 1; p <= cc.NP; ++p) {
      cc.RHS_LOW((c - 1) * cc.NP + p) = centre - 0.5f;
      cc.RHS_HIGH((c - 1) * cc.NP + p) = centre + 0.5f;
    }
    cc.CV_STATUS(c) = "ON  ";
    cc.CV_LO(c) = 0.0f;
    cc.CV_HI(c) = 0.0f;
    cc.CV_LOLO(c) = -1.0f;
    cc.CV_HIHI(c) = 1.0f;
    cc.CV_PEN_LO(c) = cc.CV_PEN_HI(c) = 1.0f;
    cc.CV_PEN_LOLO(c) = cc.CV_PEN_HIHI(c) = 10.0f;
  }
  for (int i = 1; i <= nmv; ++i) {
    cc.MV_STATUS(i) = "ON  ";
    cc.MV_MODE(i) = "COMP";
    cc.MV_QUALITY(i) = "GOOD";
    cc.MV_REST_POINT(i) = "NO  ";
    cc.MV_LO(i) = 45.0f;
    cc.MV_HI(i) = 55.0f;
    cc.MV_SP(i) = 50.0f;
    cc.MV_MOVE_SIZE(i) = 1.0f;
    cc.MV_MOVE_PENALTY(i) = 0.1f + 0.9f * unit(gen);
    cc.MV_MOVE_COST(i) = i % 4 == 0 ? 0.0f : 0.05f * (unit(gen) - 0.5f);
    for (int j = 1; j <= cc.NM; ++j) {
      const int k = (i - 1) * cc.NM + j;
      const float reach = std::min(5.0f, static_cast<float>(j));
      cc.RHS_LOW(b + k) = -reach;
      cc.RHS_HIGH(b + k) = reach;
      cc.RHS_LOW(b + 2 * N + k) = -1.0f;
      cc.RHS_HIGH(b + 2 * N + k) = 1.0f;
    }
    cc.RHS_LOW(b + 3 * N + i) = 0.0f;
  }
  SET_WEIGHTS(cc);
  return owner;
}

// One optimisation of a control step, as the run driver makes it with optimiser code 2.
void OptimiseStep(benchmark::State& state, int nmv, int ncv, int nff, int interval) {
  auto cc = GeneratedController(nmv, ncv, nff, interval);
  for (auto _ : state) {
    cc->MOVE_PLAN.Fill(0.0f);
    ReseedGenerator(*cc, 1);
    std::int32_t status = 0;
    PRESOLVE(*cc, status);
    BOX_OPTIMIZE(*cc, status);
    benchmark::DoNotOptimize(cc->MOVE_PLAN.data());
    if (status != kOptimiserOk) state.SkipWithError("optimiser status not 0");
  }
  state.counters["steps"] = cc->MAXSS;
}

void BM_OptimiseMaxSize10s(benchmark::State& s) { OptimiseStep(s, 30, 40, 10, 10); }
void BM_OptimiseMaxSize60s(benchmark::State& s) { OptimiseStep(s, 30, 40, 10, 60); }
void BM_Optimise2x2(benchmark::State& s) { OptimiseStep(s, 2, 2, 0, 60); }
BENCHMARK(BM_OptimiseMaxSize10s)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OptimiseMaxSize60s)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Optimise2x2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_PresolveMaxSize10s(benchmark::State& state) {
  auto cc = GeneratedController(30, 40, 10, 10);
  for (auto _ : state) {
    ReseedGenerator(*cc, 1);
    std::int32_t status = 0;
    PRESOLVE(*cc, status);
    benchmark::DoNotOptimize(cc->MOVE_PLAN.data());
  }
}
BENCHMARK(BM_PresolveMaxSize10s)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Full-size vertices with every move non-zero, as the complex method's random vertices are.
struct EvaluationSetUp {
  std::unique_ptr<ControllerCommon> cc = GeneratedController(30, 40, 10, 10);
  MovePlanWork work{*cc};
  EvaluationSetUp() {
    SetVariableBounds(*cc);
    SET_LIMIT_MARGINS(*cc);
    BuildTermLists(*cc, work);
    LoadDynamicMatrixRows(*cc, work);
    std::mt19937 gen(3u);
    std::uniform_real_distribution<float> move(-0.9f, 0.9f);
    for (int v = 1; v <= 64; ++v) {
      for (int k = 1; k <= work.N; ++k) cc->VERTEX_X(v, k) = move(gen);
    }
  }
};

void BM_ObjectiveColumnBlock(benchmark::State& state) {
  EvaluationSetUp s;
  int v = 0;
  for (auto _ : state) {
    EVAL_OBJECTIVE(*s.cc, s.work, 1 + v++ % 64);
    benchmark::DoNotOptimize(s.cc->VERTEX_F.data());
  }
}
BENCHMARK(BM_ObjectiveColumnBlock)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The CV row sums of one evaluation in the plain sparse-row form, for comparison.
void BM_ObjectiveRowSumsSparseRows(benchmark::State& state) {
  EvaluationSetUp s;
  const ControllerCommon& cc = *s.cc;
  const int b = cc.NCV * cc.NP;
  std::vector<float> y(static_cast<std::size_t>(b));
  int v = 0;
  for (auto _ : state) {
    const int vertex = 1 + v++ % 64;
    for (int m = 1; m <= b; ++m) {
      float sum = 0.0f;
      for (int pos = cc.MATRIX_A_IDX(m); pos < cc.MATRIX_A_IDX(m + 1); ++pos) {
        sum += cc.MATRIX_A_VAL(pos) * cc.VERTEX_X(vertex, cc.MATRIX_A_IDX(pos));
      }
      y[static_cast<std::size_t>(m - 1)] = sum;
    }
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_ObjectiveRowSumsSparseRows)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace torve::library
