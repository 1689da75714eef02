/*
 * Drives ReadResults through whole controller cycles: it takes a solver's log, solution and
 * simulation output from disk, fills the controller context and hands the outputs to a process
 * link with a status. Tests typically lay the files down with PutResults, call Read, then compare
 * the statuses the link recorded, the values in the context and the banner text. The state
 * outlives a call, and files already taken are not normally taken again, so the order of file
 * writes, run notes and repeated reads is part of what is tested. The last two tests leave the
 * reader aside and check RepackSimulationArrays and ResetPredictions on the same state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ControllerFixture.h"
#include "RecordingLink.h"
#include "torve/common/Text.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"

namespace torve::online::testing {
namespace {

// Must stay above the file bodies below: namespace-scope objects in one source file are
// initialized in order of definition, and WithHeader copies this vector while building them.
const std::vector<std::string> kResultsHeader{"\"PU01    \"", "\"2026/ 3/ 5\"", "\" 8: 0: 0\""};

// The body starts at the file's fourth line, index 3, which is why the banner check for a failed
// log looks at ErrorLog[3].
std::vector<std::string> WithHeader(const std::vector<std::string>& body) {
  std::vector<std::string> lines = kResultsHeader;
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// Result files of a run of PU01 (2 MVs, 2 CVs, 1 DV) with horizon 2.
const std::vector<std::string> GoodLog = WithHeader({"  NORMAL COMPLETION"});
// The 5 in this text does not set the status sent to the link; tests that use this log set
// state.SolverStatus[1] themselves.
const std::vector<std::string> ErrorLog = WithHeader({"  ERROR # 5 MATRIX IS SINGULAR"});
// After "10 2" (the 2 is the horizon) come horizon + 1 = 3 rows with one column per CV, then "7 8"
// with the MVs at step 1. The limits row holds high and low in pairs, CVs before MVs, so CV 2 has
// 11 and -11. After the marker and a count line come steps 2 to 5, one row per variable: 31 to 38
// for the CVs, 41 to 48 for the MVs.
const std::vector<std::string> Solution =
    WithHeader({"10 2", "1 2", "3 4", "5 6", "7 8", "mv1 block", "mv2 block", "10 -10 11 -11",
                "20 -20 21 -21 0.5", "SIMULATION RESULTS:", "4", "31 32 33 34", "35 36 37 38",
                "41 42 43 44", "45 46 47 48"});
// One row per MV, then one per CV. An MV row starts with its new setpoint, 60.5 for MV 2; a CV row
// ends with its model value, 199.8 for CV 2.
const std::vector<std::string> Output =
    WithHeader({"50.5 0.5 51", "60.5 -0.5 61", "0.1 100 99.9", "0.2 200 199.8"});

class ResultsTest : public ControllerFixture {
 protected:
  // The four starting values differ from the numbers in the result files, so a check can tell
  // values held from values read. The last switch starts as "OFF" while the link is on, which lets
  // a test see a write change it to "ON".
  ResultsTest() {
    state.Hooks.Link = &link;
    state.LinkControl.TurnOn(1);
    state.LastLinkSwitch[1] = "OFF";
    context.Process.Mv[1].MvSetpointInitial = 40;
    context.Process.Mv[2].MvSetpointInitial = 41;
    context.Process.Cv[1].CvProcessValue = 70;
    context.Process.Cv[2].CvProcessValue = 71;
  }
  // An empty vector puts down an empty file, without even the header; that differs from not
  // writing the file, which the missing-file cases cover.
  void PutResults(const std::vector<std::string>& log, const std::vector<std::string>& solution,
                  const std::vector<std::string>& output) {
    PutFile(".tv8", log);
    PutFile(".tv9", solution);
    PutFile(".tvo", output);
  }
  // If ReadResults left its result argument alone, the -7 put in here would come back and fail the
  // caller's comparison.
  int Read() {
    int result = -7;
    ReadResults(state, context, result);
    return result;
  }
  // Hold values mean no movement: setpoints go back to MvSetpointInitial, 41 for MV 2 instead of
  // the 60.5 in Output, moves and prediction errors are 0, and a CV's model value is its process
  // value, 70 for CV 1.
  void ExpectHoldValues() {
    EXPECT_EQ(context.Results.MvNewSetpoint[2], 41.0f);
    EXPECT_EQ(context.Results.MvLastMove[1], 0.0f);
    EXPECT_EQ(context.Results.CvModelValue[1], 70.0f);
    EXPECT_EQ(context.Results.CvPredError[2], 0.0f);
  }
  RecordingLink link;
};

// Step 1 of a prediction comes from the first block and later steps from the simulation rows: CV 2
// is 2 at step 1, from "1 2", and 38 at step 5, the end of its row "35 36 37 38". Limits are given
// once in the file but also apply at later steps, as the high limit of 21 at step 5 shows.
TEST_F(ResultsTest, FreshResultsAreTakenAndSentOnce) {
  PutResults(GoodLog, Solution, Output);
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(link.statuses, std::vector<int>{0});
  EXPECT_EQ(state.LastLinkSwitch[1], "ON");
  EXPECT_EQ(context.Results.MvNewSetpoint[2], 60.5f);
  EXPECT_EQ(context.Results.CvModelValue[2], 199.8f);
  const Predictions& p = context.Prediction;
  EXPECT_EQ(context.ModelHorizon, 2);
  EXPECT_EQ(p.PredCvValue(2, 1), 2.0f);
  EXPECT_EQ(p.PredCvValue(1, 2), 31.0f);
  EXPECT_EQ(p.PredCvValue(2, 5), 38.0f);
  EXPECT_EQ(p.PredMvValue(1, 1), 7.0f);
  EXPECT_EQ(p.PredMvValue(2, 5), 48.0f);
  EXPECT_EQ(p.PredCvLowLimit(2, 1), -11.0f);
  EXPECT_EQ(p.PredMvHighLimit(2, 5), 21.0f);
  // Unchanged files: nothing read, nothing sent.
  context.Results.MvNewSetpoint[2] = 0;
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(link.statuses.size(), 1u);
  EXPECT_EQ(context.Results.MvNewSetpoint[2], 0.0f);
}

// The three flags say which files exist; exactly one is false in each case, and result is the code
// that names it.
struct MissingCase {
  const char* label;
  bool log, solution, output;
  int result;
};

class MissingResultsTest : public ResultsTest, public ::testing::WithParamInterface<MissingCase> {};

// The old banner has to go even though no log could be read in one of the cases, so clearing it
// does not depend on finding a log.
TEST_P(MissingResultsTest, ReportsTheFirstFileMissingAndSendsNothing) {
  const MissingCase& c = GetParam();
  state.Diagnostics.SayAlarm("old banner");
  if (c.log) PutFile(".tv8", GoodLog);
  if (c.solution) PutFile(".tv9", Solution);
  if (c.output) PutFile(".tvo", Output);
  EXPECT_EQ(Read(), c.result);
  EXPECT_TRUE(link.statuses.empty());
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingResultsTest,
                         ::testing::Values(MissingCase{"SolverLog", false, true, true, NoSolverLog},
                                           MissingCase{"Solution", true, false, true, NoSolution},
                                           MissingCase{"SimulationOutput", true, true, false,
                                                       NoSimulationOutput}),
                         [](const auto& info) { return std::string(info.param.label); });

// The status handed to the link comes from state.SolverStatus, while the banner takes the log's
// fourth line, set in 80 columns after the date. The solution and output are complete here, yet
// their numbers must not reach the context.
TEST_F(ResultsTest, AnErrorLineSendsHoldValuesWithTheSolverStatus) {
  state.SolverStatus[1] = 5;
  PutResults(ErrorLog, Solution, Output);
  EXPECT_EQ(Read(), SolverError);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            GeneralDate(env.clock.Now()) + common::FixedWidth(ErrorLog[3], 80));
  EXPECT_EQ(link.statuses, std::vector<int>{5});
  ExpectHoldValues();
  // The failed call's log is taken: the next call sends nothing more.
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(link.statuses.size(), 1u);
}

TEST_F(ResultsTest, ALogWithoutAnErrorClearsTheBanner) {
  state.Diagnostics.SayAlarm("old banner");
  PutResults(GoodLog, Solution, Output);
  Read();
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
}

// The log first has its three header lines and nothing more, so the reading has to wait. The full
// file arrives at 3 seconds, and the upper bound of 3.6 requires the reading to notice it within
// 0.6 seconds. A wait that ends well leaves no end-of-file note.
TEST_F(ResultsTest, ALogWhoseLineFourComesLateIsTakenThen) {
  PutResults(kResultsHeader, Solution, Output);
  PutLater(3, "PU01/PU01.tv8", "\"PU01    \"\r\n\"2026/ 3/ 5\"\r\n\" 8: 0: 0\"\r\n  OK\r\n");
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_GE(Elapsed(), 3.0);
  EXPECT_LT(Elapsed(), 3.6);
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
}

// The wait has an end: a log that stays at three lines costs between 15.5 and 16 seconds, then the
// note names its path and nothing is sent to the link.
TEST_F(ResultsTest, ALogThatNeverCompletesIsNotedAfterFifteenAndAHalfSeconds) {
  PutResults(kResultsHeader, Solution, Output);
  Read();
  EXPECT_EQ(state.Diagnostics.FileEofText(),
            GeneralDate(env.clock.Now()) + FileEofNote + context.PathOf(".tv8").string());
  EXPECT_GE(Elapsed(), 15.5);
  EXPECT_LT(Elapsed(), 16.0);
  EXPECT_TRUE(link.statuses.empty());
}

struct NotFiniteCase {
  const char* label;
  std::vector<std::string> body;  // the .tvo after its header
};

class NotFiniteOutputTest : public ResultsTest,
                            public ::testing::WithParamInterface<NotFiniteCase> {};

// One bad number spoils the whole output. Even when the first MV row is good, as in the case with
// -Infinity in the last place, MV 1 goes back to 40 instead of taking 50.5. The call still returns
// ResultsRead; the failure shows in the status and the banner.
TEST_P(NotFiniteOutputTest, IsAFailedCycleTakenAtOnceAndOnlyOnce) {
  PutResults(GoodLog, Solution, WithHeader(GetParam().body));
  const ui::WallTime before = env.clock.Now();
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(env.clock.Now(), before);  // no waiting for the file to complete
  EXPECT_EQ(link.statuses, std::vector<int>{NotFiniteResultsAbort});
  ExpectHoldValues();
  EXPECT_EQ(context.Results.MvNewSetpoint[1], 40.0f);
  // Calling rfind with position 0 tests for a prefix, so the banner may go on after the note.
  EXPECT_EQ(state.Diagnostics.AlarmMessage().rfind(
                GeneralDate(env.clock.Now()) + NotFiniteResultsNote, 0),
            0u)
      << state.Diagnostics.AlarmMessage();
  EXPECT_TRUE(state.Diagnostics.FileEofText().empty());
  // Its file time is recorded: the next pass neither waits nor sends again.
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(env.clock.Now(), before);
  EXPECT_EQ(link.statuses.size(), 1u);
}

// 3.5e38 is a valid double but lies above the largest float, about 3.4e38; 1e400 lies above the
// largest double, about 1.8e308. Both count as not finite, just like a written NaN or inf.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotFiniteOutputTest,
    ::testing::Values(
        NotFiniteCase{"NaNSetpoint", {"NaN 0.5 51", "60.5 -0.5 61", "0.1 100 99.9", "0.2 200 1"}},
        NotFiniteCase{"InfiniteMove", {"50.5 inf 51", "60.5 -0.5 61", "0.1 100 99.9", "0.2 2 1"}},
        NotFiniteCase{"BeyondTheFloatRange",
                      {"50.5 0.5 51", "3.5e38 -0.5 61", "0.1 100 99.9", "0.2 200 1"}},
        NotFiniteCase{"BeyondTheDoubleRange",
                      {"50.5 0.5 51", "60.5 -0.5 61", "0.1 1e400 99.9", "0.2 200 1"}},
        NotFiniteCase{"NegativeInfinityLastOfAll",
                      {"50.5 0.5 51", "60.5 -0.5 61", "0.1 100 99.9", "0.2 200 -Infinity"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A run whose results are kept back from the plant, and what makes it so.
struct KeptBackCase {
  const char* label;
  int solverStatus;                                // of the run
  int preScriptError;                              // of the pre-process script before it
  std::optional<std::vector<std::string>> log;     // a new solver log, none: the log is unchanged
  std::optional<std::vector<std::string>> output;  // the .tvo after its header, none: unchanged
  bool outputRemoved;
  const char* cause;  // the banner names the .tvo and this cause
};

class KeptBackTest : public ResultsTest, public ::testing::WithParamInterface<KeptBackCase> {};

// A first good run leaves no moves due, so what is found after the second run belongs to the
// second run.
TEST_P(KeptBackTest, IsSaidWithTheFileAndTheCauseUntilARunSendsItsMoves) {
  const KeptBackCase& c = GetParam();
  PutResults(GoodLog, Solution, Output);
  state.Runs.NoteRunCalled(1, true);
  Read();
  ASSERT_FALSE(state.Runs.MovesDue(1));
  // The first run has already recorded a 0, so the check for zeros further down starts behind it.
  const std::size_t sent = link.statuses.size();

  state.Runs.NoteRunCalled(1, true);  // the next run
  state.SolverStatus[1] = c.solverStatus;
  state.Scripts.Pre().SetError(c.preScriptError);
  if (c.log) PutFile(".tv8", *c.log);
  if (c.output) PutFile(".tvo", WithHeader(*c.output));
  if (c.outputRemoved) std::filesystem::remove(context.PathOf(".tvo"));
  Read();
  EXPECT_TRUE(state.Runs.MovesDue(1));
  const std::string said =
      std::string(MovesNotSentPrefix) + context.PathOf(".tvo").string() + " - " + c.cause;
  EXPECT_NE(BannerText(state).find(said), std::string::npos) << BannerText(state);
  // Other statuses may be written here, since a failed run can send hold values with its own code;
  // a 0 would mean that the kept-back run went out as a good one.
  EXPECT_EQ(
      std::count(link.statuses.begin() + static_cast<std::ptrdiff_t>(sent), link.statuses.end(), 0),
      0);

  // A later run whose results are sent ends the note.
  state.SolverStatus[1] = 0;
  // Status and script error are cleared before the new files are read, because either one would
  // keep this run back too.
  state.Scripts.Pre().SetError(0);
  PutResults(GoodLog, Solution, WithHeader({"50 0.5 51", "60 -0.5 61", "0.1 100 99", "0.2 2 1"}));
  Read();
  EXPECT_FALSE(state.Runs.MovesDue(1));
  EXPECT_EQ(link.statuses.back(), 0);
  EXPECT_EQ(BannerText(state).find(MovesNotSentPrefix), std::string::npos) << BannerText(state);
}

// The cases with status 11 and script error 3 also leave the files unchanged, yet the banner must
// give the status or the script error, not the lack of new results. An empty optional leaves that
// file as the first run wrote it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptBackTest,
    ::testing::Values(
        KeptBackCase{"NoNewResults", 0, 0, {}, {}, false, NoNewResultsCause},
        KeptBackCase{"FailedLibraryStatus", 11, 0, {}, {}, false, "Library Status 11"},
        KeptBackCase{"SolverErrorLine", 5, 0, ErrorLog, {}, false, "Library Status 5"},
        KeptBackCase{"NoResultFile", 0, 0, {}, {}, true, NoFileCause},
        KeptBackCase{"NotFinite",
                     0,
                     0,
                     {},
                     std::vector<std::string>{"NaN 0.5 51", "6 -0.5 61", "0.1 1 9", "2 2 1"},
                     false,
                     NotFiniteCause},
        KeptBackCase{"Unreadable",
                     0,
                     0,
                     {},
                     std::vector<std::string>{"50.5 x 51", "6 -0.5 61", "0.1 1 9", "2 2 1"},
                     false,
                     NotReadCause},
        KeptBackCase{"FailedPreScript", 0, 3, {}, {}, false, "PreScript Error# 3"}),
    [](const auto& info) { return std::string(info.param.label); });

// Results taken whose outputs the link could not carry to the plant: the run counts as kept back,
// its note names the link's file and the cause, a later reading that finds nothing new leaves the
// note as it was, and the next run whose moves reach the plant ends it.
TEST_F(ResultsTest, OutputsThatDoNotReachThePlantKeepTheRunsMovesBack) {
  PutResults(GoodLog, Solution, Output);
  state.Runs.NoteRunCalled(1, true);
  link.failure = OutputFailure{"/plant/PU01.out", "Read-only file system"};
  Read();
  EXPECT_EQ(link.statuses, std::vector<int>{0});
  EXPECT_TRUE(state.Runs.MovesDue(1));
  const std::string said = GeneralDate(env.clock.Now()) + " " + MovesNotSentPrefix +
                           "/plant/PU01.out - Read-only file system";
  EXPECT_EQ(BannerText(state), said);

  // The expected text was built before the clock was held, so a note written afresh with a later
  // time would fail the comparison.
  env.clock.Hold(std::chrono::seconds(20));  // the next link pass
  Read();
  EXPECT_EQ(link.statuses, std::vector<int>{0});
  EXPECT_TRUE(state.Runs.MovesDue(1));
  EXPECT_EQ(BannerText(state), said);

  link.failure.reset();
  PutResults(GoodLog, Solution, WithHeader({"50 0.5 51", "60 -0.5 61", "0.1 100 99", "0.2 2 1"}));
  Read();
  EXPECT_EQ(link.statuses, (std::vector<int>{0, 0}));
  EXPECT_FALSE(state.Runs.MovesDue(1));
  EXPECT_EQ(BannerText(state), "");
}

// The reading sets the service factor of the run it judged: control while the run's moves reached
// the plant, none while they were kept back, with no process-data file written between.
TEST_F(ResultsTest, TheServiceFactorFollowsWhetherTheRunsMovesReachedThePlant) {
  for (int j = 1; j <= 2; ++j) {
    context.Process.Mv[j].MvQuality = "GOOD";
    context.Process.Mv[j].MvMode = "COMP";
  }
  state.RunSettings.ShowMode(1, "ON");
  PutResults(GoodLog, Solution, Output);
  state.Runs.NoteRunCalled(1, true);
  Read();
  EXPECT_FLOAT_EQ(state.Runs.ServiceFactor(1), 100.0f);

  // No file is written for this run, so its moves stay due and the factor drops from 100 to 0.
  state.Runs.NoteRunCalled(1, true);  // the next run, which left no new results
  Read();
  EXPECT_FLOAT_EQ(state.Runs.ServiceFactor(1), 0.0f);

  PutResults(GoodLog, Solution, WithHeader({"50 0.5 51", "60 -0.5 61", "0.1 100 99", "0.2 2 1"}));
  Read();
  EXPECT_FLOAT_EQ(state.Runs.ServiceFactor(1), 100.0f);
}

// The message is registered before the reading that raises it. The mode starts as PREDICT so that
// the change to OFF can be seen.
TEST_F(ResultsTest, AnEmptySolutionFileTurnsTheControllerOff) {
  PutResults(GoodLog, {}, Output);
  env.dialogs.ExpectMessage({OnlineTitle, EmptySolutionText, ui::Icon::Stop, ui::Buttons::OK});
  state.RunSettings.ShowMode(1, "PREDICT");
  Read();
  EXPECT_EQ(state.RunSettings.Mode(1), "OFF");
  EXPECT_TRUE(link.statuses.empty());
}

// Both MV rows can be read, but without CV rows they are not used: MV 2 is held at 41, not moved
// to 60.5. Unlike other held cycles, this one is sent with status 0.
TEST_F(ResultsTest, AnOutputOfMvLinesOnlySendsHoldValuesWithZero) {
  PutResults(GoodLog, Solution, WithHeader({"50.5 0.5 51", "60.5 -0.5 61"}));
  EXPECT_EQ(Read(), ResultsRead);
  ExpectHoldValues();
  EXPECT_EQ(link.statuses, std::vector<int>{0});
}

// The script's error is still 0, so the banner says "Error# 0"; the missing finish mark alone
// causes the abort with status 30.
TEST_F(ResultsTest, APreScriptStartedButNotFinishedAbortsWithThirty) {
  state.Scripts.Pre().MarkStarted();
  PutResults(GoodLog, Solution, Output);
  Read();
  EXPECT_EQ(link.statuses, std::vector<int>{30});
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), GeneralDate(env.clock.Now()) + " PreScript Error# 0");
  ExpectHoldValues();
}

// The script runs after the results are in the context and before any hold values replace them, so
// the hook sees 50.5 on both calls. Its error 3 goes to the link as 43. Unlike an output that is
// not finite, this one is not marked as taken: the second reading uses the same files, runs the
// script again and sends 0.
TEST_F(ResultsTest, APostScriptErrorAbortsAndTheSameOutputIsTakenAgain) {
  int runs = 0;
  state.Scripts.Post().SetText("Call SET_POSTSCRIPTERROR(3, ierr)");
  state.Scripts.Post().SetEnabled(-1);
  context.Tuning.Cv[2].CvResetFlag = 1;
  state.Hooks.RunPostScript = [&](OnlineState& s, ControllerContext& c) {
    ++runs;
    EXPECT_EQ(c.Results.MvNewSetpoint[1], 50.5f);
    s.Scripts.Post().MarkStarted();
    s.Scripts.Post().MarkFinished();
    s.Scripts.Post().SetError(runs == 1 ? 3 : 0);
  };
  PutResults(GoodLog, Solution, Output);
  Read();
  EXPECT_EQ(link.statuses, std::vector<int>{43});
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            GeneralDate(env.clock.Now()) + " PostScript Error# 3");
  EXPECT_EQ(context.Tuning.Cv[2].CvResetFlag, 0);
  ExpectHoldValues();
  Read();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(link.statuses, (std::vector<int>{43, 0}));
  EXPECT_EQ(context.Results.MvNewSetpoint[1], 50.5f);
}

// The script is switched on here, so the missing text alone keeps the hook from being called.
TEST_F(ResultsTest, NoScriptRunsWithoutAScriptText) {
  state.Scripts.Post().SetEnabled(-1);
  bool ran = false;
  state.Hooks.RunPostScript = [&](OnlineState&, ControllerContext&) { ran = true; };
  PutResults(GoodLog, Solution, Output);
  Read();
  EXPECT_FALSE(ran);
  EXPECT_EQ(link.statuses, std::vector<int>{0});
}

// A fresh output file precedes the second and third readings, so the silence of the third comes
// from the switch and not from unchanged files. The write after TurnOff sets the last switch to
// "OFF", and that ends the writing.
TEST_F(ResultsTest, ALinkSwitchedOffGetsOneMoreWrite) {
  PutResults(GoodLog, Solution, Output);
  Read();
  state.LinkControl.TurnOff(1);
  PutFile(".tvo", WithHeader({"1 1 1", "2 2 2", "3 3 3", "4 4 4 "}));
  Read();
  PutFile(".tvo", Output);
  Read();
  EXPECT_EQ(link.statuses, (std::vector<int>{0, 0}));
  EXPECT_EQ(state.LastLinkSwitch[1], "OFF");
}

// A horizon of 2880 needs 2881 first-block rows. Adding 10000 for the CV and 20000 for the MV
// makes a value show its variable and step, so a shift by one row or a mix of the two would fail.
TEST_F(ResultsTest, TheLongestHorizonIsReadToTheLastStep) {
  SetTags(1, 1, 0);
  std::vector<std::string> body{"10 2880"};
  for (int k = 1; k <= 2881; ++k) body.push_back(std::to_string(k));
  body.insert(body.end(), {"7", "SIMULATION RESULTS:", "0"});
  for (int k = 2; k <= MaxPredictionStep; ++k) body.push_back(std::to_string(k + 10000));
  for (int k = 2; k <= MaxPredictionStep; ++k) body.push_back(std::to_string(k + 20000));
  PutResults(GoodLog, WithHeader(body), WithHeader({"1 2 3", "4 5 6"}));
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(context.ModelHorizon, 2880);
  EXPECT_EQ(context.Prediction.PredCvValue(1, MaxPredictionStep), 10000.0f + MaxPredictionStep);
  EXPECT_EQ(context.Prediction.PredMvValue(1, MaxPredictionStep), 20000.0f + MaxPredictionStep);
}

class RefusedHorizonTest : public ResultsTest, public ::testing::WithParamInterface<const char*> {};

// The horizon of 7 and the -999.99 are marks that must survive. The call still returns
// ResultsRead, so the refusal cannot be told from the result code.
TEST_P(RefusedHorizonTest, EndsTheReadingBeforeAnyPrediction) {
  SetTags(1, 1, 0);
  context.ModelHorizon = 7;
  context.Prediction.PredCvValue(1, 1) = -999.99f;
  PutResults(GoodLog, WithHeader({std::string("10 ") + GetParam(), "1", "2", "3", "7"}),
             WithHeader({"1 2 3", "4 5 6"}));
  EXPECT_EQ(Read(), ResultsRead);
  EXPECT_EQ(context.ModelHorizon, 7);
  EXPECT_EQ(context.Prediction.PredCvValue(1, 1), -999.99f);
}

// 2881 is one past the longest horizon accepted above; 1e10 and 3e38 fit in a float but not in a
// 32-bit int; 0.4 is above zero but below one whole step.
INSTANTIATE_TEST_SUITE_P(Horizons, RefusedHorizonTest,
                         ::testing::Values("2881", "1e10", "3e38", "0", "-5", "0.4"));

// The library's numbers lie end to end, 30 to a row for MVs and 40 for CVs. Flat index (k - 1) *
// 30 + i - 1 must end up at (i, k): for (1, 2) that is index 30, which holds 31. For CVs the same
// place is index 40, which holds 41.
TEST_F(ResultsTest, RepackPutsTheLibrarysRowsInPlace) {
  float* written = state.SolverMvResults.Data();
  for (int n = 0; n < 90; ++n) written[n] = static_cast<float>(n + 1);
  float* cv = state.SolverCvResults.Data();
  for (int n = 0; n < 120; ++n) cv[n] = static_cast<float>(n + 1);
  RepackSimulationArrays(state);
  EXPECT_EQ(state.SolverMvResults(2, 1), 2.0f);
  EXPECT_EQ(state.SolverMvResults(1, 2), 31.0f);
  EXPECT_EQ(state.SolverMvResults(30, 3), 90.0f);
  EXPECT_EQ(state.SolverCvResults(1, 2), 41.0f);
  EXPECT_EQ(state.SolverCvResults(40, 3), 120.0f);
}

// The controller has two CVs, so the bias at index 3 lies outside it and must keep its 3 while the
// one at index 2 goes to 0.
TEST_F(ResultsTest, ResetDeletesTheStateFileAndClearsTheLabBiasesOfTheCvs) {
  state.LabBiases.TakeSample(2, 2);
  state.LabBiases.TakeSample(3, 3);  // beyond NumCV
  PutFile(".tvs", {"state"});
  ResetPredictions(state, context);
  EXPECT_EQ(state.LabBiases.Of(2), 0.0f);
  EXPECT_EQ(state.LabBiases.Of(3), 3.0f);
  EXPECT_FALSE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "PU01.tvs"));
}

}  // namespace
}  // namespace torve::online::testing
