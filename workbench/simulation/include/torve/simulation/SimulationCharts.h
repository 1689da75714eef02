#pragma once
// The result charts of a simulation run: one trend chart per variable (the MVs with their limits,
// the CVs with their limits and their course without control, the DVs), in pages of rows x
// columns, with paging, a chosen layout, enlarging a chart, the read-out of a picked point,
// copying a chart, printing, and the switch to the result tables.

#include <memory>
#include <string>

#include "torve/common/ui/ChartPages.h"
#include "torve/forms/Chart.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"

namespace torve::workbench {
class Workbench;
}

namespace torve::simulation {

inline constexpr const char* ZoomHelpText =
    "To Zoom A Chart, Click Near Its Boundary\r\nTo Return Click Near The Boundary Again\r\n";

// What the window says in place of charts when it holds no run's results.
inline constexpr const char* NoResultsText =
    "No simulation results yet: run a simulation on the tuning screen first.";

// The horizon line under the charts: the span plotted (twice the model horizon, or the simulated
// time + 10 when `plotSpanFlag` is 0) and the control interval.
std::string HorizonLine(int modelHorizon, int simulationTime, int plotSpanFlag,
                        int controlInterval);

class SimulationCharts : public forms::Form {
 public:
  explicit SimulationCharts(workbench::Workbench& workbench);
  ~SimulationCharts() override;

  forms::ControlArray<forms::Chart> resultCharts{*this, "resultCharts", 1};
  forms::Label LblStatusShow{*this, "LblStatusShow"};
  forms::Label LblHiLimit{*this, "LblHiLimit"};
  forms::Label LblLoLimit{*this, "LblLoLimit"};
  forms::Label LblWithControl{*this, "LblWithControl"};
  forms::Label LblWithoutControl{*this, "LblWithoutControl"};
  forms::Label LblDate{*this, "LblDate"};
  forms::Label LblTime{*this, "LblTime"};
  forms::Label LblHorizon{*this, "LblHorizon"};
  forms::Label LblTorve{*this, "LblTorve"};
  forms::Label LblName{*this, "LblName"};
  forms::Label lblNoResults{*this, "lblNoResults"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Printer Setup..."};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintAll{mnuFile, "mnuPrintAll", "Print A&ll"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File..."};
  forms::Menu mnuSep{mnuFile, "mnuSep", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy Enhanced Metafile"};
  forms::Menu mnuDisplay{*this, "mnuDisplay", "&Display"};
  forms::Menu mnuDisplayAll{mnuDisplay, "mnuDisplayAll", "Display &All"};
  forms::Menu mnuFormat{mnuDisplay, "mnuFormat", "Display Fo&rmat..."};
  forms::Menu mnuNEXT{*this, "mnuNEXT", "&Next"};
  forms::Menu mnuZoom{*this, "mnuZoom", "&Zoom..."};
  forms::Menu mnuReport{*this, "mnuReport", "&Report"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // Opened from the main menu: closing shows the main menu again.
  bool ReturnsToMainMenu = false;
  // The chart last clicked with the right button.
  int CopyChartIndex = 0;
  const screens::ChartPages& Pages() const { return *pages_; }
  // Whether the window holds a run's results: variables to chart.
  bool HasResults() const;

  void ShowResultCharts();
  void ZoomChart(int index);
  void ShowChartCursor(int index, int series, int point);

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void resultCharts_ChartSelected(int index) { ZoomChart(index); }
  void resultCharts_PointSelected(int index, int series, int point) {
    ShowChartCursor(index, series, point);
  }
  void resultCharts_MouseUp(int index, int button, int shift, float x, float y);
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintAll_Click();
  void mnuPrintFile_Click();
  void mnuExit_Click() { Unload(); }
  void mnuCopy_Click();
  void mnuDisplayAll_Click();
  void mnuFormat_Click();
  void mnuNEXT_Click();
  void mnuZoom_Click();
  void mnuReport_Click();
  void mnuHelp_Click();

 private:
  void LayOut();
  void FillResultChart(int index, int number);
  void PlaceBottomRow();
  void EnablePageMenus(bool enabled);
  // Runs a paging command of the chart pages with the page menus off and the read-out hidden.
  void ChangePage(void (screens::ChartPages::*change)());

  workbench::Workbench& workbench_;
  std::unique_ptr<screens::ChartPages> pages_;
  bool firstResizePending_ = true;
};

}  // namespace torve::simulation
