// The main menu: its entries, the dispatcher's rules, the wizard start, and the Help and File
// menus.

#include <gtest/gtest.h>

#include <functional>

#include "WorkbenchFixture.h"
#include "torve/ProductVersion.h"
#include "torve/common/Messages.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/TabOrder.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/MainMenuScreen.h"

namespace torve::workbench {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;

// The refusal is one shared value because it must be the same, in title, text, icon and button,
// whether the view was asked for through PendingView or by a click.
const ui::Message kChooseFirst{common::WorkbenchTitle, ChooseControllerFirstText,
                               ui::Icon::Exclamation, ui::Buttons::OK};

// Opens the main menu over a prepared database and records which views it starts. Tests that go
// through several cases call NewRun between them, then register the views and open the menu again;
// they also clear `opened` themselves, since it belongs to the fixture and would carry codes over.
class MainMenuTest : public testing::WorkbenchTest {
 protected:
  // The main menu of a workbench in `offline` whose database names `active`.
  MainMenuScreen& OpenMenu(const std::string& active) {
    // An empty `active` also leaves the list of controllers empty. For "SHELL" the file holds the
    // restart state 0, the active name and a list of that one name.
    PutDatabase(0, active,
                active.empty() ? std::vector<std::string>{} : std::vector<std::string>{active});
    workbench->state.OfflineDir = offline;
    workbench->state.OnlineDir = online;
    MainMenuScreen& menu = workbench->MainMenu();
    menu.Show();
    return menu;
  }
  // Registers every view as a screen that records its code when it is shown.
  void RecordViews() {
    for (ViewCode code :
         {kGoalsView, kModelsView, kTuningView, kIdentificationView, kSimulationView, kResultsView,
          kControllersView, kOnlineView, kQuickView}) {
      // The code is captured by value, since the loop variable is gone by the time a view is
      // opened.
      workbench->views.Register(code, [this, code] { opened.push_back(code); });
    }
  }
  // Long enough for the menu to take up a waiting PendingView or a changed active controller, as
  // the tests below rely on.
  void Tick() { env.Advance(ui::Milliseconds(250)); }

