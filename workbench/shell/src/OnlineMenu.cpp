/*
 * Runs the window from which files are moved between the offline and online folders and the online
 * controller program is started. The check boxes act as push buttons, except WBoot, which stores
 * its choice in state_.WarmBootFlag for the next start. Transfers go through WithClockStopped, and
 * starts through RunOnlineController, which queues the controller, launches the program, saves the
 * restart state and ends the workbench. Unloading the window without a start returns to the main
 * menu.
 */
#include "torve/workbench/OnlineMenu.h"

#include "Centring.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Limits.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"
#include "torve/common/ui/QueueBesideOnlineProgram.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/sys/ProgramNames.h"
#include "torve/textio/DateTime.h"
#include "torve/workbench/ControllerNameRule.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/OnlineStart.h"
#include "torve/workbench/OnlineTransfers.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

// The link libraries the online program loads from its folder, copied there on every start.
constexpr const char* kLinkLibraries[] = {"torvelnk.dll", "VEDevuro.dll"};

// Falls back to the Windows name where no Linux name is known, so the result is never missing.
std::string LinuxName(const char* windowsName) {
  return std::string(sys::LinuxFileName(windowsName).value_or(windowsName));
}

}  // namespace

OnlineMenu::OnlineMenu(Workbench& workbench)
    : Form("OnlineMenu"), workbench_(workbench), state_(workbench.state) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(clockTimer, Timer);
  TORVE_BIND(ON_OFF, Click);
  TORVE_BIND(OFF_ON, Click);
  TORVE_BIND(online, Click);
  TORVE_BIND(WBoot, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHelpOnline, Click);
  TORVE_BIND(mnuFilesSummary, Click);
  TORVE_BIND(mnuInterfaceFiles, Click);
  Layout();
}

void OnlineMenu::Layout() {
  SetCaption(OnlineMenuCaption);
  CentreForm(*this, 6300, 4800, forms::WorkArea());
  clockFrame.Move(300, 200, 5600, 3700);
  clockFrame.SetFont("Arial", 9, true);
  struct Place {
    forms::CheckBox& box;
    const char* caption;
  };
  // The order here is also the order on screen: the tops run 450, 1250, 2050 and 2850, and the
  // last box ends at 3450 within the frame's 3700.
  const Place places[] = {
      {OFF_ON, "X'fer OFFLINE Files To ONLINE"},
      {ON_OFF, "X'fer ONLINE Files To OFFLINE"},
      {online, "RUN/VIEW  ONLINE Controller"},
      {WBoot, "Configure For Online Warmboot"},
  };
  double top = 450;
  for (const Place& place : places) {
    place.box.Move(500, top, 4600, 600);
    place.box.SetCaption(place.caption);
    place.box.SetFont("Arial", 10, true);
    top += 800;
  }
}

void OnlineMenu::Form_Load() {
  clockTimer.SetEnabled(true);
  ShowOnlineClock();
  SetState(forms::WindowState::Normal);
  ON_OFF.SetValue(0);
  OFF_ON.SetValue(0);
  online.SetValue(0);
  // A warm boot flag that is already set starts the controller as soon as the window loads,
  // without a click.
  if (state_.WarmBootFlag == 1) RunOnlineController();
  forms::SetHourglass(false);
}

// The clock is stopped first so that no tick works on a window being closed, and the pending view
// is dropped so that the main menu does not act on an old request.
void OnlineMenu::Form_Unload(int&) {
  clockTimer.SetEnabled(false);
  state_.PendingView = kNoView;
  workbench_.ShowMainMenu();
}

void OnlineMenu::clockTimer_Timer() {
  ShowOnlineClock();
}

void OnlineMenu::ShowOnlineClock() {
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  clockFrame.SetCaption(textio::FormatDate(now) + " " + textio::FormatTime(now) + " - " +
                        common::ControllerNameField(state_.ActiveController()));
}

// Gives the active name without trailing blanks, or an empty string when the name check does not
// return 0. Callers take empty as the signal to stop; the check is handed the dialogs to report
// through.
std::string OnlineMenu::UsableName() {
  const std::string name = common::TrimRight(state_.ActiveController());
  return CheckNewControllerName(forms::Env().Dialogs(), name) == 0 ? name : std::string();
}

// Both transfers take the same four arguments, so either can be passed in. The name is checked
// before the clock stops, so an unusable name leaves it running. Clearing the hourglass at the end
// covers every way the transfer returns.
template <class Transfer>
void OnlineMenu::WithClockStopped(Transfer&& transfer) {
  const std::string name = UsableName();
  if (name.empty()) return;
  clockTimer.SetEnabled(false);
  transfer(forms::Env().Dialogs(), state_.OfflineDir, state_.OnlineDir, name);
  clockTimer.SetEnabled(true);
  forms::SetHourglass(false);
}

void OnlineMenu::OFF_ON_Click() {
  // Clearing the box clicks it again. That nested click finds the value 0 and returns here, so the
  // transfer runs once per tick of the box.
  if (OFF_ON.Value() != 1) return;
  OFF_ON.SetValue(0);
  WithClockStopped(TransferToOnline);
}

void OnlineMenu::ON_OFF_Click() {
  if (ON_OFF.Value() != 1) return;
  ON_OFF.SetValue(0);
  WithClockStopped(TransferToOffline);
}

