#pragma once
// The state the online program shares between its parts: the folders and start-up values, the
// online queue, the per-entry arrays (entries 1..50, element 0 the current controller), the
// diagnostic texts, and the hooks through which the main window, the process link and the
// history database reach in. Every online routine takes this one object.
//
// Parts with one owner are types of their own, which the other parts read through const calls
// and change only through the owner's calls:
//   Queue  the online queue and its start, stop and mode flags (QueueState.h), owned by the
//          queue module (OnlineQueue.h): every part asks an entry's start, stop or mode change
//          through the queue's inbox in Requests, which the queue takes as it is written, and the
//          scheduler's serving and the operator's choices through its routines (QueueChanges.h).
//   Requests  the requests posted to the owners of parts, one inbox per owner (OwnerRequests.h),
//          each taken by its owner alone; every part may post.
//   Scripts  the pre- and post-process scripts' texts, switches and run marks (ScriptRunState.h),
//          owned by the scripts (online/scripting); the main window asks them to switch a script
//          and to forget the run marks (ScriptSwitches.h), the result reading reads them.
//   StartUp()  the folders and start-up values (StartUpValues.h), set once by the start-up
//          (StartUp.h) and read-only afterwards.
//   History  the history database's bookkeeping (HistoryBookkeeping.h), owned by the history
//          update and set-up (HistoryDatabase.h); the scheduler asks it to owe records through
//          ForgetHistoryRecordsDue and OweHistoryRecords there.
//   Diagnostics  the banner's alarm line and the diagnostic texts (DiagnosticTexts.h), owned by
//          the reporting (Report.h, FileAccess.h); every part reports through the reporting's
//          routines, and a reader learns from its count of refusals whether it took its file
//          whole.
//   LinkControl  each entry's link switch and link period and the link program's process id
//          (LinkControlState.h), owned by the link control (online/console/linkcontrol), which
//          turns a link on once its start has settled and decides the period; the start-up, the
//          parts that stop a link and the link's readings of the period ask it through
//          Hooks.LinkControl (LinkControlOwner.h).
//   LinkInput  whether each entry's last read took a whole input from the plant, and the
//          version of the input read (LinkInputState.h), owned by the link's read pass
//          (online/processlink); a declined exit asks it to forget an input taken (PlantLink.h).
//   RunSettings  the displayed controller's run frequency and each entry's mode as shown
//          (RunSettingsState.h), owned by the online core: the start-up takes up the first
//          controller and the result reading shows a controller it stops OFF; the main window's
//          modes (online/console) take up a controller, choose the run frequency and show a mode
//          through the core's calls (RunSettings.h).
//   Running  the controller the scheduler is running (RunningControllerState.h), owned by the
//          scheduler (online/console cycles), which alone changes it.
//   Display  the displayed controller's tables, results and file versions
//          (DisplayedController.h), owned by the online core, which changes it through calls that
//          name what happens; Displayed() reads it. The main window, its cycles, the trend window,
//          the link and the scripts ask the core through the routines declared beside it.
//   LabBiases  the displayed controller's lab biases and the mark of a lab update
//          (LabBiasValues.h), owned by the lab-bias update (LabBias.h); the display pass, the
//          lab-model menu and the link's output write ask it through its routines.
//   Runs  what became of each entry's newest run, its moves due, its service factor and a stop
//          asked for an input not taken (RunOutcomes.h), owned by the result reading (Results.h);
//          the scheduler and the link's read pass tell it their events through its routines
//          (RunEvents.h), the history update holds and takes a run's records through its calls,
//          and the service factor is its one decision (JudgeServiceFactor).
//   MiscTags  the plant's miscellaneous history values (MiscTagValues.h), kept by the link's read
//          pass (online/processlink); a script asks the link to keep its value of one (PlantLink.h,
//          through the scripting's SetMiscTag), the others read them.
//   Dialogs  the message boxes and windows open over the main window (OpenDialogs.h), owned by
//          the main window (online/console), which notes its own boxes and menu items' work; the
//          link switch, the tag set-up and the history windows ask it through the console's
//          calls (WindowsOverMainWindow.h).
//   Hooks  set once where the program is put together (online/console, OnlineProgramParts).

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "torve/common/Limits.h"
#include "torve/online/ControllerContext.h"
#include "torve/online/DiagnosticTexts.h"
#include "torve/online/DisplayedController.h"
#include "torve/online/FileVersion.h"
#include "torve/online/HistoryBookkeeping.h"
#include "torve/online/LabBiasValues.h"
#include "torve/online/LinkControlOwner.h"
#include "torve/online/LinkControlState.h"
#include "torve/online/LinkInputState.h"
#include "torve/online/MiscTagValues.h"
#include "torve/online/OpenDialogs.h"
#include "torve/online/OwnerRequests.h"
#include "torve/online/ProcessLink.h"
#include "torve/online/QueueState.h"
#include "torve/online/RunOutcome.h"
#include "torve/online/RunOutcomes.h"
#include "torve/online/RunSettingsState.h"
#include "torve/online/RunningControllerState.h"
#include "torve/online/ScriptRunState.h"
#include "torve/online/StartUpValues.h"