  std::vector<int> opened;
};

// Tab goes through every entry's button as the diagram reads, the disabled wizard left out.
TEST_F(MainMenuTest, TabReachesEveryButtonInReadingOrder) {
  MainMenuScreen& menu = OpenMenu("ABC");
  const std::vector<std::string> order = forms::testing::ReadingOrder(menu);
  // The literal list is checked against the reading order first and the Tab walk against that same
  // order afterwards, so a failure tells a moved or renamed button from a wrong Tab sequence.
  EXPECT_EQ(order, (std::vector<std::string>{"CmdCntlName", "CmdGoals", "CmdIdentify", "CmdModels",
                                             "CmdSimul", "CmdQuickView", "CmdOnline"}));
  EXPECT_EQ(forms::testing::TabWalk(menu), order);
}

TEST_F(MainMenuTest, EachEntryOpensItsViewAndHidesTheMenu) {
  struct Case {
    const char* name;
    // A function rather than a stored reference, because every case opens the menu anew and must
    // click the control of that menu.
    std::function<forms::Control&(MainMenuScreen&)> control;
    // Plain numbers, so a changed view constant is noticed here. The identification entry is
    // missing from the cases because it shows a splash first and has a test of its own.
    int view;
  };
  const std::vector<Case> cases = {
      {"ImgCntlName", [](MainMenuScreen& m) -> forms::Control& { return m.ImgCntlName; }, 7},
      {"CmdCntlName", [](MainMenuScreen& m) -> forms::Control& { return m.CmdCntlName; }, 7},
      {"ImgGoals", [](MainMenuScreen& m) -> forms::Control& { return m.ImgGoals; }, 1},
      {"CmdGoals", [](MainMenuScreen& m) -> forms::Control& { return m.CmdGoals; }, 1},
      {"ImgTuning", [](MainMenuScreen& m) -> forms::Control& { return m.ImgTuning; }, 3},
      {"ImgSimul", [](MainMenuScreen& m) -> forms::Control& { return m.ImgSimul; }, 5},
      {"CmdSimul", [](MainMenuScreen& m) -> forms::Control& { return m.CmdSimul; }, 5},
      {"ImgModels", [](MainMenuScreen& m) -> forms::Control& { return m.ImgModels; }, 2},
      {"CmdModels", [](MainMenuScreen& m) -> forms::Control& { return m.CmdModels; }, 2},
      {"ImgOnline", [](MainMenuScreen& m) -> forms::Control& { return m.ImgOnline; }, 8},
      {"CmdOnline", [](MainMenuScreen& m) -> forms::Control& { return m.CmdOnline; }, 8},
      {"CmdQuickView", [](MainMenuScreen& m) -> forms::Control& { return m.CmdQuickView; }, 10},
  };
  for (const Case& c : cases) {
    RecordViews();
    MainMenuScreen& menu = OpenMenu("SHELL");
    workbench->state.PendingView = kResultsView;  // every entry clears it before it opens
    Click(c.control(menu));
    EXPECT_EQ(opened, std::vector<int>{c.view}) << c.name;
    EXPECT_FALSE(menu.Visible()) << c.name;
    EXPECT_EQ(workbench->state.PendingView, kNoView) << c.name;
    // A request left in PendingView would be taken up by this tick, and `opened` would then hold
    // the results view's code after the entry's own.
    Tick();
    EXPECT_EQ(opened, std::vector<int>{c.view}) << c.name << ": opened once";
    NewRun();
    opened.clear();
  }
}

TEST_F(MainMenuTest, TheControllersListOpensInTheModeOfItsEntry) {
  struct Case {
    const char* name;
    std::function<void(MainMenuScreen&)> choose;
    // All the entries open the same view, so the mode is the only thing that tells the list what
    // it was opened for.
    int mode;
  };
  const std::vector<Case> cases = {
      {"Controller Name", [](MainMenuScreen& m) { Click(m.CmdCntlName); }, kSelectController},
      {"Export", [](MainMenuScreen& m) { ChooseMenu(m.mnuEXPORT); }, kExportController},
      {"Import", [](MainMenuScreen& m) { ChooseMenu(m.mnuIMPORT); }, kImportController},
      {"view 7 from a screen",
       [this](MainMenuScreen&) {
         // The way a screen asks for the list: it leaves the code in PendingView and the menu's
         // next tick opens the view, here for selecting.
         workbench->state.PendingView = kControllersView;
         Tick();
       },
       kSelectController},
  };
  for (const Case& c : cases) {
    RecordViews();
    MainMenuScreen& menu = OpenMenu("");  // no controller needed
    // Puts a mode in place before the choice, so the one read afterwards is not simply a start
    // value.
    workbench->state.ControllerListMode = 9;
    c.choose(menu);
    EXPECT_EQ(opened, std::vector<int>{kControllersView}) << c.name;
    EXPECT_EQ(workbench->state.ControllerListMode, c.mode) << c.name;
    NewRun();
    opened.clear();
  }
}

TEST_F(MainMenuTest, WithoutAControllerAViewIsRefusedOnce) {
  RecordViews();
  MainMenuScreen& menu = OpenMenu("");
  // Codes 7 and 10 are left out because the controllers list and the csv viewer open without an
  // active controller.
  for (int code : {1, 2, 3, 4, 5, 6, 8}) {
    workbench->state.PendingView = static_cast<std::int16_t>(code);
    env.dialogs.ExpectMessage(kChooseFirst);
    Tick();
    EXPECT_TRUE(env.dialogs.AllAnswered()) << code;
    // The request is dropped together with the refusal. If it stayed, the message would come back
    // while the clock runs on below, for four times the length of a Tick.
    EXPECT_EQ(workbench->state.PendingView, kNoView) << code;
    // Further ticks show nothing more: an unexpected message would fail the test.
    env.Advance(ui::Milliseconds(1000));
  }
  env.dialogs.ExpectMessage(kChooseFirst);
  Click(menu.CmdModels);
  // The views are registered, so it is the missing controller and not a missing screen that kept
  // them shut.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(menu.Visible());
  // The csv viewer needs no controller.
  Click(menu.CmdQuickView);
  EXPECT_EQ(opened, std::vector<int>{kQuickView});
}

TEST_F(MainMenuTest, AViewWithoutAScreenOpensNothing) {
  // A controller is active, so the choose-first refusal cannot be what stops these codes. A
  // negative code must be handled like any other unknown one: dropped without a message, with the
  // menu left visible.
  MainMenuScreen& menu = OpenMenu("SHELL");
  // Codes whose screens are not registered yet.
  for (int code : {12, -3}) {
    workbench->state.PendingView = static_cast<std::int16_t>(code);
    Tick();
    EXPECT_TRUE(menu.Visible()) << code;
    EXPECT_EQ(workbench->state.PendingView, kNoView) << code;
  }
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

TEST_F(MainMenuTest, ANewActiveControllerIsWrittenWithinOneTick) {
  RecordViews();
  OpenMenu("SHELL");
  Tick();
  // The caption carries the name as the database holds it, padded to eight characters.
  EXPECT_EQ(workbench->MainMenu().LabCntlActive.Caption(), "SHELL   ");
  // The controllers list, still open, chooses another controller.
  workbench->state.Database.ControllerNames = {"PU01    ", "SHELL   ", "PU01    "};
  // Nothing calls the menu about the change. It has to notice by itself that element 0, the active
  // controller, is another one, and bring both the caption and the file up to date.
  Tick();
  EXPECT_EQ(workbench->MainMenu().LabCntlActive.Caption(), "PU01    ");
  // After the restart state comes the active name, then the list, so PU01 appears twice.
  EXPECT_EQ(DatabaseLines(),
            (std::vector<std::string>{"0", "'PU01    '", "'SHELL   '", "'PU01    '"}));
}

TEST_F(MainMenuTest, IdentificationShowsTheProgressSplashFirst) {
  RecordViews();
  MainMenuScreen& menu = OpenMenu("SHELL");
  bool splashOpenWhenShown = false;
  // Replaces the recorder from RecordViews for this one code, so that the state of the splash can
  // be caught at the very moment the view is shown.
  workbench->views.Register(kIdentificationView, [&] {
    opened.push_back(kIdentificationView);
    splashOpenWhenShown = workbench->ProgressSplash().IsLoaded();
  });
  const auto start = env.clock.Now();
  Click(menu.CmdIdentify);
  EXPECT_EQ(opened, std::vector<int>{kIdentificationView});
  EXPECT_TRUE(splashOpenWhenShown);
  // The click itself has to let at least 750 ms pass on the test clock.
  EXPECT_GE(env.clock.Now() - start, std::chrono::milliseconds(750));
  EXPECT_EQ(env.media.sounds, std::vector<std::filesystem::path>{offline / "chimes.wav"});
  EXPECT_FALSE(menu.Visible());

  // An identification window that is loaded already will not close the splash: the entry does.
  forms::Form loaded("IdentificationScreen");
  // A bare form with the identification title plays the part of the window that is loaded already.
  loaded.SetCaption(common::IdentificationTitle);
  loaded.Show();
  // The view registered above never closes the splash, so it is still loaded from the first click
  // and has to go before the second. The menu hid itself as well and is shown again for the same
  // reason.
  workbench->ProgressSplash().Unload();
  workbench->ShowMainMenu();
  Click(menu.CmdIdentify);
  EXPECT_EQ(opened, (std::vector<int>{kIdentificationView, kIdentificationView}));
  EXPECT_FALSE(splashOpenWhenShown);
}

TEST_F(MainMenuTest, TheWizardStartsWithItsFiveFieldsAndTheWorkbenchEnds) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  EXPECT_FALSE(menu.CmdWizard.Enabled());
  EXPECT_FALSE(menu.ImgWizard.Enabled());
  // The wizard's button and image are disabled, so the request goes in through PendingView and not
  // through a click.
  workbench->state.PendingView = kWizardView;
  Tick();
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  const auto& launch = env.launcher.launches[0];
  // The fields are separated by "!". Split there, the argument gives an empty field, an empty
  // field, "Version 6.1.1", an empty field and the offline folder: five in all, with the version
  // at index 2 and the folder at index 4.
  EXPECT_EQ(launch.argv, (std::vector<std::string>{(folder / "bin/torvewiz").string(),
                                                   "!!Version 6.1.1!!" + offline.string()}));
  EXPECT_EQ(launch.style, forms::WindowStyle::Maximized);
  EXPECT_FALSE(launch.waited);
  // The hand-over is recorded as restart state 2 in the database file before the workbench ends
  // with exit code 0.
  EXPECT_EQ(DatabaseLines(), (std::vector<std::string>{"2", "'SHELL   '", "'SHELL   '"}));
  EXPECT_EQ(env.program.exitCode, 0);
}

TEST_F(MainMenuTest, AWizardThatCannotStartIsReportedAndTheWorkbenchStays) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  Tick();
  // Read after a tick, so a write from the menu's ordinary work cannot be mistaken for one made by
  // the failed start.
  const std::string before = folder.Get("torve/torvedbs.tvx");
  const std::string wizard = (folder / "bin/torvewiz").string();
  env.launcher.missing.insert(wizard);
  env.dialogs.ExpectMessage({common::WorkbenchTitle,
                             "Error # 53\r\nError Description: cannot start " + wizard +
                                 "\r\nError Location: Start Wizard",
                             ui::Icon::Stop, ui::Buttons::OK});
  workbench->state.PendingView = kWizardView;
  Tick();
  EXPECT_EQ(env.launcher.launches.size(), 0u);
  EXPECT_FALSE(env.program.exitCode.has_value());
  // A start that works leaves state 2. After a failure both the value in memory and the file must
  // be as before, or the next start of the workbench would find a hand-over that did not take
  // place.
  EXPECT_EQ(workbench->state.Database.RestartState, 0);
  EXPECT_EQ(folder.Get("torve/torvedbs.tvx"), before);
  EXPECT_TRUE(menu.Visible());
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(MainMenuTest, HelpEntriesOpenTheirTopics) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  const std::vector<std::pair<forms::Menu*, int>> entries = {{&menu.mnuHLPINDEX, 1},
                                                             {&menu.mnuCONCEPTS, 5},
                                                             {&menu.mnuGlossary, 11},
                                                             {&menu.mnuExample, 10},
                                                             {&menu.mnuUpdates, 13}};
  for (const auto& [entry, topic] : entries) {
    // Emptied for each entry, so the size check counts the topics of this choice alone.
    env.media.helpTopics.clear();
    ChooseMenu(*entry);
    ASSERT_EQ(env.media.helpTopics.size(), 1u) << entry->Name();
    EXPECT_EQ(env.media.helpTopics[0], std::make_pair(offline / "torve.hlp", topic))
        << entry->Name();
  }
}

