#pragma once
// The data viewer: any comma-separated plant-data file, picked in its data-file frame, is read
// whole; its columns are listed and up to three of them drawn a page at a time on the
// identification screen's chart page, with the viewer's own scale, value and cursor patterns.
// A load that stops keeps the data set shown before.

#include <cstdint>
#include <vector>

#include "torve/forms/Chart.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/Timer.h"
#include "torve/identification/CsvImport.h"
#include "torve/identification/DataChart.h"
#include "torve/identification/DataChartPage.h"
#include "torve/identification/IdentificationPrinting.h"

namespace torve::workbench {
class Workbench;
}

namespace torve::identification {

inline constexpr const char* kQuickViewTitle = "TORVE-QuickView";
inline constexpr int kQuickViewHelpTopic = 70;
// The viewer's charts: spans under 0.05 widened to 0.1, values through "0000.000", the value
// axes keep the chart's own label patterns.
inline constexpr DataChartStyle kQuickViewChartStyle{0.1f, "0000.000", false};

class QuickView : public forms::Form, public DataChartPageState {
 public:
  explicit QuickView(workbench::Workbench& workbench);

  // The data-file frame.
  forms::Frame dataFileFrame{*this, "dataFileFrame"};
  forms::FolderPicker dataFolderList{dataFileFrame, "dataFolderList"};
  forms::FileList dataFileList{dataFileFrame, "dataFileList"};
  forms::CommandButton cmdOK{dataFileFrame, "cmdOK"};
  forms::CommandButton cmdCancel{dataFileFrame, "cmdCancel"};
  forms::Label lblCsvInfo{dataFileFrame, "lblCsvInfo"};
  forms::Label readProgressLabel{dataFileFrame, "readProgressLabel"};
  forms::ProgressBar readProgress{dataFileFrame, "readProgress"};

  // The chart area.
  forms::ControlArray<forms::Chart> dataCharts{*this, "dataCharts", 3};
  forms::ListBox tagList{*this, "tagList", -1, forms::ListStyle::CheckBoxes};
  forms::CommandButton cmdGO{*this, "cmdGO"};
  forms::Label startCaptionLabel{*this, "startCaptionLabel"};
  forms::ScrollBar startScroll{*this, "startScroll"};
  forms::Label startPointLabel{*this, "startPointLabel"};
  forms::Label screenNameLabel{*this, "screenNameLabel"};
  forms::Label endPointLabel{*this, "endPointLabel"};
  forms::ScrollBar endScroll{*this, "endScroll"};
  forms::Label endCaptionLabel{*this, "endCaptionLabel"};
  forms::Label cursorCaptionLabel{*this, "cursorCaptionLabel"};
  forms::Label lblStatusShow{*this, "lblStatusShow"};
  forms::Label dataFileNameLabel{*this, "dataFileNameLabel"};
  forms::Timer Timer_Replot{*this, "Timer_Replot", 700, false};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSelectData{mnuFile, "mnuSelectData", "Select &Data File (csv)..."};
  forms::Menu PSetup{mnuFile, "PSetup", "&Printer Setup..."};
  forms::Menu PrintScreen{mnuFile, "PrintScreen", "Print Sc&reen"};
  forms::Menu PrintAll{mnuFile, "PrintAll", "Print A&ll"};
  forms::Menu PrintFile{mnuFile, "PrintFile", "Print To &File..."};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy as Enhanced Metafile"};
  forms::Menu Plot{*this, "Plot", "P&lot Data"};
  forms::Menu PlotAll{Plot, "PlotAll", "&All"};
  forms::Menu PlotSelect{Plot, "PlotSelect", "Select &Variables..."};
  forms::Menu PlotReset{Plot, "PlotReset", "&Reset"};
  forms::Menu Next1{*this, "Next1", "&Next"};
  forms::Menu Chart_Details{*this, "Chart_Details", "Chart &Details"};
  forms::Menu CursorVal{Chart_Details, "CursorVal", "Point &Value"};
  forms::Menu Zoom1{Chart_Details, "Zoom1", "&Zoom"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // The loaded data set: names and rows of every column; NumColumns and PointCount change only
  // when a load succeeds.
  CsvData Data;
  int NumColumns = 0;
  int PointCount = 1;
  // -1 when column c (1..80) is chosen for plotting.
  std::vector<std::int16_t> ColumnPlotSelected = std::vector<std::int16_t>(81, 0);
  // The chart last clicked with the right mouse button, which "&Copy as Enhanced Metafile"
  // copies: kind kDataCopyChart and its index.
  int CopyChartKind = kNoCopyChart;
  int CopyChartIndex = 0;

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void mnuSelectData_Click();
  void mnuExit_Click();
  void dataFolderList_Change();
  void cmdOK_Click();
  void cmdCancel_Click();
  void dataFileList_DblClick();
  void dataFileList_KeyPress(int& keyAscii);
  void CursorVal_Click();
  void Zoom1_Click();
  void mnuHelp_Click();
  void Next1_Click();

  // The print menu and the copy of the right-clicked chart.
  void dataCharts_MouseUp(int index, int button, int shift, float x, float y);
  void PSetup_Click();
  void PrintScreen_Click();
  void PrintAll_Click();
  void PrintFile_Click();
  void mnuCopy_Click();

  // Reads the file chosen in the frame and, when it is whole, shows its columns.
  void LoadCsvData();
  void ShowDataFileFrame();
  void EnablePlotMenus();

 private:
  void Layout();
  // Draws column `column` over the range on chart `chart`.
  bool DrawColumn(int chart, int column);
  // The folder list at its design place, stretched by the screen's scale factors or not.
  void PlaceFolderList(bool scaled);
  void SetFrameEnabled(bool enabled);

  workbench::Workbench& workbench_;
  bool loading_ = false;

 public:
  // The chart page over the controls above (declared after them, so they exist when it attaches).
  DataChartPage Page;
};

// Registers the viewer as view 10 of the workbench.
void RegisterQuickView(workbench::Workbench& workbench);

}  // namespace torve::identification
