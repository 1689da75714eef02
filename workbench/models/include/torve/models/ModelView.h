/*
 * Declares the window that turns stored step responses into pages of charts and leads on to the
 * controllability report. Three pieces of state carry the work: page_ says which inputs and CVs
 * are in view, store_ holds the candidate responses, and gains_ collects the steady-state gain of
 * each pair. The store and the layout start empty, so both have to be filled before a page can be
 * drawn. The handlers of menus, buttons and charts are private, while the main operations are
 * public so that other code can drive the view without raising events.
 */
#pragma once
// The model view: the step responses of the controller's pairs as pages of small charts (inputs
// down the rows, CVs across the columns), with the overlaid curves of chosen step-response files,
// the identification comparison, the model-curve choice and the entry to the controllability
// report.

#include <memory>
#include <string>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Chart.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/ProgressBar.h"
#include "torve/models/ControllabilityReport.h"
#include "torve/models/ModelPlotPages.h"
#include "torve/models/ModelResponses.h"

namespace torve::workbench {
// Only references to these two types are held here, so the declarations suffice; code that uses
// their members needs the full definitions.
class Workbench;
struct ControllerData;
}  // namespace torve::workbench

namespace torve::models {

inline constexpr const char* ModelPlotCaption = "TORVE - MODEL PLOT";
inline constexpr const char* CurveChoiceOnlyWithOverlays =
    "This Model Curve Selection Option Is Valid Only With Multiple Plots/Picture Option Initiated "
    "from DYNAMIC MODELS Screen";

class ModelView : public forms::Form {
 public:
  explicit ModelView(workbench::Workbench& workbench);
  ~ModelView() override;

  // Chart numbers start at 1 and run down a column before heading the next: with 4 rows per page,
  // chart 6 stands in row 2 of column 2.
  forms::ControlArray<forms::Chart> modelCharts{*this, "modelCharts"};
  forms::Label horizonLabel{*this, "horizonLabel"};
  forms::Label fileDateLabel{*this, "fileDateLabel"};
  forms::Label controllerLabel{*this, "controllerLabel"};
  forms::Label productLabel{*this, "productLabel"};
  forms::Label transformationsLabel{*this, "transformationsLabel"};
  forms::ProgressBar drawProgress{*this, "drawProgress"};

  forms::Frame curveFrame{*this, "curveFrame"};
  // CurveOptions supplies "Zero" plus one option per chosen step-response file, so at most five
  // options are needed.
  forms::ControlArray<forms::OptionButton> curveOption{curveFrame, "curveOption"};
  forms::CommandButton OK1{curveFrame, "OK1"};
  forms::CommandButton Cancel{curveFrame, "Cancel"};

