#pragma once
// The online menu: for the active controller, copies its files into the online folder and back,
// and starts the online program for it, handing the workbench over to it.

#include <string>

#include "torve/forms/CheckBox.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Menu.h"
#include "torve/forms/Timer.h"

namespace torve::workbench {

class Workbench;
struct ShellState;

inline constexpr const char* OnlineMenuCaption = "TORVE - ONLINE MENU";
// The online program's instance title is this followed by its current controller's name.
inline constexpr const char* OnlineInstancePrefix = "TORVEON - ";

class OnlineMenu : public forms::Form {
 public:
  explicit OnlineMenu(Workbench& workbench);

  // Its caption is the clock.
  forms::Frame clockFrame{*this, "clockFrame"};
  // Check boxes used as push buttons.
  forms::CheckBox OFF_ON{clockFrame, "OFF_ON", -1, forms::CheckStyle::Graphical};
  forms::CheckBox ON_OFF{clockFrame, "ON_OFF", -1, forms::CheckStyle::Graphical};
  forms::CheckBox online{clockFrame, "online", -1, forms::CheckStyle::Graphical};
  forms::CheckBox WBoot{clockFrame, "WBoot", -1, forms::CheckStyle::Graphical};
  forms::Timer clockTimer{*this, "clockTimer", 5000, false};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  forms::Menu mnuHelpOnline{mnuHelp, "mnuHelpOnline", "&Online"};
  forms::Menu mnuHelpSep{mnuHelp, "mnuHelpSep", "-"};
  forms::Menu mnuFilesSummary{mnuHelp, "mnuFilesSummary", "&Files Summary"};
  forms::Menu mnuInterfaceFiles{mnuHelp, "mnuInterfaceFiles", "&Interface Files"};

  void Form_Load();
  void Form_Unload(int& cancel);
  void clockTimer_Timer();
  void ON_OFF_Click();
  void OFF_ON_Click();
  void online_Click();
  void WBoot_Click();
  void mnuExit_Click();
  void mnuHelpOnline_Click();
  void mnuFilesSummary_Click();
  void mnuInterfaceFiles_Click();

  // The frame's caption: "yyyy/mm/dd hh:mm:ss - " and the 8-character controller name.
  void ShowOnlineClock();
  // Queues the active controller for a start, starts the online program with it and ends the
  // workbench with the hand-over code 1 (101 for a warm boot).
  void RunOnlineController();

 private:
  void Layout();
  // Runs a transfer with the clock stopped, and starts it again afterwards.
  template <class Transfer>
  void WithClockStopped(Transfer&& transfer);
  // The active controller's name without trailing blanks, after the name rule (which reports a
  // name that fails); empty when it fails.
  std::string UsableName();
  // A failure of the start: its description and number, then the end of the workbench.
  void FailStart(int number, const std::string& description);
  void ShowHelpTopic(int topic);

  Workbench& workbench_;
  ShellState& state_;
};

}  // namespace torve::workbench
