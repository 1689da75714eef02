// The online menu: its clock, the two transfers of a controller's files, and the start of the
// online program with the hand-over back to the workbench.

#include <gtest/gtest.h>

#include "ScreenTestHelpers.h"
#include "WorkbenchFixture.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"
#include "torve/forms/testing/TabOrder.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/OnlineMenu.h"

namespace torve::workbench {
namespace {

namespace stdfs = std::filesystem;
using forms::testing::ChooseMenu;
using forms::testing::Click;
using testing::Entries;
using testing::Msg;
using testing::SplitFields;

// Opens the online menu the way a user does, from the main menu with ABC active, and scripts the
// dialogs of a transfer to the online side. The tests compare the offline and online folders, the
// queue file and the menu's state after a click.
class OnlineMenuTest : public testing::WorkbenchTest {
 protected:
  // ABC has six files offline. The online folder exists but holds no ABC folder, so a first
  // transfer has to create one.
  OnlineMenuTest() {
    testing::PutControllerFiles(offline / "ABC", "ABC", {"tv1", "tv2", "tv3", "tv4", "tw0", "tw2"});
    stdfs::create_directories(online);
  }
  // The online menu opened from the main menu with ABC active, 2026/05/07 09:05:03.
  OnlineMenu& OpenMenu() {
    PutDatabase(0, "ABC", {"ABC", "DEF"});
    workbench->state.OfflineDir = offline;
    workbench->state.OnlineDir = online;
    MainMenuScreen& menu = workbench->MainMenu();
    menu.Show();
    Click(menu.CmdOnline);
    // The cast gives null both when no form with this caption is loaded and when the one found is
    // of another type.
    auto* online1 = dynamic_cast<OnlineMenu*>(forms::FindLoadedForm(OnlineMenuCaption));
    // Thrown because the ASSERT macros return without a value and cannot be used in a function
    // that returns a reference.
    if (online1 == nullptr) throw std::logic_error("the online menu did not open");
    return *online1;
  }
  void PutQueue(const std::string& text) { folder.Put("home/torveon/torvedbs.que", text); }
  std::string Queue() const { return folder.Get("home/torveon/torvedbs.que"); }
  // The queue text of `count` entries C1.. with the current controller DEF.
  static std::string QueueOf(int count) {
    std::string text = "4\r\n\"DEF     \"\r\n";
    for (int k = 1; k <= count; ++k) {
      const std::string name = "C" + std::to_string(k);
      text += "\"" + name + std::string(8 - name.size(), ' ') + "\",0,10,0,60\r\n";
    }
    return text;
  }
  // The number of answers says how many questions are expected, and at least one is required. The
  // overwrite and update questions come up only when the online folder of the controller exists
  // and the answer before was yes.
  void AnswerTransferToOnline(std::vector<ui::Answer> answers) {
    env.dialogs.ExpectMessage(
        Msg("Transfer OFFLINE Files To ONLINE", ui::Icon::None, ui::Buttons::YesNo), answers[0]);
    if (answers.size() > 1) {
      env.dialogs.ExpectMessage(Msg("Online 'ABC     ' Controller Exists - OverWrite Files?",
                                    ui::Icon::Question, ui::Buttons::YesNo),
                                answers[1]);
    }
    if (answers.size() > 2) {
      env.dialogs.ExpectMessage(
          Msg("Existing Files Will Be Updated", ui::Icon::Question, ui::Buttons::YesNo),
          answers[2]);
    }
  }
};

TEST_F(OnlineMenuTest, ShowsTheClockWithTheControllerAndKeepsItGoing) {
  // Set before the menu opens, so that its very first caption already shows this time.
  env.clock.SetNow(ui::WallTime{} + std::chrono::seconds(1778144703));  // 2026/05/07 09:05:03
  OnlineMenu& menu = OpenMenu();
  EXPECT_EQ(menu.Caption(), OnlineMenuCaption);
  EXPECT_EQ(menu.clockFrame.Caption(), "2026/05/07 09:05:03 - ABC     ");
  EXPECT_EQ(menu.OFF_ON.Caption(), "X'fer OFFLINE Files To ONLINE");
  EXPECT_EQ(menu.online.Caption(), "RUN/VIEW  ONLINE Controller");
  env.Advance(ui::Milliseconds(5000));
  EXPECT_EQ(menu.clockFrame.Caption(), "2026/05/07 09:05:08 - ABC     ");
  // The folder has to exist before the picture can be saved into it.
  std::filesystem::create_directories(testing::ScreenshotFolder());
  EXPECT_TRUE(forms::testing::SavePng(menu, testing::ScreenshotFolder() / "online-menu.png"));

  ChooseMenu(menu.mnuHelpOnline);
  ChooseMenu(menu.mnuFilesSummary);
  ChooseMenu(menu.mnuInterfaceFiles);
  const stdfs::path help = offline / HelpFileName;
  EXPECT_EQ(env.media.helpTopics,
            (std::vector<std::pair<stdfs::path, int>>{{help, 68}, {help, 8}, {help, 81}}));
  ChooseMenu(menu.mnuExit);
  EXPECT_FALSE(menu.IsLoaded());
  EXPECT_TRUE(workbench->MainMenu().Visible());
  // A code left waiting here would make the main menu open another view right after the return.
  EXPECT_EQ(workbench->state.PendingView, kNoView);
}

TEST_F(OnlineMenuTest, TabReachesEveryButtonFromTheTop) {
  OnlineMenu& menu = OpenMenu();
  const std::vector<std::string> order = forms::testing::ReadingOrder(menu);
  EXPECT_EQ(order, (std::vector<std::string>{"OFF_ON", "ON_OFF", "online", "WBoot"}));
  EXPECT_EQ(forms::testing::TabWalk(menu), order);
}

TEST_F(OnlineMenuTest, TransferToOnlineCopiesTheFilesTheOnlineProgramRunsOn) {
  OnlineMenu& menu = OpenMenu();
  // One answer is enough, since there is no online ABC folder to overwrite.
  AnswerTransferToOnline({ui::Answer::Yes});
  env.dialogs.ExpectMessage(
      Msg((online / "ABC").string() + " Directory Created", ui::Icon::Information));
  Click(menu.OFF_ON);
  EXPECT_EQ(menu.OFF_ON.Value(), 0);
  // Five of the six files go across; ABC.tv4 stays offline.
  EXPECT_EQ(Entries(online / "ABC"),
            (std::vector<std::string>{"ABC.tv1", "ABC.tv2", "ABC.tv3", "ABC.tw0", "ABC.tw2"}));
  EXPECT_EQ(testing::Bytes(online / "ABC/ABC.tv3"), testing::Bytes(offline / "ABC/ABC.tv3"));
  // The clock must be running and the hourglass gone after a transfer, or the menu would look
  // stuck.
  EXPECT_TRUE(menu.clockTimer.Enabled());
  EXPECT_FALSE(forms::IsHourglass());
}

// The interface file holds the link set-up: a controller cloned from a template brings one, which
// goes online with it into an online folder that has none, and is said; an online interface file,
// which the online program's set-up screens keep, is never written over, and is said to be kept
// when it differs from the offline one.
TEST_F(OnlineMenuTest, TheInterfaceFileGoesOnlineOnlyWhereTheOnlineFolderHasNone) {
  // Added here because the fixture's own set of files has no interface file, which keeps the other
  // transfer tests free of its messages.
  folder.Put("torve/ABC/ABC.tvf", "offline link set-up");
  {
    OnlineMenu& menu = OpenMenu();
    AnswerTransferToOnline({ui::Answer::Yes});
    env.dialogs.ExpectMessage(
        Msg((online / "ABC").string() + " Directory Created", ui::Icon::Information));
    env.dialogs.ExpectMessage(
        Msg("Interface File ABC.tvf (Link Set-Up) Copied To ONLINE", ui::Icon::Information));
    Click(menu.OFF_ON);
    EXPECT_EQ(testing::Bytes(online / "ABC/ABC.tvf"), "offline link set-up");
    NewRun();
  }
  {
    // The same set-up online and offline: nothing to say.
    OnlineMenu& menu = OpenMenu();
    // The first transfer created the online folder, so all three questions are asked from now on.
    AnswerTransferToOnline({ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes});
    Click(menu.OFF_ON);
    EXPECT_TRUE(env.dialogs.AllAnswered());
    NewRun();
  }
  // The online file is given another case, and the one copied earlier is removed next, so abc.TVF
  // is the only interface file online. It has to be recognised as the same file.
  folder.Put("home/torveon/ABC/abc.TVF", "online link set-up");
  stdfs::remove(online / "ABC/ABC.tvf");
  OnlineMenu& menu = OpenMenu();
  AnswerTransferToOnline({ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes});
  env.dialogs.ExpectMessage(
      Msg("Interface File ABC.tvf (Link Set-Up) Kept On ONLINE - It Differs From OFFLINE",
          ui::Icon::Exclamation));
  Click(menu.OFF_ON);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(testing::Bytes(online / "ABC/abc.TVF"), "online link set-up");
  // A comparison of exact names would have missed abc.TVF and put a second interface file beside
  // it.
  EXPECT_FALSE(stdfs::exists(online / "ABC/ABC.tvf"));
}

TEST_F(OnlineMenuTest, AnExistingOnlineFolderIsOverwrittenOnlyAfterTwoYes) {
  struct Case {
    std::vector<ui::Answer> answers;
    bool copied;
  };
  using A = ui::Answer;
  const std::vector<Case> cases = {
      {{A::No}, false},
      {{A::Yes, A::No}, false},
      {{A::Yes, A::Yes, A::No}, false},
      {{A::Yes, A::Yes, A::Yes}, true},
  };
  for (const Case& c : cases) {
    // Files that only the online side has: tv8 and tvs show whether the transfer deletes, tvf
    // whether it spares the interface file.
    testing::PutControllerFiles(online / "ABC", "ABC", {"tv8", "tvs", "tvf"});
    OnlineMenu& menu = OpenMenu();
    AnswerTransferToOnline(c.answers);
    Click(menu.OFF_ON);
    EXPECT_TRUE(env.dialogs.AllAnswered());
    // After three times yes, tv8 and tvs are gone, tvf is kept and the five offline files have
    // arrived. Any no leaves the folder exactly as it was.
    const std::vector<std::string> after =
        c.copied ? std::vector<std::string>{"ABC.tv1", "ABC.tv2", "ABC.tv3",
                                            "ABC.tvf", "ABC.tw0", "ABC.tw2"}
                 : std::vector<std::string>{"ABC.tv8", "ABC.tvf", "ABC.tvs"};
    EXPECT_EQ(Entries(online / "ABC"), after) << c.answers.size();
    EXPECT_TRUE(menu.clockTimer.Enabled());
    // Without this the next case would start with the files of this one.
    stdfs::remove_all(online / "ABC");
    NewRun();
  }
}

TEST_F(OnlineMenuTest, AMissingTuningFileStopsBeforeTheStepResponsesAndTheDeletions) {
  stdfs::remove(offline / "ABC/ABC.tv3");
  testing::PutControllerFiles(online / "ABC", "ABC", {"tv8"});
  OnlineMenu& menu = OpenMenu();
  AnswerTransferToOnline({ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes});
  env.dialogs.ExpectMessage(Msg(std::string(common::CopyBadNamesPrefix) +
                                    (offline / "ABC/ABC.tv3").string() + " & " +
                                    (online / "ABC/ABC.tv3").string(),
                                ui::Icon::Exclamation));
  Click(menu.OFF_ON);
  // The copies run in order and stop at the first failure: tv1 and tv2 have arrived, tw0 and tw2
  // have not, and the old tv8 has not been deleted.
  EXPECT_EQ(Entries(online / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv2", "ABC.tv8"}));
  EXPECT_TRUE(menu.clockTimer.Enabled());
}

TEST_F(OnlineMenuTest, TransferBackCreatesTheOfflineFolderAndBringsEveryControllerFile) {
  // With no offline folder there is nothing to overwrite, so only the first question is asked
  // before the folder is made.
  stdfs::remove_all(offline / "ABC");
  testing::PutControllerFiles(online / "ABC", "ABC", {"tv1", "tv4", "tvf", "tw1", "tbk", "tip"});
  folder.Put("home/torveon/ABC/ABC.log", "not a controller file");
  folder.Put("home/torveon/ABC/T101.tet", "another tag's data");
  OnlineMenu& menu = OpenMenu();
  env.dialogs.ExpectMessage(
      Msg("Transfer ONLINE Files To OFFLINE", ui::Icon::None, ui::Buttons::YesNo), ui::Answer::Yes);
  env.dialogs.ExpectMessage(
      Msg((offline / "ABC").string() + " directory created", ui::Icon::Information));
  Click(menu.ON_OFF);
  // The six files of ABC come back, including kinds that do not go online such as tv4. ABC.log and
  // T101.tet stay behind.
  EXPECT_EQ(Entries(offline / "ABC"), (std::vector<std::string>{"ABC.tbk", "ABC.tip", "ABC.tv1",
                                                                "ABC.tv4", "ABC.tvf", "ABC.tw1"}));
  EXPECT_EQ(testing::Bytes(offline / "ABC/ABC.tvf"), testing::Bytes(online / "ABC/ABC.tvf"));

  // Nothing online to bring back.
  stdfs::remove_all(online / "ABC");
  env.dialogs.ExpectMessageText("Transfer ONLINE Files To OFFLINE", ui::Answer::Yes);
  // The offline folder exists by now, so the update question is asked before the missing online
  // files are noticed.
  env.dialogs.ExpectMessageText("Existing Files Will Be Updated", ui::Answer::Yes);
  env.dialogs.ExpectMessage(Msg("Online ABC Files Do Not Exist", ui::Icon::Exclamation));
  Click(menu.ON_OFF);
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

// Adds what the tests of the program start need: the path of the online program and access to its
// one recorded launch.
class OnlineStartTest : public OnlineMenuTest {
 protected:
  using Launch = forms::testing::RecordingLauncher::Launch;
  // Throws unless there was exactly one launch, which catches a double start as well as none. The
  // reference points into the launcher's list and must not be used after that list is cleared.
  const Launch& OnlyLaunch() {
    if (env.launcher.launches.size() != 1) throw std::logic_error("not one launch");
    return env.launcher.launches[0];
  }
  std::string OnlineProgram() const { return (online / "torve1").string(); }
};

TEST_F(OnlineStartTest, StartsTheOnlineProgramAndHandsOver) {
  struct Case {
    const char* name;
    bool warmBoot;
    const char* flag;
    const char* restartState;
  };
  const std::vector<Case> cases = {
      {"cold", false, "0", "1"},
      {"warm boot", true, "1", "101"},
  };
  for (const Case& c : cases) {
    // Two other controllers are queued and DEF is the current one, so both the new entry and the
    // change of the current name can be seen afterwards.
    PutQueue(QueueOf(2));
    OnlineMenu& menu = OpenMenu();
    if (c.warmBoot) Click(menu.WBoot);
    EXPECT_EQ(workbench->state.WarmBootFlag, c.warmBoot ? 1 : 0) << c.name;
    Click(menu.online);
    const Launch& launch = OnlyLaunch();
    ASSERT_EQ(launch.argv.size(), 2u) << c.name;
    EXPECT_EQ(launch.argv[0], OnlineProgram()) << c.name;
    const std::vector<std::string> fields = SplitFields(launch.argv[1]);
    // Ten fields separated as in SplitFields; those checked are the version at index 2, the
    // offline folder at 4 and the warm boot flag at 9.
    ASSERT_EQ(fields.size(), 10u) << c.name;
    EXPECT_EQ(fields[2], "Version 6.1.1") << c.name;
    EXPECT_EQ(fields[4], offline.string()) << c.name;
    EXPECT_EQ(fields[9], c.flag) << c.name;
    EXPECT_EQ(launch.folder, online) << c.name;
    EXPECT_EQ(launch.style, forms::WindowStyle::Maximized) << c.name;
    EXPECT_FALSE(launch.waited) << c.name;
    // The restart state tells the next start of the workbench what was handed over: 1 after a cold
    // start, 101 with warm boot.
    EXPECT_EQ(DatabaseLines(),
              (std::vector<std::string>{c.restartState, "'ABC     '", "'ABC     '", "'DEF     '"}))
        << c.name;
    // The option holds for one start only; by now it has been passed on in the argument and the
    // database.
    EXPECT_EQ(workbench->state.WarmBootFlag, 0) << c.name;
    EXPECT_EQ(env.program.exitCode, 0) << c.name;
    // ABC becomes the current controller and is added behind C1 and C2, whose lines do not change.
    EXPECT_EQ(Queue(),
              "4\r\n\"ABC     \"\r\n\"C1      \",0,10,0,60\r\n"
              "\"C2      \",0,10,0,60\r\n\"ABC     \",-1,0,1,60\r\n")
        << c.name;
    // Emptied so that OnlyLaunch counts the launches of the next case alone.
    env.launcher.launches.clear();
    NewRun();
  }
}

TEST_F(OnlineStartTest, AQueuedControllerKeepsTheQueueLengthAndOrder) {
  PutQueue(
      "4\r\n\"DEF     \"\r\n\"C1      \",0,10,0,60\r\n\"ABC     \",1,35,0,120\r\n"
      "\"C2      \",1,10,0,30\r\n");
  OnlineMenu& menu = OpenMenu();
  Click(menu.online);
  // ABC keeps its second place and its last field: 1,35,0,120 becomes -1,0,1,120, where a new
  // entry would end in 60. No second line is added for it.
  EXPECT_EQ(Queue(),
            "4\r\n\"ABC     \"\r\n\"C1      \",0,10,0,60\r\n\"ABC     \",-1,0,1,120\r\n"
            "\"C2      \",1,10,0,30\r\n");
  EXPECT_EQ(OnlyLaunch().argv[0], OnlineProgram());
}

TEST_F(OnlineStartTest, TheOnlineProgramTakesNoMoreThanFiftyControllers) {
  // 49 queued controllers and ABC make 50, the most that fits; with 50 queued, ABC would be number
  // 51 and is refused.
  PutQueue(QueueOf(49));
  OnlineMenu& menu = OpenMenu();
  Click(menu.online);
  EXPECT_EQ(OnlyLaunch().argv[0], OnlineProgram());
  NewRun();

  env.launcher.launches.clear();
  PutQueue(QueueOf(50));
  OnlineMenu& full = OpenMenu();
  env.dialogs.ExpectMessage(
      Msg("Online Queue Size Will Be Exceeded\r\nCannot Add ABC      To Online",
          ui::Icon::Exclamation));
  Click(full.online);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // A refusal leaves the whole file alone, so the current controller is still DEF.
  EXPECT_EQ(Queue(), QueueOf(50));
  EXPECT_TRUE(env.launcher.launches.empty());
  EXPECT_FALSE(env.program.exitCode.has_value());
  EXPECT_TRUE(full.Visible());
  EXPECT_FALSE(forms::IsHourglass());
}

// An online program running on the online folder keeps its entries while its queue file is
// damaged: the workbench leaves the file to it, writes no queue without them and starts nothing.
TEST_F(OnlineStartTest, ADamagedQueueIsLeftToTheRunningOnlineProgram) {
  env.instances.held.insert(common::OnlineFolderInstanceTitle(online));
  const std::string damaged = QueueOf(2) + "\"C3      \",0\r\n";
  PutQueue(damaged);
  OnlineMenu& menu = OpenMenu();
  env.dialogs.ExpectMessage(Msg(std::string(common::QueueCorruptLeftText) + "\r\n" +
                                    common::QueueDamagedLineText + "5\r\n" +
                                    common::QueueLeftForOnlineText,
                                ui::Icon::Exclamation));
  Click(menu.online);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Queue(), damaged);
  EXPECT_TRUE(env.launcher.launches.empty());
  EXPECT_FALSE(env.program.exitCode.has_value());
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(OnlineStartTest, AnOnlineProgramRunningTheControllerIsNotStartedAgain) {
  // This instance name belongs to the single controller ABC, unlike the one for the whole online
  // folder in the test before.
  env.instances.held.insert("TORVEON - ABC");
  PutQueue(QueueOf(1));
  OnlineMenu& menu = OpenMenu();
  // Warm boot is chosen first, so that the refusal has something to take back: the button, the
  // flag and the start button must all be at 0 again.
  Click(menu.WBoot);
  env.dialogs.ExpectMessage(
      Msg("TORVE Online Controller ABC Already Running\r\n"
          "Note: Previous WarmBoot Option (If Any) Has Been Deleted",
          ui::Icon::Stop));
  Click(menu.online);
  EXPECT_EQ(menu.WBoot.Value(), 0);
  EXPECT_EQ(menu.online.Value(), 0);
  EXPECT_EQ(workbench->state.WarmBootFlag, 0);
  EXPECT_TRUE(env.launcher.launches.empty());
  EXPECT_EQ(Queue(), QueueOf(1));
  EXPECT_FALSE(env.program.exitCode.has_value());
}

TEST_F(OnlineStartTest, ALaunchThatFailsEndsTheWorkbenchWithoutAHandOverCode) {
  PutQueue(QueueOf(1));
  folder.Put("torve/libtorvelnk.so", "link library");
  env.launcher.missing.insert(OnlineProgram());
  OnlineMenu& menu = OpenMenu();
  env.dialogs.ExpectMessage(
      Msg("cannot start " + OnlineProgram() + ", Error Num: .53", ui::Icon::Stop));
  Click(menu.online);
  // Exit code 1 and restart state 0 set this end apart from a hand-over, so the next start finds
  // nothing to resume.
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_EQ(DatabaseLines()[0], "0");
  // What was done before the launch stays.
  EXPECT_EQ(folder.Get("home/torveon/libtorvelnk.so"), "link library");
  // The queue was written before the launch, so ABC is entered although its program never ran.
  EXPECT_EQ(Queue(), "4\r\n\"ABC     \"\r\n\"C1      \",0,10,0,60\r\n\"ABC     \",-1,0,1,60\r\n");
}

TEST_F(OnlineStartTest, AHandOverWithWarmBootStartsTheOnlineProgramAgainUnlessItCameBack) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool relaunched;
  };
  const std::vector<Case> cases = {
      {"started by hand", {}, true},
      {"back from the online program", {"-1"}, false},
  };
  for (const Case& c : cases) {
    // The state a warm boot start leaves in the database, met here by a new start of the
    // workbench.
    PutDatabase(101, "ABC", {"ABC"});
    PutQueue(QueueOf(1));
    ASSERT_EQ(RunMain(c.arguments), StartOutcome::MainMenuOpened) << c.name;
    // RunMain reports only that the main menu is open; the launch or the online menu is looked for
    // after the timers have had time to run.
    env.Advance(ui::Milliseconds(300));
    if (c.relaunched) {
      // The relaunch is a warm boot again, and the database keeps 101 for the start after it.
      EXPECT_EQ(SplitFields(OnlyLaunch().argv[1])[9], "1") << c.name;
      EXPECT_EQ(DatabaseLines()[0], "101") << c.name;
      EXPECT_EQ(env.program.exitCode, 0) << c.name;
    } else {
      EXPECT_TRUE(env.launcher.launches.empty()) << c.name;
      const forms::Form* menu = forms::FindLoadedForm(OnlineMenuCaption);
      ASSERT_NE(menu, nullptr) << c.name;
      EXPECT_TRUE(menu->Visible()) << c.name;
      // The argument "-1" says that the online program has just ended. Without that difference the
      // two programs would go on starting each other; the state goes back to 0 and the online menu
      // is shown instead.
      EXPECT_EQ(DatabaseLines()[0], "0") << c.name;
    }
    env.launcher.launches.clear();
    NewRun();
  }
}

}  // namespace
}  // namespace torve::workbench
