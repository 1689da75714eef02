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
  Frame1.SetEnabled(enabled);
  Frame2.SetEnabled(enabled);
  Frame4.SetEnabled(enabled);
}

bool ModelEditor::OpenModelUtility() {
  List3.Clear();
  const auto files = Files();
  for (const int n : ExistingModelFiles(files)) List3.AddItem(ModelFileLine(files.name, n));
  if (List3.ListCount() == 0) {
    Warn("No Model Files Exist For Editing/Scaling");
    return false;
  }
  EnableEditor(false);
  Frame3.SetVisible(true);
  Frame3.ZOrder(0);
  Label3.SetVisible(false);
  const auto& tags = controller_.tags;
  for (auto* list : {&List1, &List2, &List5, &List6}) list->Clear();
  List1.AddItem(AllTags);
  List2.AddItem(AllTags);
  for (int i = 1; i <= tags.NumInputs(); ++i) {
    List1.AddItem(tags.InputNames[i]);
    List5.AddItem(tags.InputNames[i]);
  }
  for (int c = 1; c <= tags.NumCV; ++c) {
    List2.AddItem(tags.OutputNames[c]);
    List6.AddItem(tags.OutputNames[c]);
  }
  return true;
}

void ModelEditor::ChooseUtility(ModelUtility utility) {
  OpenModelUtility();
  const bool fromLists = utility == ModelUtility::Copy || utility == ModelUtility::Extract ||
                         utility == ModelUtility::Scale;
  List1.SetEnabled(fromLists);
  List2.SetEnabled(fromLists);
  List5.SetEnabled(utility == ModelUtility::Copy);
  List6.SetEnabled(utility == ModelUtility::Copy);
  Text1.SetText("1.0");
  Text1.SetEnabled(utility == ModelUtility::Scale);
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

void ModelEditor::Text1_LostFocus() {
  ValidateScaleFactor();
}

void ModelEditor::ValidateScaleFactor() {
  auto value = AcceptScaleFactor(Text1.Text());
  if (!value) {
    Warn("Model Scaling Should Be Between -1000.0 and 1000.0");
    value = 1.0f;
  }
  Text1.SetText(textio::FormatNumber(*value, "####0.0###"));
}

void ModelEditor::cmdOK_Click() {
  RunModelFileUtility();
}

void ModelEditor::RunModelFileUtility() {
  const auto utility = UtilityFromCaption(cmdOK.Caption());
  if (!utility) return;
  UtilityChoices choices;
  choices.FromInput = Choice(List1);
  choices.FromCv = Choice(List2);
  choices.ToInput = Choice(List5);
  choices.ToCv = Choice(List6);
  for (int i = 0; i < List3.ListCount(); ++i) {
    const std::string line = List3.List(i);
    if (List3.Selected(i) && !line.empty()) choices.Files[line.back() - '0'] = true;
  }
  choices.Factor = textio::ParseFloat(Text1.Text()).value_or(1.0f);
  if (const auto message = CheckUtilityChoices(*utility, choices)) {
    Warn(*message);
    return;
  }
  const std::string done =
      models::RunModelFileUtility(Files(), controller_.tags, controller_.model, *utility, choices,
                                  [this](const std::string& text) {
                                    forms::SetHourglass(true);
                                    Label3.SetCaption(text);
                                    Label3.SetVisible(true);
                                  });
  forms::SetHourglass(false);
  Label3.SetCaption(done);
}

void ModelEditor::cmdDismiss_Click() {
  EnableEditor(true);
  Frame3.SetVisible(false);
  Frame5.SetVisible(false);
}

}  // namespace torve::models
