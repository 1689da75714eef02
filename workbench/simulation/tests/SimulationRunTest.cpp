// Runs of the shipped controller SHELL through the computation library built beside the tests,
// from the tuning screen as the engineer works it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ShellControllerTest.h"
#include "torve/common/SimulationResults.h"
#include "torve/forms/testing/GridChecks.h"
#include "torve/simulation/RunSteps.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/SimulationRun.h"
#include "torve/simulation/SimulationSummary.h"
#include "torve/simulation/SimulationTables.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/workbench/MainMenuScreen.h"

namespace torve::simulation {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ScrollTo;

// Numbers count from 1 within each kind, so a CV and an MV share the same number and the accessor
// it is passed to decides which one is meant.
constexpr int kAI300 = 1, kTI400 = 2;    // CVs
constexpr int kFIC100 = 1, kFIC200 = 2;  // MVs

// Adds to the controller fixture what the runs have in common: a snapshot of counters and buttons,
// the expected summary window, a way to put another library in place and a check of the limits.
// Dialogs and windows are announced before the click, because the run brings them up while the
// click is still being handled.
class SimulationRunTest : public ShellControllerTest {
 protected:
  // Line 4 of the process-data file: run number, iterations, ...
  std::string RunLine() const { return textio::SplitLines(Bytes("SHELL.tv4")).at(3); }
  // Gathers the four counters from two places: the request and the run count live in the process
  // data, the done count and the continue flag on the controller itself.
  RunCounters Counters() {
    auto& c = Controller();
    return {c.data.SimRequested, c.SimDone, c.data.SimRunCount, c.SimContinueFlag};
  }
  // Start, Continue, Reset in this order. Before a series the expected state is true, false,
  // false; once a run has counted it is false, true, true.
  std::vector<bool> Buttons() const {
    return {screen->cmdSimulRun[0].Enabled(), screen->cmdSimulRun[1].Enabled(),
            screen->ResetSimul.Enabled()};
  }
  // The summary window that a good run opens: `check` looks at it, EXIT closes it.
  void ExpectSummary(std::function<void(SimulationSummary&)> check = {}) {
    // The handler runs later, inside the click that starts the run, so it holds its own copy of
    // the check rather than a reference to the parameter.
    env.modals.Expect("SimulationSummary", [check](forms::Form& form) {
      auto& summary = dynamic_cast<SimulationSummary&>(form);
      EXPECT_FALSE(forms::IsHourglass());  // the run's busy pointer has ended
      if (check) check(summary);
      Click(summary.cmdEXIT);
    });
  }
  // Runs through `library` in place of the installed one.
  void UseLibrary(common::ComputationLibrary& library) {
    // Holds the library by reference, so the library must live for as long as the test starts runs
    // on this screen.
    screen->RunSimulation = [&library](TuningScreen& s, int index) {
      RunSimulation(s, index, library);
    };
  }
  // Needs at least one sound to have been played, as back() on an empty list is undefined.
  std::string LastSound() const { return env.media.sounds.back().filename().string(); }
  std::string RunTimeErrorText() const {
    return "Run Time Error Suspected in TORVENTX - Check Models and Model Files In SHELL    and "
           "Rerun Simulation";
  }

