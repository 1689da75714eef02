// The scripts in the cycles: the pre-process step, the result reading's post-process run and
// the abort codes and alarm texts they lead to, on result files of PU01 (2 MVs, 3 CVs, 1 DV).
#include <gtest/gtest.h>

#include "RecordingLink.h"
#include "ScriptFixture.h"
#include "torve/common/Text.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"

namespace torve::scripting {
namespace {

// Plays controller cycles through a fixture: scripts are loaded, a display pass runs the
// pre-process step, and a reading of the result files then runs the post-process script through a
// hook. Marks left by both scripts decide the status that reaches the recording link, so a test
// loads first, then calls PreStep and then Read. Loading already runs a script once, and its
// variables live on into later runs; many scripts therefore use an unset variable to skip their
// real work at load.
const std::vector<std::string> Header{"\"PU01    \"", "\"2026/ 3/ 5\"", "\" 8: 0: 0\""};

// The body is taken by value, so the three header lines go in front of a copy and the caller's
// list is unchanged.
std::vector<std::string> WithHeader(std::vector<std::string> body) {
  body.insert(body.begin(), Header.begin(), Header.end());
  return body;
}

const std::vector<std::string> GoodLog = WithHeader({"  NORMAL COMPLETION"});
// Horizon 1: two steps of the three CVs, one of the two MVs, one step block.
const std::vector<std::string> Solution = WithHeader(
    {"10 1", "1 2 3", "4 5 6", "7 8", "mv1 block", "mv2 block", "1 -1 2 -2 3 -3 4 -4 5 -5 0.5",
     "SIMULATION RESULTS:", "1", "11 12 13", "14 15 16", "17 18", "19 20"});
// Two rows for the MVs come first, then three for the CVs. In the CV rows the last number is the
// second less the first, as in 100 - 0.1 = 99.9.
const std::vector<std::string> Output =
    WithHeader({"50.5 0.5 51", "60.5 -0.5 61", "0.1 100 99.9", "0.2 200 199.8", "0.3 300 299.7"});

using online::testing::RecordingLink;

class ScriptRuns : public testing::ScriptFixture {
 protected:
  ScriptRuns() {
    // The present values 40, 41 and 70 occur nowhere in the result files, so a test can tell held
    // values from solver results.
    Arrange([](online::ControllerContext& shown) {
      shown.Entry = 1;
      shown.Process.Mv[1].MvSetpointInitial = 40;
      shown.Process.Mv[2].MvSetpointInitial = 41;
      shown.Process.Cv[1].CvProcessValue = 70;
    });
    state.Hooks.Link = &link;
    state.LinkControl.TurnOn(1);
    // The reading knows the post-process script only through this hook; without it Read would take
    // the results and run no script.
    state.Hooks.RunPostScript = [this](online::OnlineState&, online::ControllerContext& context) {
      PostProcessRun(runtime, context);
    };
    PutFile(".tv8", GoodLog);
    PutFile(".tv9", Solution);
    PutFile(".tvo", Output);
  }
  // Stores the text switched on and loads it, which includes one run. Counters and flags set by
  // that run are still there when the test goes on.
  void Load(ScriptKind kind, const std::string& text) {
    PutScript(kind, text, true);
    LoadScript(runtime, kind);
    ASSERT_FALSE(runtime.LoadError(kind)) << state.Scripts.ErrorText();
  }
  // The pre-process step of a display pass on the displayed controller.
  void PreStep() {
    online::RunScriptOnDisplayed(
        state, [this](online::ScriptedController& shown) { PreProcessStep(runtime, shown); });
  }
  int Read() {
    int result = -7;
    online::ReadDisplayedResults(state, result);
    return result;
  }
  // A new simulation output file, so that the next reading takes it.
  void NewOutput() {
    env.Advance(std::chrono::seconds(2));
    PutFile(".tvo", Output);
  }
  // Takes the date and time from the test clock at the moment of the call, so compare before the
  // clock is moved on.
  std::string Alarm(const char* text) const { return online::GeneralDate(env.clock.Now()) + text; }
  RecordingLink link;
};

// The counter is raised through a function defined further down in the script, which shows that
// the whole text is known before its first line runs.
TEST_F(ScriptRuns, ThePreStepRunsTheScriptAfterItsWaitAndShowsItsStatus) {
  Load(ScriptKind::Pre,
       "Call SET_SCRIPTKOUNTER(1, 1 + GET_COUNT(), e)\r\n"
       "Function GET_COUNT()\r\nCall GET_SCRIPTKOUNTER(1, k, e)\r\n"
       "GET_COUNT = k\r\nEnd Function");
  // Taken after Load, so that the difference covers the step's own wait alone.
  const auto before = env.clock.Now();
  PreStep();
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[1], 2);  // once at load, once in the step
  EXPECT_GE(env.clock.Now() - before, std::chrono::milliseconds(200));
  EXPECT_LT(env.clock.Now() - before, std::chrono::milliseconds(300));
  EXPECT_EQ(statuses, std::vector<std::string>{"PreScript"});
}

TEST_F(ScriptRuns, NothingRunsWithoutTextOrSwitchAndTheMarksKeepTheirValues) {
  Load(ScriptKind::Pre, "Call SET_SCRIPTKOUNTER(1, 5, e)");
  // The load run has left 5 here; zero makes a further run visible.
  runtime.scripts.Memory.ScriptCounters[1] = 0;
  state.Scripts.Pre().MarkStarted();
  state.Scripts.Pre().SetEnabled(0);
  PreStep();
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[1], 0);
  // The start mark set above survives, so a step with the script switched off does not reset the
  // marks.
  EXPECT_EQ(state.Scripts.Pre().Started(), -1);
  EXPECT_TRUE(statuses.empty());
}

