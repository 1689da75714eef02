// The identification results on the identification screen: the model plots of the last run and
// the saving of its models into a step-response model file, with Exit's question to save.

#include <algorithm>

#include "torve/common/FileError.h"
#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/ModelFile.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/ui/SavedNote.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/SavedModels.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/OpenController.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {

namespace {

using forms::RGB;

constexpr const char* kShellTitle = "TORVE";
constexpr std::int16_t kIdentificationCaller = 4;

// The flags count CVs from one, so slot 0 is skipped. With numCv 3 the search covers slots 1 to 3.
// A count above kMaxDataTags is cut to it to stay within the tags the array is read for, and a
// count of 0 gives an empty range and false.
bool AnyMarked(const CvFlags& flags, int numCv) {
  const auto end = flags.begin() + 1 + std::min(numCv, kMaxDataTags);
  return std::find(flags.begin() + 1, end, kYes) != end;
}

}  // namespace

// Leaves the frame hidden. The top of 300 is only a starting place, since OpenSaveOptions lines
// the frame up with dataFileFrame before showing it.
void IdentificationScreen::LayoutSaveOptions() {
  saveOptionsFrame.Move(120, 300, 6500, 3000);
  saveOptionsFrame.SetCaption("TORVEID - Save Options");
  saveOptionsFrame.SetBackColor(RGB(192, 192, 192));
  modelFilePromptLabel.Move(240, 360, 2400, 255);
  modelFilePromptLabel.SetCaption("Select Model File:");
  modelFilePromptLabel.SetBackColor(RGB(192, 192, 192));
  modelFileList.Move(240, 660, 2400, 1200);
  fileOptionsFrame.Move(2880, 360, 3400, 1500);
  fileOptionsFrame.SetCaption("File Options");
  fileOptionsFrame.SetBackColor(RGB(192, 192, 192));
  saveModeOption[0].Move(120, 360, 3160, 480);
  saveModeOption[0].SetCaption("Overwrite Existing Model File");
  saveModeOption[1].Move(120, 900, 3160, 480);
  saveModeOption[1].SetCaption("Combine With Existing Model File");
  cmdOK2.Move(1500, 2200, 1300, 420);
  cmdOK2.SetCaption("OKAY");
  cmdCANCEL2.Move(3700, 2200, 1300, 420);
  cmdCANCEL2.SetCaption("CANCEL");
  cmdCANCEL2.SetCancel(true);
  saveOptionsFrame.SetVisible(false);
}

// Shared by the plot and the save, which pass different flags. Missing results are told to the
// user but do not stop the caller: it goes on with whatever was read.
MarkedResults IdentificationScreen::ReadResults(const CvFlags& marked) {
  MarkedResults read =
      ReadMarkedResults(workbench_.state.OfflineDir / ControllerName(), Tables.tags, marked);
  if (!read.Missing.empty()) Tell(MissingResultsText(read.Missing), ui::Icon::Exclamation);
  return read;
}

namespace {

// The plot draws the controller's current models beside the identified ones from the shared
// tables, which no screen may have read since the workbench started. The data interval stays the
// one of the plant data.
bool ReadCurrentModels(workbench::Workbench& workbench) {
  const int dataInterval = workbench.controller.model.DataInterval;
  if (!workbench::OpenControllerFiles(workbench, workbench::ControllerFilesUpTo::ModelFile,
                                      workbench.controller)) {
    return false;
  }
  workbench.controller.model.DataInterval = dataInterval;
  return true;
}

}  // namespace

// Works in a fixed order: read the marked results, write the two plot files, load the controller's
// current models, then fill in the fields for the plot. The screen is hidden only after all of
// these succeed, so an early return leaves it in view.
void IdentificationScreen::PlotModels() {
  const CvFlags& identify = workbench_.identChoices.Options.CvIdentify;
  if (!AnyMarked(identify, Tables.tags.NumCV)) {
    Tell("Error - No Models Identified Yet For Plotting", ui::Icon::Exclamation, kShellTitle);
    return;
  }
  const std::filesystem::path folder = workbench_.state.OfflineDir / ControllerName();
  ModelPlotTexts texts;
  {
    forms::HourglassPointer busy;
    const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
    // One reading of the clock gives both date and time, and the same stamp goes into the plot
    // texts and later into the shared controller.
    Tables.stamp = {textio::FormatDate(now), textio::FormatTime(now)};
    const MarkedResults read = ReadResults(identify);
    texts = BuildModelPlotTexts(
        {workbench_.state.ActiveController(), Tables.stamp.FileDate, Tables.stamp.FileTime},
        read.Results, Data.PointCount, workbench_.controller.model.DataInterval);
    for (const auto& [extension, bytes] : {std::pair{".TMP", &texts.Tmp}, {".TM2", &texts.Tm2}}) {
      const std::string fileName = ControllerName() + extension;
      const fs::Status written = fs::ReplaceFile(folder / fileName, *bytes);
      if (!written) {
        common::ShowErrorMessage(forms::Env().Dialogs(), common::ToFileError(written.error()),
                                 "Write Model Plot File " + fileName);
        return;
      }
    }
  }
  if (!ReadCurrentModels(workbench_)) return;
  // Set only after ReadCurrentModels, which loads into the same workbench_.controller and could
  // replace values put there earlier.
  workbench_.controller.stamp = Tables.stamp;
  workbench_.controller.model.ModelHorizon = texts.Horizon;
  workbench_.controller.PlotCaller = kIdentificationCaller;
  Hide();
  if (OpenModelPlot) OpenModelPlot();
}