  // Every MV inside its limit trajectories and every CV inside its validity limits and its
  // low-low and high-high targets, at every simulated step.
  void ExpectInsideTheLimits() {
    const auto& r = Controller().results;
    const auto& tuning = Controller().tuning;
    // A run of n intervals has n + 1 points, the first being the start: 60 intervals are checked
    // at points 1 to 61. MV limits are read for each step from the results, CV limits are fixed
    // values from the tuning data.
    for (int s = 1; s <= r.SimulationTime + 1; ++s) {
      for (int i = 1; i <= 2; ++i) {
        EXPECT_LE(r.SimMvValue(i, s), r.SimMvHighLimit(i, s)) << "MV " << i << " step " << s;
        EXPECT_GE(r.SimMvValue(i, s), r.SimMvLowLimit(i, s)) << "MV " << i << " step " << s;
        const auto& cv = tuning.Cv[i];
        for (float high : {cv.CvValidHigh, cv.CvTargetHighHigh}) {
          EXPECT_LE(r.SimCvValue(i, s), high) << "CV " << i << " step " << s;
        }
        for (float low : {cv.CvValidLow, cv.CvTargetLowLow}) {
          EXPECT_GE(r.SimCvValue(i, s), low) << "CV " << i << " step " << s;
        }
      }
    }
  }
};

TEST_F(SimulationRunTest, CountersGoIntoTheProcessDataFile) {
  TuningScreen& s = Open();
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  EXPECT_EQ(RunLine().substr(0, 4), "1,1,");
  EXPECT_EQ(Counters(), (RunCounters{1, 1, 1, 0}));
  // The request is still 1 and 1 is done, so Continue has nothing to run; it says so and leaves
  // the counters alone.
  env.dialogs.ExpectMessageText(
      "Simulation Already Completed For 1 Iterations.\r\n"
      "Please Increase Simulation Counter To Run Additional Simulations\r\n"
      "Max Number of Simulations Allowed = 104");
  Click(s.cmdSimulRun[1]);
  EXPECT_EQ(Counters(), (RunCounters{1, 1, 1, 0}));

  // Reset ends the series and makes Start available again; without it the Start button stays
  // disabled after the first run.
  Click(s.ResetSimul);
  ScrollTo(s.iterationsScroll, 30);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  ScrollTo(s.iterationsScroll, 50);
  ExpectSummary();
  Click(s.cmdSimulRun[1]);
  // The file receives the iterations still to run, 50 - 30 = 20, not the total of 50. The run
  // count of 2 marks it as the second run of the series.
  EXPECT_EQ(RunLine().substr(0, 5), "2,20,");
  EXPECT_EQ(Counters(), (RunCounters{20, 50, 2, -1}));
  // The lower end of the slider follows the iterations done, so a total below 50 cannot be chosen
  // while the series lasts.
  EXPECT_EQ(s.iterationsScroll.Min(), 50);
}

TEST_F(SimulationRunTest, ARefusedRunLeavesCountersAndButtonsAsTheyWere) {
  TuningScreen& s = Open();
  ScrollTo(s.iterationsScroll, 30);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  ScrollTo(s.iterationsScroll, 50);
  // Taken after one good run of 30 with 50 requested, when Continue is allowed. Each refusal below
  // is compared with this same snapshot, so a change left behind by one of them would also show in
  // the next.
  const RunCounters counters = Counters();
  const std::vector<bool> buttons = Buttons();
  ASSERT_EQ(buttons, (std::vector<bool>{false, true, true}));

  // No library file.
  common::ComputationLibrary absent(folder.path() / "libtorventx.so");
  UseLibrary(absent);
  env.dialogs.ExpectMessage({"TORVE", SolverMissingText + absent.LibraryFile().string(),
                             ui::Icon::Stop, ui::Buttons::OK});
  Click(s.cmdSimulRun[1]);
  EXPECT_EQ(Counters(), counters);
  EXPECT_EQ(Buttons(), buttons);
  EXPECT_TRUE(s.lastSimulationLabel.Visible());
  // The label keeps the date of the good run. The comparison drops the last digit of the seconds,
  // since the pauses within a run move the clock a little.
  EXPECT_EQ(s.lastSimulationLabel.Caption().substr(0, 35), "Last Simulation: 1970/01/01 00:00:0");

  // A library file that does not load: the call fails, and no input echo follows.
  folder.Put("libtorventx.so", "not a library");
  common::ComputationLibrary broken(folder.path() / "libtorventx.so");
  float mv[90];
  float cv[120];
  std::int32_t status = 0;
  // The expected message quotes the load error before the click has run anything, so the load is
  // tried here first. It also makes sure that the file really counts as a library that cannot be
  // loaded.
  ASSERT_EQ(broken.Call(folder.path(), {}, mv, cv, status), common::CallOutcome::LibraryMissing);
  UseLibrary(broken);
  // Two messages follow one another: the failed call with its cause, then the suspicion of a run
  // time error with the advice to check the models.
  env.dialogs.ExpectMessageText(SolverCallFailedText + std::string("48: ") + broken.LoadError());
  env.dialogs.ExpectMessage({"TORVE", RunTimeErrorText(), ui::Icon::Stop, ui::Buttons::OK});
  Click(s.cmdSimulRun[1]);
  EXPECT_EQ(LastSound(), FailureSoundFile);
  EXPECT_EQ(Counters(), counters);
  EXPECT_EQ(Buttons(), buttons);

  // A controller file the library runs on nothing: said before any call, in every program's words.
  folder.Put("torve/SHELL/SHELL.tv2", "");
  // The broken library is still in place, yet its messages are not expected: the empty file has to
  // be found before the library is called.
  env.dialogs.ExpectMessage(
      {"TORVE",
       "File " + (offline / "SHELL" / "SHELL.tv2").string() + ": The File Is Empty - Not Run",
       ui::Icon::Exclamation, ui::Buttons::OK});
  Click(s.cmdSimulRun[1]);
  EXPECT_EQ(Counters(), counters);
  EXPECT_EQ(Buttons(), buttons);

  // A controller file missing.
  std::filesystem::remove(offline / "SHELL" / "SHELL.tv2");
  env.dialogs.ExpectMessage({"TORVE",
                             "File " + (offline / "SHELL" / "SHELL.TV").string() + "2 Not Found",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Click(s.cmdSimulRun[1]);
  EXPECT_EQ(Counters(), counters);
  EXPECT_EQ(Buttons(), buttons);
  // The busy pointer has to end on the refused paths too, not just after a good run.
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(SimulationRunTest, AFolderGoneBeforeTheCallRunsNothingElsewhere) {
  TuningScreen& s = Open();
  const RunCounters counters = Counters();
  // The folder disappears during the run's second pause, after the file checks.
  auto& clock = env.clock;
  // Declared ahead of the callback, which captures it by reference: the timer's number is known
  // only once StartTimer has returned, and the callback needs it to stop itself after one firing.
  ui::Clock::TimerId timer = 0;
  timer = clock.StartTimer(std::chrono::milliseconds(400), [&] {
    clock.StopTimer(timer);
    std::filesystem::rename(offline / "SHELL", offline / "GONE");
  });
  env.dialogs.ExpectMessageText(SolverCallFailedText + std::string("76: Path not found"));
  env.dialogs.ExpectMessageText(RunTimeErrorText());
  Click(s.cmdSimulRun[0]);
  // Had the run gone on without its folder, its output could have landed in the current directory
  // of the process.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "SHELL.tv8"));
  EXPECT_EQ(Counters(), counters);
}

TEST_F(SimulationRunTest, APressDuringARunIsIgnored) {
  TuningScreen& s = Open();
  ScrollTo(s.iterationsScroll, 5);
  auto& clock = env.clock;
  int presses = 0;
  ui::Clock::TimerId timer = 0;
  // Fires 100 ms into the run, while the click on Start is still being handled, and presses the
  // same button again.
  timer = clock.StartTimer(std::chrono::milliseconds(100), [&] {
    clock.StopTimer(timer);
    ++presses;
    Click(s.cmdSimulRun[0]);
  });
  ExpectSummary();  // one run, one summary
  Click(s.cmdSimulRun[0]);
  // Proves that the second press took place. That it started nothing is shown by the single
  // expected summary, since a second run would open another one.
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(Counters(), (RunCounters{5, 5, 1, 0}));
  EXPECT_FALSE(s.SimulationRunning);
}

TEST_F(SimulationRunTest, ResetSaveTheIntervalAndTheCloseBoxDoNotActDuringARun) {
  TuningScreen& s = Open();
  // A finished run of 5 and a new total of 10 come first, so that Continue and Reset are both
  // available and a Reset that took effect would show in the counters.
  ScrollTo(s.iterationsScroll, 5);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  ScrollTo(s.iterationsScroll, 10);
  const int interval = s.ControlInterval;
  auto& clock = env.clock;
  bool tried = false;
  const auto timer = clock.StartTimer(std::chrono::milliseconds(100), [&] {
    // The timer goes on firing until it is stopped after the run, so later firings return here and
    // the actions are tried once.
    if (tried) return;
    tried = true;
    Click(s.ResetSimul);
    forms::testing::ChooseMenu(s.mnuSave);
    s.intervalBox.SetFocus();
    s.intervalBox.SetText("17");
    // Leaving the box with Tab is what would make the typed 17 the control interval.
    forms::testing::Key(s, forms::key::Tab);
    EXPECT_FALSE(forms::testing::CloseByUser(s));
  });
  ExpectSummary();
  Click(s.cmdSimulRun[1]);
  clock.StopTimer(timer);
  EXPECT_TRUE(tried);
  EXPECT_TRUE(s.IsLoaded());
  // The Continue had 10 - 5 = 5 iterations to run and completed them, so neither the Reset nor the
  // close box cut it short.
  EXPECT_EQ(Counters(), (RunCounters{5, 10, 2, -1}));  // the Continue ran to its end
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(s.ControlInterval, interval);
  // The typed 17 must not stay in the box either, or the screen would show an interval that is not
  // in force.
  EXPECT_EQ(s.intervalBox.Text(), textio::FormatNumber(interval, "#00"));
}

TEST_F(SimulationRunTest, TheSolversErrorLineIsShownInRed) {
  // A gain whose response is beyond the number range once scaled by AI300's multiplier of 1000:
  // the library stops with error 2.
  std::string tags = Bytes("SHELL.tv1");
  const std::string ai300 = "' ',0000.000,0001.000,'NONE',";
  // The search starts at the AI300 tag, because the same run of fields could also stand on another
  // tag's line. If either text is absent the position is npos and the assertion stops the test.
  const std::size_t at = tags.find(ai300, tags.find("'AI300"));
  ASSERT_NE(at, std::string::npos);
  tags.replace(at, ai300.size(), "' ',0000.000,1000.000,'NONE',");
  folder.Put("torve/SHELL/SHELL.tv1", tags);
  std::string model = Bytes("SHELL.tv2");
  const std::string pair = "'AI300           ','FIC100          ',' '\r\n-0.05,8,2";
  ASSERT_NE(model.find(pair), std::string::npos);
  // 3E+38 still fits a float, whose largest value is about 3.4E+38; only the multiplier of 1000
  // takes the response beyond it.
  model.replace(model.find(pair), pair.size(),
                "'AI300           ','FIC100          ',' '\r\n3E+38,8,2");
  folder.Put("torve/SHELL/SHELL.tv2", model);
  TuningScreen& s = Open();
  const RunCounters counters = Counters();
  // The first CV's and MV's values on the screen, kept to show that a failed run does not refresh
  // them.
  const std::string cvValue = s.cvGrid.TextMatrix(2, 3);
  const std::string mvValue = s.mvGrid.TextMatrix(2, 3);
  Click(s.cmdSimulRun[0]);  // no summary window: an unexpected one fails the test
  EXPECT_TRUE(s.solverErrorLabel.Visible());
  EXPECT_EQ(s.solverErrorLabel.Caption().substr(0, 22), "  ERROR # 2 - FILE TV2");
  EXPECT_EQ(s.SolverErrorLine, s.solverErrorLabel.Caption());
  // No frame of the screen covers the line.
  const forms::Control& line = s.solverErrorLabel;
  for (const forms::Frame* frame :
       {&s.solutionPassFrame, &s.movePenaltyFrame, &s.simulationFrame, &s.cvFrame, &s.mvFrame,
        &s.dvFrame, &s.trajectoryFrame, &s.intervalFrame}) {
    // Two rectangles are apart when one ends above or to the left of where the other begins, tried
    // in both directions. A hidden frame covers nothing and passes.
    const bool apart = !frame->Visible() || line.Top() >= frame->Top() + frame->Height() ||
                       frame->Top() >= line.Top() + line.Height() ||
                       line.Left() >= frame->Left() + frame->Width() ||
                       frame->Left() >= line.Left() + line.Width();
    EXPECT_TRUE(apart) << frame->Name() << " covers the solver's error line";
  }
  EXPECT_EQ(LastSound(), FailureSoundFile);
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 3), cvValue);
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 3), mvValue);
  EXPECT_EQ(Controller().SolverStatus, 2);
  EXPECT_EQ(Counters(), counters);
  // The failure came on the first run, so no series has begun: Start stays available, Continue and
  // Reset do not.
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
}

