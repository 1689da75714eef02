/*
 * Checks the main window from its load to its menu commands: when the timers start, what a warm
 * boot does, how failed scripts and missing variables are reported, and which commands are refused
 * without data. The tests write the controller's files, then set up the hooks and the simulated
 * link that the load runs through, and only then call Start. Time comes from the environment's
 * clock, which Advance moves on and Elapsed reads. Results are taken from the window, the online
 * state and what the hooks recorded.
 */
#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/online/Messages.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

class LoadTest : public ConsoleFixture {};

// The run period and the suggested link period are in seconds, the timer interval is in
// milliseconds.
struct IntervalCase {
  int runFrequency;
  int suggested;
  int interval;
};

class FirstIntervalTest : public ConsoleFixture,
                          public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(FirstIntervalTest, IsTheSmallerOf20SecondsAndTheSuggestedLinkPeriod) {
  const IntervalCase& c = GetParam();
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1," + std::to_string(c.runFrequency)});
  EXPECT_EQ(W().SuggestedLinkPeriod, c.suggested);
  EXPECT_EQ(W().linkDisplayTimer.Interval(), c.interval);
  EXPECT_EQ(W().runFrequencyBox.Text(), std::to_string(c.runFrequency));
}

// The suggestion is a third of the run period: 60 gives 20, 15 gives 5 and 240 gives 80. The timer
// takes at most 20 seconds of it, so 240 still yields 20000.
INSTANTIATE_TEST_SUITE_P(Cases, FirstIntervalTest,
                         ::testing::Values(IntervalCase{60, 20, 20000}, IntervalCase{15, 5, 5000},
                                           IntervalCase{240, 80, 20000}));

TEST_F(LoadTest, LoadsTheControllerAndStartsBothCyclesOneSecondApart) {
  PutController("PU01", 2, 2, 60, 90);
  std::vector<std::pair<std::string, double>> passes;
  // Each of the two hooks turns its own timer off, so only the first pass of either cycle is
  // recorded.
  hooks.LinkAndDisplayPass = [&](OnlineMainWindow& w) {
    passes.emplace_back("linkDisplayTimer", Elapsed());
    w.linkDisplayTimer.SetEnabled(false);
  };
  hooks.ControlPass = [&](OnlineMainWindow& w) {
    passes.emplace_back("controlTimer", Elapsed());
    w.controlTimer.SetEnabled(false);
  };
  int gridLayouts = 0;
  hooks.InitGrids = [&](OnlineMainWindow&) { ++gridLayouts; };
  link.readsAs = "PU01";
  Start("PU01", {"\"PU01\",0,0,1,30"});
  const double loaded = Elapsed();

  EXPECT_EQ(W().Caption(), "TORVE-S ONLINE");
  // 60 s data interval / 30 s x 90 steps = 180.
  EXPECT_EQ(S().Displayed().ModelHorizon, 180);
  EXPECT_EQ(S().Displayed().Tags.NumMV, 2);
  EXPECT_EQ(gridLayouts, 1);
  EXPECT_EQ(link.interfaceReads, std::vector<std::string>{"PU01"});
  EXPECT_EQ(link.startsFromProcess, 1);
  EXPECT_EQ(W().ActivityLog[1].activity, "NONE");
  EXPECT_EQ(W().ActivityLog[2].activity, "");
  EXPECT_FALSE(W().mnuLinkDebug.Checked());
  EXPECT_FALSE(W().mnuPreProcessExe.Checked());
  EXPECT_FALSE(W().tuningFrame.Visible());
  EXPECT_EQ(W().ringSound.File(), state.StartUp().OfflineDir / "Ringin.wav");
  EXPECT_EQ(W().runSound.File(), state.StartUp().OfflineDir / "laser.wav");
  EXPECT_FALSE(program.splash->IsLoaded());
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());

  // Long enough for both first passes, which fall 9 and 10 seconds after the load.
  env.Advance(20s);
  // linkDisplayTimer was enabled 1 s before the load ended, with 10 s (RunFrequency 30);
  // controlTimer at the end with its design interval of 10 s.
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].first, "linkDisplayTimer");
  EXPECT_NEAR(passes[0].second, loaded - 1 + 10, 0.05);
  EXPECT_EQ(passes[1].first, "controlTimer");
  EXPECT_NEAR(passes[1].second, loaded + 10, 0.05);
}

