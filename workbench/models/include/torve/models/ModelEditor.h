#pragma once
// The model editor: one grid row per CV-input pair of the active controller with its first-order
// model (gain, time constant, dead time) and the source of its response, grouped by CV or by
// input, the default model file box, and the frame of the model-file utilities.

#include <memory>
#include <optional>
#include <string>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ui/CellEditSession.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/TextBox.h"
#include "torve/models/ModelFileUtilities.h"

namespace torve::workbench {
class Workbench;
struct ControllerData;
}  // namespace torve::workbench

namespace torve::models {

inline constexpr const char* ModelsCaption = "TORVE - DYNAMIC MODELS";
// A controller without an MV or without a CV has no models to edit, plot or report.
inline constexpr const char* NoVariablesMessage =
    "INCORRECT GOALS/VARIABLES DATA, UNABLE TO PROCEED";
inline constexpr int ModelsHelpTopic = 64;
inline constexpr int ModelGridCols = 6;
inline constexpr int GainCol = 2;
inline constexpr int TauCol = 3;
inline constexpr int DelayCol = 4;
inline constexpr int SourceCol = 5;

class ModelEditor : public forms::Form {
 public:
  explicit ModelEditor(workbench::Workbench& workbench);
  ~ModelEditor() override;

  forms::Frame displayFrame{*this, "displayFrame"};
  forms::OptionButton OptCV{displayFrame, "OptCV"};
  forms::OptionButton OptMV{displayFrame, "OptMV"};

  forms::Frame controllerFrame{*this, "controllerFrame"};
  forms::Label defaultModelFileLabel{controllerFrame, "defaultModelFileLabel"};
  forms::CheckBox defaultModelFileCheck{controllerFrame, "defaultModelFileCheck"};
  forms::Label lastUpdateCaptionLabel{controllerFrame, "lastUpdateCaptionLabel"};
  forms::Label lastUpdateLabel{controllerFrame, "lastUpdateLabel"};
  forms::Label timeUnitLabel{controllerFrame, "timeUnitLabel"};

  forms::Frame modelFrame{*this, "modelFrame"};
  forms::Grid modelGrid{modelFrame, "modelGrid"};
  forms::TextBox txtEdit{modelFrame, "txtEdit"};

  forms::Label unitsNoteLabel{*this, "unitsNoteLabel"};