TEST_F(SimulationRunTest, AStatusWithoutAnErrorLineFailsTheRun) {
  TuningScreen& s = Open();
  common::ComputationLibrary fake(TORVE_FAKE_SOLVER);
  UseLibrary(fake);
  // The fake library takes the status it is to return from this file in the controller's folder.
  folder.Put("torve/SHELL/fake.status", "9");
  const RunCounters counters = Counters();
  Click(s.cmdSimulRun[0]);  // no summary window
  EXPECT_EQ(Controller().SolverStatus, 9);
  EXPECT_TRUE(s.solverErrorLabel.Visible());
  // With no error line from the library to show, the text is made from the status alone.
  EXPECT_EQ(s.solverErrorLabel.Caption(), "  ERROR # 9");
  EXPECT_EQ(LastSound(), FailureSoundFile);
  // Nothing of the library's blocks is taken for this run's results.
  EXPECT_EQ(Controller().data.Cv[kAI300].CvProcessValue, 1.3f);
  // The starting values 1.3 and 30 are still there. With status 0, as in the next test, the same
  // fake library's values of 2 and 1 do arrive in these fields.
  EXPECT_EQ(Controller().data.Mv[kFIC100].MvSetpointInitial, 30.0f);
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 3), "1.3");
  EXPECT_EQ(Counters(), counters);
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
}

