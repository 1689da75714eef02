// The online program torve1: started by the workbench in the online folder with one command line.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "torve/console/Cycles.h"
#include "torve/console/LabModelWiring.h"
#include "torve/console/MainWindow.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/DesktopServices.h"
#include "torve/history/HistoryWindows.h"
#include "torve/link/UaOpcClient.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/StartUp.h"
#include "torve/processlink/OpcClientModule.h"
#include "torve/processlink/PlantLink.h"
#include "torve/scripting/OnlineScripting.h"
#include "torve/tags/TagSetupScreens.h"

int main(int argc, char** argv) {
  torve::forms::DesktopServices desktop(argc, argv);

  torve::online::OnlineProgram program;
  program.state.Hooks.SetupHistoryDatabase = torve::online::SetupHistoryDatabase;
  // The plant is read and written through the link the interface file names; it does nothing
  // for an entry until its link switch is turned on.
  torve::processlink::LinkState link;
  torve::processlink::PlantLink plantLink(program.state, link);
  program.state.Hooks.Link = &plantLink;
  // The scripting outlives the main window, whose hooks reach it.
  torve::scripting::OnlineScripting scripting(program.state);
  scripting.runtime.MiscTagCount = [&link] { return link.Config.MiscTagCount; };
  scripting.runtime.ReadPlantValues = [&plantLink] { plantLink.Read_DDEFile(); };
  std::unique_ptr<torve::console::PROCESS1> mainWindow;
  // The OPC kinds of link talk to the plant's OPC UA server, each module over its own client, and
  // show their connection in the main window.
  torve::link::UaOpcClient wtOpcClient;
  torve::link::UaOpcClient rtpOpcClient;
  const auto opcWindow = [&mainWindow]() -> torve::processlink::OpcLinkWindow& {
    return *mainWindow;
  };
  torve::processlink::OpcClientModule wtOpc(torve::processlink::WtOpcTraits, wtOpcClient,
                                            program.state, opcWindow);
  torve::processlink::OpcClientModule rtpOpc(torve::processlink::RtpOpcTraits, rtpOpcClient,
                                             program.state, opcWindow);
  link.WtOpc = &wtOpc;
  link.RtpOpc = &rtpOpc;
  torve::console::ConsoleHooks hooks;
  torve::console::InstallCycles(hooks, torve::console::InstalledSolver());
  torve::console::grids::InstallOperatorGrids(hooks);
  // The link menu, the link program's watchdog and the link diagnostics work on the same link.
  torve::console::linkcontrol::SystemLinkProcesses linkProcesses;
  torve::console::linkcontrol::ProcessLinkControl linkControl(
      program.state, link, linkProcesses, [&mainWindow] { return mainWindow.get(); });
  torve::console::linkcontrol::InstallLinkControl(hooks, linkControl);
  torve::console::InstallLabModel(hooks, link);
  scripting.Install(hooks);
  // The history windows of the Monitoring menu, made when the first of them opens.
  std::unique_ptr<torve::history::HistoryWindows> historyWindows;
  const auto history = [&historyWindows](torve::console::PROCESS1 & window) -> auto& {
    if (!historyWindows) {
      historyWindows = std::make_unique<torve::history::HistoryWindows>(window.state, window);
    }
    return *historyWindows;
  };
  hooks.ShowTrends = [history](torve::console::PROCESS1& w) { history(w).ShowTrends(); };
  hooks.ShowPredictions = [history](torve::console::PROCESS1& w) { history(w).ShowPredictions(); };
  hooks.ShowServiceFactors = [history](torve::console::PROCESS1& w) {
    history(w).ShowServiceFactors();
  };
  hooks.ShowPredictionErrors = [history](torve::console::PROCESS1& w) {
    history(w).ShowPredictionErrors();
  };
  // The tag set-up edits the link's configuration.
  torve::tags::TagSetupScreens tagSetup(link);
  tagSetup.Install(hooks);
  torve::console::InstallMainWindow(program, mainWindow, hooks);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::error_code error;
  const std::filesystem::path startFolder = std::filesystem::current_path(error);
  Main(program, arguments, error ? std::filesystem::path(".") : startFolder);
  // The start-up ended the program without showing the main window.
  if (!mainWindow && !program.state.Ended) return 0;
  return desktop.Run();
}