TEST_F(ScriptRuns, AnMvAsDvChangeRewritesTheTagFileAtLoadAndAfterEachRun) {
  Load(ScriptKind::Pre, "Call SET_CVMVDV(2, 1, 1, ierr)");
  const auto tagFile = temp / "online/PU01/PU01.tv1";
  ASSERT_TRUE(std::filesystem::exists(tagFile));
  // The load has already written the file. Removing it proves that the one found later comes from
  // the step.
  std::filesystem::remove(tagFile);
  PreStep();
  EXPECT_TRUE(std::filesystem::exists(tagFile));
  EXPECT_EQ(c().MvAsDvChanged, 0);
}

// One cycle with its scripts and the expected outcome: the statuses sent to the link, the alarm
// text and whether the post-process script ran after its load.
struct AbortCase {
  const char* what;
  const char* pre;   // pre-process script, "" for none
  const char* post;  // post-process script, "" for none
  std::vector<int> sent;
  const char* alarm;  // after the date and time
  bool postRan;
};

class AbortCodes : public ScriptRuns, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortCodes, FollowTheMarksOfTheLastRuns) {
  const AbortCase& p = GetParam();
  if (*p.pre) Load(ScriptKind::Pre, p.pre);
  if (*p.post) {
    // The added lines act only once `loaded` is True, which the load run sets at its end. Flag 9
    // and the setpoint 99 therefore come from a run during Read, not from loading.
    Load(ScriptKind::Post, std::string(p.post) +
                               "\r\nIf loaded Then Call SET_SCRIPTFLAG(9, 1, e)\r\n"
                               "If loaded Then Call SET_MVNEWSP(1, 99, e)\r\nloaded = True");
  }
  PreStep();
  Read();
  EXPECT_EQ(link.statuses, p.sent);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), *p.alarm ? Alarm(p.alarm) : "");
  // After a failed pre-process run the post-process script is skipped, so the flag stays clear.
  EXPECT_EQ(runtime.scripts.Memory.ScriptFlags[9], p.postRan);
  // A positive status means the moves were held: MV 1 is back at its present setpoint 40 even
  // where the script had written 99, and the CV model value equals the process value 70.
  if (!p.sent.empty() && p.sent[0] > 0) {
    // Hold values went out, not the solver's or the script's moves.
    EXPECT_EQ(c().Results.MvNewSetpoint[1], 40.0f);
    EXPECT_EQ(c().Results.CvModelValue[1], 70.0f);
  }
}

