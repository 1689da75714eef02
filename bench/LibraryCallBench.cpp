// Benchmark of one online call of the computation library's export, optimiser code 2, on
// controllers whose files are generated into a scratch folder: the largest size the library
// accepts (30 MVs, 40 CVs, 10 DVs, 10 moves per MV, a 480-minute horizon) at a 10 s interval
// (2880 steps) and at a 60 s interval, and a small 2 x 2 controller. One call reads the files,
// updates the predictions, optimises, simulates and writes the result files, as the online program
// runs it in every control cycle.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GeneratedController.h"
#include "TestFiles.h"
#include "Torventx.h"
#include "matrix/DynamicMatrix.h"
#include "prediction/PredictionUpdate.h"
#include "results/ResultFiles.h"
#include "run/ControlPass.h"
#include "run/ControllerFiles.h"
#include "run/Readers.h"
#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"
#include "torve/library/LibraryFiles.h"
#include "torve/library/MovePlanOptimiser.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"

namespace {

using torve::bench::GeneratedFiles;
using torve::bench::kHorizonMinutes;

// One online control call per iteration, in the controller's folder as the online program makes
// it. The process data are re-stamped (untimed) before each call.
void OnlineCall(benchmark::State& state, int nmv, int ncv, int nff, int interval) {
  const GeneratedFiles files(nmv, ncv, nff);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::vector<float> mv(90), cv(120);
  for (auto _ : state) {
    state.PauseTiming();
    files.StampProcessFile();
    std::filesystem::current_path(files.folder());
    state.ResumeTiming();
    std::int32_t status = -999;
    TORVENTX("GEN     ", "CONTROL ", "START   ", "AX", 1, 0, interval, "6.1.1   ", mv.data(),
             cv.data(), &status);
    state.PauseTiming();
    std::filesystem::current_path(previous);
    if (status != 0) state.SkipWithError(("status " + std::to_string(status)).c_str());
    state.ResumeTiming();
  }
}

double Fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

using torve::library::ControllerCommon;

// The library's own data area for the phase benchmarks, prepared as a clearing online call
// prepares it.
std::unique_ptr<ControllerCommon> OnlineArea() {
  auto cc = torve::library::CreateControllerCommon();
  torve::library::ClearControllerData(*cc);
  cc->CTRL_NAME = torve::library::Name8("GEN");
  cc->RUN_COMMAND = torve::library::Name8("CONTROL ");
  cc->START_MODE = cc->START_MODE_AT_ENTRY = torve::library::Name8("START   ");
  cc->PASS_NO = 1;
  return cc;
}

// A maximum-size controller's files (10 s interval), the library's context on their folder and a
// data area prepared as a clearing online call prepares it.
struct MaxSizeSetUp {
  MaxSizeSetUp() { ctx.folder = files.folder(); }
  const GeneratedFiles files{30, 40, 10};
  torve::library::LibraryContext ctx;
  std::unique_ptr<ControllerCommon> area = OnlineArea();
};

// Milliseconds between two readings of the process's CPU clock.
class PhaseClock {
 public:
  double Lap() {
    const std::clock_t now = std::clock();
    const double ms = 1000.0 * static_cast<double>(now - last_) / CLOCKS_PER_SEC;
    last_ = now;
    return ms;
  }

