/*
 * Edits the gain, time constant, delay and source file of the model between each CV and each
 * input, one grid row per pair. Opening reads the tag file and then the model file into
 * controller_, and the grid is filled from there. Cell edits and clicks on the source column go
 * straight back into controller_.model and set DataChanged, which decides whether closing asks to
 * save. PairOfRow ties grid rows to models according to byCv_, so the grid has to be refilled
 * whenever byCv_ changes. Until modelsLoaded_ is set, nothing is edited or saved.
 */
#include "torve/models/ModelEditor.h"

#include <algorithm>
#include <cmath>

#include "ActiveControllerFiles.h"
#include "EditorMessages.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/models/ModelValueChecks.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/OpenController.h"
#include "torve/workbench/Workbench.h"

namespace torve::models {
namespace {

using forms::Alignment;
using forms::RGB;
using screens::ScreenScaleX;

// One grid column: its heading in the by-CV order, its heading in the by-input order, and its
// width before screen scaling. Only the first two headings differ, as the name columns change
// places.
struct Column {
  const char* byCv;
  const char* byInput;
  double width;
};
constexpr Column kColumns[ModelGridCols] = {
    {"DEPENDENT VAR", "INDEPENDENT VAR", 1852.5},
    {"INDEPENDENT VAR", "DEPENDENT VAR", 1852.5},
    {"K/Gain", "K/Gain", 712.5},
    {"Tau", "Tau", 712.5},
    {"Delay", "Delay", 712.5},
    {"File Name", "File Name", 1311},
};
constexpr const char* kGainFormat = "###0.0####";
constexpr const char* kTimeFormat = "###0.0#";
constexpr forms::Color kCvHeader = RGB(220, 220, 0);
constexpr forms::Color kInputHeader = RGB(255, 0, 55);
constexpr forms::Color kValueHeader = RGB(0, 240, 0);
constexpr forms::Color kCvName = RGB(150, 150, 50);
constexpr forms::Color kMvName = RGB(250, 0, 0);
constexpr forms::Color kDv = RGB(0, 0, 255);
constexpr forms::Color kMvSource = RGB(200, 0, 0);
// Number of rows after which the grid stops growing and scrolls; the smaller figure below is for
// small screens.
constexpr int kVisibleRows = 28;
constexpr int kVisibleRowsSmall = 21;
}  // namespace

ModelEditor::ModelEditor(workbench::Workbench& workbench)
    : Form("ModelEditor"), workbench_(workbench), controller_(workbench.controller) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(OptCV, Click);
  TORVE_BIND(OptMV, Click);
  TORVE_BIND(defaultModelFileCheck, Click);
  TORVE_BIND(modelGrid, Click);
  TORVE_BIND(modelGrid, MouseUp);
  TORVE_BIND(scaleFactorBox, LostFocus);
  TORVE_BIND(cmdOK, Click);
  TORVE_BIND(cmdDismiss, Click);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuModelCompact, Click);
  TORVE_BIND(mnuModelCompress, Click);
  TORVE_BIND(mnuModelCopy, Click);
  TORVE_BIND(mnuModelExtract, Click);
  TORVE_BIND(mnuModelScaling, Click);
  TORVE_BIND(mnuHelp, Click);
  TORVE_BIND(mnuPlotSingle, Click);
  TORVE_BIND(mnuPlotMultiple, Click);
  TORVE_BIND(multiPlotFilesList, ItemCheck);
  TORVE_BIND(cmdOK2, Click);
  TORVE_BIND(cmdCancel, Click);
  SetCaption(ModelsCaption);
  LayOut();
  // The session calls back into this form: the first rule says which cells may be edited, the
  // second checks what was typed. Only gain, tau and delay in data rows take text; the source
  // column is changed by clicking.
  editing_ = std::make_unique<screens::CellEditSession>(
      modelGrid, txtEdit,
      screens::CellEditRules{
          [this](int row, int col) {
            return modelsLoaded_ && row >= 1 && col >= GainCol && col <= DelayCol;
          },
          [this](int row, int col, std::string& text) { return CheckCell(row, col, text); },
          {}});
}