// A damaged tag file met on the way to Goals/Variables is named in full in the message, and the
// user is back at the main menu with the workbench running.
TEST_F(MainMenuTest, ADamagedTagFileIsNamedAndTheMenuComesBack) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first file holds no readable name, the second a name that is not SHELL; both must lead to
  // the same message.
  const Case cases[] = {{"garbage", "\x01\x7f garbage \xff\r\n"},
                        {"another controller's file", "\"OTHER   \"\r\n\"date\"\r\n"}};
  for (const Case& c : cases) {
    // RecordViews is not called here, so the click runs the workbench's own Goals view, which
    // reads the tag file.
    MainMenuScreen& menu = OpenMenu("SHELL");
    folder.Put("torve/SHELL/SHELL.TV1", c.bytes);
    env.dialogs.ExpectMessage({common::WorkbenchTitle,
                               "CONTROLLER Name Does Not Match Controller Name in File " +
                                   (offline / "SHELL" / "SHELL.TV1").string(),
                               ui::Icon::Stop, ui::Buttons::OK});
    Click(menu.CmdGoals);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.what;
    EXPECT_FALSE(env.program.exitCode.has_value()) << c.what << ": the workbench ended";
    EXPECT_TRUE(menu.Visible()) << c.what;
    NewRun();
  }
}