  // The model-file utilities.
  forms::Frame utilitiesFrame{*this, "utilitiesFrame"};
  forms::Label utilityNoteLabel{utilitiesFrame, "utilityNoteLabel"};
  forms::Label lblFrom{utilitiesFrame, "lblFrom"};
  forms::Label lblCopyTo{utilitiesFrame, "lblCopyTo"};
  forms::Label economicTagLabel{utilitiesFrame, "economicTagLabel"};
  forms::Label disturbanceTagLabel{utilitiesFrame, "disturbanceTagLabel"};
  forms::Label qualityTagLabel{utilitiesFrame, "qualityTagLabel"};
  forms::ListBox fromInputList{utilitiesFrame, "fromInputList"};
  forms::ListBox fromCvList{utilitiesFrame, "fromCvList"};
  forms::ListBox toInputList{utilitiesFrame, "toInputList"};
  forms::ListBox toCvList{utilitiesFrame, "toCvList"};
  forms::Label lblFiles{utilitiesFrame, "lblFiles"};
  forms::ListBox modelFilesList{utilitiesFrame, "modelFilesList", -1, forms::ListStyle::CheckBoxes};
  forms::Label lblScale{utilitiesFrame, "lblScale"};
  forms::TextBox scaleFactorBox{utilitiesFrame, "scaleFactorBox"};
  forms::CommandButton cmdOK{utilitiesFrame, "cmdOK"};
  forms::CommandButton cmdDismiss{utilitiesFrame, "cmdDismiss"};
  forms::Label utilityProgressLabel{utilitiesFrame, "utilityProgressLabel"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuFileBar{mnuFile, "mnuFileBar", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuModelUtil{*this, "mnuModelUtil", "&Model File Utilities"};
  forms::Menu mnuModelCompact{mnuModelUtil, "mnuModelCompact",
                              "Model Com&pact (Remove Unused Models)"};
  forms::Menu mnuModelCompress{mnuModelUtil, "mnuModelCompress",
                               "Model Co&mpress (Remove Zero Models)"};
  forms::Menu mnuModelCopy{mnuModelUtil, "mnuModelCopy", "Model &Copy"};
  forms::Menu mnuModelExtract{mnuModelUtil, "mnuModelExtract", "Models &Extract"};
  forms::Menu mnuModelScaling{mnuModelUtil, "mnuModelScaling", "Model &Scaling"};
  forms::Menu mnuPlot{*this, "mnuPlot", "&Plot"};
  forms::Menu mnuPlotSingle{mnuPlot, "mnuPlotSingle", "&Single Response/Quality Variable"};
  forms::Menu mnuPlotBar{mnuPlot, "mnuPlotBar", "-"};
  forms::Menu mnuPlotMultiple{mnuPlot, "mnuPlotMultiple",
                              "&Multiple Responses/Quality Variable..."};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // The choice of the step-response files laid over the plotted responses.
  forms::Frame multiPlotFrame{*this, "multiPlotFrame"};
  forms::ListBox multiPlotFilesList{multiPlotFrame, "multiPlotFilesList", -1,
                                    forms::ListStyle::CheckBoxes};
  forms::CommandButton cmdOK2{multiPlotFrame, "cmdOK2"};
  forms::CommandButton cmdCancel{multiPlotFrame, "cmdCancel"};

  // The cell last clicked or opened for editing, and its pair.
  int EditRow = 0;
  int EditCol = 0;
  int EditCv = 0;
  int EditInput = 0;

  // The editor's operations.
  void OpenModelsEditor();
  void FillModelGrid();
  void GridToModels();
  // 0 when every step-response file in use exists, 1 when one or more are missing (reported).
  int CheckModelFiles();
  void SaveModelData();
  void CloseModelsEditor();
  void ToggleDefaultModelFile();
  void CycleModelSource();
  void ValidateScaleFactor();
  // Shows the utilities' frame; false (after its message) when no model file exists.
  bool OpenModelUtility();
  void RunModelFileUtility();
  // The plot commands: the responses as they stand (not waiting for the plot window), the list of
  // existing step-response files to overlay, and the overlaid plot (modal, then the grid refilled).
  void PlotSingleModels();
  void ShowMultiPlotChoice();
  void StartMultiPlot();
  // Shows the editor; after an overlaid plot it refills the grid with the sources chosen there.
  void ReturnFromPlot();

  // Whether the controller's models were read (false after a tag file without MVs or CVs).
  bool ModelsLoaded() const { return modelsLoaded_; }
  // The pair (cv, input) of a data row under the present grouping.
  std::pair<int, int> PairOfRow(int row) const;

 private:
  void LayOut();
  void LayOutUtilities();
  void SizeModelGrid();
  void FillRow(int row, int cv, int input);
  void EnableEditor(bool enabled);
  void EnableMultiPlotChoice(bool enabled);
  // ComputeModelHorizon with the overlay choice; false after reporting a file it could not read.
  bool ComputeHorizon();
  void ChooseUtility(ModelUtility utility);
  bool CheckCell(int row, int col, std::string& text);
  // Writes the model file from the models in memory; false after reporting a failure.
  bool WriteModels();
  common::ControllerFiles Files() const;
  std::string SourceText(char source) const;

  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(int& cancel, int mode);
  void Form_Unload(int& cancel);
  void OptCV_Click();
  void OptMV_Click();
  void defaultModelFileCheck_Click();
  void modelGrid_Click();
  void modelGrid_MouseUp(int button, int shift, float x, float y);
  void scaleFactorBox_LostFocus();
  void cmdOK_Click();
  void cmdDismiss_Click();
  void mnuSave_Click();
  void mnuExit_Click();
  void mnuCopy_Click();
  void mnuModelCompact_Click();
  void mnuModelCompress_Click();
  void mnuModelCopy_Click();
  void mnuModelExtract_Click();
  void mnuModelScaling_Click();
  void mnuHelp_Click();
  void mnuPlotSingle_Click();
  void mnuPlotMultiple_Click();
  void multiPlotFilesList_ItemCheck(int item);
  void cmdOK2_Click();
  void cmdCancel_Click();

  workbench::Workbench& workbench_;
  workbench::ControllerData& controller_;
  std::unique_ptr<screens::CellEditSession> editing_;
  bool modelsLoaded_ = false;
  bool byCv_ = true;
  bool refillAfterPlot_ = false;
};

// Opens view 2: shows the editor, loading it when it is not loaded; a loaded, hidden editor is
// shown as it was.
void OpenModelsEditorView(workbench::Workbench& workbench);

}  // namespace torve::models