ModelEditor::~ModelEditor() = default;

// Built anew on each call, so the folder and name are those of the controller active at that
// moment.
common::ControllerFiles ModelEditor::Files() const {
  return ActiveControllerFiles(workbench_.state);
}

void ModelEditor::LayOut() {
  Move(0, 0, 9450, 7050);
  displayFrame.Move(120, 60, 2900, 900);
  displayFrame.SetCaption("Select Display Option");
  OptCV.Move(200, 280, 2500, 250);
  OptCV.SetCaption("By Quality Tags");
  OptMV.Move(200, 560, 2500, 250);
  OptMV.SetCaption("By Safety/Econ.Tags");

  controllerFrame.Move(3140, 60, 6180, 900);
  defaultModelFileLabel.Move(150, 250, 2100, 230);
  defaultModelFileLabel.SetCaption("Default Model File Name:");
  defaultModelFileCheck.Move(150, 540, 2100, 250);
  lastUpdateCaptionLabel.Move(2400, 250, 1100, 230);
  lastUpdateCaptionLabel.SetCaption("Last Update:");
  lastUpdateLabel.Move(3550, 250, 1500, 230);
  timeUnitLabel.Move(2400, 560, 3600, 250);

  modelFrame.Move(120, 1020, 7600, 5300);
  modelGrid.Move(70, 150, 7400, 5000);
  txtEdit.SetVisible(false);
  txtEdit.SetBorder(false);
  txtEdit.SetAccessibleName("Model table cell");

  unitsNoteLabel.Move(120, 6450, 6000, 250);
  unitsNoteLabel.SetCaption("Note: TAU (Time Constant) and  DELAY in Minutes");

  // Kept off the menu bar; modelGrid_MouseUp shows this menu as the grid's popup.
  mnuEdit.SetVisible(false);
  LayOutUtilities();
  // Covers the grid like the utilities frame, hence the opaque back colour and the hidden start.
  multiPlotFrame.Move(1400, 1020, 5200, 3000);
  multiPlotFrame.SetCaption("MultiPlot - Check All Model Files To Plot Simultaneously");
  multiPlotFrame.SetBackColor(forms::colors::ButtonFace);
  multiPlotFrame.SetVisible(false);
  multiPlotFilesList.Move(300, 400, 2400, 1800);
  cmdOK2.Move(3000, 600, 1600, 400);
  cmdOK2.SetCaption("OKAY");
  cmdCancel.Move(3000, 1300, 1600, 400);
  cmdCancel.SetCaption("CANCEL");
  cmdCancel.SetCancel(true);
}

void ModelEditor::LayOutUtilities() {
  utilitiesFrame.Move(1400, 1020, 7900, 5300);
  utilitiesFrame.SetCaption("Model File Scaling");
  utilitiesFrame.SetVisible(false);
  // The frame lies over the grid while it is open: opaque, so the grid does not show through.
  utilitiesFrame.SetBackColor(forms::colors::ButtonFace);
  utilityNoteLabel.Move(150, 250, 7500, 250);
  utilityNoteLabel.SetCaption("Selected Model File(s) are Updated With New Scaled Model(s)");
  economicTagLabel.Move(900, 600, 2300, 230);
  economicTagLabel.SetCaption("SAFETY/ECONOMIC TAG");
  disturbanceTagLabel.Move(900, 830, 2300, 230);
  disturbanceTagLabel.SetCaption("DISTURBANCE TAG");
  qualityTagLabel.Move(3400, 830, 2300, 230);
  qualityTagLabel.SetCaption("QUALITY TAG");
  lblFrom.Move(150, 1100, 700, 230);
  lblFrom.SetCaption("From: ");
  fromInputList.Move(900, 1100, 2300, 1600);
  fromCvList.Move(3400, 1100, 2300, 1600);
  lblCopyTo.Move(150, 2850, 750, 230);
  lblCopyTo.SetCaption("Copy To: ");
  toInputList.Move(900, 2850, 2300, 1300);
  toCvList.Move(3400, 2850, 2300, 1300);
  lblFiles.Move(5900, 600, 1800, 230);
  lblFiles.SetCaption("Files: ");
  modelFilesList.Move(5900, 1100, 1850, 1600);
  lblScale.Move(5900, 2850, 1800, 230);
  lblScale.SetCaption("Scale Factor:");
  scaleFactorBox.Move(5900, 3100, 1400, 300);
  scaleFactorBox.SetText("1.0");
  cmdOK.Move(900, 4400, 1600, 400);
  cmdDismiss.Move(3400, 4400, 1600, 400);
  cmdDismiss.SetCaption("DISMISS");
  utilityProgressLabel.Move(900, 4900, 6800, 250);
  utilityProgressLabel.SetVisible(false);
}

