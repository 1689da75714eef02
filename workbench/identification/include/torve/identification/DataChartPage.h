#pragma once
// The page of up to three stacked data charts that the identification screen and the data viewer
// share: choosing the plotted tags in the check list (at most MaxPlotTags), drawing the chosen
// tags a page at a time over StartPoint..EndPoint, the start and end scroll bars and prompts with
// their delayed redraw, the cursor box of a clicked point and the zoom of one chart. The screen
// says how many tags there are, which are chosen and how one is drawn; the page attaches to the
// controls' events itself.

#include <functional>
#include <string>

#include "torve/forms/Chart.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/Timer.h"

namespace torve::identification {

// What the page works on: the state lives in the screen, whose other commands read it.
struct DataChartPageState {
  int StartPoint = 1;
  int EndPoint = 0;
  int MaxPlotTags = 3;
  int SelectedTagCount = 0;
  int ChartsPerPage = 0;
  int PageFirstTag = 1;
  int NextPlotTag = 1;
  bool RangeChanged = false;
  int ShownStartPoint = 0;
  int ShownEndPoint = 0;
};

// The screen's controls the page drives.
struct DataChartControls {
  forms::Form& form;
  forms::ControlArray<forms::Chart>& charts;  // three
  forms::ListBox& list;                       // the check list of tags, in tag order
  forms::CommandButton& go;
  forms::ScrollBar& startBar;
  forms::ScrollBar& endBar;
  forms::Label& startLabel;
  forms::Label& endLabel;
  forms::Label& cursorBox;
  forms::Timer& replot;
  forms::Menu& plotAll;
  forms::Menu& plotSelect;
  forms::Menu& plotReset;
  forms::Menu& next;
};

struct DataChartPageRules {
  std::function<int()> tagCount;
  std::function<int()> pointCount;
  // Tag positions run from 1 to tagCount(), in the list's order.
  std::function<bool(int position)> isChosen;
  std::function<void(int position, bool chosen)> setChosen;
  // Draws tag `position` over the range on chart `chart` (from 0) and shows it; false stops the
  // page (the screen has told why).
  std::function<bool(int chart, int position)> draw;
  // Runs first on GO; false refuses the plot (the screen has told why). Optional.
  std::function<bool()> acceptGo;
  // Runs before each page is drawn. Optional.
  std::function<void()> beforePage;
  // The cursor box's value pattern.
  std::string cursorPattern;
  // Whether the stack a zoom restores also takes 0.95 of the inner width again.
  bool zoomRestoresWidth = false;
};

// The "Point &Value" and "&Zoom" help texts of the chart page.
std::string PointValueHelpText();
std::string ZoomHelpText();

// The captions around the range row that only the layout touches.
struct RangeRowLabels {
  forms::Label& start;   // "Start"
  forms::Label& name;    // the screen's name, between the two boxes
  forms::Label& end;     // "End"
  forms::Label& cursor;  // "Last Cursor:"
};
// Widths in the range row: the start and end boxes, the name between them and each scroll bar.
struct RangeRowWidths {
  double box = 750;
  double name = 850;
  double bar = 2900;
};

class DataChartPage {
 public:
  DataChartPage(DataChartControls controls, DataChartPageState& state, DataChartPageRules rules);
  DataChartPage(const DataChartPage&) = delete;
  DataChartPage& operator=(const DataChartPage&) = delete;

  // The commands, as their controls and menus run them.
  void ItemCheck(int position);
  void Go();
  void PlotAll();
  void SelectVariables();
  void Reset();
  void Next();
  void StartChanged();
  void EndChanged();
  void AskStart();
  void AskEnd();
  void ReplotTick();
  void ShowPointValue(int index, int series, int point);
  void ToggleChartZoom(int index);

  void HideCharts();
  // The whole data set, no chart, nothing plotted yet.
  void ResetPlotRange();
  // Lays out ChartsPerPage charts and draws the next chosen tags on them.
  void PlotPage();
  // The design places: the first chart and the check list with GO at `top`; under the chart
  // area, at `bottom`, the range row ("Start", its bar, the start box, the name, the end box, the
  // end bar, "End") and under it the cursor box.
  void LayoutChartArea(double top);
  void LayoutRangeRow(const RangeRowLabels& labels, double bottom, const RangeRowWidths& widths);
  // Stacks the page's charts under the first: 0.95 of the inner width, 0.85 of the inner height
  // shared.
  void LayoutCharts();

 private:
  DataChartControls c_;
  DataChartPageState& s_;
  DataChartPageRules rules_;
};

}  // namespace torve::identification