TEST_F(LoadTest, AWarmBootHoldsTheSplashBarAtTenForTenSeconds) {
  PutController("PU01");
  std::vector<int> barValues;
  double linkStarted = 0;
  // From the start of the link on, the bar is read once a second until the splash is gone. The
  // callback has to stop its own timer, whose id is known only after StartTimer returns, so the id
  // sits in a shared object that the callback keeps alive.
  link.onStart = [&] {
    linkStarted = Elapsed();
    auto id = std::make_shared<ui::Clock::TimerId>();
    *id = env.clock.StartTimer(1000ms, [this, id, &barValues] {
      if (!program.splash->IsLoaded()) {
        env.clock.StopTimer(*id);
        return;
      }
      barValues.push_back(program.splash->warmBootBar.Value());
    });
  };
  bool labelShown = false;
  // The earlier onStart is copied into inner before the member is replaced. Both therefore run,
  // and the label is checked at the very moment the link starts.
  link.onStart = [inner = link.onStart, &labelShown, this] {
    labelShown = program.splash->warmBootLabel.Visible() &&
                 program.splash->warmBootLabel.Caption() == "OPC Warm Boot";
    inner();
  };
  // The last argument asks for the warm boot. The load clears this request in WarmBootFlag and
  // notes the boot in WarmBootDone.
  Start("PU01", {"\"PU01\",0,0,1,60"}, "1");
  EXPECT_TRUE(labelShown);
  EXPECT_EQ(link.starts, 1);
  EXPECT_EQ(S().StartUp().WarmBootFlag, 0);
  EXPECT_EQ(S().StartUp().WarmBootDone, 1);
  EXPECT_GE(Elapsed() - linkStarted, 11.0);
  // Ten readings, one second apart and all at 10, make up the held time; later readings are not
  // looked at.
  ASSERT_GE(barValues.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(barValues[i], 10) << i;
}

TEST_F(LoadTest, AColdStartLeavesTheLinkOff) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  EXPECT_EQ(link.starts, 0);
  EXPECT_EQ(S().StartUp().WarmBootDone, 0);
}

TEST_F(LoadTest, AScriptThatCannotBeLoadedIsReportedAndDisabled) {
  PutController("PU01");
  // The first value of ScriptLoad reports a load error, the second whether the script is enabled.
  // The error wins: the pre script ends up disabled although its second value is true, while the
  // post script stays on as -1.
  hooks.LoadPreScript = [](OnlineMainWindow&) { return ScriptLoad{true, true}; };
  hooks.LoadPostScript = [](OnlineMainWindow&) { return ScriptLoad{false, true}; };
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, PreScriptLoadErrorText, ui::Icon::Exclamation, ui::Buttons::OK});
  Start("PU01", {"\"PU01\",0,0,1,60"});
  EXPECT_EQ(W().PreScriptLoadError, -1);
  EXPECT_EQ(S().Scripts.Pre().Enabled(), 0);
  EXPECT_FALSE(W().mnuPreProcessExe.Checked());
  EXPECT_EQ(W().PostScriptLoadError, 0);
  EXPECT_EQ(S().Scripts.Post().Enabled(), -1);
  EXPECT_TRUE(W().mnuPostProcessExe.Checked());
}

TEST_F(LoadTest, ClosingWithoutStopIsRefusedAndAboutChangesEveryLaterLineBreak) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, CloseRefusedText, ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_FALSE(forms::testing::CloseByUser(W()));
  EXPECT_TRUE(W().IsLoaded());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);

  // Until this box has been opened, the message about a controller missing from the queue breaks
  // its line with LF CR. Opening the box switches it to CR LF, which the message further down
  // checks.
  env.dialogs.ExpectMessageText(
      "TORVEON: V6.1.1\r\n\r\nQuenby Group\r\nProcess Control Software Division\r\nSupport: "
      "through your site's control engineer\r\n\r\nOPC Client Info: client 2.1");
  forms::testing::ChooseMenu(W().About);
  EXPECT_EQ(link.versionRequests, 1);

  // A controller missing from the queue now breaks its message with 13, 10.
  PutQueue({"0", "\"PU01\"", "\"OTHER\",0,0,1,60"});
  env.dialogs.ExpectMessageText("Controller Name PU01    Not Found In\r\nOnline Queue File");
  env.dialogs.ExpectMessageText(online::ExitQuestionText, ui::Answer::No);
  // The click looks the controller up in the queue again and so finds that PU01 is gone.
  forms::testing::Click(W().cmdPredict);
  EXPECT_EQ(S().Queue.Index(), -1);
  EXPECT_FALSE(S().Ended);
}