TEST_F(MainMenuTest, AboutNamesTheProgramAndItsVersion) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  env.dialogs.ExpectMessage({common::WorkbenchTitle, std::string("torve: V") + ProductVersion,
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(menu.mnuAbout);
}

TEST_F(MainMenuTest, SystemInfoTogglesItsPage) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  ChooseMenu(menu.mnuSysInfo);
  ASSERT_TRUE(menu.fraSysInfo.Visible());
  // The rows are control arrays that grow from one element to 14 when the page opens, at indices 0
  // to 13.
  EXPECT_EQ(menu.txtSysInfo.Count(), 14);
  EXPECT_EQ(menu.lblSysInfo[0].Caption(), "User Name :");
  EXPECT_EQ(menu.lblSysInfo[13].Caption(), "No. of Function Keys :");
  EXPECT_FALSE(menu.txtSysInfo[1].Text().empty());  // the computer name
  for (int row = 1; row < 14; ++row) {
    // Each row is placed from the one above it: with a box height of 300, the tops lie 390 apart.
    // The tolerance allows for rounding in the factor 1.3, while the offset of 20 for the label is
    // compared exactly.
    EXPECT_NEAR(menu.txtSysInfo[row].Top(),
                menu.txtSysInfo[row - 1].Top() + 1.3 * menu.txtSysInfo[row - 1].Height(), 1e-6);
    EXPECT_EQ(menu.lblSysInfo[row].Top(), menu.txtSysInfo[row].Top() + 20);
    EXPECT_TRUE(menu.txtSysInfo[row].Locked());
  }
  ChooseMenu(menu.mnuSysInfo);
  EXPECT_FALSE(menu.fraSysInfo.Visible());
  // Hiding the page takes the 13 added rows away again and leaves element 0. The next opening
  // starts from one row once more and must again end at 14, not at more.
  EXPECT_EQ(menu.txtSysInfo.Count(), 1);
  ChooseMenu(menu.mnuSysInfo);
  EXPECT_TRUE(menu.fraSysInfo.Visible());
  EXPECT_EQ(menu.lblSysInfo.Count(), 14);
}

