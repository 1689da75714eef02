// The history windows' reading: (1) the trend page of a controller of 20 variables over a week of
// one-minute records, horizon 2880: the newest 2880 records read, and a 3 x 4 page of their charts
// built and rendered offscreen; (2) every statistics row of the largest controller (30 MVs, 40
// CVs, 10 DVs) over 30 days of one-minute records, with the longest single row (one step of the
// window's fill) reported as max_row_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "TestFiles.h"
#include "torve/common/TagTable.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/db/Database.h"
#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/testing/Harness.h"
#include "torve/history/HistoryStatistics.h"
#include "torve/history/TrendHistory.h"
#include "torve/online/HistoryDatabase.h"

namespace {

using torve::history::LocalSeconds;

constexpr int kMinutesPerDay = 1440;

// InputNames holds the MVs and then the DVs, so DV d sits at mvs + d: with 7 MVs the first DV is
// input 8. The rows of Tags run MV, CV, DV instead, numbered by one counter through all three
// loops.
torve::common::TagTable MakeTags(int mvs, int cvs, int dvs) {
  torve::common::TagTable tags;
  int row = 0;
  const auto add = [&](const std::string& name) {
    // Counting up before the write makes the first row 1; row 0 stays unused.
    tags.Tags[++row].TagName = torve::common::PadName(name);
    return tags.Tags[row].TagName;
  };
  for (int k = 1; k <= mvs; ++k) tags.InputNames[k] = add("FIC" + std::to_string(100 + k));
  for (int j = 1; j <= cvs; ++j) tags.OutputNames[j] = add("TI" + std::to_string(200 + j));
  for (int d = 1; d <= dvs; ++d) tags.InputNames[mvs + d] = add("FI" + std::to_string(300 + d));
  tags.NumTags = row;
  tags.NumMV = mvs;
  tags.NumCV = cvs;
  tags.NumDV = dvs;
  return tags;
}

// One table with its header record a year back and `records` one-minute records up to `now`.
void FillTable(torve::db::Database& db, const std::string& table,
               const std::vector<torve::online::HistoryColumn>& columns, int records,
               LocalSeconds now) {
  // The column definitions and the parameter marks grow in one loop, so that mark n belongs to
  // column n. Mark 1 is there from the start because the first column takes the time stamp, not a
  // computed value.
  std::string definition;
  std::string marks = "?1";
  for (std::size_t c = 0; c < columns.size(); ++c) {
    definition +=
        (c > 0 ? ", " : "") + torve::db::QuoteIdentifier(columns[c].name) + " " + columns[c].type;
    if (c > 0) marks += ", ?" + std::to_string(c + 1);
  }
  const std::string quoted = torve::db::QuoteIdentifier(table);
  db.Execute("CREATE TABLE " + quoted + " (" + definition + ")");
  db.Execute("CREATE INDEX " + torve::db::QuoteIdentifier("Chrono_" + table) + " ON " + quoted +
             " (\"Date_Time\")");
  // One transaction around all inserts: without it SQLite would commit each record by itself, and
  // filling tens of thousands of them would take far longer.
  torve::db::Transaction transaction(db);
  torve::db::Statement insert = db.Prepare("INSERT INTO " + quoted + " VALUES (" + marks + ")");
  for (int r = -1; r < records; ++r) {
    // Record -1 is the header, 365 days back. The others end exactly at `now`: with 10080 records,
    // record 0 lies 10079 minutes back and record 10079 at `now` itself.
    const LocalSeconds when = r < 0 ? now - 365LL * 86400 : now - 60LL * (records - 1 - r);
    insert.Bind(1, std::string_view(torve::history::StampText(when)));
    for (std::size_t c = 1; c < columns.size(); ++c) {
      // SMALLINT columns get 1 in two records of three and 0 in the third, shifted by column. The
      // others follow a slow sine around 50, with a phase and a small offset for each column so
      // that no two run alike.
      const bool mode = std::string(columns[c].type) == "SMALLINT";
      const double value = mode ? double((r + int(c)) % 3 != 0)
                                : 50 + 10 * std::sin(0.001 * r + double(c)) + 0.01 * double(c);
      insert.Bind(static_cast<int>(c) + 1, value);
    }
    insert.Run();
    // The statement is prepared once; it must be reset before the next record can be bound and
    // run.
    insert.Reset();
  }
  transaction.Commit();
}

// A history database of a controller with these tags, `days` of one-minute records up to now.
struct HistoryFixture {
  HistoryFixture(int mvs, int cvs, int dvs, int days)
      : tags(MakeTags(mvs, cvs, dvs)), now(torve::history::LocalSecondsOf(wall)) {
    torve::online::HistoryLayout layout;
    // Names in the tag table are padded, so the blanks are trimmed before they go into the layout
    // that gives the column names.
    for (int k = 1; k <= mvs; ++k)
      layout.mvs.push_back(torve::common::TrimRight(tags.InputNames[k]));
    for (int j = 1; j <= cvs; ++j)
      layout.cvs.push_back(torve::common::TrimRight(tags.OutputNames[j]));
    for (int d = 1; d <= dvs; ++d) {
      layout.dvs.push_back(torve::common::TrimRight(tags.InputNames[mvs + d]));
    }
    torve::db::Database db = torve::db::Database::Create(path());
    FillTable(db, "Service_Factors", layout.ServiceFactorsColumns(), days * kMinutesPerDay, now);
    FillTable(db, "CV_Factors", layout.CvFactorsColumns(), days * kMinutesPerDay, now);
  }
  std::filesystem::path path() const { return temp / "BENCH.mdb"; }

