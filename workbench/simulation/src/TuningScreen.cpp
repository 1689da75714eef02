/*
 * Runs a controller's tuning and simulation form from load to close. Loading opens the controller
 * files, computes the model horizon, reads the .tv3 and .tv4 files into the shared controller
 * tables and copies them to .TB3 and .TB4 as the base case. Reset, and closing without saving,
 * copy the base case back over the working files; a normal close then deletes it. hasData_ tells
 * whether that load succeeded, SimulationRunning holds off reset, save and close during a run, and
 * DataChanged decides whether closing asks about saving.
 */
#include "torve/simulation/TuningScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelHorizon.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/Text.h"
#include "torve/common/TuningFile.h"
#include "torve/common/ui/SavedNote.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/simulation/LimitErrors.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/TuningNumbers.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Rounding.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/OpenController.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

// A control interval outside 10 to 240 is replaced by 60 at load and refused when typed.
constexpr int kMinInterval = 10;
constexpr int kMaxInterval = 240;
constexpr int kDefaultInterval = 60;
constexpr int kMaxIterations = 2880;

ui::Answer Ask(const std::string& text, ui::Buttons buttons, ui::Icon icon) {
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, common::WorkbenchTitle);
}

void Warn(const std::string& text) {
  Ask(text, ui::Buttons::OK, ui::Icon::Exclamation);
}

}  // namespace

// Built afresh on each call from the workbench's active controller, so folder and name follow the
// current selection.
common::ControllerFiles TuningScreen::Files() const {
  const auto& state = workbench_.state;
  return {state.ActiveControllerFolder(), state.ActiveController(), forms::Env().Dialogs(),
          forms::Env().Clock()};
}

std::filesystem::path TuningScreen::BaseCasePath(const char* extension) const {
  return Files().PathOf(extension);
}

void TuningScreen::Form_Load() {
  controller_.DataChanged = false;
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  const int interval = controller_.model.DataInterval;
  // A stored interval of 5 or 300 loads as 60; 10 and 240 themselves are kept.
  ControlInterval =
      interval < kMinInterval || interval > kMaxInterval ? kDefaultInterval : interval;
  intervalBox.SetText(textio::FormatNumber(ControlInterval, "#00"));
  controllerLabel.SetCaption(
      "Controller: " +
      common::FixedWidth(workbench_.state.ActiveController(), common::ControllerNameWidth));
  // Form_Unload and ResetSimulation look at this flag before they touch any file, so it must be
  // set from the load result even when the load fails.
  hasData_ = LoadControllerData();
  if (!hasData_) {
    // Nothing was read whole: no command may run on the empty tables or touch the files.
    SetRunButtons(false, false);
    mnuSave.SetEnabled(false);
    for (auto* frame : {&cvFrame, &mvFrame, &dvFrame, &trajectoryFrame}) frame->SetEnabled(false);
    return;
  }
  // Has to come before Display_Update: the row filling reads the enabled state of the run buttons
  // to choose the steady-state values and the locked cells.
  SetRunButtons(true, false);
  SetupTuningGrids();
  Display_Update();
  WhitenRunStateCells(false);
  // Display_Update has just set this flag, but showing what was loaded is no edit, so closing now
  // must not ask about saving.
  controller_.DataChanged = false;
  iterationsScroll.SetMax(2 * controller_.model.ModelHorizon);
}

