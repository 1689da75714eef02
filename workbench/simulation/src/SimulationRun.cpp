#include "torve/simulation/SimulationRun.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "torve/common/ControllerRunFinding.h"
#include "torve/common/Messages.h"
#include "torve/common/SimulationResults.h"
#include "torve/common/Text.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Form.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/simulation/RunSteps.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/SimulationSummary.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/sys/FlagScope.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

using std::chrono::milliseconds;

// Error numbers of a call that could not be made: the library would not load, or the
// controller's folder could not be made current.
constexpr int kLibraryLoadError = 48;
constexpr int kPathNotFoundError = 76;
constexpr float kPause = 0.25f;
// The computation library's mode of a call from the workbench.
constexpr std::int32_t kWorkbenchMode = -1;

void Tell(const std::string& text, ui::Icon icon,
          const std::string& title = common::WorkbenchTitle) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, title);
}

RunCounters CountersOf(const workbench::ControllerData& c) {
  return {c.data.SimRequested, c.SimDone, c.data.SimRunCount, c.SimContinueFlag};
}

void SetCounters(workbench::ControllerData& c, const RunCounters& counters) {
  c.data.SimRequested = counters.SimRequested;
  c.SimDone = counters.SimDone;
  c.data.SimRunCount = counters.SimRunCount;
  c.SimContinueFlag = counters.SimContinueFlag;
}

// How a run ended: before its results were taken in, with them taken in, or with them read
// whole as well, so that the summary follows.
enum class RunEnd { Early, ResultsTaken, SummaryDue };

// One run from the save of the grids on.
class Run {
 public:
  Run(TuningScreen& screen, bool continueRun, common::ComputationLibrary& library)
      : screen_(screen),
        controller_(screen.Controller()),
        files_(screen.Files()),
        offlineDir_(screen.Owner().state.OfflineDir),
        continueRun_(continueRun),
        library_(library) {}

  RunEnd Execute() {
    if (!screen_.SaveTuningData() || !ControllerFilesPresent() || RunHeldBack()) {
      return RunEnd::Early;
    }
    auto& clock = forms::Env().Clock();
    screen_.lastSimulationLabel.SetVisible(true);
    const auto now = textio::LocalFields(clock.Now());
    // The run's date and time stay the last simulation's: every later Display_Update shows them.
    auto& data = controller_.data;
    // In the form of the controller files' dates, which the tuning date beside it shows.
    data.LastSimulationDate = textio::FormatDate(now);
    data.LastSimulationTime = textio::FormatTime(now);
    screen_.ShowLastSimulation();
    screens::Wait(kPause);
    ClearPreviousOutput(files_, continueRun_);
    if (!fs::FileExists(library_.LibraryFile())) {
      Tell(SolverMissingText + library_.LibraryFile().string(), ui::Icon::Stop);
      return RunEnd::Early;
    }
    screens::Wait(kPause);
    Play(BeginSoundFile, 700);
    const bool called = CallLibrary();
    Play(EndSoundFile, 480);
    screens::Wait(kPause);
    std::optional<std::string> echo;
    if (called && fs::FileExists(files_.PathOf(".tv8"))) echo = ReadResultFile(".tv8");
    if (!echo) {
      Play(FailureSoundFile, 510);
      Tell("Run Time Error Suspected in TORVENTX - Check Models and Model Files In " + files_.name +
               " and Rerun Simulation",
           ui::Icon::Stop);
      return RunEnd::Early;
    }
    return TakeResults(*echo);
  }

 private:
  bool ControllerFilesPresent() const {
    const std::string base = (files_.folder / (common::TrimRight(files_.name) + ".TV")).string();
    for (char k : {'1', '2', '3', '4'}) {
      if (!fs::FileExists(files_.PathOf(std::string(".tv") + k))) {
        Tell("File " + base + k + " Not Found", ui::Icon::Exclamation);
        return false;
      }
    }
    return true;
  }

  // Whether the saved files hold what the library runs on nothing; said as every program says it.
  bool RunHeldBack() const {
    const auto finding = common::ControllerRunFinding(files_.folder, files_.name,
                                                      kWorkbenchMode, screen_.ControlInterval);
    if (finding) Tell(finding->Text(), ui::Icon::Exclamation);
    return finding.has_value();
  }

  void Play(const char* file, int toMilliseconds) const {
    forms::Env().Media().PlaySound(offlineDir_ / file,
                                   forms::PlayRange{milliseconds(0), milliseconds(toMilliseconds)});
  }

  // Calls the library once in the controller's folder; false (after its message) when the call
  // could not be made.
  bool CallLibrary() {
    common::ComputationCall call;
    call.name = files_.name;
    call.startMode = continueRun_ ? "CONTINUE" : "START   ";
    call.mode = kWorkbenchMode;
    call.interval = screen_.ControlInterval;
    const auto t = textio::LocalFields(forms::Env().Clock().Now());
    call.callerTime = t.hour * 3600 + t.minute * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
    std::int32_t status = 0;
    controller_.SolverStatus = 0;
    const auto outcome = library_.Call(files_.folder, call, controller_.results.solver.MvBlock(),
                                       controller_.results.solver.CvBlock(), status);
    if (outcome == common::CallOutcome::LibraryMissing) {
      Tell(SolverCallFailedText + std::to_string(kLibraryLoadError) + ": " + library_.LoadError(),
           ui::Icon::Exclamation, forms::ApplicationTitle());
      return false;
    }
    if (outcome == common::CallOutcome::FolderMissing) {
      Tell(SolverCallFailedText + std::to_string(kPathNotFoundError) + ": Path not found",
           ui::Icon::Exclamation, forms::ApplicationTitle());
      return false;
    }
    controller_.SolverStatus = status;
    return true;
  }

