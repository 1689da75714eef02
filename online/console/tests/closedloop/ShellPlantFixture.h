#pragma once
// The online program against a simulated plant: a scratch online folder holding the template
// controller SHELL, an online queue with SHELL (run period 60 s) and SHELL's interface file naming
// an in-process link program; the plant answers SHELL's model and speaks the exchange files every
// link period; the online program runs with the real computation library on the virtual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LibrarySolver.h"
#include "TestFiles.h"
#include "torve/console/OnlineProgramParts.h"
#include "torve/console/linkcontrol/PeerLinkProcesses.h"
#include "torve/forms/testing/Harness.h"
#include "torve/link/plant/PlantSimulator.h"

namespace torve::console::testing {

class ShellPlantFixture : public ::testing::Test {
 protected:
  static constexpr int LinkPeriod = 20;  // seconds
  static constexpr int RunPeriod = 60;   // seconds

  ShellPlantFixture();

  // Starts the online program as the online menu does with the warm boot chosen.
  void StartWarmBoot();
  // Lets `seconds` of virtual time pass, one second at a time, calling `each` after every second.
  void Run(int seconds, const std::function<void()>& each = {});

  std::filesystem::path Folder() const { return onlineDir / "SHELL"; }
  std::filesystem::path File(const std::string& extension) const {
    return Folder() / ("SHELL" + extension);
  }
  online::OnlineState& S() { return parts->program.state; }
  PROCESS1& W() { return *parts->mainWindow; }
  // The records of one table of SHELL.mdb, its header record included.
  std::int64_t Records(const std::string& table) const;

  fs::testing::TempFolder temp;
  forms::testing::TestEnvironment env;
  const std::filesystem::path onlineDir = temp / "online";
  const std::filesystem::path offlineDir = temp / "offline";
  // SHELL's tags, model and tuning as the online program reads them.
  online::ControllerContext shell;
  std::unique_ptr<link::plant::PlantSimulator> plant;
  std::unique_ptr<linkcontrol::PeerLinkProcesses> processes;
  LibrarySolver library{TORVENTX_FILE};
  std::unique_ptr<OnlineProgramParts> parts;
};

}  // namespace torve::console::testing
