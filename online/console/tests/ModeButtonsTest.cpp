/*
 * Drives the Control, Predict and Stop buttons, the run frequency box and the controller list, and
 * checks what each leaves in the online queue file. StartPU01 opens the window on a queue with
 * CRUDE as entry 1 and PU01 as entry 2; SetFlags then rewrites the file to put PU01 into a running
 * or pending state. Expected message boxes are registered with env.dialogs, with their answers,
 * before the action that raises them. StartPU01 has to run before SetFlags, which works on the
 * open window and its state.
 */
#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "torve/common/Text.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;
using forms::testing::Click;

class ModeButtonsTest : public ConsoleFixture {
 protected:
  // PU01 starts off with the flags 0,0,1,period: a start flag (1 start, -1 stop request), the
  // seconds left, the mode (1 predict, 0 control) and the run period in seconds. CRUDE has a
  // period of 30, so tests can tell whose period is in force.
  void StartPU01(int period = 60) {
    PutController("PU01");
    Start("PU01", {"\"CRUDE\",0,0,1,30", "\"PU01\",0,0,1," + std::to_string(period)});
  }
  // Puts entry 2's flags into the queue file, as the scheduler would leave them.
  void SetFlags(const std::string& flags) {
    PutQueue({"0", "\"PU01\"", "\"CRUDE\",0,0,1,30", "\"PU01\"," + flags});
    // The noted file time is dropped so that the read below does not depend on an earlier read.
    S().Queue.NoteFileTime(std::nullopt);
    online::ReadOnlineQueue(S());
    W().UpdateControllerModes();
  }
};

// The first click on an off controller only starts predict, 0,0,1,60 to 1,0,1,60. The next one
// asks: No leaves the flags alone, Yes changes the mode flag only and gives 1,0,0,60.
TEST_F(ModeButtonsTest, ControlGoesFromOffThroughPredictToOn) {
  StartPU01();
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, PredictNoticeText, ui::Icon::Information, ui::Buttons::OK});
  Click(W().cmdControl);
  EXPECT_EQ(QueueFlags(2), "1,0,1,60");
  EXPECT_EQ(W().modeLabel.Caption(), "Mode:PREDICT ");

  // The name is padded to eight characters and followed by a space, hence five spaces after PU01.
  env.dialogs.ExpectMessageText("Turn PU01     Controller ON", ui::Answer::No);
  Click(W().cmdControl);
  EXPECT_EQ(QueueFlags(2), "1,0,1,60");

  env.dialogs.ExpectMessageText("Turn PU01     Controller ON", ui::Answer::Yes);
  Click(W().cmdControl);
  EXPECT_EQ(QueueFlags(2), "1,0,0,60");
  EXPECT_EQ(W().modeLabel.Caption(), "Mode:ON      ");
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);

  Click(W().cmdControl);  // no message
  EXPECT_EQ(QueueFlags(2), "1,0,0,60");
}

// Control changes the mode flag alone, so the 25 seconds left stay; Predict on a controller that
// is on restarts the count instead.
TEST_F(ModeButtonsTest, ControlOnARunningPredictKeepsItsCountdown) {
  StartPU01();
  SetFlags("0,25,1,60");
  env.dialogs.ExpectMessageText("Turn PU01     Controller ON", ui::Answer::Yes);
  Click(W().cmdControl);
  EXPECT_EQ(QueueFlags(2), "0,25,0,60");
}

struct PredictCase {
  const char* name;
  std::string before;
  std::string after;
  const char* label;  // modeLabel afterwards
};

class PredictButtonTest : public ModeButtonsTest,
                          public ::testing::WithParamInterface<PredictCase> {};

TEST_P(PredictButtonTest, WritesTheNewFlagsAtOnce) {
  StartPU01();
  SetFlags(GetParam().before);
  Click(W().cmdPredict);
  EXPECT_EQ(QueueFlags(2), GetParam().after);
  EXPECT_EQ(W().modeLabel.Caption(), GetParam().label);
}

