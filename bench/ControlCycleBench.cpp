// One control cycle of the online program on the largest controller the library accepts (30 MVs
// with handshake, 40 CVs, 10 DVs, 51 misc tags, predictions sent, a 480-minute horizon run every
// 10 s) over the exchange files of a link program serving a simulated plant: the display cycle's
// work (reading the 1618-value input file, mapping it, writing the tuning and process-data files)
// and the control cycle's (the library call, reading its result files, writing the output file, a
// due record pair into a full history database). Once with the real library, once with a library
// double that puts ready result files in place. The virtual clock runs the program's timers; the
// time measured is the real time spent inside the two cycles over one run period.
//
// Counters per cycle: whole_median_ms (both cycles), program_median_ms (the cycles without the
// library call), program_cpu_median_ms (the same in CPU time of the program's thread, which a
// loaded machine does not stretch), library_median_ms, and calls (library calls per run period, 1
// when all is well).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "GeneratedController.h"
#include "TestFiles.h"
#include "torve/console/OnlineProgramParts.h"
#include "torve/console/linkcontrol/PeerLinkProcesses.h"
#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/db/Database.h"
#include "torve/forms/testing/Harness.h"
#include "torve/fs/Files.h"
#include "torve/link/plant/PlantSimulator.h"
#include "torve/workbench/OnlineStart.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace console = torve::console;
namespace fs = std::filesystem;

constexpr int kRunPeriod = 10;  // seconds, the library's 10-s interval
constexpr int kLinkPeriod = 5;  // seconds, the fastest link period
constexpr int kMiscTags = 51;
constexpr long kHistoryMinutes = 10080;  // a week of one-minute records
constexpr const char* kLinkProgram = "PLANTLNK";

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Real seconds and CPU seconds of the program's thread, added up.
struct Spent {
  double wall = 0.0, cpu = 0.0;
  Spent operator-(const Spent& other) const { return {wall - other.wall, cpu - other.cpu}; }
};

// Adds the time from its making to its end to `total`.
class Stopwatch {
 public:
  explicit Stopwatch(Spent& total) : total_(total) {}
  ~Stopwatch() {
    total_.wall += std::chrono::duration<double>(Clock::now() - wall_).count();
    total_.cpu += ThreadCpuSeconds() - cpu_;
  }
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

 private:
  Spent& total_;
  Clock::time_point wall_ = Clock::now();
  double cpu_ = ThreadCpuSeconds();
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The library built with the project, with the real time of its calls added up.
class TimedLibrary : public console::Solver {
 public:
  explicit TimedLibrary(fs::path file) : library_(std::move(file)) {}
  torve::common::CallOutcome Call(const fs::path& folder,
                                  const torve::common::ComputationCall& call, float* mvBlock,
                                  float* cvBlock, std::int32_t& status) override {
    const Stopwatch watch(spent);
    const auto outcome = library_.Call(folder, call, mvBlock, cvBlock, status);
    ++calls;
    if (outcome != torve::common::CallOutcome::Ran || status != 0) ++failures;
    return outcome;
  }
  fs::path LibraryFile() const override { return library_.LibraryFile(); }

  Spent spent;
  int calls = 0;
  // Calls that did not run or ended with a status other than 0: the cycle then skips the results.
  int failures = 0;

 private:
  torve::common::ComputationLibrary library_;
};

// A library double: its first call runs the real library and keeps the files that call wrote and
// the blocks it returned; every later call puts those files in place and returns those blocks.
class ReadyResults : public console::Solver {
 public:
  explicit ReadyResults(TimedLibrary& real) : real_(real) {}
  torve::common::CallOutcome Call(const fs::path& folder,
                                  const torve::common::ComputationCall& call, float* mvBlock,
                                  float* cvBlock, std::int32_t& status) override {
    if (!recorded_) return Record(folder, call, mvBlock, cvBlock, status);
    const Stopwatch watch(real_.spent);
    for (const auto& [name, bytes] : files_) {
      if (!torve::fs::ReplaceFile(folder / name, bytes)) {
        throw std::runtime_error("cannot put " + name.string() + " in place");
      }
    }
    std::copy(mv_.begin(), mv_.end(), mvBlock);
    std::copy(cv_.begin(), cv_.end(), cvBlock);
    status = status_;
    ++real_.calls;
    return torve::common::CallOutcome::Ran;
  }
  fs::path LibraryFile() const override { return real_.LibraryFile(); }