TEST_F(SimulationRunTest, ResultsThatCannotBeReadOpenNoSummary) {
  TuningScreen& s = Open();
  common::ComputationLibrary fake(TORVE_FAKE_SOLVER);
  UseLibrary(fake);
  // The fake library returns status 0 but leaves no result files, so the call succeeds and the
  // reading afterwards fails.
  env.dialogs.ExpectMessageText("File .TVO Not Found");
  Click(s.cmdSimulRun[0]);  // no summary window
  EXPECT_EQ(Controller().SolverStatus, 0);
  EXPECT_FALSE(s.solverErrorLabel.Visible());
  // The library ran: its final values are carried over and the series goes on.
  EXPECT_EQ(Controller().data.Mv[kFIC100].MvSetpointInitial, 1.0f);
  EXPECT_EQ(Controller().data.Cv[kAI300].CvProcessValue, 2.0f);
  // Unlike a failed call, this run counts: one iteration is done and Continue becomes available,
  // although no summary was shown.
  EXPECT_EQ(Counters(), (RunCounters{1, 1, 1, 0}));
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
}

// The library's files of a whole run, the solution file cut off inside its intervals: the run is
// reported as a library fault, no summary follows and the counters stay as they were.
TEST_F(SimulationRunTest, AShortSolutionFileIsASuspectedLibraryFault) {
  TuningScreen& s = Open();
  // A genuine run of 60 supplies the files that are cut below, so apart from the cut their
  // contents are what the reader normally gets.
  ScrollTo(s.iterationsScroll, 60);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  ASSERT_EQ(Controller().results.SimulationTime, 60);
  const auto lines = textio::SplitLines(Bytes("SHELL.tv9"));
  const auto results = std::find(lines.begin(), lines.end(), "SIMULATION RESULTS:");
  ASSERT_NE(results, lines.end());
  std::string cut;
  // Stops halfway through the lines ahead of the results heading, so the cut falls among the
  // intervals and the heading itself is lost as well.
  for (auto line = lines.begin(); line != lines.begin() + (results - lines.begin()) / 2; ++line) {
    cut += *line + "\r\n";
  }
  const std::pair<const char*, std::string> outputs[] = {
      {".tv8", Bytes("SHELL.tv8")}, {".tv9", cut}, {".tvo", Bytes("SHELL.tvo")}};
  // Each file is stored twice: under the name fake for the fake library to work with, and under
  // the controller's name in a folder of its own, where the reader can be tried on it beforehand.
  for (const auto& [extension, bytes] : outputs) {
    folder.Put(std::string("torve/SHELL/fake") + extension, bytes);
    folder.Put(std::string("torve/probe/SHELL") + extension, bytes);
  }
  // The intervals the cut file holds, as the reader finds them.
  auto probe = std::make_unique<common::SimulationResults>();
  ASSERT_EQ(common::ReadSimulationResults({offline / "probe", "SHELL   ", env.dialogs, env.clock},
                                          Controller().tags, 0, *probe),
            common::SimulationRead);
  // The count in the expected message is taken from the reader instead of being written out, so it
  // follows the shipped controller if that changes. It has to be below 60, or the cut would have
  // removed no interval.
  const int held = probe->SimulationTime;
  ASSERT_LT(held, 60);

  Click(s.ResetSimul);
  ScrollTo(s.iterationsScroll, 60);
  common::ComputationLibrary fake(TORVE_FAKE_SOLVER);
  UseLibrary(fake);
  const RunCounters counters = Counters();
  env.dialogs.ExpectMessage({"TORVE",
                             "Solution File - SHELL   .TV9 Holds " + std::to_string(held) +
                                 " Of 60 Intervals; Run Time Error In TORVENTX Suspected",
                             ui::Icon::Stop, ui::Buttons::OK});
  Click(s.cmdSimulRun[0]);  // no summary window
  // Shows that the announced message really came up; the absence of a summary alone would not tell
  // why the run ended.
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Counters(), counters);
  EXPECT_EQ(LastSound(), FailureSoundFile);
}