 private:
  std::clock_t last_ = std::clock();
};

// The phases of one online call at the largest size and a 10 s interval, each as a counter of
// CPU milliseconds per call: reading the tag file, the model file (with the step responses and
// the trajectory points), the tuning file (with its limits brought into model units) and the
// process data (with the state file and the transforms of the values into model units); the
// dynamic matrix, the prediction update, the weights, the optimiser (pre-solve and passes), the
// pass after it (plan spread, forecast, move, simulated process step); the text of the result
// files (state, input echo, solution, final values, collected in reused room as the call collects
// them) and their placing on disk together.
void BM_OnlineCallPhasesMaxSize10s(benchmark::State& state) {
  namespace lib = torve::library;
  MaxSizeSetUp setUp;
  const GeneratedFiles& files = setUp.files;
  const lib::LibraryContext& ctx = setUp.ctx;
  ControllerCommon& cc = *setUp.area;
  std::map<std::string, double> phases;
  std::string room;  // kept from call to call, as the call keeps it
  for (auto _ : state) {
    state.PauseTiming();
    files.StampProcessFile();
    lib::ClearControllerData(cc);
    cc.START_MODE = cc.START_MODE_AT_ENTRY;
    state.ResumeTiming();
    PhaseClock clock;
    const lib::Name8& name = cc.CTRL_NAME;
    std::int32_t failed = lib::READ_TAG_FILE(ctx, cc, lib::ControllerFileName(name, "tv1"));
    phases["read_tags"] += clock.Lap();
    failed |= lib::READ_MODEL_FILE(ctx, cc, lib::ControllerFileName(name, "tv2"),
                                   lib::ControllerFileName(name, "tvk"),
                                   lib::ControllerFileName(name, "tw"), 1, 10);
    phases["read_model"] += clock.Lap();
    failed |= lib::READ_TUNING_FILE(ctx, cc, lib::ControllerFileName(name, "tv3"));
    phases["read_tuning"] += clock.Lap();
    failed |= lib::ProcessDataError(
        lib::READ_PROCESS_FILE(ctx, cc, 1, lib::ControllerFileName(name, "tv4"),
                               lib::ControllerFileName(name, "tvs"), 1, cc.START_MODE_AT_ENTRY, 10),
        cc.RUN_FLAG);
    phases["read_process"] += clock.Lap();
    if (failed != 0) state.SkipWithError("readers failed");
    lib::MAKE_MATRIX_A(cc);
    phases["matrix"] += clock.Lap();
    lib::CALC_RHS(cc, 1, 1, cc.START_MODE, 0);
    phases["prediction"] += clock.Lap();
    lib::SET_WEIGHTS(cc);
    phases["weights"] += clock.Lap();
    std::int32_t status = lib::kOptimiserOk;
    lib::PRESOLVE(cc, status);
    lib::BOX_OPTIMIZE(cc, status);
    phases["optimiser"] += clock.Lap();
    lib::SpreadMovePlan(cc);
    lib::ForecastCvs(cc, 1);
    lib::ImplementFirstMove(cc);
    lib::SimulateProcessStep(cc);
    phases["pass"] += clock.Lap();
    lib::OutputBatch outputs(std::move(room));
    lib::LibraryContext collecting = ctx;
    collecting.outputs = &outputs;
    lib::WRITE_STATE_FILE(collecting, cc, lib::ControllerFileName(cc.CTRL_NAME, "tvs"));
    lib::WriteInputEcho(cc, collecting);
    lib::SolutionFile solution(outputs.TakeSpare());
    solution.WriteOpening(cc);
    solution.WritePass(cc);
    solution.WriteClosing(cc, 1);
    lib::WriteSolution(cc, collecting, solution);
    lib::WriteFinalValues(cc, collecting);
    phases["results_text"] += clock.Lap();
    if (!outputs.Place(ctx, cc.CTRL_NAME).empty()) state.SkipWithError("results not written");
    room = outputs.TakeSpare();
    phases["results_place"] += clock.Lap();
  }
  for (const auto& [name, ms] : phases) {
    state.counters[name + "_ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  }
}

// Reading a maximum-size controller's four files alone, with its step responses, trajectory
// points and move times, as every online call begins.
void BM_ReadControllerFilesMaxSize10s(benchmark::State& state) {
  MaxSizeSetUp setUp;
  for (auto _ : state) {
    state.PauseTiming();
    setUp.files.StampProcessFile();
    torve::library::ClearControllerData(*setUp.area);
    state.ResumeTiming();
    if (torve::library::RunReaders(*setUp.area, setUp.ctx, 1, 10) != 0) {
      state.SkipWithError("readers failed");
    }
  }
}

// The optimiser alone (pre-solve and passes) on the problem of the maximum-size call itself: the
// files are read and the matrix, predictions and weights prepared once, and every iteration
// optimises a fresh copy of that data area, as the call's optimiser phase starts from it.
void BM_OptimiseCallProblemMaxSize10s(benchmark::State& state) {
  namespace lib = torve::library;
  MaxSizeSetUp setUp;
  ControllerCommon* const prepared = setUp.area.get();
  if (lib::RunReaders(*prepared, setUp.ctx, 1, 10) != 0) state.SkipWithError("readers failed");
  lib::MAKE_MATRIX_A(*prepared);
  lib::CALC_RHS(*prepared, 1, 1, prepared->START_MODE, 0);
  lib::SET_WEIGHTS(*prepared);
  auto area = lib::CreateControllerCommon();
  for (auto _ : state) {
    state.PauseTiming();
    *area = *prepared;
    state.ResumeTiming();
    std::int32_t status = lib::kOptimiserOk;
    lib::PRESOLVE(*area, status);
    lib::BOX_OPTIMIZE(*area, status);
    if (status != lib::kOptimiserOk) state.SkipWithError("optimiser status not 0");
  }
}

void BM_OnlineCallMaxSize10s(benchmark::State& s) {
  OnlineCall(s, 30, 40, 10, 10);
}
void BM_OnlineCallMaxSize60s(benchmark::State& s) {
  OnlineCall(s, 30, 40, 10, 60);
}
void BM_OnlineCall2x2(benchmark::State& s) {
  OnlineCall(s, 2, 2, 0, 60);
}
BENCHMARK(BM_OnlineCallMaxSize10s)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OnlineCallMaxSize60s)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OnlineCall2x2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OnlineCallPhasesMaxSize10s)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OptimiseCallProblemMaxSize10s)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ReadControllerFilesMaxSize10s)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