void ModelEditor::Form_Load() {
  OpenModelsEditor();
}

void ModelEditor::Form_Resize() {
  timeUnitLabel.SetHeight(250);
}

// Starts from an empty, locked form and unlocks it only once both files are read and the
// controller has MVs and CVs. Each early return therefore leaves the form open with modelsLoaded_
// false and the menus disabled.
void ModelEditor::OpenModelsEditor() {
  controller_.DataChanged = false;
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  controllerFrame.SetCaption("Controller Name: " +
                             common::TrimRight(workbench_.state.ActiveController()));
  utilitiesFrame.SetVisible(false);
  multiPlotFrame.SetVisible(false);
  controller_.ModelPlotInput = 0;
  controller_.ModelPlotCv = 0;
  modelsLoaded_ = false;
  // Without models nothing here may write the model file or plot: saving, the utilities and the
  // plots stay off.
  mnuSave.SetEnabled(false);
  mnuModelUtil.SetEnabled(false);
  mnuPlot.SetEnabled(false);
  // The smallest grid that can hold the fixed cells: the totals are set before the fixed row and
  // columns, which have to fit inside them.
  modelGrid.SetCols(ModelGridCols);
  modelGrid.SetRows(2);
  modelGrid.SetFixedRows(1);
  modelGrid.SetFixedCols(2);
  // The tag file comes first because its MV and CV counts decide whether there are any models to
  // read.
  if (!workbench::OpenControllerFiles(workbench_, workbench::ControllerFilesUpTo::TagFile,
                                      controller_)) {
    return;
  }
  const auto& tags = controller_.tags;
  if (tags.NumMV <= 0 || tags.NumCV <= 0) {
    Warn(NoVariablesMessage);
    return;
  }
  if (!workbench::OpenControllerFiles(workbench_, workbench::ControllerFilesUpTo::ModelFile,
                                      controller_)) {
    return;
  }
  // Has to be set before the grid is filled below, since OptCV_Click fills it only when the models
  // are loaded.
  modelsLoaded_ = true;
  mnuSave.SetEnabled(true);
  mnuModelUtil.SetEnabled(true);
  mnuPlot.SetEnabled(true);
  timeUnitLabel.SetCaption("Last Model ID Time Unit = " +
                           textio::FormatNumber(controller_.model.DataInterval, "##0") + " sec");
  lastUpdateLabel.SetCaption(controller_.stamp.FileDate);
  for (int col = 0; col < ModelGridCols; ++col) {
    modelGrid.SetColWidth(col, std::round(kColumns[col].width * ScreenScaleX));
  }
  // One row for each pair of CV and input, plus the heading: 3 CVs and 5 inputs give 16 rows.
  modelGrid.SetRows(tags.NumCV * tags.NumInputs() + 1);
  txtEdit.SetText("");
  // With the by-CV option already on, the grid is filled directly; otherwise turning the option on
  // leaves the filling to OptCV_Click, which also sets byCv_.
  if (OptCV.Value()) {
    FillModelGrid();
  } else {
    OptCV.SetValue(true);
  }
  SetMousePointer(forms::MousePointer::Arrow);
}