// Going from on to predict restarts the countdown at the full period, 40 to 60. A pending start
// stays pending and only changes its mode. In predict already, the click leaves the flags alone
// and the label keeps its bare text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PredictButtonTest,
    ::testing::Values(PredictCase{"OnWith40sLeft", "0,40,0,60", "0,60,1,60", "Mode:PREDICT "},
                      PredictCase{"Off", "0,0,1,60", "1,0,1,60", "Mode:PREDICT "},
                      PredictCase{"OnStartPending", "1,0,0,60", "1,0,1,60", "Mode:PREDICT "},
                      PredictCase{"AlreadyPredict", "0,40,1,60", "0,40,1,60", "Mode:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeButtonsTest, ModeButtonsAreRefusedWhileTheLinkReads) {
  StartPU01();
  // Taken input on entry 2 makes both buttons refuse before they touch the queue.
  S().LinkInput.NoteInputTaken(2);
  for (forms::CommandButton* button : {&W().cmdControl, &W().cmdPredict}) {
    env.dialogs.ExpectMessage(
        {online::OnlineTitle, LinkActiveText, ui::Icon::Exclamation, ui::Buttons::OK});
    Click(*button);
    EXPECT_EQ(QueueFlags(2), "0,0,1,60");
    EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
  }
}

class StopButtonTest : public ModeButtonsTest {
 protected:
  // Counts the passes of both cycles; each re-arms itself as the cycles do.
  void CountPasses() {
    // CountPasses has to run before StartPU01, so that the counters are in place when the load
    // enables the timers.
    hooks.LinkAndDisplayPass = [this](OnlineMainWindow&) { ++timer1Passes; };
    hooks.ControlPass = [this](OnlineMainWindow&) { ++timer2Passes; };
  }
  int timer1Passes = 0;
  int timer2Passes = 0;
};

// Yes runs through to the end of the program. The flags finish as 0,0,1,60, a controller that is
// off, where a declined exit leaves -1 in the first one.
TEST_F(StopButtonTest, StopOnARunningControllerAsksToExitAndEndsOnYes) {
  StartPU01();
  SetFlags("0,40,0,60");
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::Yes);
  Click(W().cmdStop);
  EXPECT_EQ(S().ExitConfirmed, -1);
  EXPECT_FALSE(W().IsLoaded());
  EXPECT_TRUE(S().Ended);
  EXPECT_EQ(env.program.exitCode, 0);
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  EXPECT_EQ(QueueFlags(2), "0,0,1,60");
}

TEST_F(StopButtonTest, DeclinedExitLeavesTheStopRequestAndResumesBothCycles) {
  CountPasses();
  StartPU01();
  SetFlags("0,40,0,60");
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::No);
  Click(W().cmdStop);
  EXPECT_EQ(QueueFlags(2), "-1,0,1,60");
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_TRUE(W().IsLoaded());
  // The counts are taken after the click, so passes made earlier cannot satisfy the check. Each
  // timer is then given its own present interval to fire.
  const int before1 = timer1Passes, before2 = timer2Passes;
  env.Advance(std::chrono::milliseconds(W().linkDisplayTimer.Interval()));
  env.Advance(std::chrono::milliseconds(W().controlTimer.Interval()));
  EXPECT_GT(timer1Passes, before1);
  EXPECT_GT(timer2Passes, before2);
  EXPECT_TRUE(env.launcher.launches.empty());
}

// With this link program only the exit question comes up, although entry 2 has taken input.
// Declining it still stops the link once, switches the entry off and clears its input status.
TEST_F(StopButtonTest, DeclinedExitSwitchesAStoppedLinkLibraryOff) {
  link.program = "TORVELNK";
  StartPU01();
  S().LinkControl.TurnOn(2);
  S().LinkInput.NoteInputTaken(2);
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::No);
  Click(W().cmdStop);
  EXPECT_EQ(link.stops, 1);
  EXPECT_EQ(S().LinkControl.Switch(2), "OFF");
  EXPECT_EQ(S().LinkInput.Status(2), 0);
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
}