void IdentificationScreen::mnuSave_Click() {
  OpenSaveOptions(-1);
  workbench_.controller.DataChanged = false;
}

// The options dialog runs first and is modal, so the choice of models to save is settled before a
// file is picked. The argument is a zero-based index into the file list: Exit passes 0 to
// preselect the first entry, and a negative value selects none.
void IdentificationScreen::OpenSaveOptions(int chosen) {
  {
    forms::HourglassPointer busy;
    IdentificationOptions options(workbench_.state.ActiveController(), Tables.tags,
                                  workbench_.identChoices,
                                  workbench_.state.OfflineDir / "torve.hlp");
    options.Show(forms::Modality::Modal);
  }
  saveOptionsFrame.Move(saveOptionsFrame.Left(), dataFileFrame.Top(), saveOptionsFrame.Width(),
                        saveOptionsFrame.Height());
  // Stays disabled until modelFileList_Click finds that the picked file exists; without a file
  // there is nothing to overwrite or combine with.
  fileOptionsFrame.SetEnabled(false);
  modelFileList.Clear();
  // The list index equals the digit in the extension, so index 0 is .tw0 and index 2 is .tw2. The
  // preselection made by Exit relies on this order.
  for (int n = 0; n < common::StepResponseFiles; ++n) {
    modelFileList.AddItem(ControllerName() + ".tw" + std::to_string(n));
  }
  saveModeOption[1].SetValue(true);
  saveOptionsFrame.SetVisible(true);
  saveOptionsFrame.ZOrder();
  // The frame takes the keys: the list of model files is where the choice begins.
  modelFileList.SetFocus();
  if (chosen >= 0) modelFileList.SetListIndex(chosen);
}

// An existing file enables the choice and proposes combining. For a new one the choice is disabled
// and set to overwrite. Each click sets the option again, so a mode chosen for one file does not
// carry over to the next.
void IdentificationScreen::modelFileList_Click() {
  if (modelFileList.ListIndex() < 0) return;
  const bool exists = fs::FileExists(workbench_.state.OfflineDir / ControllerName() /
                                     modelFileList.List(modelFileList.ListIndex()));
  fileOptionsFrame.SetEnabled(exists);
  saveModeOption[exists ? 1 : 0].SetValue(true);
}

// Without a selection the frame stays open for another try. Otherwise it is hidden before the save
// starts, and a failed save leaves the screen loaded.
void IdentificationScreen::cmdOK2_Click() {
  if (modelFileList.ListIndex() < 0) {
    Tell("Select Model File Name, Or CANCEL", ui::Icon::Exclamation);
    return;
  }
  saveOptionsFrame.SetVisible(false);
  bool saved = false;
  {
    forms::HourglassPointer busy;
    saved = SaveModels();
  }
  if (!saved) {
    // Drops the pending exit, or a later successful save from the menu would also close the
    // screen.
    exitAfterSave_ = false;
    return;
  }
  workbench_.controller.DataChanged = false;
  if (exitAfterSave_) Unload();
}

void IdentificationScreen::cmdCANCEL2_Click() {
  saveOptionsFrame.SetVisible(false);
  // As after a failed save, the pending exit must not outlive this frame.
  exitAfterSave_ = false;
  forms::SetHourglass(false);
}