  // The file's bytes once it can be read; a file still busy is waited for, at most a minute,
  // while the screen shows the wait.
  std::optional<std::string> ReadResultFile(const char* extension) {
    const auto path = files_.PathOf(extension);
    auto& clock = forms::Env().Clock();
    return ReadWhenFree([&path] { return fs::ReadFile(path); }, clock,
                        [this, &clock] {
                          screen_.lastSimulationLabel.SetCaption(
                              "Last Simulation, File Wait: " +
                              textio::FormatTime(textio::LocalFields(clock.Now())));
                        });
  }

  RunEnd TakeResults(const std::string& echo) {
    const auto lines = textio::SplitLines(echo);
    const std::string line4 = lines.size() >= 4 ? lines[3] : std::string();
    bool failed = ReportsSolverError(line4);
    screen_.SolverErrorLine = failed ? line4 : std::string();
    if (!failed && controller_.SolverStatus != 0) {
      // A failure the library did not explain is still a failure: its results are not this
      // run's.
      failed = true;
      screen_.SolverErrorLine = StatusErrorLine(controller_.SolverStatus);
    }
    if (failed) {
      Play(FailureSoundFile, 510);
      screen_.Display_Update();
      return RunEnd::Early;
    }
    if (!fs::FileExists(files_.PathOf(".tv9")) || !ReadResultFile(".tv9")) {
      Tell("Unable To Find Solution File - " + files_.name + ".TV9; Run Time Error" +
               " In TORVENTX Suspected",
           ui::Icon::Stop);
      return RunEnd::Early;
    }
    auto& solver = controller_.results.solver;
    common::RepackSimulationArrays(solver);
    controller_.RunResultsHeld = true;
    if (!continueRun_) screen_.SetRunButtons(false, true);
    CarryOverFinalValues(solver, controller_.tags, controller_.data);
    const auto read = common::ReadSimulationResults(files_, controller_.tags, controller_.SimDone,
                                                    controller_.results);
    // Results of another controller have been reported with the file's path; the screen stays.
    if (read == common::SimulationOtherName) return RunEnd::ResultsTaken;
    // A solution file that ends before the intervals asked for would mix this run's trajectories
    // with an earlier run's: the library stopped writing it.
    const int asked = screen_.iterationsScroll.Value();
    if (read == common::SimulationRead && controller_.results.SimulationTime < asked) {
      Play(FailureSoundFile, 510);
      Tell(ShortSolutionText(files_.name, controller_.results.SimulationTime, asked),
           ui::Icon::Stop);
      screen_.Display_Update();
      return RunEnd::Early;
    }
    screen_.Display_Update();
    screen_.iterationsScroll.SetMin(screen_.iterationsScroll.Value());
    controller_.SimDone = static_cast<std::int16_t>(screen_.iterationsScroll.Min());
    return read == common::SimulationRead ? RunEnd::SummaryDue : RunEnd::ResultsTaken;
  }

  TuningScreen& screen_;
  workbench::ControllerData& controller_;
  const common::ControllerFiles files_;
  const std::filesystem::path offlineDir_;
  const bool continueRun_;
  common::ComputationLibrary& library_;
};

}  // namespace

std::string ShortSolutionText(const std::string& name, int read, int asked) {
  return "Solution File - " + name + ".TV9 Holds " + std::to_string(read) + " Of " +
         std::to_string(asked) + " Intervals; Run Time Error In TORVENTX Suspected";
}

void RunSimulation(TuningScreen& screen, int index, common::ComputationLibrary& library) {
  if (screen.SimulationRunning || !screen.HasData()) return;
  sys::FlagScope running(screen.SimulationRunning);
  std::optional<forms::HourglassPointer> busy(std::in_place);
  auto& controller = screen.Controller();
  const bool continueRun = index == 1;
  const RunCounters before = CountersOf(controller);
  if (!continueRun) screen.iterationsScroll_Change();  // a Start runs to the counter's value
  RunCounters counters = CountersOf(controller);
  if (const auto message = NothingLeftToRunMessage(counters, screen.iterationsScroll.Max())) {
    Tell(*message, ui::Icon::Exclamation);
    return;
  }
  AdvanceCounters(counters, continueRun);
  SetCounters(controller, counters);
  const RunEnd end = Run(screen, continueRun, library).Execute();
  busy.reset();
  if (end == RunEnd::Early) SetCounters(controller, before);
  if (end == RunEnd::SummaryDue) ShowSummaryResults(screen);
}

void ShowSummaryResults(TuningScreen& screen) {
  auto& controller = screen.Controller();
  {
    SimulationSummary summary(controller);
    summary.Show(forms::Modality::Modal);
  }
  if (controller.PlotsRequested == 0) return;
  controller.PlotCaller = workbench::kSimulationView;
  screen.Hide();
  {
    SimulationCharts charts(screen.Owner());
    charts.Show(forms::Modality::Modal);
  }
  screen.Show();
}

}  // namespace torve::simulation
