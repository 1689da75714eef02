// The identification screen's heavy steps at their largest: loading 40 CV and 40 input files of
// 20,005 points, importing a csv file of 20,004 rows by 80 columns, and setting up and drawing a
// page of three two-series charts of 20,005 points; and the data viewer's load of the same csv
// file. The progress pauses are left out: they are waits, not work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "SilentProgress.h"
#include "TestFiles.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/CsvImport.h"
#include "torve/identification/DataChart.h"
#include "torve/identification/IdentData.h"
#include "torve/identification/TagDataFile.h"
#include "torve/identification/ViewerCsv.h"

namespace {

using namespace torve::identification;

// Sets the length of the tag files and of the chart series; PlantCsv uses its own count of 20,004
// rows, which BM_ViewerLoad checks against.
constexpr int kPoints = 20005;

using bench::SilentProgress;

// Answers every box with its first button, No to the delete question.
class AnsweringDialogs : public torve::ui::Dialogs {
 public:
  torve::ui::Answer ShowMessage(const torve::ui::Message& message) override {
    return message.buttons == torve::ui::Buttons::YesNo ? torve::ui::Answer::No
                                                        : torve::ui::Answer::OK;
  }
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string& defaultText) override {
    // Accepting the offered text means a prompt always gets a value here, never the empty
    // optional.
    return defaultText;
  }
  bool ShowPrinterSetup() override { return true; }
};

// Each tag swings by 10 about its own level of 100 times the tag number, so curves do not overlap:
// tag 1 stays within 90 to 110, tag 2 within 190 to 210. One full wave takes about 628 points.
float Wave(int tag, int point) {
  return static_cast<float>(100 * tag + 10 * std::sin(point * 0.01));
}

void BM_ReadGetFiles(benchmark::State& state) {
  torve::fs::testing::TempFolder folder;
  std::vector<std::string> cvNames, inputNames;
  std::vector<float> values(kPoints);
  for (int tag = 1; tag <= 80; ++tag) {
    const std::string name = "TAG" + std::to_string(tag);
    for (int point = 0; point < kPoints; ++point) values[point] = Wave(tag, point);
    // The file is written under the bare name, while the name lists hold it padded with blanks to
    // 16 characters: TAG1 gets 12 blanks, TAG80 gets 11. The subtraction is unsigned, so a name
    // must not be longer than 16.
    if (!WriteTagDataFile(folder.path(), name, "", "", values).ok()) state.SkipWithError("write");
    (tag <= 40 ? cvNames : inputNames).push_back(name + std::string(16 - name.size(), ' '));
  }
  // Declared outside the loop, so every iteration after the first loads over the data left by the
  // one before.
  IdentData data;
  SilentProgress progress;
  for (auto _ : state) {
    ReadGetFiles(data, folder.path(), cvNames, inputNames, progress);
    benchmark::DoNotOptimize(data.PointCount);
  }
}
BENCHMARK(BM_ReadGetFiles)->Unit(benchmark::kMillisecond);

// A plant-data csv file of 20,004 rows by 80 columns.
std::string PlantCsv() {
  std::string csv;
  for (int column = 1; column <= 80; ++column)
    csv += (column > 1 ? "," : "") + ("T" + std::to_string(column));
  csv += "\r\n";
  // Two lines of text cells stand between the tag names and the numbers, so the first numeric row
  // is the fourth line of the file.
  for (int text = 0; text < 2; ++text) {
    for (int column = 1; column <= 80; ++column) csv += column > 1 ? ",x" : "x";
    csv += "\r\n";
  }
  for (int row = 1; row <= 20004; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // std::to_string writes six decimals, so column 1 of row 1 becomes 100.099998.
      csv += (column > 1 ? "," : "") + std::to_string(Wave(column, row));
    }
    csv += "\r\n";
  }
  return csv;
}

void BM_ImportCsv(benchmark::State& state) {
  torve::fs::testing::TempFolder folder;
  // The csv text is built and stored before the loop, so the timing covers only the import.
  folder.Put("plant.csv", PlantCsv());
  std::filesystem::create_directories(folder / "CTRL");
  AnsweringDialogs dialogs;
  SilentProgress progress;
  CsvImportContext context{dialogs, progress, folder / "CTRL", 80};
  for (auto _ : state) {
    if (ImportCsvData(folder / "plant.csv", context) != CsvImportOutcome::Written) {
      state.SkipWithError("import stopped");
    }
  }
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

void BM_ViewerLoad(benchmark::State& state) {
  torve::fs::testing::TempFolder folder;
  folder.Put("plant.csv", PlantCsv());
  AnsweringDialogs dialogs;
  SilentProgress progress;
  for (auto _ : state) {
    const CsvRead read = ReadViewerCsv(folder / "plant.csv", dialogs, progress);
    // The row count is checked as well as the outcome, so a load that ends early or counts the
    // three heading lines as data is reported as an error.
    if (read.outcome != CsvReadOutcome::Read || read.data.rows != 20004) {
      state.SkipWithError("load stopped");
    }
  }
}
BENCHMARK(BM_ViewerLoad)->Unit(benchmark::kMillisecond);

void BM_DataChartPage(benchmark::State& state) {
  torve::forms::testing::EnsureApplication();
  torve::forms::Form form("IdentificationScreen");
  form.Move(0, 0, 9450, 7050);
  // Declared after the form, so the charts are destroyed while the form they were built on still
  // exists.
  std::vector<std::unique_ptr<torve::forms::Chart>> charts;
  for (int k = 0; k < 3; ++k) {
    charts.push_back(std::make_unique<torve::forms::Chart>(form, "charts", k));
    // The charts are stacked without gaps, with tops at 300, 2300 and 4300; the last ends at 6300,
    // inside the form's height of 7050.
    charts.back()->Move(120, 300 + k * 2000, 9000, 2000);
  }
  auto settings = std::make_unique<torve::screens::ChartSettings>();
  for (int point = 1; point <= kPoints; ++point) {
    settings->PlotBuffer(point, 1) = Wave(1, point);
    // The second series is twice the first, so it runs from 180 to 220 against 90 to 110 and the
    // two curves stay apart.
    settings->PlotBuffer(point, 2) = 2 * Wave(1, point);
  }
  for (auto _ : state) {
    // Setup is repeated in every iteration, so the time covers preparing all three charts as well
    // as drawing the form that holds them.
    for (auto& chart : charts) SetupDataChart(*settings, 2, kPoints, *chart, 1, 3);
    const torve::forms::Picture drawn = form.Snapshot();
    benchmark::DoNotOptimize(drawn.Width());
  }
}
BENCHMARK(BM_DataChartPage)->Unit(benchmark::kMillisecond);

}  // namespace