TEST_F(SimulationRunTest, ClosedLoopHoldsTheImpurityJustOffItsHighTarget) {
  TuningScreen& s = Open();
  ScrollTo(s.iterationsScroll, 60);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  const auto& r = Controller().results;
  EXPECT_EQ(Controller().SolverStatus, 0);
  EXPECT_EQ(r.SimulationTime, 60);
  EXPECT_FALSE(s.solverErrorLabel.Visible());
  ExpectInsideTheLimits();
  // Within this loop s is the step and hides the screen of the same name. The open-loop values are
  // the course without any MV moves, so they stay at the starting 1.3 and 122.5 at all 61 points.
  for (int s = 1; s <= 61; ++s) {
    EXPECT_EQ(r.SimCvOpenLoop(kAI300, s), 1.3f) << s;
    EXPECT_EQ(r.SimCvOpenLoop(kTI400, s), 122.5f) << s;
  }
  EXPECT_EQ(r.SimCvValue(kAI300, 1), 1.3f);
  // Column 3 holds the final value. With the move cost in place AI300 comes down from 1.3 but
  // stops short of its high target of 1.0, so both bounds are strict.
  const float final = Controller().results.solver.Cv(kAI300, 3);
  EXPECT_GT(final, 1.0f);
  EXPECT_LT(final, 1.3f);
  EXPECT_LT(r.SimCvValue(kAI300, 61), r.SimCvValue(kAI300, 2));
  // The start and end sounds come from the offline folder, in this order, and the first is played
  // for 700 ms at most.
  const std::vector<std::string> sounds = {"begin.wav", "end.wav"};
  ASSERT_EQ(env.media.sounds.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) {
    EXPECT_EQ(env.media.sounds[n], offline / sounds[n]);
  }
  EXPECT_EQ(env.media.ranges[0].to, std::chrono::milliseconds(700));
}

