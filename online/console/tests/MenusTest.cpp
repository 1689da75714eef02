/*
 * Chooses the main window's menu items and checks what each leaves behind: message boxes, dialog
 * flags, check marks, window visibility, files and state. Hooks stand in for the other windows and
 * the link library, several of them recording their calls in the fixture, and are set before Load
 * starts the program. Each box is registered with its answer ahead of the choice that raises it.
 * Where a flag matters while a box is open, a spy around the dialog service notes it, because the
 * flag is clear again once the choice returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "FlagSpy.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/ErrorFinder.h"
#include "torve/console/MenuTexts.h"
#include "torve/console/grids/CellTexts.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"

namespace torve::console::testing {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using namespace std::chrono_literals;

ui::Message Box(const std::string& text, ui::Icon icon, ui::Buttons buttons = ui::Buttons::OK) {
  return {"TORVEON", text, icon, buttons};
}

class MenusTest : public ConsoleFixture {
 protected:
  MenusTest() {
    // Logs each mode asked for and answers 1 for on and 0 for off, so a test can tell whether the
    // library was called and with what.
    hooks.LinkLibraryDebugMode = [this](int on) {
      debugModes.push_back(on);
      return on != 0 ? 1 : 0;
    };
    hooks.RefreshLinkDebug = [this](OnlineMainWindow&) { ++linkDebugRefreshes; };
  }
  void Load() {
    PutController("PU01");
    Start("PU01", {"\"PU01\",0,0,1,60"});
  }
  // Records `name` each time the window hook runs, with the flags and window state then.
  std::function<void(OnlineMainWindow&)> Opens(const std::string& name) {
    // The window state is copied at the moment of opening, because it may differ by the time the
    // menu choice returns. The name is captured by value since the hook runs after the argument is
    // gone.
    return [this, name](OnlineMainWindow& w) {
      opened.push_back(name);
      visibleWhenOpened = w.Visible();
      enabledWhenOpened = w.Enabled();
    };
  }

  std::vector<int> debugModes;
  int linkDebugRefreshes = 0;
  std::vector<std::string> opened;
  bool visibleWhenOpened = false;
  bool enabledWhenOpened = false;
};

TEST_F(MenusTest, TheMenuBarHoldsItsMenusAndItemsInOrder) {
  Load();
  std::vector<std::string> bar;
  for (forms::Menu* menu : W().Menus()) {
    // Submenus turn up as items of their parent, so only top-level menus start a line.
    if (menu->ParentMenu() != nullptr) continue;
    std::string line = menu->Caption() + (menu->IsOnMenuBar() ? "" : " (hidden)") + ":";
    for (forms::Menu* item : menu->Items()) line += " [" + item->Caption() + "]";
    bar.push_back(line);
  }
  // Reset and Error_Find end at the colon: they have no items and act when chosen themselves. Edit
  // is among the menus but not on the bar.
  const std::vector<std::string> expected = {
      "&File: [&Print Setup...] [Print Sc&reen] [Print to &File...]",
      "&Edit (hidden): [&Copy]",
      "&OPC/DDE/API : [OPC/DDE/API &Interface] [Download &Predictions]",
      "&Script: [P&reProcess Text] [PreProcess Execute] [P&ostProcess Text] [PostProcess Execute]",
      "&Link: [Link&Status] [Link&Freq] [Link&Debug]",
      "La&bModel: [LabModel_&Status] [Show &Details]",
      "&Monitoring: [&Trends] [&Predictions] [&Service Factor] [Prediction &Errors]",
      "&Reset:",
      "&Debug: [Debug &Files] [Debug &ProgID] [Debug &Script]",
      "Error_&Find:",
      "&Help: [&Online] [&Files Summary] [&Interface Files] [&About...]",
  };
  EXPECT_EQ(bar, expected);
}

TEST_F(MenusTest, LinkDebugWithTheLinkLibraryAsksAndSwitchesItsLog) {
  link.program = "torvelnk ";
  Load();
  const ui::Message question = Box(std::string(LinkDebugWarning) + "\r\n" + LinkDebugProceed,
                                   ui::Icon::Exclamation, ui::Buttons::YesNo);
  env.dialogs.ExpectMessage(question, ui::Answer::No);
  ChooseMenu(W().mnuLinkDebug);
  EXPECT_FALSE(W().mnuLinkDebug.Checked());
  EXPECT_EQ(W().LinkDebugMode, 0);
  EXPECT_TRUE(debugModes.empty());

  env.dialogs.ExpectMessage(question, ui::Answer::Yes);
  ChooseMenu(W().mnuLinkDebug);
  EXPECT_TRUE(W().mnuLinkDebug.Checked());
  EXPECT_EQ(W().LinkDebugMode, -1);
  // Switching off asks nothing, so no box is registered here. The mode goes from -1 back to 0 and
  // the library sees exactly those two calls; the earlier No never reached it.
  ChooseMenu(W().mnuLinkDebug);
  EXPECT_FALSE(W().mnuLinkDebug.Checked());
  EXPECT_EQ(W().LinkDebugMode, 0);
  EXPECT_EQ(debugModes, (std::vector<int>{-1, 0}));
  EXPECT_FALSE(W().frameLink.Visible());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(MenusTest, LinkDebugWithAnOpcLinkShowsTheFrameUntilHidden) {
  Load();
  // With the fixture's default link the same item opens a frame without a question, and the
  // library hook is not called. Opening refreshes the frame once, and the alphabetical box
  // refreshes it a second time.
  ChooseMenu(W().mnuLinkDebug);
  EXPECT_TRUE(W().frameLink.Visible());
  EXPECT_TRUE(W().mnuLinkDebug.Checked());
  EXPECT_EQ(linkDebugRefreshes, 1);
  Click(W().chkAlphabetical);
  EXPECT_EQ(linkDebugRefreshes, 2);
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_link_debug.png"));
  // The button has to clear the menu's check mark along with the frame, so that the two keep
  // agreeing.
  Click(W().cmdHide2);
  EXPECT_FALSE(W().frameLink.Visible());
  EXPECT_FALSE(W().mnuLinkDebug.Checked());
  EXPECT_TRUE(debugModes.empty());
}

TEST_F(MenusTest, LinkDebugIsRefusedForASeparateLinkProgram) {
  link.program = "PlantLink ";
  Load();
  env.dialogs.ExpectMessage(
      Box("Debug Option Not Valid With Link Program - PLANTLINK \r\n For "
          "Link Related Ascii Files Already Exist",
          ui::Icon::Information));
  ChooseMenu(W().mnuLinkDebug);
  EXPECT_FALSE(W().mnuLinkDebug.Checked());
  EXPECT_FALSE(W().frameLink.Visible());
  EXPECT_EQ(W().LinkDebugMode, 0);
}

TEST_F(MenusTest, ScriptExecuteItemsFlipTheirSwitchAndRemindEachTime) {
  Load();
  // References rather than copies, so each check reads the item and the script as they are after
  // the choice.
  const struct {
    forms::Menu& item;
    const online::ScriptSlot& script;
  } items[] = {{W().mnuPreProcessExe, S().Scripts.Pre()},
               {W().mnuPostProcessExe, S().Scripts.Post()}};
  for (const auto& c : items) {
    // The starting position is read, not assumed; two choices then lead to the opposite and back.
    // The script switch holds -1 for on and 0 for off.
    const bool before = c.item.Checked();
    env.dialogs.ExpectMessage(Box(ScriptSwitchSaveText, ui::Icon::Information));
    ChooseMenu(c.item);
    EXPECT_EQ(c.item.Checked(), !before);
    EXPECT_EQ(c.script.Enabled(), before ? 0 : -1);
    env.dialogs.ExpectMessage(Box(ScriptSwitchSaveText, ui::Icon::Information));
    ChooseMenu(c.item);
    EXPECT_EQ(c.item.Checked(), before);
    EXPECT_EQ(c.script.Enabled(), before ? -1 : 0);
  }
}

TEST_F(MenusTest, DownloadPredictionsChangesOnlyOnYes) {
  Load();
  // The question depends on the setting: the off question comes while it is 0, the on question
  // while it is -1. The three answers lead through 0, -1 and back to 0.
  const ui::Message offQuestion = Box(DownloadOffQuestion, ui::Icon::Question, ui::Buttons::YesNo);
  env.dialogs.ExpectMessage(offQuestion, ui::Answer::No);
  ChooseMenu(W().Download);
  EXPECT_EQ(S().DownloadPredictions, 0);
  env.dialogs.ExpectMessage(offQuestion, ui::Answer::Yes);
  ChooseMenu(W().Download);
  EXPECT_EQ(S().DownloadPredictions, -1);
  env.dialogs.ExpectMessage(Box(DownloadOnQuestion, ui::Icon::Question, ui::Buttons::YesNo),
                            ui::Answer::Yes);
  ChooseMenu(W().Download);
  EXPECT_EQ(S().DownloadPredictions, 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(MenusTest, DebugFilesShowsTheFilledListAndHidesItWithItsLabel) {
  hooks.DebugList = [](OnlineMainWindow& w) {
    w.debugList.Clear();
    w.debugList.AddItem("2026/03/05 08:00:00");
    w.debugList.AddItem("NONE");
  };
  Load();
  ChooseMenu(W().mnuDbgFiles);
  EXPECT_TRUE(W().debugList.Visible());
  EXPECT_TRUE(W().lblDebug.Visible());
  EXPECT_EQ(W().debugList.ListCount(), 2);
  ChooseMenu(W().mnuDbgFiles);
  EXPECT_FALSE(W().debugList.Visible());
  EXPECT_FALSE(W().lblDebug.Visible());

  ChooseMenu(W().mnuDbgProcessID);
  EXPECT_TRUE(W().DestListBox.Visible());
  ChooseMenu(W().mnuDbgProcessID);
  EXPECT_FALSE(W().DestListBox.Visible());
}

TEST_F(MenusTest, PredictionsRightAfterTheStartWarnAndOpenNothing) {
  hooks.ShowPredictions = Opens("PredictionWindow");
  Load();
  env.dialogs.ExpectMessage(Box(NoPredictionDataText, ui::Icon::Exclamation));
  ChooseMenu(W().PredictPlot);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Predictions), 0);

  // A single prediction value of 12 is enough to count as data, so the same choice now opens the
  // window.
  online::testing::EditDisplayed(
      S(), [&](online::ControllerContext& shown) { shown.Prediction.PredCvValue(1, 1) = 12; });
  ChooseMenu(W().PredictPlot);
  EXPECT_EQ(opened, std::vector<std::string>{"PredictionWindow"});
  // The main window is disabled while the other one opens. Once the choice returns it is hidden
  // but enabled again, and the Predictions flag stays set.
  EXPECT_FALSE(enabledWhenOpened);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Predictions), -1);
  EXPECT_FALSE(W().Visible());
  EXPECT_TRUE(W().Enabled());
}

// The monitoring windows and the tag set-up hide the main window and set their flag; a script
// editor leaves it shown, usable and refreshed.
TEST_F(MenusTest, SecondaryWindowsHideTheMainWindowAndSetTheirFlagAnEditorLeavesItUsable) {
  hooks.ShowServiceFactors = Opens("ServiceFactorWindow");
  hooks.ShowPredictionErrors = Opens("PredictionErrorWindow");
  hooks.ShowTagSetup = Opens("InputTagsScreen");
  hooks.ShowPreProcessEditor = Opens("PreProcessScriptEditor");
  hooks.ShowPostProcessEditor = Opens("PostProcessScriptEditor");
  Load();
  // The visible field serves twice: it is the main window's expected visibility, and it decides
  // the flag, which is back at 0 after an editor and still -1 after the others.
  const struct {
    forms::Menu& item;
    const char* window;
    online::Dialog dialog;
    bool visible;  // the main window while the other is open, then usable and its flag clear
  } cases[] = {
      {W().Service1, "ServiceFactorWindow", online::Dialog::Statistics, false},
      {W().PredError, "PredictionErrorWindow", online::Dialog::Statistics, false},
      {W().Interface, "InputTagsScreen", online::Dialog::Busy, false},
      {W().mnuPreProcess, "PreProcessScriptEditor", online::Dialog::Busy, true},
      {W().mnuPostProcess, "PostProcessScriptEditor", online::Dialog::Busy, true},
  };
  for (const auto& c : cases) {
    opened.clear();
    ChooseMenu(c.item);
    EXPECT_EQ(opened, std::vector<std::string>{c.window});
    EXPECT_EQ(S().Dialogs.Flag(c.dialog), c.visible ? 0 : -1) << c.window;
    EXPECT_TRUE(W().Enabled()) << c.window;
    EXPECT_EQ(W().Visible(), c.visible) << c.window;
    EXPECT_EQ(visibleWhenOpened, c.visible) << c.window;
    EXPECT_FALSE(forms::IsHourglass()) << c.window;
    // What the other window does when it unloads.
    S().Dialogs.NoteClosed(c.dialog);
    // Brings the main window back by hand, since the hook opens no real window that could do it.
    // Otherwise the next case would start from a hidden window.
    W().SetEnabled(true);
    W().Show();
  }
}

TEST_F(MenusTest, HelpItemsOpenTheirTopicsInTheCurrentHelpFile) {
  hooks.ShowTagSetup = Opens("InputTagsScreen");
  Load();
  ChooseMenu(W().Online2);
  ChooseMenu(W().FileSumm);
  ChooseMenu(W().FileInt);
  const std::filesystem::path help = state.StartUp().OfflineDir / "torve.hlp";
  using Topic = std::pair<std::filesystem::path, int>;
  EXPECT_EQ(env.media.helpTopics, (std::vector<Topic>{{help, 68}, {help, 8}, {help, 81}}));

  ChooseMenu(W().Interface);
  // Choosing Interface hides the main window, so it is shown again first. That choice also changes
  // the current help file: topic 68 is now looked up in torve_opc_dde.hlp.
  W().Show();
  ChooseMenu(W().Online2);
  EXPECT_EQ(env.media.helpTopics.back(),
            Topic(state.StartUp().OfflineDir / "torve_opc_dde.hlp", 68));
}

// Limits, penalties and move sizes of the loaded controller with nothing to report.
void MakeConsistent(online::ControllerContext& c) {
  for (int i = 1; i <= c.Tags.NumCV; ++i) {
    common::CvTuning& cv = c.Tuning.Cv[i];
    // Clears the other tuning fields first, so nothing from the controller files can add a
    // finding. The process value of 15 then lies between the limits 10 and 20.
    cv = {};
    cv.CvTargetLow = 10;
    cv.CvTargetHigh = 20;
    cv.CvPenaltyLow = 1;
    cv.CvPenaltyHigh = 1;
    c.Process.Cv[i].CvProcessValue = 15;
  }
  for (int i = 1; i <= c.Tags.NumMV; ++i) {
    c.Tuning.Mv[i] = {};
    c.Tuning.Mv[i].MvMoveSize = 1;
  }
}

TEST_F(MenusTest, ErrorFindShowsItsListOrItsErrorInOneBoxWhileBusy) {
  Load();
  // Notes the flag while a box is open. Boxes are still registered on env.dialogs, which the spy
  // is built around.
  FlagSpy spy(env.dialogs, S().Dialogs, online::Dialog::Busy);
  forms::Services services = forms::Env();
  services.dialogs = &spy;
  // The spy is declared earlier and so outlives this scope, which puts it in place of the usual
  // dialogs.
  const forms::ScopedServices scope(services);

  online::testing::EditDisplayed(S(),
                                 [](online::ControllerContext& shown) { MakeConsistent(shown); });
  env.dialogs.ExpectMessage(Box(NoLimitErrorsText, ui::Icon::Information));
  ChooseMenu(W().mnuErrorFind);

  // A low limit of 100000 against a high of 20 breaks just one rule, so the box holds one line.
  online::testing::EditDisplayed(
      S(), [&](online::ControllerContext& shown) { shown.Tuning.Cv[1].CvTargetLow = 1e5f; });
  env.dialogs.ExpectMessage(
      Box("CV1: CV Low Should be Less Than CV High \n\r", ui::Icon::Information));
  ChooseMenu(W().mnuErrorFind);

  // One more than the 40 allowed makes the search itself fail, and its error comes in the same
  // kind of box. The count stays at 41 afterwards, so a step that needs a valid controller belongs
  // above this one.
  online::testing::EditDisplayed(S(),
                                 [&](online::ControllerContext& shown) { shown.Tags.NumCV = 41; });
  env.dialogs.ExpectMessage(Box(std::string(ErrorFindFailurePrefix) + "CV count 41 outside 0 to 40",
                                ui::Icon::Information));
  ChooseMenu(W().mnuErrorFind);
  EXPECT_EQ(spy.flagsSeen, (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(MenusTest, PrintingReportsAFailedPrintAndCarriesOn) {
  Load();
  // A print takes about two seconds whether it succeeds or fails, so each try is timed from its
  // own start.
  double before = Elapsed();
  ChooseMenu(W().PrintScreen);
  EXPECT_EQ(env.printing.printed, std::vector<std::string>{W().Caption()});
  EXPECT_NEAR(Elapsed() - before, 2, 0.05);

  env.printing.failing = true;
  env.dialogs.ExpectMessage(
      Box(std::string("Unable to Print, Error # 482: ") + forms::testing::kFailingPrinterText,
          ui::Icon::Stop));
  before = Elapsed();
  ChooseMenu(W().PrintScreen);
  EXPECT_NEAR(Elapsed() - before, 2, 0.05);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_FALSE(forms::IsHourglass());

  env.dialogs.ExpectPrinterSetup(false);
  ChooseMenu(W().PSetup);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(MenusTest, PrintToFileSavesTheImageInTheControllersFolder) {
  Load();
  // The name is entered without an extension; main becomes main.BMP in the controller's own
  // folder.
  env.dialogs.ExpectInput("Screen Image will be Saved in Sub Directory - \r\n" +
                              (state.StartUp().OnlineDir / "PU01/").string() +
                              " With .BMP Extension - Enter File Name: ",
                          "main");
  ChooseMenu(W().PrintFile);
  EXPECT_TRUE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "main.BMP"));
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(MenusTest, OptionClicksStoreTheSolutionAndMoveSuppression) {
  grids::InstallOperatorGrids(hooks);
  Load();
  grids::OperatorGrids& g = W().operatorGrids;
  // An option's position is not the stored value: solution option 0 stores 1 and option 1 stores
  // 0, while move suppression option 0 stores -1 and option 1 stores 1.
  Click(g.solutionOptions[1]);
  EXPECT_EQ(S().Displayed().Tuning.SolutionPass, 0);
  Click(g.solutionOptions[0]);
  EXPECT_EQ(S().Displayed().Tuning.SolutionPass, 1);
  Click(g.moveSuppressionOptions[1]);
  EXPECT_EQ(S().Displayed().Tuning.MoveSuppressionType, 1);
  Click(g.moveSuppressionOptions[0]);
  EXPECT_EQ(S().Displayed().Tuning.MoveSuppressionType, -1);
}

TEST_F(MenusTest, LinkItemsAndResetReachTheirRoutines) {
  Load();
  ChooseMenu(W().LinkStatus);
  EXPECT_EQ(link.starts, 1);
  ChooseMenu(W().LinkFreq);
  EXPECT_EQ(link.periodChanges, 1);

  // The state file has to exist first, or its absence at the end would prove nothing.
  PutFile(".tvs", {"\"TORVESAV\""});
  env.dialogs.ExpectMessageText("This Action Will Erase the Prediction History File" + S().CrLf +
                                    "And Initialize the Quality Variable Predictions",
                                ui::Answer::Yes);
  ChooseMenu(W().ResetPred);
  EXPECT_FALSE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "PU01.tvs"));
}

// The reset is asked first, with the window held by the box: answered No it changes nothing,
// answered Yes it deletes the state file and clears the lab biases of the controller's CVs.
class ResetTest : public MenusTest {
 protected:
  void ChooseReset(ui::Answer answer) {
    // The spy lives only for this helper, so the single flag checked below means exactly one box
    // came up, with Message set while it was open.
    FlagSpy spy(env.dialogs, S().Dialogs, online::Dialog::Message);
    forms::Services services = forms::Env();
    services.dialogs = &spy;
    const forms::ScopedServices scope(services);
    env.dialogs.ExpectMessage(Box(online::WithLineBreaks(S(), online::ResetQuestionText),
                                  ui::Icon::Stop, ui::Buttons::YesNo),
                              answer);
    ChooseMenu(W().ResetPred);
    EXPECT_EQ(spy.flagsSeen, std::vector<int>{-1});
    EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Message), 0);
  }
};

TEST_F(ResetTest, AnsweredNoChangesNothing) {
  Load();
  PutFile(".tvs", {"state"});
  S().LabBiases.TakeSample(1, 2);
  ChooseReset(ui::Answer::No);
  EXPECT_EQ(FileLines(".tvs"), std::vector<std::string>{"state"});
  EXPECT_EQ(S().LabBiases.Of(1), 2.0f);
}

TEST_F(ResetTest, AnsweredYesDeletesTheStateFileAndClearsTheLabBiases) {
  Load();
  PutFile(".tvs", {"state"});
  S().LabBiases.TakeSample(2, 2);
  S().LabBiases.TakeSample(3, 3);  // beyond NumCV
  ChooseReset(ui::Answer::Yes);
  // Clearing stops at the controller's own CVs: CV2 goes to 0 while CV3 keeps its 3.
  EXPECT_EQ(S().LabBiases.Of(2), 0.0f);
  EXPECT_EQ(S().LabBiases.Of(3), 3.0f);
  EXPECT_FALSE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "PU01.tvs"));
}

TEST_F(MenusTest, DebugScriptShowsAnEmptyListThatTheNextRefreshFills) {
  grids::InstallOperatorGrids(hooks);
  // Makes each word recognisable by its number: word 1 gives true, 10 and 0.25.
  hooks.ScriptWordAt = [](int n) { return ScriptWord{n % 2 == 1, n * 10, n / 4.0f}; };
  Load();
  forms::ListBox& list = W().operatorGrids.lstDebugScript;
  // Put in so that the count of 0 shows that the choice emptied the list.
  list.AddItem("left over");
  ChooseMenu(W().mnuDebugScript);
  EXPECT_TRUE(list.Visible());
  EXPECT_EQ(list.ListCount(), 0);
  W().UpdateDisplay();
  // Row 3 holds word 1, so three rows stand above it. The count is asserted before that row is
  // read.
  ASSERT_EQ(list.ListCount(), 103);
  EXPECT_EQ(list.List(3), grids::ScriptDebugLine(1, true, 10, 0.25f));

  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_debug_script.png"));

  ChooseMenu(W().mnuDebugScript);
  EXPECT_FALSE(list.Visible());
}

}  // namespace
}  // namespace torve::console::testing
