// The controllers list: choosing, adding and deleting controllers, its faces and its help.

#include <gtest/gtest.h>

#include <fstream>

#include "ControllersListFixture.h"
#include "ScreenTestHelpers.h"
#include "torve/common/ControllerName.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"
#include "torve/workbench/ControllerNameRule.h"
#include "torve/workbench/ControllersList.h"
#include "torve/workbench/MainMenuScreen.h"

namespace torve::workbench {
namespace {

namespace stdfs = std::filesystem;
using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::DblClickEntry;
using forms::testing::Select;
using testing::ControllersListTest;
using testing::Entries;
using testing::Msg;

const ui::Message kInvalidName = Msg(InvalidControllerNameText, ui::Icon::None);

TEST_F(ControllersListTest, OpensOnTheListSortedWithTheActiveController) {
  ControllersList& list = OpenList("DEF", {"GHI", "ABC", "DEF"});
  EXPECT_TRUE(list.Visible());
  EXPECT_EQ(list.Caption(), ControllersCaption);
  EXPECT_TRUE(list.listFrame.Visible());
  EXPECT_FALSE(list.copyFrame.Visible());
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"ABC", "DEF", "GHI"}));
  EXPECT_EQ(list.Selected.Caption(), "DEF     ");
  EXPECT_FALSE(workbench->MainMenu().Visible());
  std::filesystem::create_directories(testing::ScreenshotFolder());
  EXPECT_TRUE(forms::testing::SavePng(list, testing::ScreenshotFolder() / "controllers-list.png"));
}

TEST_F(ControllersListTest, NewAddTakesANameThatPassesTheRule) {
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::string added;  // empty: nothing added
    bool ruleMessage;
  };
  const std::vector<Case> cases = {
      {"lower case", "abc", "ABC", false},
      {"cut at 8", "Abc-12345", "ABC-1234", false},
      {"digit first", "1ABC", "", true},
      {"blank inside", "AB C", "", true},
      {"backslash", "A\\B", "", true},
      {"dot", "A.B", "", true},
      {"slash", "A/B", "", true},
      {"control character", std::string("A\x01") + "B", "", true},
      {"blanks only", "   ", "", true},
      {"empty", "", "", false},
      {"cancel", std::nullopt, "", false},
  };
  for (const Case& c : cases) {
    ControllersList& list = OpenList("DEF", {"DEF"});
    env.dialogs.ExpectInput("ENTER NEW CONTROLLER NAME", c.answer);
    if (c.ruleMessage) env.dialogs.ExpectMessage(kInvalidName);
    if (!c.added.empty()) {
      env.dialogs.ExpectMessage(
          Msg((offline / c.added).string() + " Directory Created", ui::Icon::Information));
    }
    Click(list.NewName);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.name;
    if (c.added.empty()) {
      EXPECT_EQ(Shown(list), std::vector<std::string>{"DEF"}) << c.name;
      EXPECT_EQ(Entries(offline), (std::vector<std::string>{"torvedbs.tvx"})) << c.name;
      EXPECT_EQ(workbench->state.ActiveController(), "DEF     ") << c.name;
    } else {
      EXPECT_EQ(Shown(list), (std::vector<std::string>{c.added, "DEF"})) << c.name;
      EXPECT_TRUE(stdfs::is_directory(offline / c.added)) << c.name;
      EXPECT_EQ(list.Selected.Caption(), common::ControllerNameField(c.added)) << c.name;
      Tick();  // the main menu's dispatcher writes the database
      const std::string line = "'" + common::ControllerNameField(c.added) + "'";
      EXPECT_EQ(DatabaseLines(), (std::vector<std::string>{"0", line, "'DEF     '", line}))
          << c.name;
      stdfs::remove_all(offline / c.added);
    }
    list.Unload();
    NewRun();
  }
}