TEST_F(SimulationRunTest, WithoutMoveCostTheTargetsHoldAndContinueGoesOn) {
  TuningScreen& s = Open();
  // With no cost on FIC200's moves nothing holds the controller back from the targets, in contrast
  // to the closed-loop test above, where AI300 stays over 1.0.
  TypeInto(s.mvGrid, 3, 7, "0");  // FIC200's move cost
  ScrollTo(s.iterationsScroll, 60);
  ExpectSummary([](SimulationSummary& summary) {
    const auto& grid = summary.resultsGrid;
    // A heading, two MVs, a blank row and two CVs make 6 rows, so row 3 is the blank one and AI300
    // starts at row 4.
    EXPECT_EQ(grid.Rows(), 6);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(grid.TextMatrix(3, col), "") << col;
    EXPECT_EQ(grid.TextMatrix(0, 3), "@ Time = 104");
    EXPECT_EQ(grid.TextMatrix(1, 0), "FIC100          ");
    EXPECT_EQ(grid.TextMatrix(1, 1), "45.0");
    EXPECT_EQ(grid.TextMatrix(4, 0), "AI300           ");
    EXPECT_EQ(summary.modeLabel.Caption(), "Mode: Start");
    EXPECT_EQ(summary.errorLabel.Caption(), "Error #: 0");
    SaveScreenshot(summary, "SimulationSummary.png");
  });
  Click(s.cmdSimulRun[0]);
  auto& c = Controller();
  const auto& r = c.results;
  ASSERT_EQ(c.SolverStatus, 0);
  EXPECT_EQ(c.PlotsRequested, 0);
  ExpectInsideTheLimits();
  // AI300 starts at 1.3, above its target range of 0.5 to 1.0, and is given the first 19 points to
  // come down. TI400 starts inside its range and has to stay there from point 1, with 0.01 allowed
  // for rounding.
  for (int step = 20; step <= 61; ++step) {
    EXPECT_GE(r.SimCvValue(kAI300, step), 0.5f) << step;
    EXPECT_LE(r.SimCvValue(kAI300, step), 1.0f) << step;
  }
  for (int step = 1; step <= 61; ++step) {
    EXPECT_GE(r.SimCvValue(kTI400, step), 120.0f - 0.01f) << step;
    EXPECT_LE(r.SimCvValue(kTI400, step), 125.0f + 0.01f) << step;
  }
  auto& solver = c.results.solver;
  EXPECT_FLOAT_EQ(solver.Mv(kFIC100, 1), 45.0f);
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
  // The next run starts where this one ended: the final value becomes the setpoint, and the final
  // value less the last move becomes the previous setpoint.
  for (int i : {kFIC100, kFIC200}) {
    EXPECT_EQ(c.data.Mv[i].MvSetpointInitial, solver.Mv(i, 1));
    EXPECT_EQ(c.data.Mv[i].MvSetpointPrevious, solver.Mv(i, 1) - solver.Mv(i, 2));
  }
  for (int i : {kAI300, kTI400}) EXPECT_EQ(c.data.Cv[i].CvProcessValue, solver.Cv(i, 3));
  EXPECT_EQ(c.data.Dv[1].DvInitialValue, c.data.Dv[1].DvProcessValue);
  EXPECT_EQ(s.iterationsScroll.Min(), 60);
  for (forms::Grid* grid : {&s.cvGrid, &s.mvGrid, &s.dvGrid, &s.trajectoryGrid}) {
    // No cell may hold a text too long to be shown in full, now that the run has refreshed the
    // values.
    EXPECT_EQ(forms::testing::CutTexts(*grid), std::vector<std::string>{}) << grid->Name();
  }
  SaveScreenshot(s, "TuningScreen-after-run.png");

  // Continue to 90: the first 60 steps stay, the trend goes on from step 61.
  std::vector<float> first;
  // Copied out because r refers to the controller's own results, which the Continue run fills
  // again.
  for (int step = 1; step <= 60; ++step) {
    for (int i = 1; i <= 2; ++i) {
      first.push_back(r.SimCvValue(i, step));
      first.push_back(r.SimMvValue(i, step));
    }
  }
  ScrollTo(s.iterationsScroll, 90);
  ExpectSummary(
      [](SimulationSummary& summary) { EXPECT_EQ(summary.modeLabel.Caption(), "Mode: Continue"); });
  Click(s.cmdSimulRun[1]);
  ASSERT_EQ(c.SolverStatus, 0);
  EXPECT_EQ(RunLine().substr(0, 5), "2,30,");
  std::vector<float> again;
  for (int step = 1; step <= 60; ++step) {
    for (int i = 1; i <= 2; ++i) {
      again.push_back(r.SimCvValue(i, step));
      again.push_back(r.SimMvValue(i, step));
    }
  }
  // Compared for exact equality and in the same order of step, CV and MV: a continued run has to
  // keep the earlier points as they were rather than compute them anew.
  EXPECT_EQ(again, first);
  EXPECT_EQ(r.SimulationTime, 90);
  // Point 61 is the end of the first run and point 91 the end of the second, 60 + 30 intervals
  // plus the start. A jump where the two runs join would show here.
  for (int step = 61; step <= 91; ++step) {
    EXPECT_GE(r.SimCvValue(kAI300, step), 0.5f) << step;
    EXPECT_LE(r.SimCvValue(kAI300, step), 1.0f) << step;
    EXPECT_FLOAT_EQ(r.SimMvValue(kFIC100, step), 45.0f) << step;
  }
  ExpectInsideTheLimits();
  EXPECT_EQ(Counters(), (RunCounters{30, 90, 2, -1}));
}