// Turns a data row, counted from 1, into its CV and input, always in that order. With 2 CVs and 3
// inputs, row 5 is CV 2 and input 2 in the by-CV order, but CV 1 and input 3 in the by-input
// order. The counts are raised to at least 1 so that an empty tag table does not cause a division
// by zero.
std::pair<int, int> ModelEditor::PairOfRow(int row) const {
  const auto& tags = controller_.tags;
  const int inputs = std::max(tags.NumInputs(), 1);
  const int cvs = std::max(tags.NumCV, 1);
  if (byCv_) {
    const int cv = (row - 1) / inputs + 1;
    return {cv, row - (cv - 1) * inputs};
  }
  const int input = (row - 1) / cvs + 1;
  return {row - (input - 1) * cvs, input};
}

// Source '2' becomes the controller's name followed by .tw2, 'Z' becomes Zero, and anything else a
// blank cell. CycleModelSource and GridToModels recover the source from the end of this text, so
// the digit must stay its last character.
std::string ModelEditor::SourceText(char source) const {
  if (source == 'Z') return "Zero";
  if (source >= '0' && source <= '3') {
    return common::TrimRight(workbench_.state.ActiveController()) + ".tw" + source;
  }
  return "";
}

// Rewrites the headings and every data row from controller_.model in the order given by byCv_. It
// expects the row count to be set already, which OpenModelsEditor does.
void ModelEditor::FillModelGrid() {
  const bool defaultFile = controller_.model.CurrentModelFile == '0';
  // The box is set only when it disagrees with the model, because its Click handler marks the data
  // as changed.
  if ((defaultModelFileCheck.Value() == 1) != defaultFile)
    defaultModelFileCheck.SetValue(defaultFile ? 1 : 0);
  for (int col = 0; col < ModelGridCols; ++col) {
    modelGrid.SetTextMatrix(0, col, byCv_ ? kColumns[col].byCv : kColumns[col].byInput);
    // The colour follows the heading text and not the column number, since the two name columns
    // swap with the display order.
    const bool cvHeading = std::string(modelGrid.TextMatrix(0, col)) == "DEPENDENT VAR";
    modelGrid.SetBackColorAt(0, col,
                             col >= GainCol ? kValueHeader
                             : cvHeading    ? kCvHeader
                                            : kInputHeader);
    modelGrid.SetForeColorAt(0, col, forms::colors::Black);
    modelGrid.SetAlignmentAt(0, col, Alignment::Center);
  }
  const auto& tags = controller_.tags;
  const int rows = tags.NumCV * tags.NumInputs();
  for (int row = 1; row <= rows; ++row) {
    const auto [cv, input] = PairOfRow(row);
    FillRow(row, cv, input);
  }
  SizeModelGrid();
}

// Writes one model into its row. The name in the first column appears only where a group begins:
// by CV with 3 inputs, that is rows 1, 4, 7 and so on. Inputs numbered above NumMV are DVs and
// have their values and source in the DV colour as well.
void ModelEditor::FillRow(int row, int cv, int input) {
  const auto& tags = controller_.tags;
  const auto& model = controller_.model;
  const bool dv = input > tags.NumMV;
  const bool firstOfGroup = byCv_ ? input == 1 : cv == 1;
  const std::string cvName = common::TrimRight(tags.OutputNames[cv]);
  const std::string inputName = common::TrimRight(tags.InputNames[input]);
  const auto& p = model.ModelParams[cv][input];
  const std::string cells[ModelGridCols] = {
      firstOfGroup ? (byCv_ ? cvName : inputName) : "",
      byCv_ ? inputName : cvName,
      textio::FormatNumber(p[common::ModelGain], kGainFormat),
      textio::FormatNumber(p[common::ModelTau], kTimeFormat),
      textio::FormatNumber(p[common::ModelDelay], kTimeFormat),
      SourceText(model.ModelSource[cv][input])};
  const forms::Color inputColour = dv ? kDv : kMvName;
  const forms::Color colours[ModelGridCols] = {
      byCv_ ? kCvName : inputColour,   byCv_ ? inputColour : kCvName,
      dv ? kDv : forms::colors::Black, dv ? kDv : forms::colors::Black,
      dv ? kDv : forms::colors::Black, dv ? kDv : kMvSource};
  for (int col = 0; col < ModelGridCols; ++col) {
    modelGrid.SetTextMatrix(row, col, cells[col]);
    modelGrid.SetForeColorAt(row, col, colours[col]);
    modelGrid.SetAlignmentAt(row, col,
                             col < GainCol && byCv_ ? Alignment::Left
                             : col == SourceCol     ? Alignment::Right
                                                    : modelGrid.AlignmentAt(row, col));
  }
}