TEST_F(ControllersListTest, NewAddRespectsTheSizeOfTheDatabase) {
  for (int listed : {59, 60}) {
    std::vector<std::string> names;
    for (int k = 1; k <= listed; ++k) names.push_back("C" + std::to_string(k));
    ControllersList& list = OpenList("C1", names);
    if (listed == 60) {
      env.dialogs.ExpectMessage(Msg(std::string("MAXIMUM CONTROLLER DATABASE SIZE WILL BE "
                                                "EXCEEDED.\r\nDelete some old controller files"),
                                    ui::Icon::Exclamation));
    } else {
      env.dialogs.ExpectInput("ENTER NEW CONTROLLER NAME", "NEW");
      env.dialogs.ExpectMessageText((offline / "NEW").string() + " Directory Created");
    }
    Click(list.NewName);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << listed;
    EXPECT_EQ(workbench->state.Database.ControllerCount(), 60) << listed;
    list.Unload();
    NewRun();
  }
}

TEST_F(ControllersListTest, NewAddRefusesADuplicateAndAddsBesideAnExistingFolder) {
  ControllersList& list = OpenList("DEF", {"ABC", "DEF"});
  env.dialogs.ExpectInput("ENTER NEW CONTROLLER NAME", "abc");
  env.dialogs.ExpectMessage(Msg("DUPLICATE CONTROLLER NAME", ui::Icon::Exclamation));
  Click(list.NewName);
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"ABC", "DEF"}));

  folder.Put("torve/XYZ/XYZ.tv1", "kept");
  env.dialogs.ExpectInput("ENTER NEW CONTROLLER NAME", "xyz");
  env.dialogs.ExpectMessage(
      Msg((offline / "XYZ").string() + " Directory Already Exists", ui::Icon::Exclamation));
  Click(list.NewName);
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"ABC", "DEF", "XYZ"}));
  EXPECT_EQ(workbench->state.ActiveController(), "XYZ     ");
  EXPECT_EQ(folder.Get("torve/XYZ/XYZ.tv1"), "kept");
}

TEST_F(ControllersListTest, SelectDoubleClickAndCancelCloseTheListBackToTheMenu) {
  struct Case {
    const char* name;
    std::function<void(ControllersList&)> act;
    std::string active;
  };
  const std::vector<Case> cases = {
      {"SELECT",
       [this](ControllersList& l) {
         Select(l.Names, Position(l, "GHI"));
         Click(l.SelectName);
       },
       "GHI     "},
      {"Select/Exit",
       [this](ControllersList& l) {
         Select(l.Names, Position(l, "ABC"));
         ChooseMenu(l.mnuSelect);
       },
       "ABC     "},
      {"double click", [this](ControllersList& l) { DblClickEntry(l.Names, Position(l, "GHI")); },
       "GHI     "},
      {"Return on the list",
       [](ControllersList& l) {
         l.Names.SetFocus();
         for (int down = 0; down < 3; ++down) forms::testing::Key(l, forms::key::Down);
         forms::testing::Key(l, forms::key::Return);
       },
       "GHI     "},
      {"Cancel/Exit", [](ControllersList& l) { ChooseMenu(l.mnuCancel); }, "DEF     "},
  };
  for (const Case& c : cases) {
    ControllersList& list = OpenList("DEF", {"ABC", "DEF", "GHI"});
    c.act(list);
    EXPECT_FALSE(list.IsLoaded()) << c.name;
    EXPECT_TRUE(workbench->MainMenu().Visible()) << c.name;
    EXPECT_EQ(workbench->state.PendingView, kNoView) << c.name;
    EXPECT_EQ(workbench->state.ActiveController(), c.active) << c.name;
    EXPECT_FALSE(forms::IsHourglass()) << c.name;
    NewRun();
  }
}

TEST_F(ControllersListTest, SelectWithoutAChoiceKeepsTheListOpen) {
  ControllersList& list = OpenList("DEF", {"ABC", "DEF"});
  env.dialogs.ExpectMessage(Msg("Select Controller Name OR CANCEL", ui::Icon::Exclamation));
  Click(list.SelectName);
  EXPECT_TRUE(list.Visible());
  env.dialogs.ExpectMessage(Msg("Select Controller Name Or Cancel", ui::Icon::Exclamation));
  Click(list.DelName);
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"ABC", "DEF"}));
}