bool TuningScreen::LoadControllerData() {
  if (!workbench::OpenControllerFiles(workbench_, workbench::ControllerFilesUpTo::ModelFile,
                                      controller_)) {
    // The form is still inside its own load here, so the unload is queued instead of being called
    // directly.
    forms::RunWhenIdle(*this, [this] { Unload(); });
    return false;
  }
  const auto& tags = controller_.tags;
  if (tags.NumMV < 1 || tags.NumCV < 1 || tags.NumDV < 0) {
    Warn(InvalidVariablesText);
    return false;
  }
  const auto files = Files();
  // The horizon must be known before the tuning file is read, because ReadTuningFile takes it as
  // an argument.
  common::ComputeModelHorizon(controller_.model, tags, controller_.ModelFileSelected, files.folder,
                              common::TrimRight(files.name));
  if (controller_.model.ModelHorizon <= 0) {
    Warn(InvalidModelText);
    return false;
  }
  // Form_Unload deletes the base case, so a copy found here outlived an earlier session. The
  // question comes before the read, so that restored files are the ones loaded, and before
  // SaveBaseCase, which would overwrite the copies.
  if (std::filesystem::exists(BaseCasePath(".TB3")) ||
      std::filesystem::exists(BaseCasePath(".TB4"))) {
    if (Ask(OldBaseCaseText, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
      RestoreBaseCase();
    }
  }
  if (!ReadTuningAndProcessData()) {
    forms::RunWhenIdle(*this, [this] { Unload(); });
    return false;
  }
  // Taken only after both files were read, so the base case matches the tables now in memory.
  SaveBaseCase();
  return true;
}

// Reads the tuning file first and the process data only if that succeeded. A file error is shown
// to the user here; other results just return false. LoadControllerData and ResetSimulation both
// use it to refill the tables from disk.
bool TuningScreen::ReadTuningAndProcessData() {
  const auto files = Files();
  try {
    if (common::ReadTuningFile(files, controller_.tags, controller_.model.ModelHorizon,
                               controller_.tuning, controller_.stamp) != common::ReadResult::Read) {
      return false;
    }
    return common::ReadProcessDataFile(files, controller_.tags, controller_.data) ==
           common::ReadResult::Read;
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(forms::Env().Dialogs(), error,
                             "Read Data File for Controller " + common::TrimRight(files.name));
    return false;
  }
}

// A source that does not exist is skipped, so one file of the pair can be copied without the
// other.
void TuningScreen::SaveBaseCase() {
  auto& dialogs = forms::Env().Dialogs();
  for (const auto& [source, target] : {std::pair{".tv3", ".TB3"}, std::pair{".tv4", ".TB4"}}) {
    const auto from = BaseCasePath(source);
    if (std::filesystem::exists(from)) common::CopyFileChecked(dialogs, from, BaseCasePath(target));
  }
}

void TuningScreen::RestoreBaseCase() {
  auto& dialogs = forms::Env().Dialogs();
  for (const auto& [source, target] : {std::pair{".TB3", ".tv3"}, std::pair{".TB4", ".tv4"}}) {
    const auto from = BaseCasePath(source);
    if (std::filesystem::exists(from)) common::CopyFileChecked(dialogs, from, BaseCasePath(target));
  }
}

// Start enables the first run button; more enables the second one and the reset. The grids read
// these two buttons as the run state, so changing them affects the next fill as well as the clicks
// allowed.
void TuningScreen::SetRunButtons(bool start, bool more) {
  cmdSimulRun[0].SetEnabled(start);
  cmdSimulRun[1].SetEnabled(more);
  ResetSimul.SetEnabled(more);
}

void TuningScreen::ResetSimulation() {
  // A run under way holds the tables and the files: its waits let this click through, not act.
  if (!hasData_ || SimulationRunning) return;
  SetRunButtons(true, false);
  // The minimum is set before the value, so that 1 is within the scroll's range when it is
  // assigned.
  iterationsScroll.SetMin(1);
  iterationsScroll.SetValue(1);
  controller_.SimDone = 0;
  // Files first, then tables, then grids: each step reads what the one before it wrote. Edits not
  // yet saved are dropped, since the tables are read again from the restored files.
  RestoreBaseCase();
  ReadTuningAndProcessData();
  Display_Update();
  WhitenRunStateCells(true);
  controller_.DataChanged = false;
}

void TuningScreen::iterationsScroll_Change() {
  iterationsBox.SetText(textio::FormatNumber(iterationsScroll.Value(), "###0"));
  controller_.data.SimRequested = iterationsScroll.Value();
}

// Text that is not a number falls back to the scroll's current value. A number is rounded and
// limited to the scroll's range, so 2.5 becomes 2 and a count past either end becomes that end.
void TuningScreen::iterationsBox_LostFocus() {
  int count = iterationsScroll.Value();
  if (const auto number = ReadNumber(iterationsBox.Text())) {
    // Limiting happens while the value is still a double, because a large typed number would not
    // fit the int it is converted to below.
    const double limited = std::clamp(std::nearbyint(*number), double{1.0} * iterationsScroll.Min(),
                                      double{1.0} * iterationsScroll.Max());
    count = static_cast<int>(limited);
  }
  iterationsBox.SetText(textio::FormatNumber(count, "##0"));
  controller_.data.SimRequested = count;
  iterationsScroll.SetValue(count);
}

void TuningScreen::SetScrollMaximum(int maximum) {
  iterationsScroll.SetMax(maximum);
}

void TuningScreen::intervalBox_LostFocus() {
  // A run uses the interval it started with, so a text typed meanwhile is replaced by the current
  // one.
  if (SimulationRunning) {
    intervalBox.SetText(textio::FormatNumber(ControlInterval, "#00"));
    return;
  }
  const auto number = ReadNumber(intervalBox.Text());
  const auto rounded = number ? textio::RoundHalfEvenToInt16(*number) : std::nullopt;
  // An empty result, from text that is no number or from a number that could not be rounded to 16
  // bits, is refused like one out of range.
  if (!rounded || *rounded < kMinInterval || *rounded > kMaxInterval) {
    Warn(IntervalRangeText);
  } else if (*rounded != ControlInterval) {
    ControlInterval = *rounded;
    ResetSimulation();
    const float perInterval = 60.0f / static_cast<float>(ControlInterval);
    // Two horizons expressed in iterations. With a horizon of 120 and an interval of 30 this is 2
    // * 240 = 480; with 300 and 10 it is 6 * 600 = 3600, which the next statement cuts to 2880.
    const float span = perInterval * static_cast<float>(2 * controller_.model.ModelHorizon);
    SetScrollMaximum(std::min(static_cast<int>(std::nearbyint(span)), kMaxIterations));
  }
  intervalBox.SetText(textio::FormatNumber(ControlInterval, "#00"));
}

// Acts only when the option is on after the click. The four option handlers store the codes that
// ShowOptions maps back to the buttons: 1 and 0 for the pass, -1 and 1 for the move suppression.
void TuningScreen::onePassOption_Click() {
  if (onePassOption.Value()) controller_.tuning.SolutionPass = 1;
}
void TuningScreen::autoPassOption_Click() {
  if (autoPassOption.Value()) controller_.tuning.SolutionPass = 0;
}
void TuningScreen::smallMovesOption_Click() {
  if (smallMovesOption.Value()) controller_.tuning.MoveSuppressionType = -1;
}
void TuningScreen::overDampedOption_Click() {
  if (overDampedOption.Value()) controller_.tuning.MoveSuppressionType = 1;
}

// The run itself is a callable set from outside; while it is unset the click does nothing. The
// index tells it which of the two run buttons was pressed.
void TuningScreen::cmdSimulRun_Click(int index) {
  if (RunSimulation) RunSimulation(*this, index);
}

void TuningScreen::mnuResults_Click() {
  if (ShowSummaryResults) ShowSummaryResults(*this);
}

void TuningScreen::mnuSave_Click() {
  if (SimulationRunning || !SaveTuningData()) return;
  // The save has no message of its own: the caption tells what was written where and when, as
  // soon as it is written, whatever time the base-case question then takes.
  std::vector<std::filesystem::path> written;
  for (const char* extension : {".tv3", ".tv4"}) {
    // Takes the path under which the file is found, and the built path if the search finds none.
    written.push_back(fs::FindFile(BaseCasePath(extension)).value_or(BaseCasePath(extension)));
  }
  const std::string tuningNote = screens::SavedNote(written);
  screens::ShowNoteInCaption(*this, TuningCaption, tuningNote);
  // OK makes the files just saved the new base case. On any other answer the older copies stay,
  // and a later reset goes back to those and not to this save.
  if (Ask(SaveBaseCaseText, ui::Buttons::OKCancel, ui::Icon::Question) == ui::Answer::OK) {
    SaveBaseCase();
    // The base case is written now, after the answer: the tuning files keep their own time.
    screens::ShowNoteInCaption(
        *this, TuningCaption,
        screens::AlsoSavedNote(tuningNote, {BaseCasePath(".TB3"), BaseCasePath(".TB4")}));
  }
}

void TuningScreen::FindLimitErrors() {
  // The qualifier is needed: inside this member the plain name would find the member itself and
  // not the free function that builds the report.
  Ask(simulation::FindLimitErrors(controller_.tags, controller_.tuning, controller_.data,
                                  Files().PathOf(".tv3")),
      ui::Buttons::OK, ui::Icon::Information);
}

void TuningScreen::Form_Unload(int& cancel) {
  // The screen stays while a run is under way; the run's waits let the close box through.
  if (SimulationRunning && !workbench_.state.Ending) {
    cancel = 1;
    return;
  }
  forms::Env().Media().StopSound();
  // Without loaded data there is nothing to save or restore, and a base case found at load must
  // stay on disk for the next opening.
  if (hasData_) {
    if (controller_.DataChanged) {
      if (Ask(CloseQuestionText, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
        // A save that fails keeps the form open, so the edits can still be corrected instead of
        // being lost with the tables.
        if (!SaveTuningData()) {
          cancel = 1;
          return;
        }
      } else {
        // Declining the save also undoes what was written to the working files since the base case
        // was taken.
        RestoreBaseCase();
      }
    }
    // The error_code overloads do not throw, so a copy that cannot be deleted does not stop the
    // close. Deletion comes last because the restore above still needs the copies.
    std::error_code ignored;
    std::filesystem::remove(BaseCasePath(".TB3"), ignored);
    std::filesystem::remove(BaseCasePath(".TB4"), ignored);
  }
  controller_.SimDone = 0;
  controller_.PlotCaller = 0;
  workbench_.state.PendingView = workbench::kNoView;
  if (!workbench_.state.Ending) workbench_.ShowMainMenu();
}

void TuningScreen::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void TuningScreen::mnuPrintScreen_Click() {
  screens::PrintScreenOrReport(*this, {}, 2.0f);
}

void TuningScreen::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

void TuningScreen::mnuHelpTuning_Click() {
  screens::ShowHelpTopic(*this, TuningHelpTopic,
                         workbench_.state.OfflineDir / workbench::HelpFileName);
}

void TuningScreen::mnuHelpSimulation_Click() {
  screens::ShowHelpTopic(*this, SimulationHelpTopic,
                         workbench_.state.OfflineDir / workbench::HelpFileName);
}

// Makes the tuning, simulation and results views openable by code. The workbench is captured by
// reference, so it must outlive the registered views.
void RegisterTuningScreen(workbench::Workbench& workbench) {
  auto slot = std::make_shared<forms::FormSlot<TuningScreen>>(
      [&workbench] { return std::make_unique<TuningScreen>(workbench); });
  // Both codes share one slot and so lead to the same form; the handlers hold the slot by shared
  // pointer, which keeps it alive after this function returns.
  for (auto code : {workbench::kTuningView, workbench::kSimulationView}) {
    workbench.views.Register(code, [slot] { (*slot)->Show(); });
  }
  // The result charts of the last run, opened from the main menu, lead back to it.
  auto charts = std::make_shared<forms::FormSlot<SimulationCharts>>([&workbench] {
    auto charts = std::make_unique<SimulationCharts>(workbench);
    charts->ReturnsToMainMenu = true;
    return charts;
  });
  workbench.views.Register(workbench::kResultsView, [charts] { (*charts)->Show(); });
}

}  // namespace torve::simulation