// Sets the grid's size from its rows and columns and then the frame's size from the grid's. At
// scale 1 the rounded column widths add up to 7156, so a short table is 7241.5 wide and its frame
// 7384; from the visible row limit on, the wider allowance leaves room for the scroll bar.
void ModelEditor::SizeModelGrid() {
  const int rows = modelGrid.Rows() - 1;
  const int visible = screens::SmallScreen ? kVisibleRowsSmall : kVisibleRows;
  double height = modelGrid.RowHeight(0) + modelGrid.RowHeight(1);
  for (int row = 1; row <= std::min(rows, visible); ++row) height += modelGrid.RowHeight(row);
  height += 290.7 * ScreenScaleX;
  double width = 0;
  for (int col = 0; col < ModelGridCols; ++col) width += modelGrid.ColWidth(col);
  width += (rows >= visible ? 256.5 : 85.5) * ScreenScaleX;
  modelGrid.SetWidth(width);
  modelGrid.SetHeight(height);
  modelFrame.SetWidth(width + 142.5 * ScreenScaleX);
  modelFrame.SetHeight(modelGrid.Top() + height + 70);
}

// The order is switched before refilling, as PairOfRow depends on it. Nothing typed is lost by the
// refill, because accepted edits are already in the model. Before loading, only the choice is
// remembered.
void ModelEditor::OptCV_Click() {
  byCv_ = true;
  if (modelsLoaded_) FillModelGrid();
}

void ModelEditor::OptMV_Click() {
  byCv_ = false;
  if (modelsLoaded_) FillModelGrid();
}

// Checks the text typed into a cell and stores the result in the model. A refused entry brings up
// a message, after which text is set back to what the grid still shows and false is returned; an
// accepted one comes back in the column's number format.
bool ModelEditor::CheckCell(int row, int col, std::string& text) {
  controller_.DataChanged = true;
  EditRow = row;
  EditCol = col;
  std::tie(EditCv, EditInput) = PairOfRow(row);
  // Tau and delay are each checked against the other, and a gain is handed the tau. The partner is
  // read from the grid and counts as 0 if it cannot be read.
  const int partnerCol = col == TauCol ? DelayCol : TauCol;
  const float partner = textio::ParseFloat(modelGrid.TextMatrix(row, partnerCol)).value_or(0.0f);
  auto value = AcceptModelValue(col, text, partner);
  const bool accepted = value.has_value();
  if (!accepted) {
    Ask(ModelValueMessage(col, text), ui::Buttons::OKCancel, ui::Icon::Exclamation);
    text = modelGrid.TextMatrix(row, col);
    value = textio::ParseFloat(text).value_or(0.0f);
  }
  // The value is formatted first and then parsed again for the model, so the stored number is
  // exactly the one shown, and reading the grid back at saving gives the same figure.
  text = textio::FormatNumber(*value, ModelValueFormat(col));
  // Grid columns and parameter slots run in the same order, one apart; moving a column would store
  // values under the wrong parameter.
  controller_.model.ModelParams[EditCv][EditInput][col - 1] =
      textio::ParseFloat(text).value_or(0.0f);
  return accepted;
}

void ModelEditor::modelGrid_Click() {
  CycleModelSource();
}