TEST_F(SimulationRunTest, ShowPlotsOpensTheChartsInPlaceOfTheTuningScreen) {
  TuningScreen& s = Open();
  ScrollTo(s.iterationsScroll, 60);
  struct Case {
    int button;
    int points;
    const char* horizon;
  };
  // The first button plots 104 points and the second 70, both on the same run of 60 iterations.
  for (const auto& c : {Case{0, 104, "TIME HORIZON = 104 UNITS; 1 UNIT = 60 SEC."},
                        Case{1, 70, "TIME HORIZON = 70 UNITS; 1 UNIT = 60 SEC."}}) {
    env.modals.Expect("SimulationSummary", [&c](forms::Form& form) {
      Click(dynamic_cast<SimulationSummary&>(form).cmdSPlots[c.button]);
    });
    env.modals.Expect("SimulationCharts", [this, &s, &c](forms::Form& form) {
      auto& charts = dynamic_cast<SimulationCharts&>(form);
      // The tuning screen is hidden while the charts are open and comes back after their Exit, as
      // the last check of the loop confirms.
      EXPECT_FALSE(s.Visible());
      EXPECT_EQ(Controller().PlotCaller, 5);
      EXPECT_EQ(charts.Pages().Layout(), (screens::ChartLayout{2, 3, 1}));
      EXPECT_EQ(charts.LblHorizon.Caption(), c.horizon);
      const auto& r = Controller().results;
      // Charts run down the columns: FIC100, FIC200, AI300, TI400, FI500.
      struct Kind {
        int chart;
        int series;
        forms::Color title;
        const char* name;
      };
      // An MV chart has three series, the value with its high and low limits; a CV chart adds the
      // open-loop course as a fourth, and a DV has its value alone.
      for (const auto& k : {Kind{0, 3, forms::RGB(96, 128, 255), "FIC100          "},
                            Kind{1, 3, forms::RGB(96, 128, 255), "FIC200          "},
                            Kind{2, 4, forms::colors::Cyan, "AI300           "},
                            Kind{3, 4, forms::colors::Cyan, "TI400           "},
                            Kind{4, 1, forms::colors::Red, "FI500           "}}) {
        const forms::Chart& chart = charts.resultCharts[k.chart];
        EXPECT_TRUE(chart.Visible()) << k.name;
        EXPECT_EQ(chart.Title(), k.name);
        EXPECT_EQ(chart.ColumnCount(), k.series) << k.name;
        EXPECT_EQ(chart.TitleColor(), k.title) << k.name;
        EXPECT_EQ(chart.RowCount(), c.points) << k.name;
      }
      for (int p = 1; p <= c.points; ++p) {
        EXPECT_EQ(charts.resultCharts[1].Value(p, 1), r.SimMvValue(kFIC200, p)) << p;
        EXPECT_EQ(charts.resultCharts[1].Value(p, 2), r.SimMvHighLimit(kFIC200, p)) << p;
        EXPECT_EQ(charts.resultCharts[1].Value(p, 3), r.SimMvLowLimit(kFIC200, p)) << p;
        EXPECT_EQ(charts.resultCharts[3].Value(p, 1), r.SimCvValue(kTI400, p)) << p;
        EXPECT_EQ(charts.resultCharts[3].Value(p, 2), r.SimCvHighLimit(kTI400, p)) << p;
        EXPECT_EQ(charts.resultCharts[3].Value(p, 3), r.SimCvLowLimit(kTI400, p)) << p;
        EXPECT_EQ(charts.resultCharts[3].Value(p, 4), r.SimCvOpenLoop(kTI400, p)) << p;
        EXPECT_EQ(charts.resultCharts[4].Value(p, 1), r.SimDvValue(1, p)) << p;
      }
      if (c.button == 0) SaveScreenshot(charts, "SimulationCharts.png");
      ChooseMenu(charts.mnuExit);
    });
    // The first pass runs the simulation and reaches the summary that way. The second opens the
    // summary of that same run from the menu, so no new run takes place.
    if (c.button == 0) {
      Click(s.cmdSimulRun[0]);
    } else {
      ChooseMenu(s.mnuResults);
    }
    EXPECT_TRUE(s.Visible());
  }
}

TEST_F(SimulationRunTest, TheReportLeadsBackToTheSamePageOrOutToTheTuningScreen) {
  TuningScreen& s = Open();
  ScrollTo(s.iterationsScroll, 60);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  const auto& r = Controller().results;
  Controller().PlotsRequested = -1;
  // The five windows are announced in the order in which they follow one another: summary, charts,
  // report, charts, report. Each handler makes the choice that leads to the next.
  env.modals.Expect("SimulationSummary", [](forms::Form& form) {
    Click(dynamic_cast<SimulationSummary&>(form).cmdSPlots[0]);
  });
  env.modals.Expect("SimulationCharts", [](forms::Form& form) {
    auto& charts = dynamic_cast<SimulationCharts&>(form);
    charts.resultCharts_ChartSelected(2);  // AI300 enlarged
    ChooseMenu(charts.mnuReport);
  });
  env.modals.Expect("SimulationTables", [&r](forms::Form& form) {
    auto& report = dynamic_cast<SimulationTables&>(form);
    EXPECT_EQ(report.MSGrid1.TextMatrix(1, 4), "TIME = 104");
    const auto cell = [](float value) { return textio::FormatNumber(value, "####0.0###"); };
    EXPECT_EQ(report.MSGrid1.TextMatrix(2, 0), "AI300           ");
    // Column 3 is the end of the 60 intervals, point 61, and column 4 the time 104, point 105,
    // since point 1 is time 0. The MV grid has the time 104 one column further on, in column 5.
    EXPECT_EQ(report.MSGrid1.TextMatrix(2, 3), cell(r.SimCvValue(kAI300, 61)));
    EXPECT_EQ(report.MSGrid1.TextMatrix(2, 4), cell(r.SimCvValue(kAI300, 105)));
    EXPECT_EQ(report.MSGrid2.TextMatrix(3, 3), cell(r.SimMvValue(kFIC200, 61)));
    EXPECT_EQ(report.MSGrid2.TextMatrix(3, 5), cell(r.SimMvValue(kFIC200, 105)));
    EXPECT_EQ(report.MSGrid3.TextMatrix(2, 0), "FI500           ");
    SaveScreenshot(report, "SimulationTables.png");
    ChooseMenu(report.mnuGraphics);
  });
  env.modals.Expect("SimulationCharts", [this](forms::Form& form) {
    auto& charts = dynamic_cast<SimulationCharts&>(form);
    // Set while the report leads back to the charts, which then keep their page and the enlarged
    // AI300. It is 0 again once the way out has reached the tuning screen.
    EXPECT_EQ(Controller().ReportReturnView, 6);
    EXPECT_TRUE(charts.resultCharts[2].Visible());
    EXPECT_FALSE(charts.resultCharts[0].Visible());  // still enlarged
    ChooseMenu(charts.mnuReport);
  });
  env.modals.Expect("SimulationTables", [](forms::Form& form) {
    ChooseMenu(dynamic_cast<SimulationTables&>(form).mnuExit);
  });
  forms::testing::ChooseMenu(s.mnuResults);
  EXPECT_EQ(Controller().ReportReturnView, 0);
  EXPECT_TRUE(s.Visible());
}