namespace torve::online {

struct OnlineState;

// Where later parts of the program plug in, set where the program is put together (online/console,
// OnlineProgramParts and its main window); the other parts only call them. Empty hooks are left
// out.
struct OnlineHooks {
  // Checks or creates the history database of queue entry `entry` before it starts.
  std::function<void(OnlineState&, int entry)> SetupHistoryDatabase;
  // Shows the main window OnlineMainWindow; its load runs to its end before this returns.
  std::function<void(OnlineState&)> ShowMainWindow;
  // The post-process step on the displayed controller's fresh results, called while the script
  // has a text and is switched on: it waits 0.2 s, clears the post-script's marks and runs it;
  // the result reading then judges the marks.
  std::function<void(OnlineState&, ControllerContext&)> RunPostScript;
  // The link that carries outputs to the plant; none until a link is built.
  ProcessLink* Link = nullptr;
  // The link control, which the other parts ask to change a link's switch, period or program
  // (LinkControlOwner.h).
  LinkControlOwner* LinkControl = nullptr;
};

struct OnlineState {
  // The start-up values, read-only once the start-up has set them (StartUpValues.h).
  const StartUpValues& StartUp() const { return startUp_; }
  void TakeStartUp(StartUpValues values) { startUp_ = std::move(values); }
  // The warm boot's link start is over: none is pending and one was done.
  void FinishWarmBoot() {
    startUp_.WarmBootFlag = 0;
    startUp_.WarmBootDone = 1;
  }
  std::string DisplayFontName;
  // The controller the scheduler is running; the scheduler owns it (RunningControllerState.h).
  RunningControllerState Running;
  int TagUpgradeAsked = 0;

  // The online queue; the queue module owns it (QueueState.h).
  QueueState Queue;
  // The requests posted to the owners of parts, one inbox per owner, each taken by its owner
  // alone (OwnerRequests.h).
  OwnerRequests Requests;
  // Each entry's link switch and link period and the link program's process; the link control
  // owns them, the others ask it through Hooks.LinkControl (LinkControlState.h).
  LinkControlState LinkControl;
  // What the link's read pass last found of each entry's input; the read pass owns it
  // (LinkInputState.h).
  LinkInputState LinkInput;
  int ExitConfirmed = 0;

  // Per entry.
  PerEntry<std::string> LastLinkSwitch{};
  PerEntry<int> SolverStatus{};
  // What became of each entry's newest run, its moves due, its service factor and a stop asked for
  // an input not taken; the result reading owns it (RunOutcomes.h).
  RunOutcomes Runs;
  // The monotonic time at which the entry's newest run called the library: its moves were
  // computed from the plant values held then.
  PerEntry<std::optional<std::chrono::steady_clock::time_point>> RunCalledAt{};
  PerEntry<std::string> QueueLastRun{};
  // The displayed controller's run frequency and each entry's mode as shown; the online core owns
  // them (RunSettingsState.h, RunSettings.h).
  RunSettingsState RunSettings;

