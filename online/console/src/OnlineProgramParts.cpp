#include "torve/console/OnlineProgramParts.h"

#include <chrono>

#include "torve/console/Cycles.h"
#include "torve/console/LabModelWiring.h"
#include "torve/console/MainWindow.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineQueue.h"
#include "torve/processlink/InstalledLinkLibrary.h"

namespace torve::console {

OnlineProgramParts::OnlineProgramParts(linkcontrol::LinkProcesses& linkProcesses, Solver& solver)
    : wtOpc(processlink::WtOpcTraits, wtOpcClient, program.state,
            [this]() -> processlink::OpcLinkWindow& { return *mainWindow; }),
      rtpOpc(processlink::RtpOpcTraits, rtpOpcClient, program.state,
             [this]() -> processlink::OpcLinkWindow& { return *mainWindow; }),
      linkControl(program.state, link, linkProcesses, [this] { return mainWindow.get(); }) {
  program.state.Hooks.SetupHistoryDatabase = online::SetupHistoryDatabase;
  link.WtOpc = &wtOpc;
  link.RtpOpc = &rtpOpc;
  program.state.Hooks.Link = &plantLink;
  program.state.Hooks.LinkControl = &linkControl.Decisions();
  program.state.Hooks.RunPostScript = [this](online::OnlineState&,
                                             online::ControllerContext& context) {
    scripting::PostProcessRun(scripting.runtime, context);
  };
  scripting.runtime.MiscTagCount = [this] { return link.Config.MiscTagCount; };
  scripting.runtime.SetMiscTag = [this](int tag, float value) {
    processlink::KeepScriptMiscTag(program.state.MiscTags, tag, value);
  };
  scripting.runtime.ReadPlantValues = [this] { plantLink.Read_DDEFile(); };
  InstallCycles(hooks, solver);
  grids::InstallOperatorGrids(hooks);
  linkcontrol::InstallLinkControl(hooks, linkControl);
  InstallLabModel(hooks, link);
  scripting.Install(hooks);
  const auto history = [this](OnlineMainWindow& window) -> history::HistoryWindows& {
    if (!historyWindows) {
      historyWindows = std::make_unique<history::HistoryWindows>(window.state, window);
    }
    return *historyWindows;
  };
  hooks.ShowTrends = [history](OnlineMainWindow& w) { history(w).ShowTrends(); };
  hooks.ShowPredictions = [history](OnlineMainWindow& w) { history(w).ShowPredictions(); };
  hooks.ShowServiceFactors = [history](OnlineMainWindow& w) { history(w).ShowServiceFactors(); };
  hooks.ShowPredictionErrors = [history](OnlineMainWindow& w) {
    history(w).ShowPredictionErrors();
  };
  tagSetup.Install(hooks);
}

void OnlineProgramParts::Main(const std::vector<std::string>& arguments,
                              const std::filesystem::path& startFolder) {
  InstallMainWindow(program, mainWindow, hooks);
  stopSignals = std::make_unique<forms::StopSignals>(
      [this](int) {
        if (program.state.Ended) return;
        if (mainWindow) {
          mainWindow->StopFromSystem();
        } else {
          online::EndProgram(program.state);
        }
      },
      // While the stop waits for the work under way, no call to an OPC server begins: a link
      // start or reconnect ends with the call in flight, within its limit. The link library's
      // start or stop under way is waited for within the library's call limit.
      [this] {
        const auto now = std::chrono::steady_clock::now();
        wtOpcClient.SetDeadline(now);
        rtpOpcClient.SetDeadline(now);
        processlink::LimitProgramLinkLibraryWaits();
      });
  // Both OPC modules reach their servers with the online folder's certificate, trust list and
  // per-server security, read at each connect: a change the engineer makes while the program
  // runs is taken at the next link start or reconnect.
  const auto security = [startFolder] { return link::LoadUaSecurity(startFolder); };
  wtOpcClient.SetSecuritySource(security);
  rtpOpcClient.SetSecuritySource(security);
  online::Main(program, arguments, startFolder);
}

}  // namespace torve::console