TEST_F(SimulationRunTest, ChartsOpenedFromTheMainMenuLeadBackThere) {
  TuningScreen& s = Open();
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  ASSERT_TRUE(workbench->views.Open(workbench::kResultsView));
  env.Idle();
  // Opening through the view list hands back no reference to the window, so it is looked up by its
  // caption after the pending events have run.
  forms::Form* charts = forms::FindLoadedForm(ResultsCaption);
  ASSERT_NE(charts, nullptr);
  ChooseMenu(dynamic_cast<SimulationCharts&>(*charts).mnuExit);
  EXPECT_TRUE(workbench->MainMenu().Visible());
}

// "Last Simulation:" shows the process-data file's date when the screen opens, then the date and
// time of each run, also once the run's results (or its error line) are on the screen.
TEST_F(SimulationRunTest, LastSimulationShowsTheDateOfTheLatestRun) {
  TuningScreen& s = Open();
  EXPECT_EQ(s.lastSimulationLabel.Caption(), "Last Simulation: 2026/12/13 09:00:00");
  // 56 years of 365 days and the 14 leap days from 1972 to 2024 lead from 1970 to the start of
  // 2026. The result lies before the file's date of December 2026, so the label has to take the
  // run's time and not the later of the two.
  env.Advance(std::chrono::hours(24 * 365 * 56 + 14 * 24 + 8));  // to 2026-01-01 08:00
  ScrollTo(s.iterationsScroll, 30);
  ExpectSummary();
  Click(s.cmdSimulRun[0]);
  // The time is that of the start of the run, exact to the second. The later checks leave out the
  // last digit because the pauses of the earlier runs have moved the clock by then.
  EXPECT_EQ(s.lastSimulationLabel.Caption(), "Last Simulation: 2026/01/01 08:00:00");

  env.Advance(std::chrono::minutes(90));
  ScrollTo(s.iterationsScroll, 40);
  ExpectSummary();
  Click(s.cmdSimulRun[1]);
  EXPECT_EQ(s.lastSimulationLabel.Caption().substr(0, 35), "Last Simulation: 2026/01/01 09:30:0");

  // A run the library fails keeps its own date beside the error line.
  env.Advance(std::chrono::minutes(30));
  Click(s.ResetSimul);
  // A model file that names another controller makes the library stop with an error line, while
  // the file itself is neither missing nor empty and passes the checks before the call.
  folder.Put("torve/SHELL/SHELL.tv2", "\"OTHER   \"\r\n");
  Click(s.cmdSimulRun[0]);
  ASSERT_TRUE(s.solverErrorLabel.Visible());
  EXPECT_EQ(s.lastSimulationLabel.Caption().substr(0, 35), "Last Simulation: 2026/01/01 10:00:0");
}

TEST_F(SimulationRunTest, TheMenuShowsTheSummaryOfTheLastRun) {
  TuningScreen& s = Open();
  ExpectSummary([](SimulationSummary& summary) {
    // No run since the controller was opened (its file names an earlier one, which the header
    // shows): no values, only the variables' names; it says so and offers no plots.
    EXPECT_EQ(summary.resultsGrid.TextMatrix(1, 1), "");
    EXPECT_EQ(summary.statusLabel.Caption(), NoRunThisSessionStatus);
    EXPECT_EQ(summary.errorLabel.Caption(), "Error:");
    EXPECT_FALSE(summary.cmdSPlots[0].IsReachable());
  });
  // No run is started here: the menu opens the summary on a controller that has just been loaded.
  forms::testing::ChooseMenu(s.mnuResults);
}

}  // namespace
}  // namespace torve::simulation
