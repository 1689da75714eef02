// Identification of one CV from synthetic step-test data: 10 inputs, 5000 points.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "PlantData.h"
#include "TablesBuilder.h"
#include "torve/identify/DataPreparation.h"
#include "torve/identify/FitWorkspace.h"
#include "torve/identify/GoodSegments.h"
#include "torve/identify/IdentRun.h"
#include "torve/identify/ModelDerivative.h"
#include "torve/identify/ModelResponse.h"
#include "torve/identify/PatternSearch.h"
#include "torve/textio/DateTime.h"

namespace torve::identify {
namespace {

constexpr int INPUTS = 10;
constexpr int POINTS = 5000;
constexpr int RESPONSE = 60;

// The prepared tables of one CV: inputs made into moves by the run's own steps, the CV the sum
// of one first-order-plus-dead-time response per input.
std::unique_ptr<IdentTables> prepared_cv() {
  auto t = testing::make_tables(POINTS, INPUTS, RESPONSE);
  std::vector<double> cv(POINTS + 1, 50.0);
  for (int j = 1; j <= INPUTS; ++j) {
    const auto x = testing::step_input(POINTS, 20.0 + j, 1.0, 100 + j);
    const auto y = testing::respond(x, {0.2 * j * (j % 2 ? 1 : -1), 3.0 + j, 1.0 + j});
    for (int k = 1; k <= POINTS; ++k) {
      t->moves(j)[k] = static_cast<float>(x[k]);
      cv[k] += y[k];
    }
    VALIDATE_INPUT(*t, j, 'X');
    prepare_input_moves(*t, j, 'X');
  }
  for (int k = 1; k <= POINTS; ++k) t->CvSeries[k] = t->CvActual[k] = static_cast<float>(cv[k]);
  int level = -1;
  VALIDATE_DATA(*t, level);
  find_overall_segments(*t);
  return t;
}

void BM_ModelResponse(benchmark::State& state) {
  auto t = prepared_cv();
  FitWorkspace ws;
  set_start_and_bounds(ws, INPUTS, RESPONSE, ' ');
  for (int p = 1; p <= 9 * INPUTS; p += 3) ws.IdentParams[p] = 0.5f;
  for (auto _ : state) {
    MODEL_RESPONSE(*t, 9 * INPUTS, &ws.IdentParams[1]);
    benchmark::DoNotOptimize(t->ModelSeries.data());
  }
}
BENCHMARK(BM_ModelResponse)->Unit(benchmark::kMicrosecond);

// All 90 derivative columns of one Jacobian.
void BM_DerivativeColumns(benchmark::State& state) {
  auto t = prepared_cv();
  FitWorkspace ws;
  SearchProgress quiet;
  set_start_and_bounds(ws, INPUTS, RESPONSE, ' ');
  for (int p = 1; p <= 9 * INPUTS; p += 3) ws.IdentParams[p] = 0.5f;
  std::vector<float> W(ws.IdentParams.begin(), ws.IdentParams.begin() + 1 + 9 * INPUTS);
  for (auto _ : state) {
    for (int j = 1; j <= 9 * INPUTS; ++j) {
      const float delta = 0.5f;
      W[j] += delta;
      MODEL_DERIVATIVE(*t, ws, W.data(), j, delta, ws.Change.data(), quiet);
      W[j] -= delta;
    }
    benchmark::DoNotOptimize(ws.Change.data());
  }
}
BENCHMARK(BM_DerivativeColumns)->Unit(benchmark::kMillisecond);

// The whole full-model fit of the CV.
void BM_PatternSearch(benchmark::State& state) {
  auto t = prepared_cv();
  FitWorkspace ws;
  SearchProgress quiet;
  int patterns = 0;
  for (auto _ : state) {
    FitContext c{*t, ws, quiet};
    patterns = PATTERN_SEARCH(c, ' ').patterns;
  }
  state.counters["patterns"] = patterns;
  state.counters["R2"] = R_SQUARE(*t);
}
BENCHMARK(BM_PatternSearch)->Unit(benchmark::kMillisecond);

// The whole run on files: reading the job and 11 tag data files, preparing, fitting, converting
// to first order and writing the report, the first-order file and the result file.
void BM_IdentifyRun(benchmark::State& state) {
  testing::TempFolder dir;
  std::vector<double> cv(POINTS + 1, 50.0);
  std::vector<testing::JobIn> inputs;
  for (int j = 1; j <= INPUTS; ++j) {
    const auto x = testing::step_input(POINTS, 20.0 + j, 1.0, 100 + j);
    const auto y = testing::respond(x, {0.2 * j * (j % 2 ? 1 : -1), 3.0 + j, 1.0 + j});
    for (int k = 1; k <= POINTS; ++k) cv[k] += y[k];
    const std::string tag = "IN" + std::to_string(j);
    testing::write_tag_file(dir.path(), tag, x);
    inputs.push_back({tag, 'X'});
  }
  testing::write_tag_file(dir.path(), "CV1", cv);
  testing::write_job(dir.path() / "BENCH.tid", "BENCH", {{"CV1"}}, INPUTS, inputs, POINTS, RESPONSE,
                     1, POINTS);
  std::ostringstream out;
  std::istringstream in;
  StreamConsole console(out, in, false, std::nullopt);
  RunEnvironment env{dir.path(), console, textio::LocalNow};
  for (auto _ : state) {
    out.str({});
    if (IDENT_MAIN("BENCH", env) != EXIT_COMPLETED) state.SkipWithError("run aborted");
  }
}
BENCHMARK(BM_IdentifyRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torve::identify