TEST_F(LoadTest, AboutWithTheLinkLibraryLeavesOutTheClientInfo) {
  PutController("PU01");
  link.program = "torvelnk";
  Start("PU01", {"\"PU01\",0,0,1,60"});
  env.dialogs.ExpectMessageText(
      "TORVEON: V6.1.1\r\n\r\nQuenby Group\r\nProcess Control Software Division\r\nSupport: "
      "through your site's control engineer\r\n\r\n");
  forms::testing::ChooseMenu(W().About);
}

TEST_F(LoadTest, ResizeRefreshesTheDisplayUnlessMinimised) {
  PutController("PU01");
  int refreshes = 0;
  hooks.UpdateDisplay = [&](OnlineMainWindow&) { ++refreshes; };
  Start("PU01", {"\"PU01\",0,0,1,60"});
  // Refreshes made during the load are not to be counted.
  refreshes = 0;
  W().runFrequencyBox.SetHeight(500);
  forms::testing::ResizeByUser(W(), 9000, 6000);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(W().runFrequencyBox.Height(), 300);
  // Form_Resize is called directly here and has to return without a refresh while the window is
  // minimised.
  W().SetState(forms::WindowState::Minimized);
  W().Form_Resize();
  EXPECT_EQ(refreshes, 1);
}

class CntlinfoTest : public ConsoleFixture {};

TEST_F(CntlinfoTest, NoMvsGivesTheMessageAndARefusedUnload) {
  // A missing tag file is created empty and read as no variables at all.
  PutController("PU01");
  std::filesystem::remove(state.StartUp().OnlineDir / "PU01" / "PU01.tv1");
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, InvalidVariablesText, ui::Icon::Exclamation, ui::Buttons::OK});
  // With no variables the load tries to close the window. Stop was not used, so the close is
  // refused with its own message, and the window stays loaded without its grids.
  env.dialogs.ExpectMessageText(CloseRefusedText);
  int gridLayouts = 0;
  hooks.InitGrids = [&](OnlineMainWindow&) { ++gridLayouts; };
  Start("PU01", {"\"PU01\",0,0,1,60"});
  EXPECT_TRUE(W().IsLoaded());
  EXPECT_EQ(gridLayouts, 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
}

TEST_F(CntlinfoTest, ClearsEveryDialogFlagAndSetsTheFirstInterval) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,15"});
  // The five flags are raised first, so one that Cntlinfo missed would still be set below.
  for (const online::Dialog dialog :
       {online::Dialog::Busy, online::Dialog::Statistics, online::Dialog::Predictions,
        online::Dialog::Message, online::Dialog::Trends}) {
    S().Dialogs.NoteOpened(dialog);
  }
  W().Cntlinfo();
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Statistics), 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Predictions), 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Trends), 0);
  // Cntlinfo sets 20 seconds even with a run period of 15; the 5 seconds which that period gives
  // after a load are not set by this call.
  EXPECT_EQ(W().linkDisplayTimer.Interval(), 20000);
}

// The window as the OPC client modules see it.
TEST_F(CntlinfoTest, TheOpcModulesWindowIsTheLinkDebugFrameTheLinkStatusTickAndThePointer) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  // The calls go through the interface the OPC modules use, while the checks read the window's own
  // controls.
  processlink::OpcLinkWindow& opc = W();
  W().lstRead.AddItem("R");
  W().lstWrite.AddItem("W");
  W().lstLinkMsg.AddItem("old");
  opc.ClearLinkLists();
  EXPECT_EQ(W().lstRead.ListCount(), 0);
  EXPECT_EQ(W().lstWrite.ListCount(), 0);
  EXPECT_EQ(W().lstLinkMsg.ListCount(), 0);
  opc.AddLinkMessage("first");
  opc.AddLinkMessage("second");
  ASSERT_EQ(W().lstLinkMsg.ListCount(), 2);
  EXPECT_EQ(W().lstLinkMsg.List(1), "second");
  W().LinkStatus.SetChecked(true);
  opc.UncheckLinkStatus();
  EXPECT_FALSE(W().LinkStatus.Checked());
  opc.ShowBusy(true);
  EXPECT_TRUE(forms::IsHourglass());
  opc.ShowBusy(false);
  EXPECT_FALSE(forms::IsHourglass());
}

class CommandsTest : public ConsoleFixture {};

