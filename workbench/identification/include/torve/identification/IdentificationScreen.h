#pragma once
// The identification screen: loads the active controller's tag data files, imports csv plant data
// through its data-file frame, plots the chosen tags three charts a page over a chosen range of
// points, and analyses a plotted tag. The identification run and its results attach to this
// screen through its menus "&Models" and the loaded data (IdentData, StartPoint, EndPoint).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/ui/ChartDrawing.h"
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
#include "torve/forms/OptionButton.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextViewer.h"
#include "torve/forms/Timer.h"
#include "torve/identification/ConsoleRunner.h"
#include "torve/identification/DataChartPage.h"
#include "torve/identification/FirstOrderTable.h"
#include "torve/identification/FitComparison.h"
#include "torve/identification/IdentData.h"
#include "torve/identification/IdentJob.h"
#include "torve/identification/IdentificationPrinting.h"
#include "torve/identification/ModelPlotFiles.h"
#include "torve/workbench/OpenController.h"

namespace torve::workbench {
class Workbench;
}

namespace torve::identification {

inline constexpr const char* kIdentTitle = "TORVEID";
inline constexpr int kIdentHelpTopic = 63;

class IdentificationScreen : public forms::Form, public DataChartPageState {
 public:
  explicit IdentificationScreen(workbench::Workbench& workbench);

  // The data-file frame.
  forms::Frame dataFileFrame{*this, "dataFileFrame"};
  forms::FolderPicker dataFolderList{dataFileFrame, "dataFolderList"};
  forms::FileList dataFileList{dataFileFrame, "dataFileList"};
  forms::CommandButton cmdOK{dataFileFrame, "cmdOK"};
  forms::CommandButton cmdCancel{dataFileFrame, "cmdCancel"};
  forms::Label lblCsvInfo{dataFileFrame, "lblCsvInfo"};
  forms::Label readProgressLabel{dataFileFrame, "readProgressLabel"};
  forms::ProgressBar readProgress{dataFileFrame, "readProgress"};

  // The save-options frame.
  forms::Frame saveOptionsFrame{*this, "saveOptionsFrame"};
  forms::Label modelFilePromptLabel{saveOptionsFrame, "modelFilePromptLabel"};
  forms::ListBox modelFileList{saveOptionsFrame, "modelFileList"};
  forms::Frame fileOptionsFrame{saveOptionsFrame, "fileOptionsFrame"};
  forms::ControlArray<forms::OptionButton> saveModeOption{fileOptionsFrame, "saveModeOption", 2};
  forms::CommandButton cmdOK2{saveOptionsFrame, "cmdOK2"};
  forms::CommandButton cmdCANCEL2{saveOptionsFrame, "cmdCANCEL2"};

