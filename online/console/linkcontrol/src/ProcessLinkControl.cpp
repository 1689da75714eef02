/*
 * Connects the console to a controller's link program and to the link library. The controller's
 * name from the queue, the online folder and the configured program name together give the
 * program's path, which both the version query and the launch use; without a path neither goes on.
 * Library calls pass straight through to the link state's library. InstallLinkControl hands all
 * this to the console as hooks.
 */
#include "torve/console/linkcontrol/ProcessLinkControl.h"

#include <algorithm>

#include "LinkProgramFile.h"
#include "LinkVersion.h"
#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::console::linkcontrol {

// The callback given to family_ keeps this, so the object must stay at the same address for as
// long as family_ can report an outcome.
ProcessLinkControl::ProcessLinkControl(online::OnlineState& state, processlink::LinkState& link,
                                       LinkProcesses& processes,
                                       std::function<OnlineMainWindow*()> window)
    : state_(state),
      link_(link),
      processes_(processes),
      window_(std::move(window)),
      family_(processes, [this](const std::filesystem::path& path, const fs::Status& outcome) {
        // Said in the banner once while the record cannot be written or removed.
        online::NoteWriteOutcome(state_, path, outcome);
      }) {}

void ProcessLinkControl::ReadInterfaceFile() {
  processlink::ReadInterfaceFile(state_, link_);
}

void ProcessLinkControl::StartFromProcessValues() {
  const auto& cvs = state_.Displayed().Process.Cv;
  // Indexes run from 1 to NumCV inclusive; element 0 is left as it was.
  for (int i = 1; i <= state_.Displayed().Tags.NumCV; ++i)
    state_.CvDcsValue[i] = cvs[i].CvProcessValue;
}

// A link program name that would leave the controller's folder is not looked at: no file is
// opened for it.
void ProcessLinkControl::GetLinkVersion() {
  // Set before any test, so that the early returns below cannot leave the version of a program
  // looked at earlier.
  link_.LinkClientVersion = "0.00";
  if (common::TrimRight(link_.Config.LinkProgram).empty()) ReadInterfaceFile();
  // Tested again because the read above may have filled the name in; a name already present is
  // used without reading the interface file.
  if (common::TrimRight(link_.Config.LinkProgram).empty()) {
    linkClientInfo_ = "DDE Client Program Name Not Available";
    return;
  }
  const std::optional<std::filesystem::path> file = LinkProgramFile();
  if (!file) {
    linkClientInfo_ = "Not Available";
    return;
  }
  const LinkVersionTexts texts = ReadLinkVersion(*file);
  linkClientInfo_ = texts.info;
  link_.LinkClientVersion = texts.version;
}

float ProcessLinkControl::LinkLibraryPercent() {
  return link_.Library->ReadPercent();
}

int ProcessLinkControl::LinkLibraryDebugMode(int on) {
  return link_.Library->DebugMode(on);
}

void ProcessLinkControl::StopCommunications() {
  link_.Library->StopCommunications();
}

// Trimmed once here, so the controller's folder, the path of its link program and the name handed
// to the launch all agree.
std::string ProcessLinkControl::Name() const {
  return common::TrimRight(state_.Queue.Name(0));
}

std::filesystem::path ProcessLinkControl::ControllerFolder() const {
  return state_.StartUp().OnlineDir / Name();
}

bool ProcessLinkControl::LinkIsOn() const {
  // The index test must come first: a negative index means there is no controller to ask about,
  // and IsOn is then not called.
  return state_.Queue.Index() >= 0 && state_.LinkControl.IsOn(state_.Queue.Index());
}

void ProcessLinkControl::Show(const std::string& text, ui::Icon icon) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, online::OnlineTitle);
}

std::optional<std::filesystem::path> ProcessLinkControl::LinkProgramFile() const {
  return LinkProgramPath(state_.StartUp().OnlineDir, Name(), link_.Config.LinkProgram);
}

std::optional<LinkController> ProcessLinkControl::Controller() const {
  const std::optional<std::filesystem::path> file = LinkProgramFile();
  if (!file) return std::nullopt;
  return LinkController{ControllerFolder(), Name(), *file};
}

// Empty when the program's path is refused, in which case nothing is started; otherwise the result
// is whatever family_ reports for the start.
std::optional<long> ProcessLinkControl::LaunchLinkProgram() {
  const std::optional<LinkController> controller = Controller();
  if (!controller) return std::nullopt;
  return family_.Start(*controller, forms::WindowStyle::Minimized);
}

std::optional<int> LeadingWholeNumber(const std::string& answer) {
  // An answer without a leading number counts as 0, so an empty result means only that the number
  // does not fit 16 bits: "40000" gives none. Halves go to the even neighbour: "2.5" gives 2 and
  // "3.5" gives 4.
  const double value = textio::LeadingNumber(answer).value_or(0.0);
  const auto rounded = textio::RoundHalfEvenToInt16(value);
  if (!rounded) return std::nullopt;
  return *rounded;
}

int OfferedLinkPeriod(int runFrequency) {
  // Dividing by 3.0 keeps the fraction for the rounding: 20 gives 6.67 and so 7. The limits then
  // apply: 10 gives 3, raised to 5, and 300 gives 100, lowered to 60.
  const int third = textio::RoundHalfEvenToInt16(runFrequency / 3.0).value_or(0);
  return std::clamp(third, 5, 60);
}

// The hooks keep a pointer and references to control, so it must outlive their last use.
void InstallLinkControl(ConsoleHooks& hooks, ProcessLinkControl& control) {
  hooks.Link = &control;
  hooks.Check_Link = [&control](OnlineMainWindow& w) { control.Check_Link(w); };
  hooks.DebugList = [&control](OnlineMainWindow& w) { control.DebugList(w); };
  hooks.RefreshLinkDebug = [&control](OnlineMainWindow& w) { control.RefreshLinkDebug(w); };
  hooks.LinkLibraryPercent = [&control] { return control.LinkLibraryPercent(); };
  hooks.LinkLibraryDebugMode = [&control](int on) { return control.LinkLibraryDebugMode(on); };
}

}  // namespace torve::console::linkcontrol