// Each click on a source cell moves it one step on: blank, 0, 1, 2, 3, Z and back to blank. Clicks
// on the heading or on other columns leave the sources alone.
void ModelEditor::CycleModelSource() {
  controller_.DataChanged = true;
  forms::HourglassPointer hourglass;
  EditCol = modelGrid.MouseCol();
  EditRow = modelGrid.MouseRow();
  if (!modelsLoaded_ || EditRow < 1) return;
  std::tie(EditCv, EditInput) = PairOfRow(EditRow);
  if (EditCol != SourceCol) return;
  std::string text = common::TrimRight(modelGrid.TextMatrix(EditRow, SourceCol));
  // The question mark stands for a blank cell, so that back() is not called on an empty string and
  // the cycle starts at '0'.
  if (text.empty()) text = "?";
  char next = ' ';
  switch (text.back()) {
    case '?':
      next = '0';
      break;
    case '0':
      next = '1';
      break;
    case '1':
      next = '2';
      break;
    case '2':
      next = '3';
      break;
    case '3':
      next = 'Z';
      break;
    // Zero ends in the letter o, so it arrives here and the cell becomes blank.
    default:
      next = ' ';
      break;
  }
  controller_.model.ModelSource[EditCv][EditInput] = next;
  modelGrid.SetTextMatrix(EditRow, SourceCol, SourceText(next));
}

// Copies the whole grid back into the model, the reverse of FillRow. A number that cannot be read
// becomes 0, and the source is the last character of its text, except that Zero gives 'Z' and a
// blank cell a space. The rows must still be in the order byCv_ names, or values would go to the
// wrong pairs.
void ModelEditor::GridToModels() {
  auto& model = controller_.model;
  const int rows = modelGrid.Rows() - 1;
  for (int row = 1; row <= rows; ++row) {
    const auto [cv, input] = PairOfRow(row);
    for (int col = GainCol; col <= DelayCol; ++col) {
      model.ModelParams[cv][input][col - 1] =
          textio::ParseFloat(modelGrid.TextMatrix(row, col)).value_or(0.0f);
    }
    const std::string source = common::TrimRight(modelGrid.TextMatrix(row, SourceCol));
    model.ModelSource[cv][input] = source.empty() ? ' ' : source == "Zero" ? 'Z' : source.back();
  }
  modelGrid.SetRow(rows);
  modelGrid.SetCol(SourceCol);
}

// Returns 1 if a needed step response file is absent and 0 otherwise, with a warning for each
// absent file. File 0 is needed when a default model file is set; a higher number is needed only
// if some pair has it as its source.
int ModelEditor::CheckModelFiles() {
  const auto files = Files();
  const auto& model = controller_.model;
  const auto& tags = controller_.tags;
  const std::string name = common::TrimRight(files.name);
  auto exists = [&](int n) {
    return fs::FileExists(files.folder /
                          common::ControllerFileName(files.name, ".tw" + std::to_string(n)));
  };
  auto missingMessage = [&](int n) {
    Warn("Model File " + name + ".TW" + std::to_string(n) + " Does Not Exist");
  };
  int missing = 0;
  if (model.CurrentModelFile != ' ' && !exists(0)) {
    missingMessage(0);
    missing = 1;
  }
  for (int n = 1; n < common::StepResponseFiles; ++n) {
    bool used = false;
    // Both loops stop at the first pair that uses file n; one is enough to require the file.
    for (int cv = 1; cv <= tags.NumCV && !used; ++cv) {
      for (int in = 1; in <= tags.NumInputs() && !used; ++in) {
        used = model.ModelSource[cv][in] == static_cast<char>('0' + n);
      }
    }
    if (used && !exists(n)) {
      missingMessage(n);
      missing = 1;
    }
  }
  return missing;
}