// Comparing all the lines shows that no stop request is written for a controller that is already
// off.
TEST_F(StopButtonTest, StopOnAnOffControllerOnlyAsks) {
  StartPU01();
  const std::vector<std::string> before = QueueLines();
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::No);
  Click(W().cmdStop);
  EXPECT_EQ(QueueLines(), before);
}

// The warning comes before anything is written, so Cancel keeps the running flags with their 40
// seconds, and no exit question follows.
TEST_F(StopButtonTest, AnActiveOpcLinkWarnsAndCancelStopsNothing) {
  StartPU01();
  SetFlags("0,40,0,60");
  S().LinkInput.NoteInputTaken(2);
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, StopWarningText, ui::Icon::Exclamation, ui::Buttons::OKCancel},
      ui::Answer::Cancel);
  Click(W().cmdStop);
  EXPECT_EQ(QueueFlags(2), "0,40,0,60");
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
}

class RunFrequencyBoxTest : public ModeButtonsTest {
 protected:
  void Enter(const std::string& text) {
    W().runFrequencyBox.SetText(text);
    W().runFrequencyBox_LostFocus();
  }
};

// 19 and 241 lie just outside the limits, and text that is no number gets the same message. Each
// refusal puts 60 back into the box.
TEST_F(RunFrequencyBoxTest, RefusesValuesOutOfRange) {
  StartPU01();
  for (const char* text : {"300", "abc", "19", "241"}) {
    env.dialogs.ExpectMessage({online::OnlineTitle,
                               "TORVE Frequency Should Be Between 20 and 240 Seconds",
                               ui::Icon::Exclamation, ui::Buttons::OK});
    Enter(text);
    EXPECT_EQ(W().runFrequencyBox.Text(), "60") << text;
    EXPECT_EQ(S().RunSettings.RunFrequency(), 60);
  }
}

TEST_F(RunFrequencyBoxTest, TheSameValueAsksNothing) {
  StartPU01();
  Enter("60");
  EXPECT_EQ(S().RunSettings.RunFrequency(), 60);
}

TEST_F(RunFrequencyBoxTest, NoKeepsThePeriod) {
  StartPU01();
  env.dialogs.ExpectMessageText(FrequencyQuestionText, ui::Answer::No);
  Enter("240");
  EXPECT_EQ(S().RunSettings.RunFrequency(), 60);
  EXPECT_EQ(W().runFrequencyBox.Text(), "60");
  EXPECT_EQ(QueueFlags(2), "0,0,1,60");
}

TEST_F(RunFrequencyBoxTest, YesResetsPredictionsAndRescalesTheHorizon) {
  StartPU01();
  // Accepting the new period deletes this file, so it has to exist first for the check below to
  // mean anything.
  PutFile(".tvs", {"state"});
  EXPECT_EQ(S().Displayed().ModelHorizon, 30);
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, FrequencyQuestionText, ui::Icon::Question, ui::Buttons::YesNo},
      ui::Answer::Yes);
  Enter("240");
  EXPECT_EQ(S().RunSettings.RunFrequency(), 240);
  EXPECT_EQ(W().runFrequencyBox.Text(), "240");
  EXPECT_EQ(QueueFlags(2), "0,0,1,240");
  EXPECT_FALSE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "PU01.tvs"));
  // 60 s data interval / 240 s x 30 steps = 7.5, halves to even.
  EXPECT_EQ(S().Displayed().ModelHorizon, 8);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

class SelectionTest : public ModeButtonsTest {};

TEST_F(SelectionTest, TheCurrentControllerDoesNothing) {
  StartPU01();
  W().controllerList.AddItem("CRUDE    OFF");
  W().controllerList.AddItem("PU01     OFF");
  const std::size_t reads = link.interfaceReads.size();
  forms::testing::Select(W().controllerList, 1);
  EXPECT_EQ(link.interfaceReads.size(), reads);
  EXPECT_EQ(S().Queue.Name(0), "PU01    ");
}