TEST_F(ControllersListTest, WizardClosesTheListAndTheMenuStartsTheWizard) {
  ControllersList& list = OpenList("", {"ABC"});
  Click(list.Wizard1);
  EXPECT_FALSE(list.IsLoaded());
  EXPECT_EQ(workbench->state.PendingView, kWizardView);
  Tick();
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  EXPECT_EQ(env.launcher.launches[0].argv[0], (folder / "bin/torvewiz").string());
  EXPECT_EQ(env.program.exitCode, 0);
}

TEST_F(ControllersListTest, HelpTopicFollowsTheFace) {
  ControllersList& list = OpenList("", {"ABC"});
  ChooseMenu(list.mnuHelp);
  Click(list.Export);
  ChooseMenu(list.mnuHelp);
  Click(list.Exit2);
  ChooseMenu(list.mnuHelp);
  const stdfs::path help = offline / HelpFileName;
  EXPECT_EQ(env.media.helpTopics,
            (std::vector<std::pair<stdfs::path, int>>{{help, 69}, {help, 61}, {help, 69}}));
}

class ControllerDeletion : public ControllersListTest {
 protected:
  ControllerDeletion() {
    testing::PutControllerFiles(offline / "ABC", "ABC", {"tv1", "tv2"});
    testing::PutControllerFiles(online / "ABC", "ABC", {"tv1", "tv3"});
    PutQueue(kQueue);
  }
  // The two questions of DELETE for `name`, answered; the second only after a Yes to the first.
  void AnswerDeletion(const std::string& name, ui::Answer offlineAnswer,
                      ui::Answer onlineAnswer = ui::Answer::No) {
    env.dialogs.ExpectMessage(Msg("VERIFY: Delete Controller - " + name +
                                      "; Note: All Associated Data Files Will Be Deleted",
                                  ui::Icon::Question, ui::Buttons::YesNo),
                              offlineAnswer);
    if (offlineAnswer != ui::Answer::Yes) return;
    env.dialogs.ExpectMessage(Msg("VERIFY: Delete ONLINE Controller - " + name +
                                      "; Note: All associated data files will be deleted",
                                  ui::Icon::Question, ui::Buttons::YesNo),
                              onlineAnswer);
  }
  static constexpr const char* kQueue =
      "3\r\n\"ABC     \"\r\n\"DEF     \",1,20,0,60\r\n\"ABC     \",-1,0,1,120\r\n"
      "\"GHI     \",0,5,1,30\r\n";
};