// An absent file stops the save before the grid is copied or anything is written. DataChanged is
// cleared only after a successful write, so after a failed one closing still asks about the
// changes.
void ModelEditor::SaveModelData() {
  if (!modelsLoaded_) return;
  forms::HourglassPointer hourglass;
  if (CheckModelFiles() != 0) return;
  GridToModels();
  if (WriteModels()) controller_.DataChanged = false;
}

// A file error is shown to the user here and reported to the caller as false; other exceptions
// pass through.
bool ModelEditor::WriteModels() {
  const auto files = Files();
  try {
    common::WriteModelFile(files, controller_.tags, controller_.model,
                           controller_.ModelFileSelected, controller_.stamp);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(files.dialogs, error,
                             std::string("Save Model Data for Controller ") + files.name);
    return false;
  }
  return true;
}

void ModelEditor::mnuSave_Click() {
  SaveModelData();
}

void ModelEditor::mnuExit_Click() {
  CloseModelsEditor();
}

void ModelEditor::CloseModelsEditor() {
  if (controller_.DataChanged && modelsLoaded_) {
    if (Ask("CONFIRM - SAVE DATA", ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
      forms::HourglassPointer hourglass;
      Ask("Saving model data -- Update tuning data also", ui::Buttons::OK, ui::Icon::Information);
      // The grid need not be read back first, since CheckCell and CycleModelSource have kept the
      // model up to date.
      WriteModels();
    } else {
      Ask("Ignoring any and all data changes", ui::Buttons::OK, ui::Icon::Information);
      // The edits go: the models in memory are those of the file again.
      (void)workbench::OpenControllerFiles(workbench_, workbench::ControllerFilesUpTo::ModelFile,
                                           controller_);
    }
  }
  // Cleared before unloading, or Form_QueryUnload would ask about saving a second time.
  controller_.DataChanged = false;
  Unload();
}

// Asks about unsaved changes when the form is closed by a way other than CloseModelsEditor. The
// cancel argument is left alone, so the form closes whatever the answer.
void ModelEditor::Form_QueryUnload(int& /*cancel*/, int /*mode*/) {
  if (controller_.DataChanged && modelsLoaded_ &&
      Ask("SAVE Model File ?", ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
    SaveModelData();
  }
}

// Returns to the main menu, unless the whole program is ending, when no further screen should
// open.
void ModelEditor::Form_Unload(int& /*cancel*/) {
  workbench_.state.PendingView = workbench::kNoView;
  if (!workbench_.state.Ending) workbench_.ShowMainMenu();
}

void ModelEditor::defaultModelFileCheck_Click() {
  ToggleDefaultModelFile();
}

// Follows the check box: on sets the model's default file to '0', off sets it to a space. Turning
// it on requires the controller's .tw0 file; without it the user is warned and the box is cleared
// again.
void ModelEditor::ToggleDefaultModelFile() {
  controller_.DataChanged = true;
  forms::HourglassPointer hourglass;
  const auto files = Files();
  if (defaultModelFileCheck.Value() == 1) {
    if (!fs::FileExists(files.folder / common::ControllerFileName(files.name, ".tw0"))) {
      Warn("Default Model File " + common::TrimRight(files.name) + ".TW0 Does Not Exist");
      defaultModelFileCheck.SetValue(0);
      return;
    }
    defaultModelFileCheck.SetCaption(common::TrimRight(files.name) + ".TW0");
    controller_.model.CurrentModelFile = '0';
    return;
  }
  controller_.model.CurrentModelFile = ' ';
  defaultModelFileCheck.SetCaption("");
}

void ModelEditor::modelGrid_MouseUp(int button, int /*shift*/, float /*x*/, float /*y*/) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void ModelEditor::mnuCopy_Click() {
  screens::CopyGrid(modelGrid);
}

void ModelEditor::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, ModelsHelpTopic,
                         workbench_.state.OfflineDir / workbench::HelpFileName);
}

// The editor must already exist, as it is used here without a test; this returns to it instead of
// opening a new one.
void OpenModelsEditorView(workbench::Workbench& workbench) {
  workbench.modelsEditor->ReturnFromPlot();
}

}  // namespace torve::models