  // A minute after the newest record: the time the windows read at.
  torve::ui::WallTime ReadingTime() const { return wall + std::chrono::minutes(1); }

  torve::fs::testing::TempFolder temp;
  torve::common::TagTable tags;
  // Must stay declared before `now`, which the constructor derives from it; members are built in
  // the order of declaration.
  torve::ui::WallTime wall = std::chrono::system_clock::now();
  LocalSeconds now;
};

// A virtual clock whose waits only move its time: the reading's pauses cost nothing.
class SteppingClock : public torve::ui::Clock {
 public:
  explicit SteppingClock(torve::ui::WallTime start) : now_(start) {}
  torve::ui::WallTime Now() const override { return now_; }
  // Derived from the same time as Now(), so a wait moves both clocks by the same amount.
  std::chrono::steady_clock::time_point Monotonic() const override {
    return std::chrono::steady_clock::time_point(now_.time_since_epoch());
  }
  void Wait(torve::ui::Milliseconds duration) override {
    // A zero or negative wait changes nothing, so the time never runs backwards.
    if (duration.count() > 0) now_ += duration;
  }
  void ProcessEvents() override {}
  // Timers and posted work are dropped without being run, so this clock suits only code that goes
  // forward by Wait.
  TimerId StartTimer(torve::ui::Milliseconds, std::function<void()>) override { return 0; }
  void StopTimer(TimerId) override {}
  void Post(std::function<void()>) override {}

