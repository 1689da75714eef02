// The model editor's plot commands and its choice of overlay files.

#include <numeric>

#include "EditorMessages.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelHorizon.h"
#include "torve/common/Text.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/models/ModelEditor.h"
#include "torve/models/ModelFileUtilities.h"
#include "torve/models/ModelView.h"
#include "torve/workbench/Workbench.h"

namespace torve::models {
namespace {

constexpr int kEditorCaller = 2;
// Lets the main menu act on the view the closed plot handed back before the grid is refilled.
constexpr float kReturnWait = 0.3f;

}  // namespace

bool ModelEditor::ComputeHorizon() {
  const auto files = Files();
  try {
    common::ComputeModelHorizon(controller_.model, controller_.tags, controller_.ModelFileSelected,
                                files.folder, files.name);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(files.dialogs, error, "Model Plot for Controller " + files.name);
    return false;
  }
  return true;
}

void ModelEditor::PlotSingleModels() {
  controller_.ModelFileSelected = {};
  GridToModels();
  if (ComputeHorizon() && CheckModelFiles() == 0) {
    Hide();
    OpenModelPlot(workbench_, kEditorCaller);
  }
  SetMousePointer(forms::MousePointer::Arrow);
}

void ModelEditor::EnableMultiPlotChoice(bool enabled) {
  mnuFile.SetEnabled(enabled);
  mnuPlot.SetEnabled(enabled);
  mnuModelScaling.SetEnabled(enabled);
  displayFrame.SetEnabled(enabled);
  modelFrame.SetEnabled(enabled);
  controllerFrame.SetEnabled(enabled);
}

void ModelEditor::ShowMultiPlotChoice() {
  GridToModels();
  multiPlotFilesList.Clear();
  const auto files = Files();
  for (const int n : ExistingModelFiles(files))
    multiPlotFilesList.AddItem(ModelFileLine(files.name, n));
  if (multiPlotFilesList.ListCount() == 0) {
    Warn("No Model Files Exist For MultiPloting");
    return;
  }
  EnableMultiPlotChoice(false);
  utilitiesFrame.SetVisible(false);
  multiPlotFrame.SetVisible(true);
  multiPlotFrame.ZOrder(0);
}

void ModelEditor::multiPlotFilesList_ItemCheck(int item) {
  const std::string line = multiPlotFilesList.List(item);
  const char digit = line.back();  // the digit after ".TW"
  controller_.ModelFileSelected[static_cast<std::size_t>(digit - '0' + 1)] =
      multiPlotFilesList.Selected(item) ? 1 : 0;
}

void ModelEditor::StartMultiPlot() {
  EnableMultiPlotChoice(true);
  utilitiesFrame.SetVisible(false);
  multiPlotFrame.SetVisible(false);
  const auto& chosen = controller_.ModelFileSelected;
  if (std::accumulate(chosen.begin() + 1, chosen.end(), 0) <= 0) {
    SetMousePointer(forms::MousePointer::Arrow);
    return;
  }
  if (!ComputeHorizon()) return;
  Hide();
  // The plot's model-curve choice may change the sources of pairs: the grid is refilled once the
  // plot has closed.
  refillAfterPlot_ = true;
  OpenModelPlot(workbench_, kEditorCaller, forms::Modality::Modal);
  // A plot hidden behind its gain report is still open: the editor comes back, and refills, when
  // the plot closes and the main menu opens this view again (ReturnFromPlot).
  if (workbench_.modelPlot.Exists() && workbench_.modelPlot->IsLoaded()) return;
  {
    forms::HourglassPointer hourglass;
    Show();
    screens::Wait(kReturnWait);
  }
  ReturnFromPlot();
}

void ModelEditor::ReturnFromPlot() {
  Show();
  if (!refillAfterPlot_) return;
  refillAfterPlot_ = false;
  FillModelGrid();
}

void ModelEditor::mnuPlotSingle_Click() {
  PlotSingleModels();
}

void ModelEditor::mnuPlotMultiple_Click() {
  ShowMultiPlotChoice();
}

void ModelEditor::cmdOK2_Click() {
  StartMultiPlot();
}

void ModelEditor::cmdCancel_Click() {
  controller_.ModelFileSelected = {};
  EnableMultiPlotChoice(true);
  utilitiesFrame.SetVisible(false);
  multiPlotFrame.SetVisible(false);
}

}  // namespace torve::models
