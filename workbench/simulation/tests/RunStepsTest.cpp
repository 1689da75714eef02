/*
 * Exercises the separate steps around a simulation run: counter arithmetic, the refusal when
 * nothing is left to run, recognition of a solver error line, clearing of output files, the
 * retried read and the carrying over of final values. Most tests walk a table of cases and print
 * the case's inputs on a mismatch. The steps share no state here; each test builds its own
 * counters, tables or temporary folder. Waiting is measured on the virtual clock, which lets a
 * test demand exact durations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/simulation/RunSteps.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::simulation {
namespace {

TEST(RunCountersTest, NothingLeftToRunOnlyWhenNoIterationRemains) {
  struct Case {
    int requested;
    std::int16_t done;
    bool refused;
  };
  // A request is a total for the series, so it is refused once it is no more than what is done: 50
  // after 30 leaves 20 to run, 30 after 30 and 20 after 50 leave none, and 0 is refused even
  // before the first run.
  for (const auto& c : {Case{1, 0, false}, Case{50, 30, false}, Case{30, 30, true},
                        Case{20, 50, true}, Case{0, 0, true}}) {
    const auto message = NothingLeftToRunMessage({c.requested, c.done, 1, 0}, 104);
    EXPECT_EQ(message.has_value(), c.refused) << c.requested << " " << c.done;
  }
  EXPECT_EQ(*NothingLeftToRunMessage({30, 30, 1, 0}, 104),
            "Simulation Already Completed For 30 Iterations.\r\n"
            "Please Increase Simulation Counter To Run Additional Simulations\r\n"
            "Max Number of Simulations Allowed = 104");
}

TEST(RunCountersTest, StartBeginsASeriesAndContinueAsksForTheRest) {
  struct Case {
    bool continueRun;
    RunCounters before;
    RunCounters after;
  };
  // Start keeps the request and sets the rest to 0 done, run 1, flag 0, whatever an earlier series
  // left. Continue turns the total into the remainder, 50 - 30 = 20, raises the run count and sets
  // the flag to -1; the done count stays at 30 because the iterations have not run yet.
  for (const auto& c :
       {Case{false, {1, 0, 7, -1}, {1, 0, 1, 0}}, Case{false, {60, 30, 3, -1}, {60, 0, 1, 0}},
        Case{true, {50, 30, 1, 0}, {20, 30, 2, -1}},
        Case{true, {90, 60, 2, -1}, {30, 60, 3, -1}}}) {
    RunCounters counters = c.before;
    AdvanceCounters(counters, c.continueRun);
    EXPECT_EQ(counters, c.after) << c.continueRun << " " << c.before.SimRequested;
  }
}

TEST(SolverErrorLineTest, ErrorFromTheThirdCharacter) {
  // ERROR has to stand in capitals after exactly two blanks. The short and empty lines must give
  // false without a read past their end.
  for (const auto& [line, error] :
       {std::pair{"  ERROR # 2 - FILE TV2 NOT FOUND", true}, std::pair{"  ERROR", true},
        std::pair{" ERROR # 2", false}, std::pair{"ERROR # 2", false}, std::pair{"  ERRO", false},
        std::pair{"", false}, std::pair{"  error # 2", false}}) {
    EXPECT_EQ(ReportsSolverError(line), error) << line;
  }
  // The line made from a bare status begins with the same two blanks, so it has the form that the
  // check above recognizes.
  EXPECT_EQ(StatusErrorLine(7), "  ERROR # 7");
}

class OutputFilesTest : public ::testing::Test {
 protected:
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(folder.path() / name);
  }
  fs::testing::TempFolder folder;
  ui::ScriptedDialogs dialogs;
  ui::VirtualClock clock;
  // Built from the folder, the dialogs and the clock, so it has to stay declared after them:
  // members are constructed in the order of declaration.
  common::ControllerFiles files{folder.path(), "SHELL   ", dialogs, clock};
};

TEST_F(OutputFilesTest, StartClearsEveryOutputContinueKeepsTheSolutionAndAUsedState) {
  struct Case {
    bool continueRun;
    const char* state;  // contents of the state file
    std::vector<std::string> kept;
  };
  const std::vector<std::string> inputs = {"SHELL.tv1", "SHELL.tv2", "SHELL.tv3", "SHELL.tv4"};
  // Continue needs the solution file to go on from, and the state file when that holds something.
  // An empty state file is removed as on Start, while the solution file still stays.
  for (const auto& c : {Case{false, "state", {}}, Case{true, "state", {"SHELL.TV9", "SHELL.tvs"}},
                        Case{true, "", {"SHELL.TV9"}}}) {
    // All files are put back for each case, since the case before has deleted some of them.
    for (const auto& name : inputs) folder.Put(name, "x");
    for (const char* name : {"SHELL.TV8", "SHELL.TV9", "SHELL.tvo"}) folder.Put(name, "x");
    folder.Put("SHELL.tvs", c.state);
    ClearPreviousOutput(files, c.continueRun);
    for (const char* name : {"SHELL.TV8", "SHELL.TV9", "SHELL.tvo", "SHELL.tvs"}) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end();
      EXPECT_EQ(Exists(name), kept)
          << name << " continue " << c.continueRun << " '" << c.state << "'";
    }
    for (const auto& name : inputs) EXPECT_TRUE(Exists(name)) << name;
  }
  // Nothing to delete is no error.
  ClearPreviousOutput(files, false);
}

TEST(ReadWhenFreeTest, RetriesABusyFileEveryTwoSecondsForAMinute) {
  struct Case {
    int busyReads;       // reads refused before the file is free
    fs::ErrorKind kind;  // how they are refused
    bool read;
    int retries;
  };
  // A file that is denied or in use is worth another try, a missing one is not. Three refusals
  // cost 3 retries and 6 seconds; 1000 refusals outlast the limit of 30 retries, or 60 seconds,
  // and the read fails.
  for (const auto& c :
       {Case{0, fs::ErrorKind::PermissionDenied, true, 0},
        Case{3, fs::ErrorKind::PermissionDenied, true, 3}, Case{2, fs::ErrorKind::InUse, true, 2},
        Case{1000, fs::ErrorKind::PermissionDenied, false, 30},
        Case{1, fs::ErrorKind::NotFound, false, 0}}) {
    ui::VirtualClock clock;
    const auto start = clock.Monotonic();
    int reads = 0;
    int retries = 0;
    const auto bytes = ReadWhenFree(
        [&]() -> fs::Result<std::string> {
          // The count goes up with every call, so the first busyReads calls fail and the next one
          // delivers.
          if (reads++ < c.busyReads) return fs::Error{c.kind, 13, "busy"};
          return std::string("lines");
        },
        clock, [&] { ++retries; });
    EXPECT_EQ(bytes.has_value(), c.read) << c.busyReads;
    EXPECT_EQ(bytes.value_or(""), c.read ? "lines" : "");
    EXPECT_EQ(retries, c.retries) << c.busyReads;
    EXPECT_EQ(clock.Monotonic() - start, std::chrono::seconds(2 * c.retries)) << c.busyReads;
  }
}

TEST(CarryOverTest, FinalValuesBecomeTheNextRunsStart) {
  common::TagTable tags;
  tags.NumMV = 2;
  tags.NumCV = 1;
  tags.NumDV = 1;
  common::SolverResults solver;
  // Column 1 of an MV is its final value and column 2 its last move, so the previous setpoint is
  // their difference: 45 - 1.5 = 43.5 and 20 - (-0.25) = 20.25. Column 3 of a CV is its final
  // value.
  solver.Mv(1, 1) = 45;
  solver.Mv(1, 2) = 1.5f;
  solver.Mv(2, 1) = 20;
  solver.Mv(2, 2) = -0.25f;
  solver.Cv(1, 3) = 0.98f;
  solver.Cv(2, 3) = 7;  // beyond the CV count
  common::ProcessData data;
  data.Dv[1].DvProcessValue = 100;
  data.Dv[1].DvInitialValue = 90;
  data.Cv[2].CvProcessValue = 3;
  CarryOverFinalValues(solver, tags, data);
  EXPECT_EQ(data.Cv[1].CvProcessValue, 0.98f);
  EXPECT_EQ(data.Cv[2].CvProcessValue, 3);
  EXPECT_EQ(data.Mv[1].MvSetpointInitial, 45);
  EXPECT_EQ(data.Mv[1].MvSetpointPrevious, 43.5f);
  EXPECT_EQ(data.Mv[2].MvSetpointPrevious, 20.25f);
  EXPECT_EQ(data.Dv[1].DvInitialValue, 100);
  // Without DVs nothing of the DV table moves.
  tags.NumDV = 0;
  // Set apart from the process value of 100 again, so that an unwanted copy would show.
  data.Dv[1].DvInitialValue = 90;
  CarryOverFinalValues(solver, tags, data);
  EXPECT_EQ(data.Dv[1].DvInitialValue, 90);
}

}  // namespace
}  // namespace torve::simulation