// Writes the step-response file first and then brings the controller's .tv2 file up to date. The
// caller must have checked that a list entry is selected, because the index is used here
// unchecked. The result decides whether cmdOK2_Click clears DataChanged and carries out a pending
// exit.
bool IdentificationScreen::SaveModels() {
  ui::Dialogs& dialogs = forms::Env().Dialogs();
  const std::filesystem::path folder = workbench_.state.OfflineDir / ControllerName();
  const std::string entry = modelFileList.List(modelFileList.ListIndex());
  const std::optional<std::filesystem::path> existing = fs::FindFile(folder / entry);
  // A file already on disk is written back under the path it was found by; only a new one takes
  // its name from the list entry.
  const std::filesystem::path target = existing.value_or(folder / entry);

  common::ModelData& model = workbench_.controller.model;
  SaveSources sources;
  sources.DataInterval = model.DataInterval;
  sources.CombineFileName = entry;
  // Combining needs both an existing file and the second option. The old content is read here,
  // before ReplaceFile writes to the same target.
  if (existing && saveModeOption[1].Value()) {
    fs::Result<std::string> bytes = fs::ReadFile(*existing);
    sources.Combine = bytes ? std::move(bytes).value() : std::string();
  }
  MarkedResults read = ReadResults(workbench_.identChoices.Options.CvSaveModel);
  sources.Cvs = std::move(read.Cvs);
  sources.Results = std::move(read.Results);

  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  // A reference, so the assignment below renews Tables.stamp itself, and the .tv2 calls further
  // down receive the same object.
  common::FileStamp& stamp = Tables.stamp;
  stamp = {textio::FormatDate(now), textio::FormatTime(now)};
  const SavedModelFile built = BuildSavedModels(
      sources, Tables.tags, {workbench_.state.ActiveController(), stamp.FileDate, stamp.FileTime});
  // No data means the build was refused, with the reason in Refusal. Nothing has been written at
  // this point, so the chosen file is unchanged.
  if (!built.Data) {
    Tell(built.Refusal, ui::Icon::Exclamation);
    return false;
  }
  // Pauses 0.05 seconds for each CV, so 20 CVs take about one second.
  for (int cv = 1; cv <= Tables.tags.NumCV; ++cv) screens::Wait(0.05f);
  const fs::Status written = fs::ReplaceFile(
      target, common::StepResponseFileText(*built.Data, common::OrdinateBlanks::After));
  if (!written) {
    common::ShowErrorMessage(dialogs, common::ToFileError(written.error()), "Save Models " + entry);
    return false;
  }

  const common::ControllerFiles files{folder, workbench_.state.ActiveController(), dialogs,
                                      forms::Env().Clock()};
  try {
    // The .tv2 file is read into the shared model before it is rewritten, so that the rewrite
    // starts from what the file holds now.
    if (common::ReadModelFile(files, Tables.tags, model, stamp) != common::ReadResult::Read) {
      // Reported with the file's path (another controller's file, or a line refused): the screen
      // stays, and a file not taken is not written over.
      return false;
    }
    screens::Wait(0.5f);
    // Only a save to .tw0 changes the current model file. After a save to .tw1, for example,
    // CurrentModelFile keeps the value it had after the read.
    if (fs::SameNameIgnoringCase(std::filesystem::path(entry).extension().string(), ".tw0")) {
      model.CurrentModelFile = '0';
    }
    common::WriteModelFile(files, Tables.tags, model, workbench_.controller.ModelFileSelected,
                           stamp);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(dialogs, error, "Save Models " + ControllerName() + ".tv2");
    // The step-response file is already on disk here, so the error is shown but the models still
    // count as saved.
    return true;
  }
  // The save has no message of its own; the screen's caption names it to the main menu, so the
  // cursor box, its line for what the screen did last, tells what was written where.
  const std::filesystem::path modelFile = files.PathOf(".tv2");
  lblStatusShow.SetCaption(
      screens::SavedNote({target, fs::FindFile(modelFile).value_or(modelFile)}));
  lblStatusShow.SetVisible(true);
  return true;
}

// Unloads at once when nothing has changed or the answer is No. After Yes the unload is left to
// cmdOK2_Click, which finds exitAfterSave_ set.
void IdentificationScreen::mnuExit_Click() {
  if (workbench_.controller.DataChanged) {
    const ui::Answer answer = ui::MsgBox(forms::Env().Dialogs(), "Confirm - Save Model Data",
                                         ui::Buttons::YesNo, ui::Icon::Question, kShellTitle);
    if (answer == ui::Answer::Yes) {
      Tell("Saving model data in file - " + workbench_.state.ActiveController() + ".TW0",
           ui::Icon::Information, kShellTitle);
      // The screen stays until the save options are answered: OKAY saves and unloads, CANCEL
      // returns to the screen with its models still unsaved.
      exitAfterSave_ = true;
      OpenSaveOptions(0);
      return;
    }
    Tell("Ignoring any and all new model data", ui::Icon::Information, kShellTitle);
  }
  Unload();
}

}  // namespace torve::identification
