// Building and drawing the longest chart a screen shows: 20,005 points of three series with a gap
// after every two points, drawn offscreen as a screen's print or image would be.
#include <benchmark/benchmark.h>

#include <cmath>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/testing/Harness.h"

namespace {

constexpr int kPoints = 20005;
constexpr int kSeries = 3;

void FillWithGaps(torve::screens::ChartSettings& settings) {
  for (int point = 1; point <= kPoints; ++point) {
    for (int series = 1; series <= kSeries; ++series) {
      settings.PlotBuffer(point, series) =
          point % 3 == 0 ? torve::screens::ChartSettings::kGapMark
                         : static_cast<float>(series * 10 + std::sin(point * 0.01));
    }
  }
}

void BM_DrawChartWithGaps(benchmark::State& state) {
  torve::forms::testing::EnsureApplication();
  torve::forms::Form form("CHARTS");
  torve::forms::Chart chart(form, "chart");
  form.Move(0, 0, 9450, 7050);
  chart.Move(0, 0, 9300, 6500);
  auto settings = std::make_unique<torve::screens::ChartSettings>();
  FillWithGaps(*settings);
  settings->ChartTitle = "CV";
  for (auto _ : state) {
    torve::screens::DrawChart(*settings, kSeries, kPoints, chart, 1);
    const torve::forms::Picture drawn = form.Snapshot();
    benchmark::DoNotOptimize(drawn.Width());
  }
}
BENCHMARK(BM_DrawChartWithGaps)->Unit(benchmark::kMillisecond);

}  // namespace