TEST_F(CommandsTest, TrendsWithoutResultsAreRefused) {
  PutController("PU01");
  bool shown = false;
  hooks.ShowTrends = [&](OnlineMainWindow&) { shown = true; };
  Start("PU01", {"\"PU01\",0,0,1,60"});
  // The file exists but holds only 0, so the refusal comes from its content and not from a missing
  // file.
  PutFile(".tv9", {"0"});
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, NoTrendDataText, ui::Icon::Exclamation, ui::Buttons::OK});
  forms::testing::ChooseMenu(W().Trend1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
  EXPECT_TRUE(W().Visible());
}

TEST_F(CommandsTest, PredictionsWaitForAPrediction) {
  PutController("PU01");
  int shown = 0;
  hooks.ShowPredictions = [&](OnlineMainWindow& w) {
    ++shown;
    // The window is disabled while the hook runs and enabled again afterwards, although it stays
    // hidden.
    EXPECT_FALSE(w.Enabled());
  };
  Start("PU01", {"\"PU01\",0,0,1,60"});
  online::testing::EditDisplayed(S(), [&](online::ControllerContext& shown) {
    // This is the missing mark, so there is no first predicted value to plot yet.
    shown.Prediction.PredCvValue(1, 1) = -999.99f;
  });
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, NoPredictionDataText, ui::Icon::Exclamation, ui::Buttons::OK});
  forms::testing::ChooseMenu(W().PredictPlot);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
  online::testing::EditDisplayed(
      S(), [&](online::ControllerContext& shown) { shown.Prediction.PredCvValue(1, 1) = 12.5f; });
  forms::testing::ChooseMenu(W().PredictPlot);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Predictions), -1);
  EXPECT_TRUE(W().Enabled());
  EXPECT_FALSE(W().Visible());
}

TEST_F(CommandsTest, EachStatisticsItemHidesTheWindowAndOpensItsWindow) {
  PutController("PU01");
  std::vector<std::string> opened;
  hooks.ShowServiceFactors = [&](OnlineMainWindow&) { opened.push_back("ServiceFactorWindow"); };
  hooks.ShowPredictionErrors = [&](OnlineMainWindow&) {
    opened.push_back("PredictionErrorWindow");
  };
  Start("PU01", {"\"PU01\",0,0,1,60"});
  for (forms::Menu* item : {&W().Service1, &W().PredError}) {
    // The item chosen before left the window hidden and the Statistics flag set, so both are put
    // back first.
    W().Show();
    S().Dialogs.NoteClosed(online::Dialog::Statistics);
    forms::testing::ChooseMenu(*item);
    EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Statistics), -1) << item->Name();
    EXPECT_FALSE(W().Visible()) << item->Name();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"ServiceFactorWindow", "PredictionErrorWindow"}));
}

TEST_F(CommandsTest, TuningShowsThePenaltiesAndBothTablesAreSaved) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  // The file is removed so that finding it filled later proves the Okay button wrote it. The .tv4
  // file below is handled in the same way for SaveProcessData.
  std::filesystem::remove(state.StartUp().OnlineDir / "PU01" / "PU01.tv3");
  forms::testing::Click(W().cmdTune);
  EXPECT_TRUE(W().tuningFrame.Visible());
  forms::testing::Click(W().cmdOkay);
  EXPECT_FALSE(W().tuningFrame.Visible());
  EXPECT_FALSE(FileLines(".tv3").empty());

  std::filesystem::remove(state.StartUp().OnlineDir / "PU01" / "PU01.tv4");
  W().SaveProcessData();
  EXPECT_FALSE(FileLines(".tv4").empty());
}

TEST_F(CommandsTest, CopyTakesTheActiveGridOnly) {
  PutController("PU01");
  std::vector<int> copied;
  hooks.CopyGrid = [&](OnlineMainWindow&, int grid) { copied.push_back(grid); };
  Start("PU01", {"\"PU01\",0,0,1,60"});
  // Grids 1 to 4 can be copied. 0 and 5 lie just outside that range, and like -1 they copy
  // nothing.
  for (int grid : {0, 1, 4, 5, -1}) {
    W().ActiveGrid = grid;
    W().mnuCopy_Click();
  }
  EXPECT_EQ(copied, (std::vector<int>{1, 4}));
}

TEST_F(CommandsTest, SavesAPictureOfTheWindow) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60", "\"CRUDE\",0,0,1,30"});
  // The list and the mode label are filled by hand to give the picture some content. The test
  // checks that the picture is saved, not what it shows.
  W().controllerList.AddItem("CRUDE    OFF");
  W().controllerList.AddItem("PU01     OFF");
  W().modeLabel.SetCaption("Mode:PREDICT ");
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1.png"));
}

}  // namespace
}  // namespace torve::console::testing