// The page is dismissed as a box is: by its close button, or by Esc wherever its focus is.
struct SysInfoDismissal {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores only.
  const char* name;
  std::function<void(MainMenuScreen&)> dismiss;
};

// Joins the menu fixture with a parameter, so the one test body below runs once for every way of
// dismissing the page.
class SystemInfoDismissal : public MainMenuTest,
                            public ::testing::WithParamInterface<SysInfoDismissal> {};

TEST_P(SystemInfoDismissal, HidesThePageUntilItIsChosenAgain) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  ChooseMenu(menu.mnuSysInfo);
  ASSERT_TRUE(menu.fraSysInfo.Visible());
  GetParam().dismiss(menu);
  EXPECT_FALSE(menu.fraSysInfo.Visible());
  // Choosing the entry must show the page again at once. Had the dismissal hidden the frame but
  // left the menu's toggle on, this choice would only switch it off.
  ChooseMenu(menu.mnuSysInfo);
  EXPECT_TRUE(menu.fraSysInfo.Visible());
  EXPECT_EQ(menu.txtSysInfo.Count(), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SystemInfoDismissal,
    ::testing::Values(
        SysInfoDismissal{"CloseButton",
                         [](MainMenuScreen& menu) { forms::testing::Click(menu.cmdSysInfoClose); }},
        SysInfoDismissal{
            "Escape", [](MainMenuScreen& menu) { forms::testing::Key(menu, forms::key::Escape); }},
        SysInfoDismissal{"EscapeInAValue",
                         [](MainMenuScreen& menu) {
                           // The click puts the focus into a value box, so Esc arrives while a
                           // control inside the page has it.
                           forms::testing::Click(menu.txtSysInfo[3]);
                           forms::testing::Key(menu, forms::key::Escape);
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, ExitWritesTheDatabaseAndEndsTheProgram) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  // Changed in memory only, with no tick afterwards, so it must be the exit that brings the new
  // name into the file.
  workbench->state.Database.ControllerNames[0] = "PU01    ";
  ChooseMenu(menu.mnuExit);
  EXPECT_EQ(env.program.exitCode, 0);
  EXPECT_EQ(DatabaseLines(), (std::vector<std::string>{"0", "'PU01    '", "'SHELL   '"}));
}

TEST_F(MainMenuTest, PrintScreenPrintsTheMenuOnce) {
  MainMenuScreen& menu = OpenMenu("SHELL");
  ChooseMenu(menu.mnuPrintScreen);
  // A single element shows that the menu was printed once, and its caption shows which form it
  // was.
  EXPECT_EQ(env.printing.printed, std::vector<std::string>{MainMenuCaption});
  EXPECT_FALSE(forms::IsHourglass());
}

}  // namespace
}  // namespace torve::workbench