  // The chart area.
  forms::ControlArray<forms::Chart> dataCharts{*this, "dataCharts", 3};
  // The comparison chart, shown in place of the data charts.
  forms::ControlArray<forms::Chart> comparisonChart{*this, "comparisonChart", 1};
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
  forms::Label transformLabel{*this, "transformLabel"};
  forms::Label controllerLabel{*this, "controllerLabel"};
  forms::Timer Timer_Replot{*this, "Timer_Replot", 700, false};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSelectData{mnuFile, "mnuSelectData", "Select &Data File (csv)..."};
  forms::Menu mnuConvertHistory{mnuFile, "mnuConvertHistory", "Convert &History MDB..."};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save Models..."};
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
  forms::Menu mnuAnalysis{Chart_Details, "mnuAnalysis", "&Analysis"};
  forms::Menu CursorVal{Chart_Details, "CursorVal", "Point &Value"};
  forms::Menu Zoom1{Chart_Details, "Zoom1", "&Zoom"};
  forms::Menu mnuCompareModel{Chart_Details, "mnuCompareModel", "Compare &Model"};
  forms::Menu mnuModels{*this, "mnuModels", "&Models"};
  forms::Menu Identify{mnuModels, "Identify", "&Identify Models..."};
  forms::Menu ModelPlot{mnuModels, "ModelPlot", "Plo&t Models"};
  forms::Menu mnuCompare{mnuModels, "mnuCompare", "&Compare..."};
  forms::Menu mnuViewParams{mnuModels, "mnuViewParams", "View &1st Order Parameters"};
  forms::Menu mnuTimeUnit{*this, "mnuTimeUnit", "&Time Unit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  forms::Menu mnuUsageTips{mnuHelp, "mnuUsageTips", "Usage &Tips"};
  forms::Menu mnuIdentification{mnuHelp, "mnuIdentification", "&Identification"};

  // The loaded data; the plotted range and page are the DataChartPageState.
  IdentData Data;
  // The chart last clicked with the right mouse button, which "&Copy as Enhanced Metafile"
  // copies: kind kDataCopyChart (dataCharts) or kComparisonCopyChart (comparisonChart), and its
  // index.
  int CopyChartKind = kNoCopyChart;
  int CopyChartIndex = 0;
  // Whether the history conversion's note was shown since the screen opened.
  bool HistoryNoteShown = false;
  std::vector<std::int16_t> CvPlotSelected = std::vector<std::int16_t>(kMaxDataTags + 1, 0);
  std::vector<std::int16_t> InputPlotSelected = std::vector<std::int16_t>(kMaxDataTags + 1, 0);
  // The tag table and names read when the screen opened.
  workbench::ControllerTables Tables;
  // The inputs the last identification run left out.
  InputCheck InputsLeftOut;
  // Where identification runs show their console; the desktop's window unless a test replaces it.
  ConsoleRunner* Console;
  // The first-order parameter view while it is open (or last was).
  std::unique_ptr<FirstOrderTable> ParamsView;
  // The fit comparison view while it is open (or last was).
  std::unique_ptr<FitComparison> CompareView;
  // Opens the model plot window ModelView not modal (it reads PlotCaller); connected by the
  // workbench.
  std::function<void()> OpenModelPlot;

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void mnuSelectData_Click();
  void mnuConvertHistory_Click();
  void mnuExit_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void dataFileList_DblClick();
  void dataFileList_KeyPress(int& keyAscii);
  void dataFolderList_Change();
  void mnuTimeUnit_Click();
  void mnuUsageTips_Click();
  void mnuIdentification_Click();
  void mnuAnalysis_Click();
  void CursorVal_Click();
  void Zoom1_Click();
  void Identify_Click();
  void PlotModels();
  void ModelPlot_Click() { PlotModels(); }
  void mnuSave_Click();
  void mnuViewParams_Click();
  void mnuCompare_Click();
  void mnuCompareModel_Click();
  void comparisonChart_PlotActivated(int index, int mouseFlags);
  // Draws the fit comparison of the CV on data chart `index` in the comparison chart.
  void ComparePlot(int index);
  void modelFileList_Click();
  void cmdOK2_Click();
  void cmdCANCEL2_Click();
  // Writes the identified models of the CVs marked to save into modelFileList's chosen file, then
  // reads and writes the model file; false when nothing was saved (the reason was shown).
  bool SaveModels();

  void dataCharts_PlotActivated(int index, int mouseFlags);
  void dataCharts_MouseUp(int index, int button, int shift, float x, float y);
  void comparisonChart_MouseUp(int index, int button, int shift, float x, float y);

  // The print menu and the copy of the right-clicked chart.
  void PSetup_Click();
  void PrintScreen_Click();
  void PrintAll_Click();
  void PrintFile_Click();
  void mnuCopy_Click();

  void ShowDataFileFrame();
  void EnablePlotMenus();
  // The analysis report of chart `index`, from the values the chart holds.
  void AnalyseTag(int index);
  // Runs one identification: options, range and response time, the job file, the identification
  // program in its console, and the offer of its report.
  void RunIdentification();

 private:
  void Layout();
  void ImportSelectedFile();
  void LoadData(Progress& progress);
  int TagCount() const;
  bool IsChosen(int position) const;
  void SetChosen(int position, bool chosen);
  // GO's refusal when no data was loaded (the box was shown).
  bool AcceptGo();
  // Draws tag `position` on chart `chart`; false when its transform failed (the box was shown).
  bool DrawTag(int chart, int position);
  void Tell(const std::string& text, ui::Icon icon, const char* title = kIdentTitle);
  // The steps of RunIdentification.
  bool ConfirmOptionsAndRange();
  std::optional<int> AskResponseTime();
  bool WriteJobFile(int responseTime);
  bool RunIdentProgram();
  void OfferReport();
  // Shows the screen again with its replot timer running, as its views close.
  void ReturnFromView();
  // The options dialog, then the save-options frame with `chosen` (-1 none) selected.
  void OpenSaveOptions(int chosen);
  void LayoutSaveOptions();
  // Reads the results of the CVs whose flag is set; names the missing files in one warning.
  MarkedResults ReadResults(const CvFlags& marked);
  std::string ControllerName() const;  // without its trailing blanks

  workbench::Workbench& workbench_;
  screens::ChartSettings chartSettings_;
  bool importing_ = false;
  // Set while the save options opened by Exit wait: the screen unloads after a save.
  bool exitAfterSave_ = false;
  std::unique_ptr<forms::TextViewer> reportViewer_;

 public:
  // The chart page over the controls above (declared after them, so they exist when it attaches).
  DataChartPage Page;
};

// Registers the screen as view 4 of the workbench.
// `openModelPlot` shows the model view for the screen's "Plo&t Models".
void RegisterIdentificationScreen(workbench::Workbench& workbench,
                                  std::function<void()> openModelPlot);

}  // namespace torve::identification