TEST_F(ControllerDeletion, YesThenNoKeepsTheOnlineFolderAndTheQueue) {
  ControllersList& list = OpenList("ABC", {"ABC", "DEF"});
  Select(list.Names, Position(list, "ABC"));
  AnswerDeletion("ABC", ui::Answer::Yes, ui::Answer::No);
  Click(list.DelName);
  EXPECT_FALSE(stdfs::exists(offline / "ABC"));
  EXPECT_EQ(Entries(online / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv3"}));
  EXPECT_EQ(Queue(), kQueue);
  EXPECT_EQ(Shown(list), std::vector<std::string>{"DEF"});
  EXPECT_EQ(list.Selected.Caption(), "        ");
  Tick();
  EXPECT_EQ(DatabaseLines(), (std::vector<std::string>{"0", "'        '", "'DEF     '"}));
}

TEST_F(ControllerDeletion, YesThenYesDropsTheQueueEntryAndMovesTheLaterOnesUp) {
  ControllersList& list = OpenList("DEF", {"ABC", "DEF"});
  Select(list.Names, Position(list, "ABC"));
  AnswerDeletion("ABC", ui::Answer::Yes, ui::Answer::Yes);
  Click(list.DelName);
  EXPECT_FALSE(stdfs::exists(offline / "ABC"));
  EXPECT_FALSE(stdfs::exists(online / "ABC"));
  EXPECT_EQ(Queue(), "3\r\n\"        \"\r\n\"DEF     \",1,20,0,60\r\n\"GHI     \",0,5,1,30\r\n");
  EXPECT_EQ(list.Selected.Caption(), "DEF     ");  // another controller stays active
  EXPECT_EQ(workbench->state.Database.ControllerNames,
            (std::vector<std::string>{"DEF     ", "DEF     "}));
}

TEST_F(ControllerDeletion, NoToTheFirstQuestionChangesNothing) {
  ControllersList& list = OpenList("ABC", {"ABC", "DEF"});
  Select(list.Names, Position(list, "ABC"));
  AnswerDeletion("ABC", ui::Answer::No);
  Click(list.DelName);
  EXPECT_EQ(Entries(offline / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv2"}));
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"ABC", "DEF"}));
  EXPECT_EQ(workbench->state.ActiveController(), "ABC     ");
}

TEST_F(ControllerDeletion, NamesThatLeaveTheirFolderDeleteNothing) {
  folder.Put("keep.txt", "kept");
  folder.Put("home/keep.txt", "kept");
  for (const char* name : {"..", "../.."}) {
    ControllersList& list = OpenList("", {name, "ABC"});
    Select(list.Names, Position(list, name));
    AnswerDeletion(name, ui::Answer::Yes, ui::Answer::Yes);
    Click(list.DelName);
    EXPECT_EQ(Shown(list), std::vector<std::string>{"ABC"}) << name;
    list.Unload();
    NewRun();
  }
  EXPECT_EQ(folder.Get("keep.txt"), "kept");
  EXPECT_EQ(folder.Get("home/keep.txt"), "kept");
  EXPECT_EQ(Entries(offline / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv2"}));
  EXPECT_EQ(Entries(online / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv3"}));
  EXPECT_EQ(Queue(), kQueue);
}

TEST_F(ControllerDeletion, ALinkToAnOutsideFileLeavesThatFile) {
  folder.Put("outside/data.tv4", "outside");
  stdfs::create_symlink(folder / "outside/data.tv4", offline / "ABC/ABC.tv4");
  ControllersList& list = OpenList("", {"ABC"});
  Select(list.Names, Position(list, "ABC"));
  AnswerDeletion("ABC", ui::Answer::Yes, ui::Answer::No);
  Click(list.DelName);
  EXPECT_EQ(folder.Get("outside/data.tv4"), "outside");
  EXPECT_EQ(Entries(offline / "ABC"), std::vector<std::string>{"ABC.tv4"});
}

// An online program running on the online folder serves the controllers its queue names; DELETE
// refuses them and leaves every file, and deletes a controller the queue does not name.
TEST_F(ControllerDeletion, AControllerARunningOnlineProgramServesIsRefused) {
  testing::PutControllerFiles(offline / "XYZ", "XYZ", {"tv1"});
  env.instances.held.insert(common::OnlineFolderInstanceTitle(online));
  struct Case {
    std::string name;
    bool refused;
  };
  for (const Case& c : {Case{"ABC", true}, Case{"GHI", true}, Case{"XYZ", false}}) {
    ControllersList& list = OpenList("", {"ABC", "GHI", "XYZ"});
    Select(list.Names, Position(list, c.name));
    if (c.refused) {
      env.dialogs.ExpectMessage(
          Msg("TORVE Online Controller " + c.name + " Is Running - Cannot Delete It",
              ui::Icon::Exclamation));
    } else {
      AnswerDeletion(c.name, ui::Answer::Yes, ui::Answer::No);
    }
    Click(list.DelName);
    EXPECT_EQ(Shown(list).size(), c.refused ? 3u : 2u) << c.name;
    list.Unload();
    NewRun();
  }
  EXPECT_EQ(Entries(offline / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv2"}));
  EXPECT_EQ(Entries(online / "ABC"), (std::vector<std::string>{"ABC.tv1", "ABC.tv3"}));
  EXPECT_FALSE(stdfs::exists(offline / "XYZ"));
  EXPECT_EQ(Queue(), kQueue);
}

}  // namespace
}  // namespace torve::workbench
