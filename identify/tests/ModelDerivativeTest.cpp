// Jacobian columns against the definition: the change of the model's own prediction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "TablesBuilder.h"
#include "torve/identify/FitWorkspace.h"
#include "torve/identify/ModelDerivative.h"
#include "torve/identify/ModelResponse.h"

namespace torve::identify {
namespace {

using testing::make_tables;
using testing::set_segments;

struct DerivativeCase {
  const char* name;
  std::vector<float> params;  // one group of nine per input
  int responseTime;
};

void PrintTo(const DerivativeCase& c, std::ostream* os) {
  *os << c.name;
}

class ModelDerivativeTest : public ::testing::TestWithParam<DerivativeCase> {};

// Every column equals MODEL_RESPONSE at the moved parameters minus MODEL_RESPONSE at the base,
// whatever the time constants and dead times, so the search follows the model it fits.
TEST_P(ModelDerivativeTest, ColumnIsTheChangeOfThePrediction) {
  const DerivativeCase& c = GetParam();
  const int inputs = static_cast<int>(c.params.size()) / PARAMS_PER_INPUT;
  const int K = PARAMS_PER_INPUT * inputs;
  constexpr int POINTS = 1200;
  auto t = make_tables(POINTS, inputs, c.responseTime);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> size(0.5f, 1.0f);
  std::uniform_int_distribution<int> hold(10, 40);
  // A step test: the input alternates above and below its mean, so the prediction stays small
  // and its single-precision sums stay exact enough to compare.
  for (int j = 1; j <= inputs; ++j) {
    float level = 0.0f, sign = 1.0f;
    for (int k = 5 + j; k < POINTS; k += hold(rng), sign = -sign) {
      const float next = sign * size(rng);
      t->moves(j)[k] = next - level;
      level = next;
    }
    compute_move_gaps(*t, j);
  }
  set_segments(*t, {{1, 700}, {760, POINTS - 1}});
  std::fill(t->CvSeries.begin(), t->CvSeries.end(), 0.0f);  // the prediction starts at 0

  FitWorkspace ws;
  SearchProgress quiet;
  std::vector<float> base(c.params), moved(c.params);
  MODEL_RESPONSE(*t, K, base.data());
  const std::vector<float> before(t->ModelSeries.begin(), t->ModelSeries.end());
  // The prediction at moved parameters is made in a copy of the tables, apart from the step table
  // that the derivative keeps between the parameters of one input.
  auto reference = std::make_unique<IdentTables>(*t);
  std::vector<float> W(1 + K);
  std::copy(base.begin(), base.end(), W.begin() + 1);
  for (int j = 1; j <= K; ++j) {
    const bool gain = (j - 1) % 3 == 0;
    const float delta = gain ? 0.05f : 0.5f;
    W[j] = base[j - 1] + delta;
    MODEL_DERIVATIVE(*t, ws, W.data(), j, delta, ws.Change.data(), quiet);
    moved = base;
    moved[j - 1] = W[j];
    MODEL_RESPONSE(*reference, K, moved.data());
    for (int i = 1; i <= t->FitPointCount; ++i) {
      const int k = t->FitPoints[i];
      const double expected = static_cast<double>(reference->ModelSeries[k]) - before[k];
      // Single-precision sums differ by about 1e-6; a cut horizon by 1e-4 and more.
      ASSERT_NEAR(ws.Change[i], expected, 2e-5 * std::max(1.0, std::fabs(expected)))
          << c.name << ": parameter " << j << " at point " << k;
    }
    W[j] = base[j - 1];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelDerivativeTest,
    ::testing::Values(DerivativeCase{"terms settled within the response time",
                                     {1.0f, 2.0f, 1.0f, -0.5f, 3.0f, 2.0f, 0.2f, 1.0f, 4.0f},
                                     60},
                      // 4 T + D of term 2 passes 1.25 x the response time; term 3 starts after it.
                      DerivativeCase{"a slow term and a late term",
                                     {1.0f, 4.0f, 2.0f, 0.5f, 30.0f, 6.0f, -0.4f, 3.0f, 40.0f},
                                     20},
                      DerivativeCase{"two inputs, the second slow",
                                     {1.0f, 4.0f, 2.0f, 0.0f, 1.0f, 3.0f, 0.0f, 1.0f, 4.0f,  //
                                      -0.8f, 25.0f, 3.0f, 0.3f, 60.0f, 10.0f, 0.1f, 5.0f, 11.0f},
                                     30}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace torve::identify
