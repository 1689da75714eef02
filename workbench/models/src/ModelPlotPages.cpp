#include "torve/models/ModelPlotPages.h"

#include <algorithm>

#include "torve/common/Text.h"
#include "torve/common/ui/ChartPages.h"

namespace torve::models {
namespace {

// Curve colours of series 1..4.
constexpr forms::Color kCurveColors[] = {forms::RGB(255, 0, 0), forms::RGB(255, 255, 0),
                                         forms::RGB(0, 0, 255), forms::RGB(255, 0, 255)};

int DefaultRows(int numInputs) {
  return numInputs > 5 ? 4 : numInputs;
}

}  // namespace

void ComputePageCount(ModelPage& page, int numInputs, int numCV) {
  if (!page.UserChartLayout) {
    const auto layout = screens::MatrixLayout(numInputs, numCV);
    page.ChartRows = layout.rows;
    page.ChartCols = layout.cols;
  }
  page.ChartPages =
      screens::PagesFor(numInputs, page.ChartRows, 1) * screens::PagesFor(numCV, 1, page.ChartCols);
}

void SelectionLayout(ModelPage& page, int numInputs, int numCV, int plotInput, int plotCv) {
  page.ChartRows = plotInput != 0 ? 1 : DefaultRows(numInputs);
  page.ChartCols = plotCv != 0 ? 1 : std::min(numCV, MaxModelChartCols);
  page.UserChartLayout = true;
}

void InitPagePosition(ModelPage& page, int plotInput, int plotCv) {
  page.PageFirstInput = plotInput != 0 ? plotInput : 1;
  page.PageFirstCv = plotCv != 0 ? plotCv : 1;
}

void NextPage(ModelPage& page, int numInputs, int numCV, int plotInput, int plotCv) {
  if (plotInput == 0 && numInputs >= page.PageFirstInput + page.ChartRows) {
    page.PageFirstInput += page.ChartRows;
  } else if (plotCv == 0 && numCV >= page.PageFirstCv + page.ChartCols) {
    page.PageFirstCv += page.ChartCols;
    if (plotInput == 0) page.PageFirstInput = 1;
  } else {
    page.PageFirstInput = 1;
    page.PageFirstCv = 1;
  }
}

ChartPosition PositionOfChart(int index, int rows) {
  const int col = index / rows + 1;
  return {index - (col - 1) * rows + 1, col};
}

std::vector<int> ChosenFiles(const common::ModelFileSelection& selected) {
  std::vector<int> files;
  for (int n = 0; n < common::StepResponseFiles; ++n) {
    if (selected[static_cast<std::size_t>(n + 1)] == 1) files.push_back(n);
  }
  return files;
}

std::vector<CurveOption> CurveOptions(const std::string& controllerName,
                                      const common::ModelFileSelection& selected) {
  std::vector<CurveOption> options{{"Zero", forms::RGB(255, 255, 255), 'Z'}};
  const auto files = ChosenFiles(selected);
  const int count = static_cast<int>(files.size());
  for (int i = 0; i < count; ++i) {
    const int n = files[static_cast<std::size_t>(i)];
    options.push_back({common::TrimRight(controllerName) + ".TW" + std::to_string(n),
                       kCurveColors[OverlaySeries(i, count) - 1], static_cast<char>('0' + n)});
  }
  return options;
}

}  // namespace torve::models
