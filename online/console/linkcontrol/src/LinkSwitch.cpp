// The link switch of the menu item "Link&Status" and the link period of "Link&Freq".

#include <span>
#include <system_error>

#include "LinkProgramFile.h"
#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/console/WindowsOverMainWindow.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Results.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/PlantLink.h"
#include "torve/sys/ProgramNames.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console::linkcontrol {
namespace {

constexpr int OutputDeleteFailures = 10;
constexpr int FastestLinkPeriod = 5;
constexpr int SlowestLinkPeriod = 60;

void Wait(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

// The three kinds of link the program drives itself; any other name is a link program.
enum class Kind { Library, WtOpc, RtpOpc, Program };

Kind KindOf(const std::string& linkProgram) {
  const std::string key = common::ToUpper(common::TrimRight(linkProgram));
  if (key == "TORVELNK") return Kind::Library;
  if (key == "TORVEOPC") return Kind::WtOpc;
  if (key == "RTPOPC") return Kind::RtpOpc;
  return Kind::Program;
}

void SetCycleTimers(OnlineMainWindow& w, bool enabled) {
  w.linkDisplayTimer.SetEnabled(enabled);
  w.controlTimer.SetEnabled(enabled);
}

// Notes the link switch turning a link on or off for its scope.
class SwitchingScope {
 public:
  explicit SwitchingScope(online::LinkControlState& control) : control_(control) {
    control_.NoteSwitching(true);
  }
  ~SwitchingScope() { control_.NoteSwitching(false); }
  SwitchingScope(const SwitchingScope&) = delete;
  SwitchingScope& operator=(const SwitchingScope&) = delete;

 private:
  online::LinkControlState& control_;
};

// Whether a stop from the system has come or the program has ended: a start's outcome then
// changes nothing.
bool ProgramEnding(const online::OnlineState& state) {
  return state.Ended || forms::Env().Clock().WaitsCutShort();
}

// linkStartTimer shows the start's progress: a first tick soon, then every 0.5 s.
void StartProgressTimer(OnlineMainWindow& w) {
  w.LinkPercent = 0.0f;
  w.linkStartTimer.SetInterval(50);
  w.linkStartTimer.SetEnabled(true);
  w.linkStartTimer.SetInterval(500);
}

}  // namespace

void ProcessLinkControl::StartLink() {
  OnlineMainWindow* window = window_();
  if (window == nullptr) return;
  OnlineMainWindow& w = *window;
  const std::string& br = state_.CrLf;
  // The entry the switch turns: the operator's stop, controller change and mode buttons wait
  // for its end, and its outcome is this entry's.
  const int entry = std::max(state_.Queue.Index(), 0);
  const SwitchingScope switching(state_.LinkControl);
  NoteOpenedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
  if (!InterfaceFileExists("Status")) {
    state_.LinkControl.ForgetProcess();
  } else {
    GetLinkVersion();
    const bool switchOn = state_.StartUp().WarmBootFlag == 1 || state_.LinkControl.IsOff(entry);
    bool yes = state_.StartUp().WarmBootFlag == 1;
    if (!yes) {
      const std::string question =
          "Link Status = " + state_.LinkControl.Switch(entry) + ";" + " Turn Link " +
          (switchOn ? "ON" : "OFF") + br + " Link ON/OFF Change May Take Upto " +
          textio::FormatNumber(state_.LinkControl.Period(entry), "#0") + " Seconds";
      yes = ui::MsgBox(forms::Env().Dialogs(), question, ui::Buttons::YesNo, ui::Icon::Question,
                       online::OnlineTitle) == ui::Answer::Yes;
    }
    if (yes && !switchOn) StopLink(w, entry);
    if (yes && switchOn) {
      w.LinkFreq.SetEnabled(false);
      w.LinkStatus.SetEnabled(false);
      if (PrepareStart(w)) {
        bool started = false;
        switch (KindOf(link_.Config.LinkProgram)) {
          case Kind::Library:
            started = StartLibrary(w);
            break;
          case Kind::WtOpc:
            started = StartOpc(w, link_.WtOpc, "TORVEOPC");
            break;
          case Kind::RtpOpc:
            started = StartOpc(w, link_.RtpOpc, "RTPOPC");
            break;
          case Kind::Program:
            started = StartLinkProgram();
            break;
        }
        if (started) FinishStart(w, entry);
      }
    }
  }
  w.LinkFreq.SetEnabled(true);
  w.LinkStatus.SetEnabled(true);
  forms::SetHourglass(false);
  NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
}

// The controller is stopped with its link; only a link program gets the final "STOP" record, as
// the switch is "OFF" before the outputs are written.
void ProcessLinkControl::StopLink(OnlineMainWindow& w, int entry) {
  // A run whose moves are still on their way is judged and recorded now, in its own mode, while
  // the link that carries their answer is there: after the stop no answer can come.
  online::SettleMovesOnTheirWay(state_);
  decisions_.SwitchOff(entry);
  w.LinkStatus.SetChecked(false);
  state_.Requests.Queue.AskStop(entry);
  online::WriteOnlineQueue(state_);
  processlink::WriteOutputs(state_, link_, -99);
  NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
  decisions_.LetProgramGo();
  const Kind kind = KindOf(link_.Config.LinkProgram);
  if (kind == Kind::Program) return;
  SetCycleTimers(w, false);
  if (kind != Kind::Library) link_.OpcJustConnected = 0;
  Wait(0.25f);
  if (kind == Kind::Library) {
    link_.Library->StopCommunications();
  } else if (processlink::OpcModule* module = kind == Kind::WtOpc ? link_.WtOpc : link_.RtpOpc) {
    module->Disconnect();
  }
  Wait(0.5f);
  SetCycleTimers(w, true);
}

namespace {

// Why the output file could not be deleted: a file in use is probably held by the link program;
// any other cause is the system's own.
std::string OutputNotDeletedReason(const std::error_code& error) {
  if (error == std::errc::device_or_resource_busy || error == std::errc::text_file_busy)
    return " Is Probably Attached to the DDE Client Program";
  return " Cannot Be Deleted - " + error.message();
}

}  // namespace

// Deletes a stale output file, rewrites the interface file (which registers the tags) and copies
// the DDE link program from the offline folder.
bool ProcessLinkControl::PrepareStart(OnlineMainWindow&) {
  const std::string& br = state_.CrLf;
  const std::string name = Name();
  const std::filesystem::path output = ControllerFolder() / (name + ".out");
  int failures = 0;
  for (;;) {
    std::error_code error;
    if (!std::filesystem::exists(output, error) && !error) break;
    if (!error && std::filesystem::remove(output, error) && !error) break;
    if (++failures > OutputDeleteFailures) {
      Show("Unable to Start Link, File " + name + ".out" + br + OutputNotDeletedReason(error) + br +
               " Please Delete This File Manually and Retry Link",
           ui::Icon::Stop);
      NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
      state_.LinkControl.ForgetProcess();
      return false;
    }
    Wait(1.0f);
  }
  // A file not taken whole is neither written over nor started from.
  if (!processlink::ReadInterfaceFileForRewrite(state_, link_, "Link Status")) {
    NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
    state_.LinkControl.ForgetProcess();
    return false;
  }
  processlink::WriteInterfaceFile(state_, link_);
  ReadInterfaceFile();
  if (common::TrimRight(link_.Config.LinkProgram) != "TORVEDDE") return true;
  const std::string file = LinkProgramFileName("TORVEDDE");
  const std::filesystem::path source = state_.StartUp().OfflineDir / file;
  if (!fs::FileExists(source)) {
    Show("Unable to Locate Program TORVEDDE.EXE" + br + " Please Install TORVEDDE in directory " +
             state_.StartUp().OfflineDir.string() + br + " And Restart TORVE",
         ui::Icon::Stop);
    NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
    state_.LinkControl.ForgetProcess();
    return false;
  }
  common::CopyFileChecked(forms::Env().Dialogs(), source, ControllerFolder() / file);
  return true;
}

// The library starts on a thread of its own: the window's events run until its outcome comes,
// the cycles held back by the start's progress meanwhile.
bool ProcessLinkControl::StartLibrary(OnlineMainWindow& w) {
  SetCycleTimers(w, false);
  StartProgressTimer(w);
  Wait(0.2f);
  const int result = link_.Library->StartCommunications();
  if (ProgramEnding(state_)) {
    // A stop from the system came meanwhile: the program's end takes the link down, which stays
    // off whatever the start's outcome.
    w.linkStartTimer.SetEnabled(false);
    NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
    return false;
  }
  Wait(1.0f);
  w.linkStartTimer.SetEnabled(false);
  w.linkDisplayTimer.SetEnabled(true);
  Wait(1.0f);
  w.controlTimer.SetEnabled(true);
  if (result != 0) return true;
  Show("Unable to Start Communication via TORVELNK" + state_.CrLf +
           "Please Turn On Link Debug and Check Link Debug File",
       ui::Icon::Stop);
  NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
  return false;
}

// Connects, then adds the read items and the write items in link order; an item without a valid
// handle is counted as missing and does not fail the start.
bool ProcessLinkControl::StartOpc(OnlineMainWindow& w, processlink::OpcModule* module,
                                  const std::string& keyword) {
  forms::SetHourglass(true);
  SetCycleTimers(w, false);
  StartProgressTimer(w);
  Wait(0.2f);
  w.chkAlphabetical.SetValue(0);
  w.chkTagsNotFound.SetValue(0);
  w.frameLink.SetVisible(true);
  Wait(0.2f);
  const std::string topic =
      link_.OpcMachineName.empty() ? link_.Config.LinkTopic : link_.Config.LinkTopic + ".";
  bool connected = module != nullptr;
  // The module writes its lines to the window's message list.
  if (module != nullptr) module->Connect(link_.Config.LinkServer1, topic, online::OnlineTitle);
  for (int i = 0; i < w.lstLinkMsg.ListCount(); ++i) {
    if (w.lstLinkMsg.List(i).find("Not Connecting") != std::string::npos) connected = false;
  }
  // A connect the server's security refused is listed with its reason instead.
  if (module != nullptr && !module->ConnectRefusal().empty()) connected = false;
  if (!connected) {
    Show("Unable to Start Communication via " + keyword, ui::Icon::Stop);
    w.linkStartTimer.SetEnabled(false);
    SetCycleTimers(w, true);
    NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
    return false;
  }
  Wait(1.0f);
  w.frameLink.SetVisible(false);
  w.mnuLinkDebug.SetChecked(false);
  const int reads = link_.Counts.ReadCount;
  const int total = reads + link_.Counts.WriteCount;
  ReadItemsFound = 0;
  WriteItemsFound = 0;
  // Every item at once: the server is asked for all of them in as few calls as it allows.
  const std::span<const std::string> listed = std::span(link_.LinkTagList).subspan(1);
  const auto tags = listed.first(std::min(listed.size(), static_cast<std::size_t>(total)));
  const auto readTags = tags.first(std::min(tags.size(), static_cast<std::size_t>(reads)));
  const std::vector<long> handles = module->AddItems(readTags, tags.subspan(readTags.size()));
  for (int i = 1; i <= total && static_cast<std::size_t>(i) <= handles.size(); ++i) {
    const long handle = handles[static_cast<std::size_t>(i - 1)];
    link_.OpcItemHandles[static_cast<std::size_t>(i)] = handle;
    if (handle >= 1) ++(i <= reads ? ReadItemsFound : WriteItemsFound);
  }
  w.LinkPercent = 100.0f;
  Wait(1.0f);
  w.linkStartTimer.SetEnabled(false);
  link_.OpcJustConnected = -1;
  w.linkDisplayTimer.SetEnabled(true);
  Wait(1.0f);
  w.controlTimer.SetEnabled(true);
  forms::SetHourglass(false);
  return true;
}

// A link program runs without touching the timers; its name must stay inside the controller's
// folder, and it is started from an argument list, never through a shell.
bool ProcessLinkControl::StartLinkProgram() {
  if (const std::optional<long> pid = LaunchLinkProgram()) {
    state_.LinkControl.NoteProcess(static_cast<int>(*pid));
    return true;
  }
  Show("Unable to Start/Find Link Client Program - " + common::TrimRight(link_.Config.LinkProgram) +
           ".exe" + state_.CrLf + "Please check the Program Name Entered",
       ui::Icon::Stop);
  NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
  state_.LinkControl.ForgetProcess();
  return false;
}

// The switch goes "ON" only after the wait, so the cycles never read a link still being set up.
void ProcessLinkControl::FinishStart(OnlineMainWindow& w, int entry) {
  NoteClosedOverMainWindow(state_.Dialogs, online::Dialog::Busy);
  w.ringSound.Play();
  Wait(5.0f);
  if (ProgramEnding(state_)) return;
  LinkMissCount = 0;
  state_.LinkControl.TurnOn(entry);
  w.LinkStatus.SetChecked(true);
  w.operatorGrids.alarmBanner.SetVisible(false);
}

bool ProcessLinkControl::InterfaceFileExists(const std::string& setting) {
  const std::string name = Name();
  if (fs::FileExists(ControllerFolder() / (name + ".tvf"))) return true;
  Show("Link Interface File " + name + ".tvf Does Not Exist." + state_.CrLf +
           "Cannot Change Link " + setting,
       ui::Icon::Exclamation);
  return false;
}

void ProcessLinkControl::ChangeLinkPeriod() {
  OnlineMainWindow* window = window_();
  if (window == nullptr) return;
  OnlineMainWindow& w = *window;
  const std::string& br = state_.CrLf;
  const int entry = std::max(state_.Queue.Index(), 0);
  if (!InterfaceFileExists("Frequency")) return;
  w.SuggestedLinkPeriod = OfferedLinkPeriod(state_.RunSettings.RunFrequency());
  const std::string suggested = textio::FormatNumber(w.SuggestedLinkPeriod, "#0");
  const std::string prompt = "Enter Link Input Frequency in Seconds For " +
                             common::FixedWidth(state_.Queue.Name(0), 8) + br +
                             " - Present Frequency Is " +
                             textio::FormatNumber(state_.LinkControl.Period(entry), "##0") + br +
                             " - Suggested/Fastest/Slowest Frequencies Are " + suggested + ", " +
                             textio::FormatNumber(FastestLinkPeriod, "#0") + "  60 Seconds";
  int period = 0;
  for (;;) {
    const std::optional<std::string> answer =
        forms::Env().Dialogs().AskText(prompt, online::OnlineTitle, suggested);
    if (!answer || answer->empty()) return;
    const std::optional<int> value = LeadingWholeNumber(*answer);
    if (value && *value >= FastestLinkPeriod && *value <= SlowestLinkPeriod) {
      period = *value;
      break;
    }
  }
  if (!processlink::ReadInterfaceFileForRewrite(state_, link_, "Link Frequency")) return;
  state_.LinkControl.SetPeriod(entry, period);
  link_.WriteInterfaceOnly = true;
  processlink::WriteInterfaceFile(state_, link_);
  link_.WriteInterfaceOnly = false;
  link_.Library->SetFrequency(period);
  w.linkDisplayTimer.SetInterval(state_.LinkControl.Period(entry) * 1000);
}

}  // namespace torve::console::linkcontrol