 private:
  torve::ui::WallTime now_;
};

// 20 variables, a week of records.
const HistoryFixture& TrendHistory() {
  // Built on first use and shared by both trend benchmarks, so the cost of filling it is paid
  // once. It is const because each of them must find the same records.
  static const HistoryFixture history(7, 8, 5, 7);
  return history;
}

void BM_TrendHistoryRead(benchmark::State& state) {
  const HistoryFixture& history = TrendHistory();
  auto trends = std::make_unique<torve::history::TrendArrays>();
  const torve::common::TagTable& tags = history.tags;
  for (auto _ : state) {
    // A new clock for each pass: waits move it, and a clock kept from the last pass would make the
    // next one read at a later time.
    SteppingClock clock(history.ReadingTime());
    const torve::history::TrendSpan span = torve::history::Hist_Data(
        history.path(), {tags.NumMV, tags.NumCV, tags.NumDV}, 2880, 60, clock, nullptr, *trends);
    // A read that stops short would look fast, so a span that does not reach back to point 1 is
    // reported as an error instead of a time.
    if (span.oldest != 1) state.SkipWithError("not every point was read");
    benchmark::DoNotOptimize(trends->TrendCvValue(1, 2880));
  }
}
BENCHMARK(BM_TrendHistoryRead)->Unit(benchmark::kMillisecond);

void BM_TrendPageRendered(benchmark::State& state) {
  const HistoryFixture& history = TrendHistory();
  torve::forms::testing::EnsureApplication();
  auto trends = std::make_unique<torve::history::TrendArrays>();
  const torve::common::TagTable& tags = history.tags;
  torve::forms::Form form("TrendWindow");
  form.Move(0, 0, 9450, 7050);
  std::vector<std::unique_ptr<torve::forms::Chart>> charts;
  for (int i = 0; i < 12; ++i) {
    charts.push_back(std::make_unique<torve::forms::Chart>(form, "MSChart" + std::to_string(i)));
    // Charts fill the page column by column, three to a column: chart 7 goes to column 2, row 1,
    // at 4620, 2330.
    charts.back()->Move(120 + (i / 3) * 2250, 330 + (i % 3) * 2000, 2200, 1950);
  }
  form.Show();
  auto settings = std::make_unique<torve::screens::ChartSettings>();
  for (auto _ : state) {
    SteppingClock clock(history.ReadingTime());
    // The read is part of the time measured here, along with building and rendering the page.
    torve::history::Hist_Data(history.path(), {tags.NumMV, tags.NumCV, tags.NumDV}, 2880, 60, clock,
                              nullptr, *trends);
    for (int i = 0; i < 12; ++i) {
      const int j = i + 1;  // the page's charts are the first CVs, then MVs
      const bool cv = j <= tags.NumCV;
      // With 8 CVs and 7 MVs, charts 1 to 8 show CVs 1 to 8 and charts 9 to 12 show MVs 1 to 4.
      const int v = cv ? j : j - tags.NumCV;
      for (int p = 1; p <= 2881; ++p) {
        // Series 1 is the value, 2 the high limit and 3 the low limit. All twelve charts share
        // this buffer, so each is drawn before the next one's points overwrite it.
        settings->PlotBuffer(p, 1) = cv ? trends->TrendCvValue(v, p) : trends->TrendMvValue(v, p);
        settings->PlotBuffer(p, 2) =
            cv ? trends->TrendCvHighLimit(v, p) : trends->TrendMvHighLimit(v, p);
        settings->PlotBuffer(p, 3) =
            cv ? trends->TrendCvLowLimit(v, p) : trends->TrendMvLowLimit(v, p);
      }
      torve::screens::DrawChart(*settings, 3, 2880, *charts[static_cast<std::size_t>(i)], 1);
    }
    const torve::forms::Picture drawn = form.Snapshot();
    benchmark::DoNotOptimize(drawn.Width());
  }
}
BENCHMARK(BM_TrendPageRendered)->Unit(benchmark::kMillisecond);

// Both windows' figures, computed as their fills do; max_step_ms is the longest slice, the
// longest time the window thread is held.
void BM_StatisticsLargestController(benchmark::State& state) {
  // Static, so that both arguments and all passes use one database of 43,200 records per table,
  // filled before the timed loop starts.
  static HistoryFixture history(30, 40, 10, 30);
  const bool serviceFactors = state.range(0) == 0;
  const std::vector<torve::history::StatisticsRow> rows =
      serviceFactors ? torve::history::ServiceFactorRows(history.tags)
                     : torve::history::PredictionErrorRows(history.tags);
  // Kept across the passes, so it ends as the worst slice of the whole run and not an average.
  double longest = 0;
  for (auto _ : state) {
    // Opened within the loop, so each pass pays for the connection and starts with an empty SQLite
    // page cache.
    torve::db::Database db = torve::db::Database::Open(history.path(), torve::db::Access::ReadOnly);
    // Lets SQLite read up to 256 MiB of the file through a memory map instead of copying its
    // pages.
    db.Execute("PRAGMA mmap_size = 268435456");
    torve::history::HistoryStatistics statistics(db);
    auto start = std::chrono::steady_clock::now();
    // Each callback closes one slice and starts the next. The first slice runs from just before
    // ComputeAll, so any preparation there counts too; slices of 4, 9 and 6 ms leave 9 in
    // `longest`.
    const auto figures = statistics.ComputeAll(rows, history.now, [&] {
      const auto end = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(end - start).count());
      start = end;
      return true;
    });
    benchmark::DoNotOptimize(figures);
  }
  state.SetLabel(serviceFactors ? "ServiceFactorWindow" : "PredictionErrorWindow");
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["max_step_ms"] = longest;
}
// Argument 0 runs the service factor rows and 1 the prediction error rows, with three passes each
// in place of a count chosen by the benchmark library.
BENCHMARK(BM_StatisticsLargestController)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
