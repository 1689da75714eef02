#pragma once
// The online program torve1 put together: the online core's program with OnlineMainWindow as its
// main window, the process link, the scripting, the cycles, the operator grids, the link control,
// the lab model, the history windows and the tag set-up. The program and tests build it alike; what
// reaches outside the program (the link program's processes, the computation library) is given.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "torve/console/ConsoleServices.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/console/Solver.h"
#include "torve/console/linkcontrol/LinkProcesses.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/StopSignals.h"
#include "torve/history/HistoryWindows.h"
#include "torve/link/UaOpcClient.h"
#include "torve/online/StartUp.h"
#include "torve/processlink/LinkState.h"
#include "torve/processlink/OpcClientModule.h"
#include "torve/processlink/PlantLink.h"
#include "torve/scripting/OnlineScripting.h"
#include "torve/tags/TagSetupScreens.h"

namespace torve::console {

class OnlineProgramParts {
 public:
  // `linkProcesses` and `solver` must outlive this object.
  OnlineProgramParts(linkcontrol::LinkProcesses& linkProcesses, Solver& solver);
  OnlineProgramParts(const OnlineProgramParts&) = delete;
  OnlineProgramParts& operator=(const OnlineProgramParts&) = delete;

  // Runs the start-up with the program's command line `arguments` (without the program's name),
  // started in `startFolder`. The main window gets the hooks as they are now.
  void Main(const std::vector<std::string>& arguments, const std::filesystem::path& startFolder);
  // True when the start-up ended the program without showing the main window.
  bool EndedWithoutWindow() const { return !mainWindow && !program.state.Ended; }

  online::OnlineProgram program;
  // The plant is read and written through the link the interface file names; it does nothing
  // for an entry until its link switch is turned on.
  processlink::LinkState link;
  processlink::PlantLink plantLink{program.state, link};
  // The scripting outlives the main window, whose hooks reach it.
  scripting::OnlineScripting scripting{program.state};
  std::unique_ptr<OnlineMainWindow> mainWindow;
  // The OPC kinds of link talk to the plant's OPC UA server, each module over its own client, and
  // show their connection in the main window; a server that does not answer in time counts as
  // lost.
  link::UaOpcClient wtOpcClient{processlink::OpcModuleClientSettings()};
  link::UaOpcClient rtpOpcClient{processlink::OpcModuleClientSettings()};
  processlink::OpcClientModule wtOpc;
  processlink::OpcClientModule rtpOpc;
  ConsoleHooks hooks;
  // The link menu, the link program's watchdog and the link diagnostics work on the same link.
  linkcontrol::ProcessLinkControl linkControl;
  // The history windows of the Monitoring menu, made when the first of them opens.
  std::unique_ptr<history::HistoryWindows> historyWindows;
  // The tag set-up edits the link's configuration.
  tags::TagSetupScreens tagSetup{link};
  // From the start-up on, a stop from the system (SIGTERM, SIGINT, SIGHUP) takes the main
  // window's Exit path without its questions; it goes first, before what it reaches.
  std::unique_ptr<forms::StopSignals> stopSignals;
};

// The reporter of faults that reach the windows layer's boundary in torve1: no message box, which
// would hold the cycles up; the fault goes to the program's log, into the red alarm banner and,
// with its time, into the debug list.
forms::FaultReporter BannerFaultReporter(OnlineProgramParts& online);

}  // namespace torve::console
