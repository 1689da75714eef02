// The model editor's frame of the model-file utilities and its scale-factor field.

#include "EditorMessages.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/models/ModelEditor.h"
#include "torve/models/ModelValueChecks.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"
#include "torve/workbench/Workbench.h"

namespace torve::models {
namespace {

// The chosen line of a list, or nothing.
std::optional<std::string> Choice(const forms::ListBox& list) {
  if (list.ListIndex() < 0) return std::nullopt;
  return list.List(list.ListIndex());
}

}  // namespace

void ModelEditor::EnableEditor(bool enabled) {
  mnuFile.SetEnabled(enabled);
  mnuPlot.SetEnabled(enabled);
  displayFrame.SetEnabled(enabled);
  modelFrame.SetEnabled(enabled);
  controllerFrame.SetEnabled(enabled);
}

bool ModelEditor::OpenModelUtility() {
  modelFilesList.Clear();
  const auto files = Files();
  for (const int n : ExistingModelFiles(files))
    modelFilesList.AddItem(ModelFileLine(files.name, n));
  if (modelFilesList.ListCount() == 0) {
    Warn("No Model Files Exist For Editing/Scaling");
    return false;
  }
  EnableEditor(false);
  utilitiesFrame.SetVisible(true);
  utilitiesFrame.ZOrder(0);
  utilityProgressLabel.SetVisible(false);
  const auto& tags = controller_.tags;
  for (auto* list : {&fromInputList, &fromCvList, &toInputList, &toCvList}) list->Clear();
  fromInputList.AddItem(AllTags);
  fromCvList.AddItem(AllTags);
  for (int i = 1; i <= tags.NumInputs(); ++i) {
    fromInputList.AddItem(tags.InputNames[i]);
    toInputList.AddItem(tags.InputNames[i]);
  }
  for (int c = 1; c <= tags.NumCV; ++c) {
    fromCvList.AddItem(tags.OutputNames[c]);
    toCvList.AddItem(tags.OutputNames[c]);
  }
  return true;
}

void ModelEditor::ChooseUtility(ModelUtility utility) {
  OpenModelUtility();
  const bool fromLists = utility == ModelUtility::Copy || utility == ModelUtility::Extract ||
                         utility == ModelUtility::Scale;
  fromInputList.SetEnabled(fromLists);
  fromCvList.SetEnabled(fromLists);
  toInputList.SetEnabled(utility == ModelUtility::Copy);
  toCvList.SetEnabled(utility == ModelUtility::Copy);
  scaleFactorBox.SetText("1.0");
  scaleFactorBox.SetEnabled(utility == ModelUtility::Scale);
  cmdOK.SetCaption(UtilityCaption(utility));
}

void ModelEditor::mnuModelCompact_Click() {
  ChooseUtility(ModelUtility::Compact);
}
void ModelEditor::mnuModelCompress_Click() {
  ChooseUtility(ModelUtility::Compress);
}
void ModelEditor::mnuModelCopy_Click() {
  ChooseUtility(ModelUtility::Copy);
}
void ModelEditor::mnuModelExtract_Click() {
  ChooseUtility(ModelUtility::Extract);
}
void ModelEditor::mnuModelScaling_Click() {
  ChooseUtility(ModelUtility::Scale);
}

void ModelEditor::scaleFactorBox_LostFocus() {
  ValidateScaleFactor();
}

void ModelEditor::ValidateScaleFactor() {
  auto value = AcceptScaleFactor(scaleFactorBox.Text());
  if (!value) {
    Warn("Model Scaling Should Be Between -1000.0 and 1000.0");
    value = 1.0f;
  }
  scaleFactorBox.SetText(textio::FormatNumber(*value, "####0.0###"));
}

void ModelEditor::cmdOK_Click() {
  RunModelFileUtility();
}

void ModelEditor::RunModelFileUtility() {
  const auto utility = UtilityFromCaption(cmdOK.Caption());
  if (!utility) return;
  UtilityChoices choices;
  choices.FromInput = Choice(fromInputList);
  choices.FromCv = Choice(fromCvList);
  choices.ToInput = Choice(toInputList);
  choices.ToCv = Choice(toCvList);
  for (int i = 0; i < modelFilesList.ListCount(); ++i) {
    const std::string line = modelFilesList.List(i);
    if (modelFilesList.Selected(i) && !line.empty()) choices.Files[line.back() - '0'] = true;
  }
  choices.Factor = textio::ParseFloat(scaleFactorBox.Text()).value_or(1.0f);
  if (const auto message = CheckUtilityChoices(*utility, choices)) {
    Warn(*message);
    return;
  }
  const std::string done =
      models::RunModelFileUtility(Files(), controller_.tags, controller_.model, *utility, choices,
                                  [this](const std::string& text) {
                                    forms::SetHourglass(true);
                                    utilityProgressLabel.SetCaption(text);
                                    utilityProgressLabel.SetVisible(true);
                                  });
  forms::SetHourglass(false);
  utilityProgressLabel.SetCaption(done);
}

void ModelEditor::cmdDismiss_Click() {
  EnableEditor(true);
  utilitiesFrame.SetVisible(false);
  multiPlotFrame.SetVisible(false);
}

}  // namespace torve::models
