#pragma once
// The online program against a simulated plant: a scratch online folder holding the template
// controller SHELL, an online queue with SHELL (run period 60 s unless the test gives another) and
// SHELL's interface file naming the link (link period 20 s unless the test gives another); the
// plant answers SHELL's model; the online program runs with the real computation library on the
// virtual clock. A separate link program is an in-process peer speaking the exchange files every
// link period; another link reaches the plant as the test arranges.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LibrarySolver.h"
#include "TestFiles.h"
#include "torve/console/OnlineProgramParts.h"
#include "torve/console/linkcontrol/PeerLinkProcesses.h"
#include "torve/forms/testing/Harness.h"
#include "torve/link/plant/PlantSimulator.h"
#include "torve/processlink/DcsTagConfig.h"

namespace torve::console::testing {

class ShellPlantFixture : public ::testing::Test {
 protected:
  // The separate link program of the exchange files.
  static constexpr const char* PeerLinkProgram = "PLANTLNK";

  explicit ShellPlantFixture(int runPeriod = 60, int linkPeriod = 20);

  const int RunPeriod;   // seconds
  const int LinkPeriod;  // seconds

  // Writes SHELL's interface file for `linkProgram` with `adjust` applied, then makes the plant at
  // the steady state, the link processes and the online program.
  void Build(const std::string& linkProgram,
             const std::function<void(processlink::DcsTagConfig&)>& adjust = {});
  // Starts the online program as the online menu does with the warm boot chosen.
  void StartWarmBoot();
  // Lets `seconds` of virtual time pass, one second at a time, calling `each` after every second.
  void Run(int seconds, const std::function<void()>& each = {});

  // The scenario every link runs: MASTER and PREDCTL on, the warm boot, PREDICT for 5 minutes,
  // then CONTROL, the feed FI500 stepped at minute 10, 30 minutes in all. Every second the CVs stay
  // inside their hard targets, from minute 25 inside their targets, and `eachSecond` is called;
  // `eachMinute` is called after every minute. Returns the controller's mode after every minute.
  std::vector<std::string> RunFeedStep(const std::function<void()>& eachSecond,
                                       const std::function<void()>& eachMinute = {});
  // The modes of RunFeedStep: PREDICT, then ON to the end; no message shown, no pass inside
  // another.
  void ExpectPredictedThenControlled(const std::vector<std::string>& modes);
  // The master switch off stops the controller within a link period and a scheduler tick; its
  // history stops with it.
  void ExpectMasterOffStops();
  // The exit's files: the final status to the plant ("STOP" in the output file) and the queue
  // entry written OFF.
  void ExpectExitWritten();
  // The CVs' measurements now.
  double Cv(int j) const;
  std::string MvName(int i) const;

  std::filesystem::path Folder() const { return onlineDir / "SHELL"; }
  std::filesystem::path File(const std::string& extension) const {
    return Folder() / ("SHELL" + extension);
  }
  online::OnlineState& S() { return parts->program.state; }
  OnlineMainWindow& W() { return *parts->mainWindow; }
  // The records of one table of SHELL.mdb, its header record included.
  std::int64_t Records(const std::string& table) const;
  // The status and service factor of each history record of SHELL.mdb, oldest first.
  std::vector<std::pair<double, double>> RecordsKept() const;

  // Called before each virtual second of Run.
  std::function<void()> beforeEachSecond;
  // Passes of the link and control cycles: counted, and the most running at once.
  int passesRunning = 0, mostPassesAtOnce = 0, passes = 0;
  // The longest time a pass held the window thread without letting its events run, working or
  // waiting on something, but not waiting for a processor of a busy machine (the virtual clock's
  // waits take none).
  std::chrono::steady_clock::duration longestPass{};
  // Inside SHELL's targets.
  const std::map<std::string, double> steady{
      {"AI300", 0.8}, {"TI400", 122.5}, {"FIC100", 30}, {"FIC200", 20}, {"FI500", 100}};

  fs::testing::TempFolder temp;
  forms::testing::TestEnvironment env;
  const std::filesystem::path onlineDir = temp / "online";
  const std::filesystem::path offlineDir = temp / "offline";
  // SHELL's tags, model and tuning as the online program reads them.
  online::ControllerContext shell;
  std::unique_ptr<link::plant::PlantSimulator> plant;
  std::unique_ptr<linkcontrol::PeerLinkProcesses> processes;
  // When set before Build, what the online program sees of the machine's processes in place of
  // the peer alone (it must reach the peer through `processes`).
  linkcontrol::LinkProcesses* seenProcesses = nullptr;
  LibrarySolver library{TORVENTX_FILE};
  std::unique_ptr<OnlineProgramParts> parts;
};

}  // namespace torve::console::testing
