// The history conversion at a long history: 50,000 cycle records of a controller of 10 MVs,
// 5 DVs, 10 CVs and 10 miscellaneous tags, from the engineer's answer to the completion message:
// the snapshot copy, the queries and the csv file. The progress pauses run on a virtual clock,
// so they cost nothing: they are waits, not work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "HistoryFixture.h"
#include "SilentProgress.h"
#include "TestFiles.h"
#include "torve/common/Helpers.h"
#include "torve/identification/ConvertHistoryMdb.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/ui/VirtualClock.h"

namespace {

using namespace torve::identification;

constexpr int kCycles = 50000;

// Names the database and answers Yes to every question.
class AnsweringDialogs : public torve::ui::Dialogs {
 public:
  explicit AnsweringDialogs(std::string database) : database_(std::move(database)) {}
  torve::ui::Answer ShowMessage(const torve::ui::Message& message) override {
    return message.buttons == torve::ui::Buttons::YesNo ? torve::ui::Answer::Yes
                                                        : torve::ui::Answer::OK;
  }
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string&) override {
    return database_;
  }
  bool ShowPrinterSetup() override { return true; }

 private:
  std::string database_;
};

// Pauses on a virtual clock: they take no time.
class VirtualClockProgress : public bench::SilentProgress {
 public:
  void Pause(float seconds) override { torve::common::WaitSeconds(clock_, seconds); }

 private:
  torve::ui::VirtualClock clock_;
};

std::vector<std::string> Names(const std::vector<torve::online::HistoryColumn>& columns) {
  std::vector<std::string> names;
  for (const auto& column : columns) names.push_back(column.name);
  return names;
}

void BM_ConvertHistory50000Cycles(benchmark::State& state) {
  torve::fs::testing::TempFolder temp;
  torve::online::HistoryLayout layout;
  for (int k = 1; k <= 10; ++k) {
    layout.mvs.push_back("MV" + std::to_string(k));
    layout.cvs.push_back("CV" + std::to_string(k));
    layout.misc.push_back("MISC" + std::to_string(k));
    if (k <= 5) layout.dvs.push_back("DV" + std::to_string(k));
  }
  std::filesystem::create_directories(temp / "online/CTRL");
  std::filesystem::create_directories(temp / "offline/CTRL");
  const std::filesystem::path database = temp / "online/CTRL/CTRL.mdb";
  testing::WriteHistory(
      database, {Names(layout.ServiceFactorsColumns()), Names(layout.CvFactorsColumns()), 10, 5, 10,
                 10, kCycles, kCycles});
  AnsweringDialogs dialogs(database.string());
  VirtualClockProgress progress;
  bool noteShown = true;
  HistoryConversionContext context{dialogs, progress, temp / "online", temp / "offline/CTRL",
                                   "CTRL",  noteShown};
  for (auto _ : state) {
    if (ConvertHistoryMdb(context) != HistoryConversionOutcome::Written) {
      state.SkipWithError("nothing written");
      break;
    }
  }
  state.counters["records"] = kCycles;
}
BENCHMARK(BM_ConvertHistory50000Cycles)->Unit(benchmark::kMillisecond);

}  // namespace
