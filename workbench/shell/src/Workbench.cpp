#include "torve/workbench/Workbench.h"

#include <stdexcept>

#include "torve/common/ControllerDatabase.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/QuickView.h"
#include "torve/models/ModelEditor.h"
#include "torve/models/ModelResponses.h"
#include "torve/models/ModelView.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/sys/ProgramNames.h"
#include "torve/workbench/ControllerScreens.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/StartSplash.h"
#include "torve/workbench/StartUp.h"
#include "torve/workbench/TagTableEditor.h"
#include "torve/workbench/TitleScreen.h"

namespace torve::workbench {

using screens::Wait;

Workbench::Workbench()
    : goals([this] { return std::make_unique<TagTableEditor>(*this); }),
      modelsEditor([this] { return std::make_unique<models::ModelEditor>(*this); }),
      modelPlot([this] { return std::make_unique<models::ModelView>(*this); }) {
  RegisterControllerScreens(*this);
  identification::RegisterIdentificationScreen(
      *this, [this] { models::OpenModelPlot(*this, models::IdentificationCaller); });
  identification::RegisterQuickView(*this);
  simulation::RegisterTuningScreen(*this);
  views.Register(kGoalsView, [this] { OpenGoals(*this); });
  views.Register(kModelsView, [this] { models::OpenModelsEditorView(*this); });
}

// The forms go before the state and registry they refer to.
Workbench::~Workbench() {
  progressSplash_.reset();
  title_.reset();
  splash_.reset();
  mainMenu_.reset();
}

MainMenuScreen& Workbench::MainMenu() {
  if (!mainMenu_) mainMenu_ = std::make_unique<MainMenuScreen>(*this);
  return *mainMenu_;
}

void Workbench::ShowMainMenu() {
  MainMenu().Show();
}

StartSplash* Workbench::Splash() const {
  return splash_ && splash_->IsLoaded() ? splash_.get() : nullptr;
}

TitleScreen* Workbench::Title() const {
  return title_ && title_->IsLoaded() ? title_.get() : nullptr;
}

void Workbench::ShowSplash() {
  if (!splash_) splash_ = std::make_unique<StartSplash>();
  splash_->Show();
}

void Workbench::CreateTitle() {
  if (!title_) title_ = std::make_unique<TitleScreen>(*this);
  title_->Load();
  title_->DrawTitleBanner();
}

void Workbench::CloseStartScreens() {
  // Unloaded, not destroyed: a handler of theirs may still be on the way out.
  if (title_) title_->Dismiss();
  if (splash_) splash_->Unload();
}

IdentificationSplash& Workbench::ProgressSplash() {
  if (!progressSplash_) progressSplash_ = std::make_unique<IdentificationSplash>(state.OfflineDir);
  return *progressSplash_;
}

void Workbench::EndProgram(int exitCode) {
  state.Ending = true;
  state.ExitCode = exitCode;
  forms::Env().Program().End(exitCode);
}

namespace {

// The hand-over code of the controller database, read by the database's own reader; a missing or
// empty database is a normal start. So is a first line that does not read: the main menu's loading
// reads the database again and reports it then, once.
int StartingRestartState(const std::filesystem::path& offlineDir) {
  try {
    return common::ReadRestartState(offlineDir).value_or(kNormalStart);
  } catch (const common::FileError&) {
    return kNormalStart;
  }
}

}  // namespace

StartOutcome Main(Workbench& workbench, const std::vector<std::string>& arguments,
                  const std::filesystem::path& startFolder) {
  ShellState& state = workbench.state;
  // One lock per instance title takes the place of counting the windows titled "TORVE": a lock
  // held elsewhere is a previous instance of this program, which refuses the start whatever the
  // hand-over code says. A lock that cannot be checked at all is a fault of its own and says so,
  // rather than sending the user to look for a workbench that is not running.
  try {
    workbench.instanceClaim = forms::Env().Instances().TryClaim(InstanceTitle);
  } catch (const std::runtime_error& error) {
    ui::MsgBox(forms::Env().Dialogs(), std::string(InstanceCheckFailedText) + error.what(),
               ui::Buttons::OK, ui::Icon::Stop, common::WorkbenchTitle);
    workbench.EndProgram(1);
    return StartOutcome::Ended;
  }
  if (!workbench.instanceClaim) {
    ui::MsgBox(forms::Env().Dialogs(), AlreadyRunningText, ui::Buttons::OK, ui::Icon::Exclamation,
               common::WorkbenchTitle);
    workbench.EndProgram(1);
    return StartOutcome::Ended;
  }

  screens::PrintCopies = 1;
  state.CommandLineValue = ParseCommandLineValue(arguments);
  state.WarmBootFlag = 0;
  state.OnlineDir = DefaultOnlineDir();
  state.OfflineDir = startFolder;
  if (state.ProgramDir.empty()) {
    const auto folder = sys::ProgramFolder();
    state.ProgramDir = folder ? folder.value() : startFolder;
  }
  state.Database.RestartState = StartingRestartState(state.OfflineDir);
  state.StartupReady = IsHandOverCode(state.Database.RestartState);

  if (!state.StartupReady) {
    state.AgreementReady = false;
    workbench.ShowSplash();
    forms::SetHourglass(true);
    Wait(0.5f);
    if (!state.Ending) workbench.CreateTitle();
    Wait(0.5f);
    while (!state.StartupReady && !state.Ending) {
      Wait(0.5f);
      if (state.AgreementReady && !state.Ending) {
        TitleScreen* title = workbench.Title();
        if (title == nullptr) {
          // The title screen went before it could be shown: nothing is left to accept the
          // agreement with, so the start ends instead of waiting for ever.
          workbench.EndProgram(1);
          break;
        }
        if (StartSplash* splash = workbench.Splash()) splash->Hide();
        title->Show();
        state.AgreementReady = false;
      }
    }
    if (state.Ending) return StartOutcome::Ended;
  }

  forms::SetHourglass(true);
  state.PendingView = kNoView;
  MainMenuScreen& menu = workbench.MainMenu();
  if (state.Database.RestartState == kBackFromOnline) {
    // Loaded, with its timer running, but never seen before the online menu opens.
    menu.Load();
  } else {
    menu.Show();
  }
  forms::SetHourglass(false);
  return StartOutcome::MainMenuOpened;
}

}  // namespace torve::workbench
