/*
 * Runs the DMC conversion window in two stages. Reading the chosen file's header fills the info
 * labels and, through SetReady, opens the name box and both buttons; a header that cannot be read
 * or goes beyond the limits closes them again. Each button then stores the name in the shared
 * WizardState, has Job gather the inputs and passes them to a conversion function together with
 * the shared DmcTable. While models are converted, busy_ turns away the file, name and button
 * handlers, because the progress pauses let window events through.
 */
#include "torve/wizard/ModelFileConversion.h"

#include <system_error>

#include "torve/common/ControllerName.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/wizard/Cloning.h"
#include "torve/wizard/WizardOptions.h"

namespace torve::wizard {
namespace {

// The controls of Layout span 240 to 6840 across, and the lowest, the progress bar, ends at 6900 +
// 300 = 7200, so a wider or lower control needs these two raised as well.
constexpr double kWidth = 7200;
constexpr double kHeight = 7950;
// The progress bar's range before a conversion sets it to the number of CVs.
constexpr int kInitialProgressMax = 40;
// Waited once per dependent variable, so the total grows with the model: 40 dependents add 40 *
// 0.05 = 2.
constexpr float kPauseAfterDependent = 0.05f;
constexpr const char* kModelsFailedNotes =
    "Notes: Model Transfer Not Completed - No Model File Written";
constexpr const char* kConfigurationNotes =
    "Notes: Please Check Goals/Variables Configuration to split"
    " the Independent variables between Safety and Disturbance"
    " variables.  Also, please update Tag Description";

void Tell(const std::string& text, ui::Buttons buttons = ui::Buttons::OK) {
  ui::MsgBox(forms::Env().Dialogs(), text, buttons, ui::Icon::Exclamation, kWizardTitle);
}

}  // namespace

ModelFileConversion::ModelFileConversion(WizardState& state)
    : Form("ModelFileConversion"), state_(state) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(folderPicker, Change);
  TORVE_BIND(modelFileList, DblClick);
  TORVE_BIND(modelFileList, KeyPress);
  TORVE_BIND(txtCntlName, LostFocus);
  TORVE_BIND(cmdConfig, Click);
  TORVE_BIND(CmdModel, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHelp, Click);
  Layout();
}

void ModelFileConversion::Layout() {
  SetCaption("Upgrade DMC to TORVE");
  SetBorderStyle(forms::BorderStyle::FixedSingle);
  Move(0, 0, kWidth, kHeight);
  const forms::Font bold{"MS Sans Serif", 9.75, true};
  selectFileLabel.Move(240, 120, 6600, 315);
  selectFileLabel.SetCaption("Select DMC Model File");
  selectFileLabel.SetFont(bold);
  folderPicker.Move(240, 480, 3300, 2280);
  modelFileList.Move(3660, 480, 3180, 2280);
  modelFileList.SetAccessibleName("DMC model files");
  modelInfoFrame.Move(240, 2880, 6600, 1260);
  modelInfoFrame.SetCaption("DMI Model Info:");
  // The three labels are children of modelInfoFrame and are placed inside it: the last ends at 900
  // + 270 = 1170, within the frame's height of 1260.
  lblIndep.Move(180, 300, 6240, 270);
  lblDep.Move(180, 600, 6240, 270);
  lblModel.Move(180, 900, 6240, 270);
  controllerNameLabel.Move(240, 4320, 3240, 315);
  controllerNameLabel.SetCaption("Enter TORVE Controller Name:");
  txtCntlName.Move(3600, 4260, 1800, 360);
  cmdConfig.Move(240, 4800, 1800, 420);
  cmdConfig.SetCaption("Configuration");
  configStepLabel.Move(2220, 4875, 4620, 300);
  configStepLabel.SetCaption("Create Configuration File .tv1");
  CmdModel.Move(240, 5340, 1800, 420);
  CmdModel.SetCaption("Models");
  modelStepLabel.Move(2220, 5415, 4620, 300);
  modelStepLabel.SetCaption("Create Model File .tw0");
  LblNotes.Move(240, 5880, 6600, 900);
  LblNotes.SetBorder(true);
  conversionProgress.Move(240, 6900, 6600, 300);
}

// Used on loading and after a header that could not be read, so that the counts and the enabled
// buttons of an earlier file do not stay behind.
void ModelFileConversion::ClearHeader() {
  for (forms::Label* label : {&lblIndep, &lblDep, &lblModel}) label->SetCaption("");
  SetReady(false);
}

void ModelFileConversion::SetReady(bool ready) {
  txtCntlName.SetEnabled(ready);
  cmdConfig.SetEnabled(ready);
  CmdModel.SetEnabled(ready);
}

void ModelFileConversion::Form_Load() {
  CentreOnWorkArea(*this);
  ClearHeader();
  LblNotes.SetCaption("Notes");
  // The pattern is set before any folder, so the first listing already shows model files only.
  modelFileList.SetPattern("*.mdl");
  conversionProgress.SetRange(0, kInitialProgressMax);
  conversionProgress.SetValue(0);
  try {
    folderPicker.SetPath(state_.OfflineDir);  // a new folder fires Change
  } catch (const std::invalid_argument&) {
    Tell("Folder " + state_.OfflineDir.string() + " Cannot Be Read");
    return;
  }
  // Change fires for a new folder only; when the picker already stood on OfflineDir, this line is
  // what gives the file list its folder.
  modelFileList.SetPath(folderPicker.Path());
}