// The status is 30 plus the pre-process error number or 40 plus the post-process one, so error 4
// gives 34 and error 2 gives 42. A start mark without a finish mark counts as error 0. In the
// first case the load skips the division because n is still empty; the next run divides by zero
// before it reaches the finish mark, giving 30.
INSTANTIATE_TEST_SUITE_P(
    Cycle, AbortCodes,
    ::testing::Values(AbortCase{"pre_started_not_finished",
                                "Call SET_PRESCRIPTSTART()\r\nIf n > 0 Then x = 1 / 0\r\n"
                                "Call SET_PRESCRIPTFINISH()\r\nn = 1",
                                "x = 1",
                                {30},
                                " PreScript Error# 0",
                                false},
                      AbortCase{"pre_error_4",
                                "Call SET_PRESCRIPTSTART()\r\nCall SET_PRESCRIPTERROR(4, e)\r\n"
                                "Call SET_PRESCRIPTFINISH()",
                                "x = 1",
                                {34},
                                " PreScript Error# 4",
                                false},
                      AbortCase{"post_started_not_finished",
                                "x = 1",
                                "If n > 0 Then Call SET_POSTSCRIPTSTART()\r\nn = 1",
                                {40},
                                " PostScript Error# 0",
                                true},
                      AbortCase{"post_error_2",
                                "",
                                "If n > 0 Then Call SET_POSTSCRIPTERROR(2, e)\r\nn = 1",
                                {42},
                                " PostScript Error# 2",
                                true},
                      AbortCase{"no_marks_never_fail", "x = 1", "y = 1", {0}, "", true}),
    [](const auto& info) { return std::string(info.param.what); });

// Only marks lead to an abort. The division by zero ends the run, yet status 0 goes out and the
// error is found in the error text alone.
TEST_F(ScriptRuns, AScriptErrorWithoutMarksPassesButIsNoted) {
  Load(ScriptKind::Post, "If n > 0 Then x = 1 / 0\r\nn = 1");
  Read();
  EXPECT_EQ(link.statuses, std::vector<int>{0});
  EXPECT_NE(state.Scripts.ErrorText().find(" PostScript Run Error at Line 1, Column "),
            std::string::npos)
      << state.Scripts.ErrorText();
}

TEST_F(ScriptRuns, APostFailureReadsTheSameOutputAgainUntilARunPasses) {
  Load(ScriptKind::Post,
       "If n > 0 Then Call SET_POSTSCRIPTERROR(n, e)\r\n"
       "Call SET_SCRIPTKOUNTER(2, n, e)\r\nn = n - 1\r\nIf n < 0 Then n = 2");
  // The load left n at 2: the first run fails with 2, the second with 1, the third passes.
  Read();
  Read();
  Read();
  // No status is added by this fourth reading, since the output was accepted by the third. A
  // further run would have started with n = 2 and left 2 in the counter.
  Read();
  EXPECT_EQ(link.statuses, (std::vector<int>{42, 41, 0}));
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[2], 0);
}

