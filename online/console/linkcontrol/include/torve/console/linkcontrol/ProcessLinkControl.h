#pragma once
// The main window's control of the process link: the link switch and the link period of the
// "&Link" menu, the watchdog of a separate link program, the debug list and the Link Debug frame.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/console/ConsoleServices.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/console/linkcontrol/LinkControlDecisions.h"
#include "torve/console/linkcontrol/LinkFamily.h"
#include "torve/console/linkcontrol/LinkProcesses.h"
#include "torve/fs/Result.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::console::linkcontrol {

class ProcessLinkControl : public LinkControl {
 public:
  // All must outlive this object; `window` gives the main window while it is shown.
  ProcessLinkControl(online::OnlineState& state, processlink::LinkState& link,
                     LinkProcesses& processes, std::function<OnlineMainWindow*()> window);

  void ReadInterfaceFile() override;
  void StartFromProcessValues() override;
  void GetLinkVersion() override;
  void StartLink() override;
  void ChangeLinkPeriod() override;
  void StopCommunications() override;
  std::string LinkProgram() const override { return link_.Config.LinkProgram; }
  std::string InterfaceKind() const override { return link_.Config.InterfaceKind; }
  std::string LinkClientInfo() const override { return linkClientInfo_; }

  // What the other parts of the program ask of the link switch, period and program, answered as
  // the link switch's own stop does; the program puts it in OnlineHooks::LinkControl.
  online::LinkControlOwner& Decisions() { return decisions_; }

  // Collects what of the link program has ended (LinkFamily::CollectEnded); while the link is on,
  // looks for the separate link program, which keeps its family's record, and, with the automatic
  // restart, restarts it at its third miss since it was switched on or last restarted.
  void Check_Link(OnlineMainWindow& w);
  // Whether the separate link program ran at the last look of the watchdog; false before any.
  bool LinkProgramRunning() const { return linkProgramRunning_; }
  // Lists the running processes: `list` gets the time, then the program file of every process
  // whose file can be read; ProcessIds and ProcessCount get every id. A listing that fails ends
  // with an error line; ProcessCount then counts the ids taken before. The number of files
  // listed, 0 after a failure.
  int FillProcessListNT(forms::ListBox& list);
  // Fills and shows the debug list.
  void DebugList(OnlineMainWindow& w);
  // Refills the Link Debug frame while it is shown.
  void RefreshLinkDebug(OnlineMainWindow& w);
  // The link library's progress of its start, in percent.
  float LinkLibraryPercent();
  // Turns the link library's debug file on (-1) or off (0).
  int LinkLibraryDebugMode(int on);

  int LinkMissCount = 0;
  std::vector<long> ProcessIds{0};  // entries 1 to ProcessCount
  int ProcessCount = 0;
  int ReadItemsFound = 0;
  int WriteItemsFound = 0;

 private:
  // The steps of the link switch; each returns false where the switch ends early.
  // Turns entry `entry`'s link off.
  void StopLink(OnlineMainWindow& w, int entry);
  bool PrepareStart(OnlineMainWindow& w);
  bool StartLibrary(OnlineMainWindow& w);
  bool StartOpc(OnlineMainWindow& w, processlink::OpcModule* module, const std::string& keyword);
  bool StartLinkProgram();
  // Whether the link program runs, from a new process list (LinkFamily::Runs).
  bool LinkProgramRuns(OnlineMainWindow& w);
  // The file of the link program or library of the interface file; nothing for a name that is
  // not a plain file name.
  std::optional<std::filesystem::path> LinkProgramFile() const;
  // Turns entry `entry`'s link on once the start has settled, unless the program is ending.
  void FinishStart(OnlineMainWindow& w, int entry);
  // Starts the link program of the interface file in its folder once every copy of it that still
  // serves the controller is ended (LinkFamily::Start); its id, or nothing when the name is not a
  // plain file name or the start failed.
  std::optional<long> LaunchLinkProgram();
  // The displayed controller and its link program file; nothing when the name is not a plain file
  // name.
  std::optional<LinkController> Controller() const;
  // The displayed controller's name without trailing blanks and its folder.
  std::string Name() const;
  std::filesystem::path ControllerFolder() const;
  bool LinkIsOn() const;
  // Whether the controller's interface file exists; when not, says so and that the link's
  // `setting` ("Status", "Frequency") cannot be changed.
  bool InterfaceFileExists(const std::string& setting);
  void Show(const std::string& text, ui::Icon icon);

  online::OnlineState& state_;
  LinkControlDecisions decisions_{state_.LinkControl};
  processlink::LinkState& link_;
  LinkProcesses& processes_;
  std::function<OnlineMainWindow*()> window_;
  std::string linkClientInfo_;
  sys::ProcessListing lastListing_;
  // Who belongs to the link program: asked alone whether it runs and to end it.
  LinkFamily family_;
  bool linkProgramRunning_ = false;
};

// Fills the hooks of the window with this control: the link, the watchdog, the debug list, the
// Link Debug frame and the library's start progress.
void InstallLinkControl(ConsoleHooks& hooks, ProcessLinkControl& control);

// The leading number of an answer (none: 0), rounded to a whole number with halves to the even
// one; nothing when it does not fit a 16-bit number.
std::optional<int> LeadingWholeNumber(const std::string& answer);

// The link period offered for a controller that runs every `runFrequency` seconds: a third of
// it, rounded, within 5..60 s.
int OfferedLinkPeriod(int runFrequency);

}  // namespace torve::console::linkcontrol