  forms::Frame pairFrame{*this, "pairFrame"};
  forms::Label pairPromptLabel{pairFrame, "pairPromptLabel"};
  forms::Label economicTagLabel{pairFrame, "economicTagLabel"};
  forms::Label disturbanceTagLabel{pairFrame, "disturbanceTagLabel"};
  forms::Label qualityTagLabel{pairFrame, "qualityTagLabel"};
  forms::ListBox inputList{pairFrame, "inputList"};
  forms::ListBox cvList{pairFrame, "cvList"};
  forms::CommandButton cmdOKAY{pairFrame, "cmdOKAY"};
  forms::CommandButton cmdCancel{pairFrame, "cmdCancel"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPrinterSetup{mnuFile, "mnuPrinterSetup", "&Printer Setup..."};
  forms::Menu mnuPrintSize{mnuFile, "mnuPrintSize", "Print Si&ze for Ltr/A4 Landscape"};
  forms::Menu mnuPrintAll{mnuFile, "mnuPrintAll", "Print A&ll"};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File..."};
  forms::Menu mnuFileBar{mnuFile, "mnuFileBar", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopyChart{mnuEdit, "mnuCopyChart", "Copy Enhanced Metafile"};
  forms::Menu mnuDisplay{*this, "mnuDisplay", "&Display"};
  forms::Menu mnuDisplayAll{mnuDisplay, "mnuDisplayAll", "Display &All"};
  forms::Menu mnuDisplayModels{mnuDisplay, "mnuDisplayModels", "Display &Model(s)..."};
  forms::Menu mnuDisplayFormat{mnuDisplay, "mnuDisplayFormat", "Display Fo&rmat..."};
  forms::Menu mnuNEXT{*this, "mnuNEXT", "&Next"};
  forms::Menu mnuModel{*this, "mnuModel", "&Model..."};
  forms::Menu mnuZoom{*this, "mnuZoom", "&Zoom..."};
  forms::Menu mnuCalc{*this, "mnuCalc", "&Controllability..."};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  const ModelPage& Page() const { return page_; }
  // A pair holds GainNotComputed until its effective response has been picked, so complete the
  // matrix with CompleteGainMatrix before reading pairs that may not have been drawn.
  const GainMatrix& Gains() const { return gains_; }
  // 0 names no chart, since chart numbers start at 1.
  int CopyChartIndex = 0;
  int CurveChoiceRow = 0;
  int CurveChoiceColumn = 0;
  // The first pair of the page as last drawn.
  int DrawnFirstInput = 1;
  int DrawnFirstCv = 1;
  // The controllability report while it is open.
  ControllabilityReport* Report() { return report_.Exists() ? &*report_ : nullptr; }

  void ArrangeCharts();
  void PlotModelPage();
  void ToggleChartZoom(int index);
  void OpenModelCurveChoice(int index);
  void ApplyModelCurveChoice();
  void ShowControllability();

 private:
  void LayOut();
  void HideCharts(int rows, int cols);
  // Puts chart `index` (1..) of the page below the one before it, or heads a new column.
  void PlaceChart(int index, double w, double h);
  // `row` and `col` are places on the page, `input` and `cv` the pair shown there: on a page
  // starting at input 5 and CV 6, row 2 of column 1 belongs to input 6 and CV 6.
  void DrawPair(int index, int row, int col, int input, int cv);
  void PrintInputName(int row, int input);
  void PrintCvHeading(int col, int cv, double chartWidth);
  void ShowTransformLabel(const common::Tag& tag);
  void EnablePageMenus();
  void CloseCurveChoice();
  // Takes the steps of ProgressReport, where ProgressHidden (-1) marks the end and is not a
  // position of the bar.
  void ShowProgress(int step);
  // OverlaySeries counts down from this number: with 3 files chosen, the first file gets series 3
  // and the last series 1.
  int ChosenCount() const;
  int NumInputs() const;
  int NumCV() const;
  // The pointers do not own the charts, which belong to modelCharts.
  std::vector<forms::Chart*> PageCharts();
  common::ControllerFiles Files() const;

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  // Handlers of a control array receive the element's index ahead of the event's own arguments.
  void modelCharts_ChartSelected(int index);
  void modelCharts_DblClick(int index);
  void modelCharts_MouseUp(int index, int button, int shift, float x, float y);
  void OK1_Click();
  void Cancel_Click();
  void cmdOKAY_Click();
  void cmdCancel_Click();
  void mnuPrinterSetup_Click();
  void mnuPrintSize_Click();
  void mnuPrintAll_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuExit_Click();
  void mnuCopyChart_Click();
  void mnuDisplayAll_Click();
  void mnuDisplayModels_Click();
  void mnuDisplayFormat_Click();
  void mnuNEXT_Click();
  void mnuModel_Click();
  void mnuZoom_Click();
  void mnuCalc_Click();
  void mnuHelp_Click();

  // Both objects must outlive the form, which keeps only references to them.
  workbench::Workbench& workbench_;
  workbench::ControllerData& controller_;
  // Rows, columns and pages are 0 until ComputePageCount has run. By default 12 inputs and 7 CVs
  // give 4 rows by 5 columns, hence 3 x 2 = 6 pages.
  ModelPage page_;
  // Has no storage until Reset allocates it for the controller's inputs and CVs, so no element may
  // be accessed earlier.
  ResponseStore store_;
  // The braces set each gain to 0, which would pass for a computed gain; ResetGainMatrix must put
  // GainNotComputed in place before CompleteGainMatrix can tell what is left to do.
  GainMatrix gains_{};
  screens::ChartSettings settings_;
  // The slot may be empty, so Report() tests Exists() before dereferencing it; callers should
  // expect null and ask again rather than keep the pointer.
  forms::FormSlot<ControllabilityReport> report_;
  bool firstResizePending_ = true;
  bool printSizing_ = false;
};

// Opens the model view for `plotCaller` (2 the model editor, 4 the identification screen), without
// waiting or modally.
void OpenModelPlot(workbench::Workbench& workbench, int plotCaller,
                   forms::Modality modality = forms::Modality::Modeless);

}  // namespace torve::models
