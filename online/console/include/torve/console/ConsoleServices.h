#pragma once
// What the main window reaches through seams that other parts of the online program fill: the
// two cycle passes, the operator grids, the process link, the scripts and the history windows. An
// empty hook is left out; a window without a link sees no link program and no interface file.

#include <functional>
#include <string>

namespace torve::console {

class OnlineMainWindow;

// The displayed controller's process link as the main window drives it.
class LinkControl {
 public:
  virtual ~LinkControl() = default;
  // Reads the displayed controller's interface file: link program, plant tags, the entry's
  // LinkPeriod, the kind of interface and the options.
  virtual void ReadInterfaceFile() = 0;
  // Starts the link's CV values from the process values of the process-data file.
  virtual void StartFromProcessValues() = 0;
  // Fills the client information of the present link program or library.
  virtual void GetLinkVersion() = 0;
  // The link switch of the menu item "Link&Status": turns the displayed controller's link off
  // when it is on and on when it is off; at a warm boot it turns it on without asking. It holds
  // the main window while it works (WindowsOverMainWindow.h).
  virtual void StartLink() = 0;
  // The link period of the menu item "Link&Freq", which holds the main window while it works.
  virtual void ChangeLinkPeriod() = 0;
  // Stops the link library's communications.
  virtual void StopCommunications() = 0;
  virtual std::string LinkProgram() const = 0;
  virtual std::string InterfaceKind() const = 0;
  virtual std::string LinkClientInfo() const = 0;
};

// The result of loading one script engine.
struct ScriptLoad {
  bool loadError = false;  // the script could not be loaded or initialised
  bool enabled = false;    // its status line enables it
};

// Script word n (1..100) as the scripts left it.
struct ScriptWord {
  bool flag = false;
  int counter = 0;
  float buffer = 0;
};

struct ConsoleHooks {
  // linkDisplayTimer: the link-and-display pass; controlTimer: the control pass; linkStartTimer:
  // the link-start progress. Each handler disables and re-arms its own timer.
  std::function<void(OnlineMainWindow&)> LinkAndDisplayPass;
  std::function<void(OnlineMainWindow&)> ControlPass;
  std::function<void(OnlineMainWindow&)> LinkStartProgress;
  // Lays out and fills the operator grids; refreshes the display; refreshes only the status
  // labels (clock, mode, last run, service factor, link state, banner).
  std::function<void(OnlineMainWindow&)> InitGrids;
  std::function<void(OnlineMainWindow&)> UpdateDisplay;
  std::function<void(OnlineMainWindow&)> UpdateStatus;
  // Copies operator grid 1..4 to the clipboard.
  std::function<void(OnlineMainWindow&, int grid)> CopyGrid;
  // Open the trend, prediction, service-factor and prediction-error windows of the displayed
  // controller, without waiting.
  std::function<void(OnlineMainWindow&)> ShowTrends;
  std::function<void(OnlineMainWindow&)> ShowPredictions;
  std::function<void(OnlineMainWindow&)> ShowServiceFactors;
  std::function<void(OnlineMainWindow&)> ShowPredictionErrors;
  // Loads the pre- and post-process script engines of the displayed controller.
  std::function<ScriptLoad(OnlineMainWindow&)> LoadPreScript;
  std::function<ScriptLoad(OnlineMainWindow&)> LoadPostScript;
  // The link-and-display pass's own steps that other parts build:
  // the watchdog of a separate link program (called for a link other than the three built in);
  std::function<void(OnlineMainWindow&)> Check_Link;
  // the lab-sample bias update, run instead of the CV copy while the lab option is on;
  std::function<void(OnlineMainWindow&)> UpdateLabBias;
  // the lab menus' way to the interface file: brings its lab tags into the state, and stores the
  // lab-model option (reads the file again, sets the option and rewrites the file);
  std::function<void(OnlineMainWindow&)> TakeLabTags;
  std::function<void(OnlineMainWindow&, bool option)> StoreLabModelOption;
  // the pre-process script step (run, its word checks and file rewrites), after the CV values;
  std::function<void(OnlineMainWindow&)> PreScriptStep;
  // the refresh of the link debug frame, after the display's;
  std::function<void(OnlineMainWindow&)> RefreshLinkDebug;
  // the debug list, refreshed by both cycles while it is shown;
  std::function<void(OnlineMainWindow&)> DebugList;
  // READ_PERCENT of the link library, which linkStartTimer shows during its start.
  std::function<float()> LinkLibraryPercent;
  // DEBUG_MODE of the link library: its diagnostic log on (non-zero) or off; the new mode.
  std::function<int(int on)> LinkLibraryDebugMode;
  // Shows the tag set-up window without waiting; it shows the main window again, puts the help
  // file back and notes the busy dialog closed (online::OpenDialogs) when it unloads.
  std::function<void(OnlineMainWindow&)> ShowTagSetup;
  // The scripts' flags, counters and buffers; all clear without scripts.
  std::function<ScriptWord(int n)> ScriptWordAt;
  // Shows the pre- or post-process script editor without waiting; the main window stays usable
  // meanwhile and is brought up to date when the editor closes.
  std::function<void(OnlineMainWindow&)> ShowPreProcessEditor;
  std::function<void(OnlineMainWindow&)> ShowPostProcessEditor;
  LinkControl* Link = nullptr;
};

}  // namespace torve::console