void OnlineMenu::online_Click() {
  // With the warm boot chosen the box stays as it is: clearing it would click it once more.
  if (state_.WarmBootFlag == 1) {
    RunOnlineController();
    return;
  }
  if (online.Value() != 1) return;
  online.SetValue(0);
  RunOnlineController();
}

void OnlineMenu::WBoot_Click() {
  state_.WarmBootFlag = WBoot.Value() == 1 ? 1 : 0;
}

// Each step depends on the one before: the name is checked, a running instance is refused, the
// queue is updated and written, the libraries are copied, and only then is the program launched. A
// refusal before the queue is written keeps this window open, while a failure from the write
// onwards goes to FailStart and ends the workbench.
void OnlineMenu::RunOnlineController() {
  ui::Dialogs& dialogs = forms::Env().Dialogs();
  const std::string name = UsableName();
  if (name.empty()) return;
  // The queue and its message use this field form of the name, while the instance check uses the
  // trimmed name itself.
  const std::string name8 = common::ControllerNameField(name);
  if (forms::Env().Instances().IsRunning(OnlineInstancePrefix + name)) {
    // The flag and both boxes are reset so that a later click does not ask again for a warm boot
    // that was not carried out.
    state_.WarmBootFlag = 0;
    WBoot.SetValue(0);
    online.SetValue(0);
    ui::MsgBox(dialogs,
               "TORVE Online Controller " + name + " Already Running" + common::CrLf +
                   "Note: Previous WarmBoot Option (If Any) Has Been Deleted",
               ui::Buttons::OK, ui::Icon::Stop, common::WorkbenchTitle);
    return;
  }

  forms::SetHourglass(true);
  common::OnlineQueue queue;
  // A damaged queue left for a running online program is not written over: its entries are that
  // program's.
  if (screens::ReadQueueBesideOnlineProgram(state_.OnlineDir, state_.OfflineDir, dialogs, queue) ==
      common::QueueReadResult::CorruptKept) {
    forms::SetHourglass(false);
    return;
  }
  // A full queue is refused before anything is written, so the queue file keeps its old contents.
  if (QueueForStart(queue, name8, common::MaxQueueEntries) == QueueUpdate::Full) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    ui::MsgBox(dialogs,
               std::string("Online Queue Size Will Be Exceeded") + common::CrLf + "Cannot Add " +
                   name8 + " To Online",
               ui::Buttons::OK, ui::Icon::Exclamation, common::WorkbenchTitle);
#pragma GCC diagnostic pop
    forms::SetHourglass(false);
    return;
  }
  // A queue that cannot be written would start the online program without this controller.
  if (!common::WriteOnlineQueue(state_.OnlineDir, queue)) {
    FailStart(common::ErrPathAccess,
              common::FileError::PathAccess((state_.OnlineDir / common::OnlineQueueFile).string())
                  .Description());
    return;
  }
  // A library absent from the offline folder is skipped, and the start goes on with whatever the
  // online folder holds.
  for (const char* library : kLinkLibraries) {
    const std::string file = LinuxName(library);
    if (fs::FileExists(state_.OfflineDir / file)) {
      common::CopyFileChecked(dialogs, state_.OfflineDir / file, state_.OnlineDir / file);
    }
  }
  try {
    // The command fields are built from the warm boot flag here, so the flag must not be cleared
    // until after this call.
    forms::Env().Launcher().Start({(state_.OnlineDir / LinuxName("torve1.exe")).string(),
                                   OnlineCommandFields(state_.OfflineDir, state_.WarmBootFlag)},
                                  state_.OnlineDir, forms::WindowStyle::Maximized);
  } catch (const std::exception& error) {
    FailStart(common::ErrFileNotFound, error.what());
    return;
  }
  forms::SetHourglass(false);
  clockTimer.SetEnabled(false);
  // Set only once the program has started. The warm boot case replaces the value and uses up the
  // flag, so one choice serves one start.
  state_.Database.RestartState = kBackFromOnline;
  if (state_.WarmBootFlag == 1) {
    state_.Database.RestartState = kBackFromOnlineWarmBoot;
    state_.WarmBootFlag = 0;
  }
  try {
    // Has to be done before EndProgram, since the saved database is what keeps the restart state.
    common::WriteControllerDatabase(state_.OfflineDir, state_.Database);
  } catch (const common::FileError& error) {
    FailStart(error.Number(), error.Description());
    return;
  }
  workbench_.EndProgram(0);
}

// Ends the workbench with code 1 after the message, in contrast to code 0 for a normal hand-over.
// Each caller returns right after it, so no later start step runs.
void OnlineMenu::FailStart(int number, const std::string& description) {
  forms::SetHourglass(false);
  ui::MsgBox(forms::Env().Dialogs(), description + ", Error Num: ." + std::to_string(number),
             ui::Buttons::OK, ui::Icon::Stop, common::WorkbenchTitle);
  workbench_.EndProgram(1);
}

void OnlineMenu::ShowHelpTopic(int topic) {
  screens::ShowHelpTopic(*this, topic, state_.OfflineDir / HelpFileName);
}

void OnlineMenu::mnuExit_Click() {
  Unload();
}
void OnlineMenu::mnuHelpOnline_Click() {
  ShowHelpTopic(68);
}
void OnlineMenu::mnuFilesSummary_Click() {
  ShowHelpTopic(8);
}
void OnlineMenu::mnuInterfaceFiles_Click() {
  ShowHelpTopic(81);
}

}  // namespace torve::workbench
