#pragma once
// The cycle passes' tests: the passes run on the online state without a window, through a host
// that records what they show and arm, a library double that records its calls, and a process
// link that records its reads and writes. The virtual clock moves only through the passes' waits.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "LibrarySolver.h"
#include "torve/console/CycleHost.h"
#include "torve/console/Cycles.h"
#include "torve/console/Solver.h"

namespace torve::console::testing {

class RecordingHost : public CycleHost {
 public:
  RecordingHost();

  ActivityLogTable& ActivityLog() override { return log; }
  std::string& BusyWaitText() override { return waitText; }
  int& ControlCycleBusy() override { return busy; }
  int& GridEditPending() override { return gridEditPending; }
  int SchedulerTick() const override { return 5; }
  float& LinkPercent() override { return percent; }

  int Interval(CycleTimer timer) const override { return interval[Index(timer)]; }
  void Disarm(CycleTimer timer) override { enabled[Index(timer)] = false; }
  void Arm(CycleTimer timer, int ms) override;
  void DisarmBoth() override { enabled[0] = enabled[1] = false; }

  void SetDebugPoint(const std::string& text) override { debugPoints.push_back(text); }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetLinkLabel(const std::string& text) override { linkLabel = text; }
  void SetSchedulerControlsEnabled(bool on) override { controlsEnabled.push_back(on); }
  void SetServiceFactorItemEnabled(bool on) override { serviceFactorItem.push_back(on); }
  void ShowHourglass(bool) override {}
  bool Minimised() const override { return minimised; }
  void Refresh() override { ++refreshes; }
  void RefreshStatus() override { ++statusRefreshes; }
  void DebugList() override { waitTextsListed.push_back(waitText); }
  void PlayRunSound() override { ++sounds; }
  void ShowWarmBootProgress(float p) override { splashBar = p; }
  std::string LinkProgramKey() const override { return program; }

  void Check_Link() override;
  void UpdateLabBias() override { ++labBiasUpdates; }
  void PreScriptStep() override;
  std::optional<float> LinkLibraryPercent() override { return libraryPercent; }

  ActivityLogTable log{};
  std::string waitText;
  int busy = 0, gridEditPending = 0;
  float percent = 0.0f;
  int interval[2] = {20000, 10000};
  bool enabled[2] = {true, true};
  std::vector<int> armedDisplay, armedControl;
  std::vector<std::string> debugPoints, statuses;
  std::string linkLabel;
  std::vector<bool> controlsEnabled;
  // The service-factor item's states, as the control pass set them.
  std::vector<bool> serviceFactorItem;
  bool minimised = false;
  int refreshes = 0, statusRefreshes = 0, sounds = 0, labBiasUpdates = 0, checkLinks = 0;
  // The wait note at each call of DebugList.
  std::vector<std::string> waitTextsListed;
  int preScriptSteps = 0;
  std::optional<float> splashBar, libraryPercent;
  std::string program = "TORVEOPC";
  // Runs inside Check_Link and the pre-script step (a slow watchdog or script).
  std::function<void()> onCheckLink, onPreScript;

 private:
  static int Index(CycleTimer timer) { return timer == CycleTimer::Display ? 0 : 1; }
};

class RecordingSolver : public Solver {
 public:
  struct Record {
    std::filesystem::path folder;
    common::ComputationCall call;
    double at = 0;  // seconds since the test began
  };
  common::CallOutcome Call(const std::filesystem::path& folder, const common::ComputationCall& call,
                           float* mvBlock, float* cvBlock, std::int32_t& status) override;
  std::filesystem::path LibraryFile() const override { return "/opt/torve/libtorventx.so"; }

  std::vector<Record> calls;
  common::CallOutcome outcome = common::CallOutcome::Ran;
  std::int32_t status = 0;
  ui::Milliseconds duration{0};  // how long a call takes
  std::function<double()> elapsed;
  std::function<void()> onCall;  // runs inside each call (a library that faults)
};

class RecordingProcessLink : public online::ProcessLink {
 public:
  std::optional<online::OutputFailure> WriteOutputs(int status) override {
    writes.push_back(status);
    return std::nullopt;
  }
  void Read_DDEFile() override {
    ++reads;
    if (onRead) onRead();
  }
  bool LabModelOption() const override { return labOption; }
  std::optional<std::chrono::milliseconds> InputRecheckIn() const override { return recheck; }

  std::vector<int> writes;
  int reads = 0;
  bool labOption = false;
  std::optional<std::chrono::milliseconds> recheck;
  std::function<void()> onRead;
};

class CycleFixture : public ConsoleFixture {
 protected:
  CycleFixture();
  // Controller `name` with tag, model, tuning and process-data files in its online folder, every MV
  // free to move.
  void PutRunnable(const std::string& name);
  // Puts the queue file with `current` displayed and the entry lines given, and reads it in.
  void Queue(const std::string& current, const std::vector<std::string>& entries);
  // The displayed controller `name` read in as the window's load does.
  void Display(const std::string& name);
  void ControlPass() { console::ControlPass(state, host, solver); }
  void DisplayPass() { console::LinkAndDisplayPass(state, host); }
  void Scheduler() { RUN_TORVEON(state, host, solver); }
  std::filesystem::path FileOf(const std::string& name, const std::string& extension) const;

  RecordingHost host;
  RecordingSolver solver;
  RecordingProcessLink plant;
};

}  // namespace torve::console::testing
