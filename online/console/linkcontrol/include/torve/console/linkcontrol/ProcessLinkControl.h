#pragma once
// The main window's control of the process link: the link switch and the link period of the
// "&Link" menu, the watchdog of a separate link program, the debug list and the Link Debug frame.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "torve/console/ConsoleServices.h"
#include "torve/console/PROCESS1.h"
#include "torve/console/linkcontrol/LinkProcesses.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::console::linkcontrol {

class ProcessLinkControl : public LinkControl {
 public:
  // All must outlive this object; `window` gives the main window while it is shown.
  ProcessLinkControl(online::OnlineState& state, processlink::LinkState& link,
                     LinkProcesses& processes, std::function<PROCESS1*()> window);

  void ReadInterfaceFile() override;
  void StartFromProcessValues() override;
  void GetLinkVersion() override;
  void StartLink() override;
  void ChangeLinkPeriod() override;
  void StopCommunications() override;
  std::string LinkProgram() const override { return link_.Config.LinkProgram; }
  std::string InterfaceKind() const override { return link_.Config.InterfaceKind; }
  std::string LinkClientInfo() const override { return linkClientInfo_; }

  // Looks for the separate link program and restarts it at its third miss since it was switched
  // on or last restarted.
  void Check_Link(PROCESS1& w);
  // Fills and shows the debug list.
  void DebugList(PROCESS1& w);
  // Refills the Link Debug frame while it is shown.
  void RefreshLinkDebug(PROCESS1& w);
  // The link library's progress of its start, in percent.
  float LinkLibraryPercent();

  int LinkMissCount = 0;
  int ReadItemsFound = 0;
  int WriteItemsFound = 0;

 private:
  // The steps of the link switch; each returns false where the switch ends early.
  void StopLink(PROCESS1& w);
  bool PrepareStart(PROCESS1& w);
  bool StartLibrary(PROCESS1& w);
  bool StartOpc(PROCESS1& w, processlink::OpcModule* module, const std::string& keyword);
  bool StartLinkProgram();
  void FinishStart(PROCESS1& w);
  // Starts the link program of the interface file in its folder; its id, or nothing when the
  // name is not a plain file name or the start failed.
  std::optional<long> LaunchLinkProgram();
  // The displayed controller's name without trailing blanks and its folder.
  std::string Name() const;
  std::filesystem::path ControllerFolder() const;
  bool LinkIsOn() const;
  void Show(const std::string& text, ui::Icon icon);

  online::OnlineState& state_;
  processlink::LinkState& link_;
  LinkProcesses& processes_;
  std::function<PROCESS1*()> window_;
  std::string linkClientInfo_;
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