// Entry 0 of the queue names the current controller, so the choice has to reach both Name(0) and
// the second line of the file, where the name is padded to eight characters. The period of 30
// comes from CRUDE's own queue entry.
TEST_F(SelectionTest, AnotherControllerIsLoadedWithItsOwnPeriodAndLink) {
  PutController("CRUDE", 3, 4, 60, 90);
  StartPU01();
  W().controllerList.AddItem("CRUDE    OFF");
  W().controllerList.AddItem("PU01     OFF");
  link.readsAs = "CRUDE";
  int gridLayouts = 0;
  // Set on the open window, so the layout done during the load is not counted.
  W().hooks.InitGrids = [&](OnlineMainWindow&) { ++gridLayouts; };
  forms::testing::Select(W().controllerList, 0);
  EXPECT_EQ(common::TrimRight(S().Queue.Name(0)), "CRUDE");
  EXPECT_EQ(S().Queue.Index(), 1);
  EXPECT_EQ(QueueLines().at(1), "\"CRUDE   \"");
  EXPECT_EQ(S().Displayed().Tags.NumMV, 3);
  EXPECT_EQ(S().Displayed().Tags.NumCV, 4);
  EXPECT_EQ(S().RunSettings.RunFrequency(), 30);
  EXPECT_EQ(W().runFrequencyBox.Text(), "30");
  // 60 / 30 x 90.
  EXPECT_EQ(S().Displayed().ModelHorizon, 180);
  EXPECT_EQ(link.interfaceReads.back(), "CRUDE");
  EXPECT_EQ(gridLayouts, 1);
  EXPECT_TRUE(std::filesystem::exists(state.StartUp().OnlineDir / "CRUDE" / "CRUDE.tv3"));
  EXPECT_TRUE(W().controllerList.Enabled());
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
}

// The controller left takes its banner notes along; the chosen one's stay.
TEST_F(SelectionTest, TheControllerLeftTakesItsBannerNotesAlong) {
  PutController("CRUDE", 3, 4, 60, 90);
  StartPU01();
  W().controllerList.AddItem("CRUDE    OFF");
  W().controllerList.AddItem("PU01     OFF");
  // Each controller holds three kinds of note, so a kind that was not dropped for PU01 would show
  // up in the list below.
  for (const std::string name : {"PU01", "CRUDE"}) {
    online::HoldBannerNote(S(), online::HistorySubject(name), name + " history");
    online::HoldBannerNote(S(), online::MovesSubject(name), name + " moves");
    online::HoldBannerNote(S(),
                           online::WriteSubject(state.StartUp().OnlineDir / name / (name + ".out")),
                           name + " file");
  }
  forms::testing::Select(W().controllerList, 0);
  ASSERT_EQ(common::TrimRight(S().Queue.Name(0)), "CRUDE");
  EXPECT_EQ(online::BannerNoteLines(S()),
            (std::vector<std::string>{"CRUDE history", "CRUDE moves", "CRUDE file"}));
}

// GONE has files and a list row but no queue entry. After the report and a declined exit the index
// is -1, and the box still shows PU01's period. The message breaks its line with LF CR because the
// About box, which changes this to CR LF, has not been opened.
TEST_F(SelectionTest, AControllerMissingFromTheQueueLeavesAtOnce) {
  PutController("GONE");
  StartPU01();
  W().controllerList.AddItem("GONE     OFF");
  env.dialogs.ExpectMessageText("Controller Name GONE    Not Found In\n\rOnline Queue File");
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::No);
  forms::testing::Select(W().controllerList, 0);
  EXPECT_EQ(S().Queue.Index(), -1);
  EXPECT_EQ(W().runFrequencyBox.Text(), "60");
  EXPECT_TRUE(W().controllerList.Enabled());
}

}  // namespace
}  // namespace torve::console::testing