// The iterator is opened only to learn whether the folder can be read; its entries are not used.
// The file list follows the picker even after an error, so the two show the same folder.
void ModelFileConversion::folderPicker_Change() {
  std::error_code error;
  std::filesystem::directory_iterator entries(folderPicker.Path(), error);
  if (error) Tell("Folder " + folderPicker.Path().string() + " Cannot Be Read: " + error.message());
  modelFileList.SetPath(folderPicker.Path());
}

std::filesystem::path ModelFileConversion::ChosenFile() const {
  const std::string name = modelFileList.FileName();
  // The empty name is handled apart because joining it to the folder would give the folder's own
  // path with a separator at the end, which is not an empty path.
  return name.empty() ? std::filesystem::path() : modelFileList.Path() / name;
}

void ModelFileConversion::modelFileList_DblClick() {
  if (busy_) return;
  const std::optional<DmcHeader> header = ReadDmcHeader(ChosenFile(), forms::Env().Dialogs());
  if (!header) {
    ClearHeader();
    return;
  }
  lblIndep.SetCaption("Independent Variables = " + std::to_string(header->nIndep));
  lblDep.SetCaption("Dependent Variables = " + std::to_string(header->nDep));
  lblModel.SetCaption("Model Length = " + std::to_string(header->nCoef));
  // A file over the limits still shows its three counts, so the user can compare them with the
  // message, but the name box and buttons stay disabled.
  const bool within = WithinDmcLimits(*header);
  if (!within) Tell(DmcLimitsText());
  SetReady(within);
}

// Return or Space on the chosen file reads it as a double click does.
void ModelFileConversion::modelFileList_KeyPress(int& keyAscii) {
  if (keyAscii != forms::key::Return && keyAscii != forms::key::Space) return;
  // Zero marks the key as used, so the list does not act on it as well.
  keyAscii = 0;
  modelFileList_DblClick();
}

// Puts the name as it will be used back into the box, then asks before an existing controller's
// folder is used. Any answer but OK empties the box. The shared name is not set here: the buttons
// read the box again themselves.
void ModelFileConversion::txtCntlName_LostFocus() {
  if (busy_) return;
  const std::string typed = txtCntlName.Text();
  if (common::TrimRight(typed).empty()) {
    Tell("Controller Name Cannot Be Blank");
    return;
  }
  const std::string name = common::TakeControllerName(typed);
  txtCntlName.SetText(name);
  // A name that cannot name a folder is refused by the buttons; it is never looked up here.
  if (common::IsUsableControllerName(name) &&
      fs::FolderExists(state_.OfflineDir / common::TrimRight(name)) &&
      ui::MsgBox(forms::Env().Dialogs(), "Controller Already Exists - Files Will Be Overwritten",
                 ui::Buttons::OKCancel, ui::Icon::Exclamation, kWizardTitle) != ui::Answer::OK) {
    txtCntlName.SetText("");
  }
}

// Gathers the inputs afresh at each click, with the time of that moment. The name comes from the
// shared state and not from the box, so a caller has to store it there first.
DmcJob ModelFileConversion::Job() const {
  return {ChosenFile(), state_.OfflineDir, state_.NewControllerName, forms::Env().Clock().Now(),
          forms::Env().Dialogs()};
}

void ModelFileConversion::cmdConfig_Click() {
  if (busy_) return;
  state_.NewControllerName = common::TakeControllerName(txtCntlName.Text());
  if (ConvertDmcConfiguration(Job(), state_.DmcTable)) LblNotes.SetCaption(kConfigurationNotes);
}

void ModelFileConversion::CmdModel_Click() {
  if (busy_) return;
  state_.NewControllerName = common::TakeControllerName(txtCntlName.Text());
  DmcProgress progress;
  // Begin fits the bar to this model: with 12 CVs the range is 0 to 12, and a DependentDone call
  // with cv 3 fills a quarter of it.
  progress.Begin = [this](int numCV) {
    conversionProgress.SetRange(0, numCV);
    conversionProgress.SetValue(0);
  };
  progress.DependentDone = [this](int cv, const std::string& notes) {
    conversionProgress.SetValue(cv);
    LblNotes.SetCaption(notes);
    screens::Wait(kPauseAfterDependent);
  };
  // Set before the first pause can occur and cleared last, after the window is enabled again, so
  // handlers called in between still return at once.
  busy_ = true;
  SetEnabled(false);
  SetMousePointer(forms::MousePointer::Hourglass);
  if (!ConvertDmcModels(Job(), state_.DmcTable, progress)) {
    // Nothing was written: the dependents transferred before the failure are not kept.
    conversionProgress.SetValue(0);
    LblNotes.SetCaption(kModelsFailedNotes);
  }
  SetMousePointer(forms::MousePointer::Default);
  SetEnabled(true);
  busy_ = false;
}

void ModelFileConversion::mnuExit_Click() {
  Unload();
}

void ModelFileConversion::mnuHelp_Click() {
  ShowWizardHelp(state_);
}

}  // namespace torve::wizard