  // The displayed controller, QueueName(0): read through Displayed(), changed through the calls
  // of its owner, the online core (DisplayedController.h).
  const ControllerContext& Displayed() const { return Display.Context(); }
  DisplayedController Display;

  // Lab values of the displayed controller (CV 1..40): the biases and the mark of an update are
  // the lab-bias update's (LabBiasValues.h).
  LabBiasValues LabBiases;
  // The time of each CV's last lab sample; none (" ") when no sample was seen.
  std::array<std::optional<std::chrono::system_clock::time_point>, common::MaxCV + 1>
      LabSampleTime{};
  // The average of each CV's recorded values around its last lab sample, and the error text of
  // the last lab bias update ("" when none).
  std::array<float, common::MaxCV + 1> LabModelValue{};
  std::string LabBiasError;

  // The scripts' texts, switches and run marks; the scripts own them (ScriptRunState.h).
  ScriptRunState Scripts;

  // The plant's miscellaneous history values; the link keeps them, also a script's
  // (MiscTagValues.h).
  MiscTagValues MiscTags;

  // The library's result blocks of the last call.
  SolverResultBlock<common::MaxMV> SolverMvResults;
  SolverResultBlock<common::MaxCV> SolverCvResults;

  // The message boxes and secondary windows open over the main window, which owns them
  // (OpenDialogs.h).
  OpenDialogs Dialogs;

  // The plant's values for the lab update, mapped by the link (CV 1..40): each CV's plant value,
  // the lab update switch, and each CV's lab sample time as year, month x 100 + day and
  // hour x 100 + minute.
  std::array<float, common::MaxCV + 1> CvDcsValue{};
  int LabUpdateSwitch = 0;
  std::array<int, common::MaxCV + 1> LabSampleYear{}, LabSampleMonthDay{}, LabSampleHourMinute{};

  // -1 while the menu item "Download Predictions" is on: the link then sends the predictions.
  int DownloadPredictions = 0;

  // Plant tag of each CV's lab-sample year; blank when the CV has no lab sample.
  std::array<std::string, common::MaxCV + 1> CvLabYearTag{};

  // The line break of messages: characters 10 and 13 until the About box makes it 13 and 10.
  std::string CrLf = "\n\r";

  // The diagnostic texts and the banner's alarm line; the reporting owns them
  // (DiagnosticTexts.h).
  DiagnosticTexts Diagnostics;
  // Why a queue entry, the queue or a controller's file is not served, by subject; each is shown
  // once in the banner and listed by the debug list while it holds (ServiceNotes.h).
  std::map<std::string, std::string> ServiceNotes;
  // Notes held in the banner beside AlarmMessage while their cause lasts, by subject
  // (BannerNotes.h).
  std::map<std::string, std::string> BannerNotes;
  // While set (during a cycle pass) reports go to AlarmMessage instead of a message box.
  bool ReportToAlarm = false;
  // While a cycle pass runs (CyclePass.h), by folder whether every write of the pass into it
  // succeeded; none between passes.
  std::optional<std::map<std::filesystem::path, bool>> PassWritesByFolder;

  // The monotonic time of the last scheduler pass, from which the countdowns fall, and by queue
  // entry the start of the pass in which its last run came due, from which the scheduler tells a
  // run that comes in place of one that did not happen.
  std::optional<std::chrono::steady_clock::time_point> LastSchedulerPass;
  // When the link cycle's next regular pass is due, and whether the display timer was last armed
  // for a look again at a plant input not yet taken: the looks again keep the cycle's phase.
  std::optional<std::chrono::steady_clock::time_point> NextRegularLinkPass;
  bool LookAgainArmed = false;
  PerEntry<std::optional<std::chrono::steady_clock::time_point>> LastRunDue{};
  // The history database's bookkeeping; the history update and set-up own it
  // (HistoryBookkeeping.h).
  HistoryBookkeeping History;

  // Set once the program has been asked to end; every routine then returns at once.
  bool Ended = false;

  OnlineHooks Hooks;

 private:
  StartUpValues startUp_;
};

}  // namespace torve::online