 private:
  torve::common::CallOutcome Record(const fs::path& folder,
                                    const torve::common::ComputationCall& call, float* mvBlock,
                                    float* cvBlock, std::int32_t& status) {
    std::map<fs::path, fs::file_time_type> before;
    for (const auto& entry : fs::directory_iterator(folder)) {
      before[entry.path().filename()] = entry.last_write_time();
    }
    const auto outcome = real_.Call(folder, call, mvBlock, cvBlock, status);
    for (const auto& entry : fs::directory_iterator(folder)) {
      const auto known = before.find(entry.path().filename());
      if (known != before.end() && known->second == entry.last_write_time()) continue;
      if (auto bytes = torve::fs::ReadFile(entry.path())) {
        files_.emplace_back(entry.path().filename(), std::move(bytes.value()));
      }
    }
    mv_.assign(mvBlock, mvBlock + 90);
    cv_.assign(cvBlock, cvBlock + 120);
    status_ = status;
    recorded_ = true;
    return outcome;
  }

  TimedLibrary& real_;
  bool recorded_ = false;
  std::vector<std::pair<fs::path, std::string>> files_;
  std::vector<float> mv_, cv_;
  std::int32_t status_ = 0;
};

// Copies the newest data record of both history tables back in time until each holds the
// history length, so that every due record overwrites the oldest one.
void FillHistory(const fs::path& database, long length) {
  using torve::db::QuoteIdentifier;
  torve::db::Database db = torve::db::Database::Open(database, torve::db::Access::ReadWrite);
  for (const std::string table : {"Service_Factors", "CV_Factors"}) {
    const std::string quoted = QuoteIdentifier(table);
    torve::db::Statement count = db.Prepare("SELECT count(*) FROM " + quoted);
    count.Step();
    const std::int64_t missing = length - count.Integer(0);
    if (missing <= 0) continue;
    std::string names, values;
    for (const std::string& column : db.ColumnNames(table)) {
      const std::string separator = names.empty() ? "" : ", ";
      names += separator + QuoteIdentifier(column);
      values += separator + (column == "Date_Time"
                                 ? "datetime(oldest.\"Date_Time\", '-' || n.k || ' minutes')"
                                 : "newest." + QuoteIdentifier(column));
    }
    db.Execute("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " +
               std::to_string(missing) + ") INSERT INTO " + quoted + " (" + names + ") SELECT " +
               values + " FROM n, (SELECT * FROM " + quoted +
               " ORDER BY \"Date_Time\" DESC LIMIT 1) AS newest, (SELECT \"Date_Time\" FROM " +
               quoted + " ORDER BY \"Date_Time\" LIMIT 1 OFFSET 1) AS oldest");
  }
}

fs::path MadeFolder(const fs::path& folder) {
  fs::create_directories(folder);
  return folder;
}

// The online program with the generated controller GEN in CONTROL, its link program serving the
// plant every link period, and the cycles timed.
class OnlineCycle {
 public:
  explicit OnlineCycle(console::Solver& solver) : parts_(processes_, solver) {
    temp_.Put(fs::path("online/GEN") / kLinkProgram, "");
    temp_.Put("online/torvedbs.que",
              "0\r\n\"GEN\"\r\n\"GEN\",-1,0,1," + std::to_string(kRunPeriod) + "\r\n");
    std::map<std::string, double> steady;
    for (const auto& mv : files_.mvs()) steady[mv] = 50.0;
    for (const auto& cv : files_.cvs()) steady[cv] = 50.0;
    for (const auto& dv : files_.dvs()) steady[dv] = 10.0;
    plant_.SetSteadyState(steady);
    torve::console::linkcontrol::BindPlantTags(gen_.Tags, plant_);
    plant_.Set("MASTER", 1);
    plant_.Set("PREDCTL", 0);
    for (auto* pass : {&parts_.hooks.LinkAndDisplayPass, &parts_.hooks.ControlPass}) {
      *pass = [this, inner = *pass](console::OnlineMainWindow& w) {
        const Stopwatch watch(passes);
        inner(w);
      };
    }
    parts_.Main({torve::workbench::OnlineCommandFields(offline_, 1)}, online_);
  }