TEST_F(ScriptRuns, AnEndlessPreScriptWithMarksGives30AndTheCyclesGoOn) {
  Load(ScriptKind::Pre,
       "If n > 0 Then\r\nCall SET_PRESCRIPTSTART()\r\nDo\r\nLoop\r\nEnd If\r\n"
       "n = 1");
  Load(ScriptKind::Post, "If loaded Then Call SET_SCRIPTFLAG(5, 1, e)\r\nloaded = True");
  PreStep();
  EXPECT_EQ(statuses, (std::vector<std::string>{"PreScript", "PreScript - Err"}));
  Read();
  EXPECT_EQ(link.statuses, std::vector<int>{30});
  EXPECT_NE(state.Scripts.ErrorText().find(" PreScript Run Error at Line 3"), std::string::npos)
      << state.Scripts.ErrorText();
  // Every reading holds the moves until a pre-process run passes; switched off it still holds.
  state.Scripts.Pre().SetEnabled(0);
  Read();
  EXPECT_EQ(link.statuses, (std::vector<int>{30, 30}));
  // Flag 5 would be set by any post-process run after the load, so no held reading has run that
  // script.
  EXPECT_FALSE(runtime.scripts.Memory.ScriptFlags[5]);
  // A passing run lets the fresh results through, and the post-process script runs on them.
  state.Scripts.Pre().SetEnabled(-1);
  runtime.Slot(ScriptKind::Pre).SetText("Call SET_PRESCRIPTSTART()\r\nCall SET_PRESCRIPTFINISH()");
  // This run sets both marks, which ends the hold; the output file itself has not changed since
  // the first reading.
  PreStep();
  Read();
  EXPECT_EQ(link.statuses, (std::vector<int>{30, 30, 0}));
  EXPECT_TRUE(runtime.scripts.Memory.ScriptFlags[5]);
}

// The script has no guard, so it asks for the reset again in the run inside Read. A flag of 0
// afterwards means the clearing comes after that run.
TEST_F(ScriptRuns, APostScriptResetRequestIsClearedInTheSameReading) {
  Load(ScriptKind::Post, "Call SET_CVRESET(2, e)");
  Read();
  EXPECT_EQ(c().Tuning.Cv[2].CvResetFlag, 0);
}

TEST_F(ScriptRuns, APostScriptModelChangeInARunStaysInMemory) {
  // The guard on n keeps the load run from changing the model, so the change is made by the run
  // within Read.
  Load(ScriptKind::Post, "If n > 0 Then Call SET_MODELCVMV(3, 2, 7, 1, 1, 0, e)\r\nn = 1");
  Read();
  EXPECT_EQ(c().Model.ModelParams[3][2][1], 7.0f);
  EXPECT_FALSE(std::filesystem::exists(temp / "online/PU01/PU01.tv2"));
}

TEST_F(ScriptRuns, AReloadFromInsideAHostCallReplacesTheEngineWhileItRuns) {
  Load(ScriptKind::Pre,
       "If n > 0 Then Call GET_MISCTAG(1, v, e)\r\nIf n > 0 Then Call SET_SCRIPTKOUNTER(5, 1, e)"
       "\r\nn = 1");
  bool reloaded = false;
  runtime.MiscTagCount = [&] {
    if (!reloaded) {
      // Set before the reload, so that a further request for the count cannot start another one.
      reloaded = true;
      PutScript(ScriptKind::Pre, "Call SET_SCRIPTKOUNTER(4, 9, e)", true);
      LoadPreScript(runtime);
    }
    return 2;
  };
  PreStep();
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[4], 9);
  // The old script finishes its second line after the reload, so its engine must stay alive until
  // its run has ended.
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[5], 1);
  // The load run of the new text left 9; cleared, the counter shows that the next step runs the
  // new script.
  runtime.scripts.Memory.ScriptCounters[4] = 0;
  PreStep();
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[4], 9);
}

TEST_F(ScriptRuns, AnotherControllersScriptsDoNotRun) {
  Load(ScriptKind::Pre, "Call SET_SCRIPTKOUNTER(1, 1, e)");
  Load(ScriptKind::Post, "Call SET_SCRIPTKOUNTER(2, 1, e)");
  // Both scripts ran once at load and left 1 in their counters.
  runtime.scripts.Memory.ScriptCounters = {};
  online::ControllerContext other = online::MakeContext(state.StartUp().OnlineDir, "PU02", 1);
  // With the same tags, the other controller differs in its name and not in its size.
  other.Tags = c().Tags;
  online::ScriptedController scripted(other);
  PreProcessStep(runtime, scripted);
  runtime.state.Hooks.RunPostScript(state, other);
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[1], 0);
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[2], 0);
}

}  // namespace
}  // namespace torve::scripting
