/*
 * Checks the parameter search, first its small rules with tables of rows, then single steps and
 * whole searches on generated data. The synthetic series come from MODEL_RESPONSE itself, so the
 * parameters behind them are known. A step test joins the tables, a FitWorkspace and a progress
 * object in a FitContext, calls start_fit, then hands the same MarquardtArgs to each
 * MARQUARDT_STEP, because objective, damping, status and call count live there between calls.
 * Parameter and fit vectors in the workspace are read from index 1, with nine parameters per
 * input: three terms of gain, time constant and dead time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TablesBuilder.h"
#include "torve/identify/MarquardtStep.h"
#include "torve/identify/PatternSearch.h"
#include "torve/identify/ResultValues.h"

namespace torve::identify {
namespace {

using testing::make_tables;
using testing::set_segments;

TEST(ArcCosine, MatchesTheDefinition) {
  struct Row {
    float x, expected;
  };
  // The last row lies outside the domain of the arc cosine, where std::acos gives NaN; ARC_COSINE
  // has to answer 0 there, as it does for 1.
  for (const Row& r : {Row{0.0f, 1.5707963f}, Row{1.0f, 0.0f}, Row{-1.0f, 3.1415927f},
                       Row{0.5f, 1.0471976f}, Row{-0.5f, 2.0943951f}, Row{2.0f, 0.0f}})
    EXPECT_NEAR(ARC_COSINE(r.x), r.expected, 1e-6f) << r.x;
}

TEST(JacobianStep, GainsTenPercentOthersHalfAndDownwardsAtTheBound) {
  struct Row {
    int j;
    float b, upper, expected;
  };
  // Parameters 1, 4, 7 and 10 are gains: the step is a tenth of the magnitude but at least 0.01,
  // so -0.05 gives 0.01 and not 0.005, and -20 gives a positive 2. The others step by 0.5. A step
  // that would pass the upper bound turns its sign: 99.99 + 9.999 exceeds 100, and 359.8 + 0.5
  // exceeds 360.
  for (const Row& r :
       {Row{1, 0.0f, 100.0f, 0.01f}, Row{4, 5.0f, 100.0f, 0.5f}, Row{7, -0.05f, 100.0f, 0.01f},
        Row{1, 99.99f, 100.0f, -9.999f}, Row{2, 3.0f, 120.0f, 0.5f}, Row{3, 359.8f, 360.0f, -0.5f},
        Row{11, 20.0f, 120.0f, 0.5f}, Row{10, -20.0f, 100.0f, 2.0f}})
    EXPECT_FLOAT_EQ(parameter_step(r.j, r.b, r.upper), r.expected) << r.j << " " << r.b;
}

TEST(TrialDeadTimes, StayInAscendingOrderWithinEachInput) {
  struct Row {
    float d1, d2, d3;
    float e2, e3;
  };
  // Each later dead time must be at least one above the one before it, and a raised value counts
  // for the next: 10, 4, 0 becomes 10, 11, 12, while 10, 20, 15 only lifts the third to 21. Values
  // already in order stay as they are.
  for (const Row& r : {Row{10, 4, 0, 11, 12}, Row{10, 20, 15, 20, 21}, Row{1, 2, 3, 2, 3}}) {
    std::vector<float> W(1 + 18, 0.0f);
    for (int g = 0; g < 2; ++g)
      W[1 + 9 * g + 2] = r.d1, W[1 + 9 * g + 5] = r.d2, W[1 + 9 * g + 8] = r.d3;
    raise_dead_times(W.data(), 18);
    // Both groups hold the same values and must give the same result, so the order starts anew
    // with each input and does not run on from the last dead time of the input before.
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(W[1 + 9 * g + 5], r.e2);
      EXPECT_EQ(W[1 + 9 * g + 8], r.e3);
    }
  }
}

TEST(DampedSolve, SolvesAndRefusesAZeroPivot) {
  // A = [[4, 2], [2, 9]], g = [2, 3], s = sqrt(diag) = [2, 3].
  const double A[] = {4, 2, 2, 9}, g[] = {2, 3}, s[] = {2, 3};
  double work[6], x[2];
  ASSERT_TRUE(solve_damped(A, g, s, 2, 0.0, work, x));
  // Residual check of the undamped system A x = g.
  EXPECT_NEAR(4 * x[0] + 2 * x[1], 2.0, 1e-12);
  EXPECT_NEAR(2 * x[0] + 9 * x[1], 3.0, 1e-12);
  // The damping acts on the system scaled by s, not on A itself, so the check scales the solution
  // back first. Here both scaled unknowns are 6/11, which makes x = (3/11, 2/11), against (0.375,
  // 0.25) without damping.
  ASSERT_TRUE(solve_damped(A, g, s, 2, 0.5, work, x));
  // (A* + 0.5 I) x* = g*: A* = [[1, 1/3], [1/3, 1]], g* = [1, 1].
  const double xs0 = x[0] * 2, xs1 = x[1] * 3;
  EXPECT_NEAR(1.5 * xs0 + xs1 / 3, 1.0, 1e-12);
  EXPECT_NEAR(xs0 / 3 + 1.5 * xs1, 1.0, 1e-12);

  // Eliminating the first row leaves 1 - 1 * 1 = 0 as second pivot, exact in double, so the solver
  // must report failure instead of dividing by it.
  const double singular[] = {1, 1, 1, 1}, ones[] = {1, 1};
  EXPECT_FALSE(solve_damped(singular, g, ones, 2, 0.0, work, x));
}

TEST(PatternSearchRules, StopsAtTheLimitOnSlowProgressOrByStatus) {
  struct Row {
    int pattern, slow, status, inputs;
    std::optional<SearchStop> expected;
  };
  // The pattern limit grows with the inputs, 10 for one and 19 for four, but is capped: at three
  // more per input, 39 inputs would reach 124, yet the search ends at 57. A positive status lets
  // it go on; 0, -1 and -4 each end it with a reason of their own.
  const std::vector<Row> rows = {
      {1, 1, 9, 1, std::nullopt},  // pattern 1 only evaluates the start
      {9, 1, 3, 1, std::nullopt},
      {10, 1, 3, 1, SearchStop::MaxIterations},
      {18, 1, 3, 4, std::nullopt},
      {19, 1, 3, 4, SearchStop::MaxIterations},
      {56, 1, 3, 40, std::nullopt},
      {57, 1, 3, 39, SearchStop::MaxIterations},
      // Only more than three slow patterns (pattern 1 counts) end the search: one pattern of little
      // gain while the step still moves its parameters does not, and the first step that moves
      // time constants and dead times is often such a one.
      {3, 2, 18, 2, std::nullopt},
      {3, 3, 3, 1, std::nullopt},
      {3, 4, 3, 1, SearchStop::NoImprovement},
      {3, 1, 0, 1, SearchStop::Converged},
      {3, 1, -1, 1, SearchStop::NoImprovement},
      {3, 1, -4, 1, SearchStop::LambdaLarge},
  };
  for (const Row& r : rows)
    EXPECT_EQ(stop_rule(r.pattern, r.slow, r.status, r.inputs), r.expected)
        << r.pattern << " " << r.status;
}

TEST(PatternSearchRules, ImprovementInPercentAndZeroPreviousObjective) {
  EXPECT_FLOAT_EQ(improvement_percent(200.0, 150.0), 25.0f);
  // The size of the change counts, not its direction: a rise from 200 to 250 gives 25 just as a
  // fall to 150 does. Callers cannot tell a worse objective from the sign.
  EXPECT_FLOAT_EQ(improvement_percent(200.0, 250.0), 25.0f);
  EXPECT_EQ(improvement_percent(0.0, 0.0), 0.0f);
  EXPECT_EQ(improvement_percent(0.0, 5.0), 0.0f);
}

TEST(PatternSearchStart, StartValuesAndBounds) {
  FitWorkspace ws;
  set_start_and_bounds(ws, 2, 60, ' ');
  const float start[] = {0, 5, 10, 0, 7, 20, 0, 10, 30};
  const float lower[] = {-100, 0.5f, 1, -100, 0.5f, 2, -100, 0.5f, 3};
  const float upper[] = {100, 120, 360, 100, 120, 408, 100, 120, 456};
  for (int g = 0; g < 2; ++g)
    for (int p = 0; p < 9; ++p) {
      EXPECT_FLOAT_EQ(ws.IdentParams[1 + 9 * g + p], start[p]) << p;
      EXPECT_EQ(ws.ParamLower[1 + 9 * g + p], lower[p]) << p;
      EXPECT_EQ(ws.ParamUpper[1 + 9 * g + p], upper[p]) << p;
    }
  // The same workspace is filled again, so the values of the first call must be overwritten. With
  // 'X' the gains of terms 2 and 3 may reach only 0.001, which leaves the first term to carry
  // nearly the whole response.
  set_start_and_bounds(ws, 1, 60, 'X');
  const float rstart[] = {0, 0.005f, 0.01f, 0, 0.005f, 0.01f, 0, 0.005f, 0.01f};
  const float rupper[] = {100, 0.05f, 360, 0.001f, 0.05f, 408, 0.001f, 0.05f, 456};
  for (int p = 0; p < 9; ++p) {
    EXPECT_EQ(ws.IdentParams[1 + p], rstart[p]) << p;
    EXPECT_EQ(ws.ParamUpper[1 + p], rupper[p]) << p;
  }
  EXPECT_EQ(ws.ParamLower[4], 0.0f);
}

// Counts the callbacks, so that a test can tell how many model evaluations and Jacobian columns a
// step cost.
class CountingProgress : public SearchProgress {
 public:
  int evaluations = 0, derivatives = 0, patterns = 0;
  void evaluated() override { ++evaluations; }
  void derivative_done() override { ++derivatives; }
  void pattern_done(int, float, float, float) override { ++patterns; }
};

// Data of one segment made by the model itself from a set of true parameters.
std::unique_ptr<IdentTables> synthetic(const std::vector<float>& truth, int inputs, int points,
                                       int responseTime, unsigned seed) {
  auto t = make_tables(points, inputs, responseTime);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> amount(-1.0f, 1.0f);
  std::uniform_int_distribution<int> hold(15, 60);
  for (int j = 1; j <= inputs; ++j) {
    {
      // Moves alternate in sign with sizes from 0.5 to 1.5, held for 15 to 60 points. Input 1
      // starts at point 23 and input 2 at 26, so their first moves do not coincide and the effects
      // can be told apart.
      float sign = 1.0f;
      for (int k = 20 + j * 3; k < points; k += hold(rng), sign = -sign)
        t->moves(j)[k] = sign * (0.5f + std::fabs(amount(rng)));
    }
    // The gaps are derived from the moves, so this has to follow the loop that writes them.
    compute_move_gaps(*t, j);
  }
  set_segments(*t, {{1, points - 1}});
  // The segment starts at 1, so the prediction takes its starting level from the data one response
  // time later; this puts the series at a level of 3.
  t->CvSeries[1 + responseTime] = 3.0f;
  MODEL_RESPONSE(*t, 9 * inputs, truth.data());
  std::copy(t->ModelSeries.begin(), t->ModelSeries.end(), t->CvSeries.begin());
  return t;
}

TEST(MarquardtStep, FirstCallOnlyEvaluatesAndLaterCallsNeverWorsen) {
  const std::vector<float> truth = {2.0f, 8.0f, 5.0f, 0.0f, 1.0f, 6.0f, 0.0f, 1.0f, 7.0f};
  auto t = synthetic(truth, 1, 800, 40, 3);
  FitWorkspace ws;
  CountingProgress progress;
  FitContext c{*t, ws, progress};
  MarquardtArgs a = start_fit(c, ' ');
  MARQUARDT_STEP(c, a);
  EXPECT_EQ(a.status, 9);
  EXPECT_EQ(a.callCount, 1);
  EXPECT_EQ(progress.derivatives, 0);
  EXPECT_EQ(progress.evaluations, 1);
  EXPECT_DOUBLE_EQ(a.objective, fit_objective(c, a.N, ws.FitModel.data()));
  double previous = a.objective;
  for (int call = 2; call <= 6; ++call) {
    MARQUARDT_STEP(c, a);
    EXPECT_EQ(a.callCount, call);
    EXPECT_LE(a.objective, previous);
    // The prediction left behind is that of the accepted parameters.
    EXPECT_DOUBLE_EQ(a.objective, fit_objective(c, a.N, ws.FitModel.data()));
    // A rejected trial also writes predictions, so both the workspace copy and the full series
    // must have been brought back to the accepted parameters.
    for (int i = 1; i <= a.N; ++i) ASSERT_EQ(ws.FitModel[i], t->ModelSeries[t->FitPoints[i]]);
    previous = a.objective;
    if (a.status <= 0) break;
  }
  // Derivatives come in full sets, one column for each of the nine parameters of the single input.
  EXPECT_EQ(progress.derivatives % 9, 0);
  EXPECT_GT(progress.derivatives, 0);
}

TEST(MarquardtStep, DampingIsDividedAtEachCallAndObjectiveFollowsTheAbsoluteFlag) {
  const std::vector<float> truth = {2.0f, 8.0f, 5.0f, 0.0f, 1.0f, 6.0f, 0.0f, 1.0f, 7.0f};
  for (int absolute : {0, 1}) {
    auto t = synthetic(truth, 1, 800, 40, 3);
    t->AbsoluteFitFlag = absolute;
    FitWorkspace ws;
    SearchProgress quiet;
    FitContext c{*t, ws, quiet};
    MarquardtArgs a = start_fit(c, ' ');
    MARQUARDT_STEP(c, a);
    EXPECT_FLOAT_EQ(a.damping, 0.01f);
    double expected = 0.0;
    for (int i = 1; i <= a.N; ++i) {
      // The difference is taken in double, as rounding in float would exceed the relative
      // tolerance of 1e-9.
      const double r = static_cast<double>(ws.FitModel[i]) - ws.FitTarget[i];
      expected += absolute ? std::fabs(r) : r * r;
    }
    EXPECT_NEAR(a.objective, expected, 1e-9 * expected);
    MARQUARDT_STEP(c, a);  // the first trial, at 0.01 / 10, improves on a zero model
    EXPECT_FLOAT_EQ(a.damping, 0.001f);
    EXPECT_LT(a.objective, expected);
  }
}

TEST(MarquardtStep, ZeroObjectiveEndsWithFailureStatusAndFiniteParameters) {
  // Constant data that the starting model (all gains 0) already fits exactly.
  auto t = make_tables(600, 1, 30);
  // The input has to move, or the gains would have no effect on the prediction either. At zero
  // gains the time constants and dead times have none, so the step must cope with empty columns
  // and still leave finite parameters.
  for (int k = 40; k < 600; k += 50) t->moves(1)[k] = 1.0f;
  compute_move_gaps(*t, 1);
  set_segments(*t, {{1, 599}});
  for (int k = 1; k <= 600; ++k) t->CvSeries[k] = 4.0f;
  FitWorkspace ws;
  SearchProgress quiet;
  FitContext c{*t, ws, quiet};
  MarquardtArgs a = start_fit(c, ' ');
  MARQUARDT_STEP(c, a);
  EXPECT_EQ(a.objective, 0.0);
  MARQUARDT_STEP(c, a);
  EXPECT_EQ(a.status, -1);
  // No trial can get below an objective of 0, so the damping is raised until the step gives up.
  EXPECT_GE(a.damping, 1e8f);
  EXPECT_EQ(a.objective, 0.0);
  for (int j = 1; j <= a.K; ++j) EXPECT_TRUE(std::isfinite(ws.IdentParams[j])) << j;

  const SearchOutcome o = PATTERN_SEARCH(c, ' ');
  EXPECT_EQ(o.stop, SearchStop::NoImprovement);
  // Constant data have no variance to explain, and the result must be 0 rather than the NaN of 0 /
  // 0.
  EXPECT_EQ(R_SQUARE(*t), 0.0f);
  EXPECT_EQ(CHI_SQUARE(*t), 0.0f);
}

// The level of the data must not matter: the prediction starts from the data in each segment,
// so a CV at 3 and the same CV at 400 are fitted alike.
TEST(PatternSearch, RecoversTheStepResponseOfSyntheticData) {
  struct Row {
    std::vector<float> truth;
    int inputs;
    int responseTime;
    float offset;  // added to every data point
  };
  // Only the first term of each input has a gain. The idle terms still get ascending dead times,
  // such as 3, 4, 5, the order the search keeps.
  const std::vector<float> two = {-1.5f, 4.0f,  3.0f,  0.0f, 1.0f, 4.0f,  0.0f, 1.0f, 5.0f,  //
                                  0.7f,  10.0f, 12.0f, 0.0f, 1.0f, 13.0f, 0.0f, 1.0f, 14.0f};
  const std::vector<Row> rows = {
      {{2.0f, 8.0f, 5.0f, 0.0f, 1.0f, 6.0f, 0.0f, 1.0f, 7.0f}, 1, 40, 0.0f},
      {two, 2, 60, 0.0f},
      {two, 2, 60, 400.0f},
  };
  for (const Row& r : rows) {
    auto t = synthetic(r.truth, r.inputs, 1500, r.responseTime, 11);
    for (int k = 1; k <= 1500; ++k) t->CvSeries[k] += r.offset;
    FitWorkspace ws;
    CountingProgress progress;
    FitContext c{*t, ws, progress};
    PATTERN_SEARCH(c, ' ');
    EXPECT_GT(R_SQUARE(*t), 0.999f) << r.offset;
    // Each input's fitted response, reduced to first order, gives back the term it was made from.
    for (int j = 0; j < r.inputs; ++j) {
      // The three fitted terms may share one response between them in many ways, so they are not
      // compared singly. Their summed step response is reduced to one term first; for input 1 of
      // the pair that must give a gain of -1.5 within 0.045 and a time constant of 4 within 0.2.
      const float* fitted = &ws.IdentParams[1 + 9 * j];
      const ModelExtent e = model_extent(fitted, 1, r.responseTime, 1500, false);
      std::array<float, STEP_TABLE_SIZE + 1> H{};
      full_step_response(fitted, e, false, H.data());
      const FirstOrder f = FIRST_ORDER_FIT(H.data(), e.delay, e.length);
      EXPECT_NEAR(f.K, r.truth[9 * j], 0.03f * std::fabs(r.truth[9 * j])) << j << " " << r.offset;
      EXPECT_NEAR(f.T, r.truth[9 * j + 1], 0.05f * r.truth[9 * j + 1]) << j << " " << r.offset;
      EXPECT_NEAR(f.D, r.truth[9 * j + 2], 0.5f) << j << " " << r.offset;
    }
  }
}

}  // namespace
}  // namespace torve::identify