  // Lets one run period pass on the virtual clock.
  void RunPeriod() {
    for (int s = 0; s < kRunPeriod; ++s) env_.Advance(std::chrono::seconds(1));
  }
  void FillHistory() { ::FillHistory(online_ / "GEN" / "GEN.mdb", kHistoryMinutes); }

  Spent passes;

 private:
  static void Adjust(torve::processlink::DcsTagConfig& c) {
    c.LoopHandshake = "YES ";
    c.MiscTagCount = kMiscTags;
    for (int m = 1; m <= kMiscTags; ++m) {
      c.MiscTagList[m] = "M" + std::to_string(m) + ",GEN.M" + std::to_string(m) + ",R";
    }
    c.PredictionTimeTag = "PTIME";
    for (int p = torve::processlink::TrajectorySuffixFirst; p <= torve::processlink::SuffixCount;
         ++p) {
      c.AttributeSuffixes[p] = ".P" + std::to_string(p);
    }
    c.HistoryLength = kHistoryMinutes;
  }

  torve::forms::testing::TestEnvironment env_{
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())};
  torve::fs::testing::TempFolder temp_;
  const fs::path online_ = temp_ / "online";
  const fs::path offline_ = MadeFolder(temp_ / "offline");
  const torve::bench::GeneratedFiles files_{30, 40, 10, MadeFolder(online_ / "GEN")};
  const torve::online::ControllerContext gen_ = torve::console::linkcontrol::WritePlantInterface(
      online_, "GEN", kLinkPeriod, kLinkProgram, Adjust);
  torve::link::plant::PlantSimulator plant_{gen_.Tags, gen_.Model, env_.clock};
  torve::console::linkcontrol::PeerLinkProcesses processes_{plant_, env_.clock,
                                                            std::chrono::seconds(kLinkPeriod)};
  console::OnlineProgramParts parts_;
};

void ControlCycle(benchmark::State& state, bool readyResults) {
  torve::forms::testing::EnsureApplication();
  TimedLibrary library(TORVENTX_FILE);
  ReadyResults ready(library);
  console::Solver& solver = readyResults ? static_cast<console::Solver&>(ready) : library;
  std::vector<double> whole, program, called, programCpu;
  int calls = 0;
  try {
    OnlineCycle cycle(solver);
    // Into CONTROL and past the first calls, then the history made full.
    for (int period = 0; period < 6; ++period) cycle.RunPeriod();
    cycle.FillHistory();
    cycle.RunPeriod();
    for (auto _ : state) {
      const Spent passesBefore = cycle.passes;
      const Spent libraryBefore = library.spent;
      const int callsBefore = library.calls;
      cycle.RunPeriod();
      const Spent inPasses = cycle.passes - passesBefore;
      const Spent inLibrary = library.spent - libraryBefore;
      state.SetIterationTime(inPasses.wall);
      whole.push_back(inPasses.wall);
      called.push_back(inLibrary.wall);
      program.push_back(inPasses.wall - inLibrary.wall);
      programCpu.push_back(inPasses.cpu - inLibrary.cpu);
      calls += library.calls - callsBefore;
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  if (library.failures > 0) {
    state.SkipWithError((std::to_string(library.failures) + " library calls failed").c_str());
    return;
  }
  state.counters["whole_median_ms"] = 1000.0 * Median(whole);
  state.counters["program_median_ms"] = 1000.0 * Median(program);
  state.counters["program_cpu_median_ms"] = 1000.0 * Median(programCpu);
  state.counters["library_median_ms"] = 1000.0 * Median(called);
  state.counters["calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}

void BM_ControlCycleMaxSizeRealLibrary(benchmark::State& state) {
  ControlCycle(state, false);
}
void BM_ControlCycleMaxSizeReadyResults(benchmark::State& state) {
  ControlCycle(state, true);
}
BENCHMARK(BM_ControlCycleMaxSizeRealLibrary)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlCycleMaxSizeReadyResults)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
