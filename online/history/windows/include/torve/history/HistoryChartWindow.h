#pragma once
// What the trend and prediction windows share: a page of small charts, one a variable, with Next,
// Display All, Display Format, zoom, the point read-out, printing, Copy and help. A window of this
// kind gives the number of charts and fills each; the page machinery is common/ui's ChartPages.

#include <array>
#include <optional>
#include <string>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/common/ui/ChartPages.h"
#include "torve/forms/Chart.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/PictureBox.h"
#include "torve/online/OnlineState.h"

namespace torve::history {

// The captions and names by which the two chart windows differ.
struct ChartWindowDesign {
  const char* name;
  const char* caption;
  double width, height;  // twips
  const char* fileMenu;
  const char* printAllCaption;
  const char* printFileCaption;
  const char* exitItem;
  const char* zoomCaption;
  const char* valueLegend;  // series 1 of the colour legend
  const char* lowLegend;    // series 3
  forms::Color lowColor;
  const char* readOutLabel;
  const char* footerLabel;
  const char* footerCaption;
  const char* horizonUnits;  // the footer's word for the horizon's units, and for one unit
  const char* horizonUnit;
};

class HistoryChartWindow : public forms::Form {
 public:
  HistoryChartWindow(online::OnlineState& state, forms::Form& mainWindow,
                     const ChartWindowDesign& design);

  online::OnlineState& state;

  forms::ControlArray<forms::Chart> charts{*this, "charts"};
  forms::Label valueLegendLabel{*this, "valueLegendLabel"};
  forms::Label highLegendLabel{*this, "highLegendLabel"};
  forms::Label lowLegendLabel{*this, "lowLegendLabel"};
  forms::Label horizonLabel{*this, "horizonLabel"};
  forms::Label controllerLabel{*this, "controllerLabel"};
  forms::Label fileDateLabel{*this, "fileDateLabel"};
  forms::Label fileTimeLabel{*this, "fileTimeLabel"};
  forms::Label FooterCaption;  // "TORVEON" on the trends, "TORVE" on the predictions
  forms::Label lblStatusShow;  // the point read-out
  forms::PictureBox PictureS{*this, "PictureS"};

  forms::Menu File;
  forms::Menu PSetup{File, "PSetup", "&Printer Setup..."};
  forms::Menu PrintScreen{File, "PrintScreen", "Print Sc&reen"};
  forms::Menu PrintAll;
  forms::Menu PrintFile;
  forms::Menu Sep1{File, "Sep1", "-"};
  forms::Menu EXIT1;
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy Enhanced MetaFile"};
  forms::Menu DISPLAY{*this, "DISPLAY", "&Display"};
  forms::Menu DisAll{DISPLAY, "DisAll", "Display &All"};
  forms::Menu DisFormat{DISPLAY, "DisFormat", "Display Fo&rmat..."};
  forms::Menu Zoom1;
  forms::Menu NEXT1{*this, "NEXT1", "&Next"};
  forms::Menu HELP{*this, "HELP", "&Help"};

  // The chart last released with the right button: the one Copy copies.
  int CopyChartIndex = 0;

  // The page machinery, there once the load has run to its end.
  const screens::ChartPages* Pages() const { return pages_ ? &*pages_ : nullptr; }
  // True while a page is read or drawn, or printed: the window cannot be let go then.
  bool Busy() const { return busy_ > 0; }

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void PSetup_Click();
  void PrintScreen_Click();
  void PrintAll_Click();
  void PrintFile_Click();
  void EXIT1_Click();
  void mnuCopy_Click();
  void DisAll_Click();
  void DisFormat_Click();
  void Zoom1_Click();
  void NEXT1_Click();
  void HELP_Click();
  void charts_ChartSelected(int index);
  void charts_PointSelected(int index, int series, int point);
  void charts_MouseUp(int index, int button, int shift, float x, float y);

 protected:
  // What the window reads at its load; false ends the load without charts.
  virtual bool LoadData() { return true; }
  // Charts in all (n).
  virtual int ChartCount() const = 0;
  // Run before the first chart of each page is drawn (the trends read the history here).
  virtual void ReadPage() {}
  // Fills `settings` for chart `number` (0-based over all n) and returns its series count.
  virtual int FillChart(int number, screens::ChartSettings& settings) = 0;
  // Clears the flag of the main window that held off its display while this window was open.
  virtual void ClearOpenFlag() = 0;
  // True once the window has been closed: long work then ends at its next pause.
  bool Closing() const { return closing_; }
  // The horizon the charts show, in points: one point per run of the controller, as the solution
  // file counts its horizon.
  int Horizon() const;
  // The time one point stands for: the controller's run period, in seconds. The horizon's span in
  // time is Horizon() x RunSeconds(); the footer names both.
  int RunSeconds() const;
  // The footer's horizon: "TIME HORIZON = " the horizon, its units, and the seconds of one unit.
  std::string HorizonText() const;
  // Points 1..Horizon() + 1 of `variable`'s row of `table` into series `series` of the plot
  // buffer; the trend and prediction tables share this layout.
  template <typename Table>
  void CopyRow(const Table& table, int variable, int series,
               screens::ChartSettings& settings) const {
    const int h = Horizon();
    for (int p = 1; p <= h + 1; ++p) settings.PlotBuffer(p, series) = table(variable, p);
  }

 private:
  struct BusyScope;
  // Runs a page command with the layout menus off and the read-out hidden.
  template <typename Command>
  void Relayout(Command command);
  void DrawPageChart(int index, int number);
  // The date, time, horizon, program and controller labels along the window's foot.
  std::array<forms::Label*, 5> FooterLabels();
  // Lays the footer out under the page of charts, inside the window, at the window's scale.
  void PlaceFooter();
  // How a print ended, said as the online program says it: a failure, or the file it replaced.
  void ReportPrintOutcome(const screens::PrintOutcome& outcome);

  forms::Form& mainWindow_;
  const char* horizonUnits_;
  const char* horizonUnit_;
  std::optional<screens::ChartPages> pages_;
  bool pagesReady_ = false;  // the load ran to its end
  bool firstResize_ = true;
  bool closing_ = false;
  int busy_ = 0;
};

}  // namespace torve::history
