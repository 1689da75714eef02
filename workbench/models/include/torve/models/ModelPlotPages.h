#pragma once
// The pages of the model view: a matrix of one chart per pair, inputs down the rows and CVs across
// the columns, paged down the inputs first and then across the CVs; the overlay series of the
// chosen step-response files; and the options of the model-curve choice.

#include <string>
#include <vector>

#include "torve/common/ModelData.h"
#include "torve/forms/Color.h"

namespace torve::models {

struct ModelPage {
  int ChartRows = 0;  // inputs per page, 1..5
  int ChartCols = 0;  // CVs per page, 1..5
  int ChartPages = 0;
  bool UserChartLayout = false;  // rows and columns were chosen (format or selection)
  int PageFirstInput = 1;
  int PageFirstCv = 1;

  bool operator==(const ModelPage&) const = default;
};

inline constexpr int MaxModelChartCols = 5;

// The default layout unless one was chosen (all inputs up to 5 rows, else 4; CVs up to 5 columns),
// then the number of pages of the whole matrix, whatever input or CV is selected.
void ComputePageCount(ModelPage& page, int numInputs, int numCV);
// The layout of a Model Select choice (0 = all): one row for one input, one column for one CV.
void SelectionLayout(ModelPage& page, int numInputs, int numCV, int plotInput, int plotCv);
// The first pair of the view: the selected input and CV, or 1.
void InitPagePosition(ModelPage& page, int plotInput, int plotCv);
// "&Next": down the inputs, then across the CVs (back to input 1), then back to the first page;
// a selected input or CV stays.
void NextPage(ModelPage& page, int numInputs, int numCV, int plotInput, int plotCv);

// The row and column (from 1) of chart `index` on a page of `rows` rows.
struct ChartPosition {
  int row = 0;
  int col = 0;
};
ChartPosition PositionOfChart(int index, int rows);

// The chosen overlay files (digits 0..3) in file order; the first lands in the highest series.
std::vector<int> ChosenFiles(const common::ModelFileSelection& selected);
// The series (1..N) of the i-th chosen file (0-based): N - i.
inline int OverlaySeries(int chosenIndex, int chosenCount) {
  return chosenCount - chosenIndex;
}

// One option of the model-curve choice: the caption, its colour and the source it writes.
struct CurveOption {
  std::string caption;
  forms::Color color;
  char source;
};
// "Zero" (white, "Z"), then per chosen file "<NAME>.TW<n>" coloured like its curve.
std::vector<CurveOption> CurveOptions(const std::string& controllerName,
                                      const common::ModelFileSelection& selected);

}  // namespace torve::models
