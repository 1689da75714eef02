// Main: the single-instance test, the hand-over codes, the start splash, the first-run test with
// the agreement and the installation, and the main menu.

#include <gtest/gtest.h>

#include "WorkbenchFixture.h"
#include "torve/common/Messages.h"
#include "torve/forms/SysServices.h"
#include "torve/workbench/FirstRun.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/StartSplash.h"
#include "torve/workbench/TitleScreen.h"

namespace torve::workbench {
namespace {

using forms::testing::Click;
using forms::testing::Type;

// Adds a record of the online menu's openings to the workbench fixture, so the tests can check
// when it opened and in what state.
class StartTest : public testing::WorkbenchTest {
 protected:
  // Registers the online menu (view 8) as a screen that records each opening with the warm-boot
  // flag it found and whether the main menu was visible.
  void RecordOnlineMenu() {
    // The flag and the visibility are read at the moment the view opens, not when it is
    // registered. The registration belongs to the current workbench, so a test that starts several
    // runs calls this for each.
    workbench->views.Register(kOnlineView, [this] {
      onlineOpenings.push_back({workbench->state.WarmBootFlag, workbench->MainMenu().Visible()});
    });
  }
  struct Opening {
    int warmBoot;
    bool menuVisible;
  };
  // Lives in the fixture and is not cleared by NewRun; a test with several runs empties it itself.
  std::vector<Opening> onlineOpenings;
};

// The instance title is already held when Main starts. A hand-over code makes no difference: 101,
// which otherwise resumes in the online menu, must end like 0.
TEST_F(StartTest, ASecondInstanceEndsWithoutAWindow) {
  env.instances.held.insert(InstanceTitle);
  for (int code : {0, 101}) {
    PutDatabase(code, "SHELL", {"SHELL"});
    env.dialogs.ExpectMessage(
        {common::WorkbenchTitle, AlreadyRunningText, ui::Icon::Exclamation, ui::Buttons::OK});
    EXPECT_EQ(RunMain(), StartOutcome::Ended) << code;
    EXPECT_TRUE(env.program.exitCode.has_value()) << code;
    EXPECT_TRUE(forms::LoadedForms().empty()) << code;
    // Lets a second pass after Main has ended, so a timer left running would get the chance to
    // bring up a window.
    env.Advance(ui::Milliseconds(1000));
    EXPECT_TRUE(SeenForms().empty()) << code;
    NewRun();
  }
}

TEST_F(StartTest, AnInstanceLockThatCannotBeCheckedShowsItsOwnError) {
  // The lock folder is a file: no other workbench runs, and the message says what is wrong.
  folder.Put("locks", "a file where the lock folder goes");
  // Uses the real lock class on a path that is a file. It is declared before the scope that refers
  // to it and so outlives it.
  forms::SysInstanceLocks locks(folder / "locks");
  // A copy of the current services with only the locks exchanged; dialogs and program are still
  // those of env, which the checks below read.
  forms::Services services = forms::Env();
  services.instances = &locks;
  const forms::ScopedServices scope(services);
  PutDatabase(0, "SHELL", {"SHELL"});
  env.dialogs.ExpectMessage({common::WorkbenchTitle,
                             std::string(InstanceCheckFailedText) + "the lock folder " +
                                 (folder / "locks").string() + " is not a folder of this user",
                             ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_EQ(RunMain(), StartOutcome::Ended);
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_TRUE(forms::LoadedForms().empty());
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

// Runs Main once per code and looks twice: right after it returns, when the online menu must not
// have opened yet, and after the main menu's first tick, when the code has taken effect and been
// cleared in the file.
TEST_F(StartTest, TheHandOverCodeDecidesWhereTheWorkbenchResumes) {
  struct Case {
    int code;
    std::vector<std::string> commandLine;
    bool splash;                  // the start splash was shown
    std::vector<Opening> online;  // openings of the online menu after the first tick
    bool menuVisibleAfterFirstTick;
  };
  // Code 0 is the ordinary start and the only one with a splash. Codes 1 and 101 go on to the
  // online menu, 101 with the warm-boot flag set, unless -1 on the command line clears it. Code 2
  // goes to the main menu without a splash.
  const std::vector<Case> cases = {
      {0, {}, true, {}, true},
      {1, {}, false, {{0, false}}, false},
      {2, {}, false, {}, true},
      {101, {}, false, {{1, false}}, false},
      {101, {"-1"}, false, {{0, false}}, false},
  };
  for (const Case& c : cases) {
    const std::string row =
        "code " + std::to_string(c.code) + (c.commandLine.empty() ? "" : " " + c.commandLine[0]);
    PutDatabase(c.code, "SHELL", {"SHELL"});
    RecordOnlineMenu();
    ASSERT_EQ(RunMain(c.commandLine), StartOutcome::MainMenuOpened) << row;
    const bool splashSeen =
        std::find(SeenForms().begin(), SeenForms().end(), "StartSplash") != SeenForms().end();
    EXPECT_EQ(splashSeen, c.splash) << row;
    EXPECT_EQ(std::find(SeenForms().begin(), SeenForms().end(), "TitleScreen"), SeenForms().end())
        << row;
    EXPECT_EQ(workbench->Splash(), nullptr) << row;
    // The code in memory must survive Main, because the main menu acts on it only at its first
    // tick.
    EXPECT_EQ(workbench->state.Database.RestartState, c.code) << row << ": left as read";
    EXPECT_TRUE(onlineOpenings.empty()) << row << ": nothing before the first tick";

    // Long enough for the main menu's first tick, while the 1000 ms further down cover later ones.
    env.Advance(ui::Milliseconds(260));
    ASSERT_EQ(onlineOpenings.size(), c.online.size()) << row;
    for (std::size_t i = 0; i < c.online.size(); ++i) {
      EXPECT_EQ(onlineOpenings[i].warmBoot, c.online[i].warmBoot) << row;
      EXPECT_EQ(onlineOpenings[i].menuVisible, c.online[i].menuVisible) << row;
    }
    EXPECT_EQ(workbench->MainMenu().Visible(), c.menuVisibleAfterFirstTick) << row;
    // With code 1 the main menu is never seen before the online menu opens.
    EXPECT_EQ(
        std::find(SeenForms().begin(), SeenForms().end(), "MainMenuScreen") != SeenForms().end(),
        c.code != 1)
        << row;
    // The file holds the code, the active controller and then the list, each name padded to 8
    // characters in quotes.
    EXPECT_EQ(DatabaseLines(), (std::vector<std::string>{"0", "'SHELL   '", "'SHELL   '"}))
        << row << ": the code is written back as 0 in the same tick";

    // A later tick opens nothing more.
    env.Advance(ui::Milliseconds(1000));
    EXPECT_EQ(onlineOpenings.size(), c.online.size()) << row;
    NewRun();
    // Otherwise the openings of this row would count in the next.
    onlineOpenings.clear();
  }
}

// Main and the main menu read the hand-over code with one reader: a code of 1.5 is the wizard's 2
// for both, and a code beyond 16 bits is a normal start reported once, by the main menu.
TEST_F(StartTest, MainReadsTheHandOverCodeAsTheDatabaseDoes) {
  struct Case {
    const char* code;
    bool splash;
    std::vector<std::string> messages;
  };
  // 1.5 rounds to 2, so the splash is skipped as for code 2. 70000 doesn't fit in 16 bits and the
  // start goes on as with 0, splash included.
  const std::vector<Case> cases = {
      {"1.5", false, {}},
      {"70000",
       true,
       {"Error # 6\r\nError Description: Overflow\r\nError Location: Read Controller Data Base "
        "torvedbs.tvx"}},
  };
  for (const Case& c : cases) {
    // Written as raw text, because the codes tried here are not all whole numbers.
    folder.Put("torve/torvedbs.tvx", std::string(c.code) + "\r\n'SHELL   '\r\n'SHELL   '\r\n");
    for (const std::string& text : c.messages) env.dialogs.ExpectMessageText(text);
    ASSERT_EQ(RunMain(), StartOutcome::MainMenuOpened) << c.code;
    EXPECT_EQ(std::find(SeenForms().begin(), SeenForms().end(), "StartSplash") != SeenForms().end(),
              c.splash)
        << c.code;
    EXPECT_TRUE(workbench->MainMenu().Visible()) << c.code;
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.code;
    // Boxes are counted across NewRun, so this is a running total: 0 after the first row, 1 after
    // the second. A row added behind the overflow would start from 1.
    EXPECT_EQ(env.dialogs.Shown().size(), c.messages.size()) << c.code;
    NewRun();
  }
}

// The plain path, with no shipped files lying in the offline folder to make this a first run.
TEST_F(StartTest, AnOrdinaryStartShowsNoAgreementAndClosesTheSplashWhenTheMenuOpens) {
  PutDatabase(0, "SHELL", {"SHELL"});
  const auto start = env.clock.Now();
  ASSERT_EQ(RunMain(), StartOutcome::MainMenuOpened);
  // The splash's first tick comes after 200 ms and its animation waits 4800 ms, 5000 in all. Main
  // must not open the menu before that is over.
  EXPECT_GE(env.clock.Now() - start, std::chrono::milliseconds(5000));
  // The main menu is visible by now but not yet in this list, which takes it up only as the clock
  // moves on.
  EXPECT_EQ(SeenForms(), (std::vector<std::string>{"StartSplash"}));
  EXPECT_TRUE(workbench->MainMenu().Visible());
  EXPECT_EQ(workbench->Title(), nullptr);
  EXPECT_EQ(workbench->Splash(), nullptr);
  EXPECT_FALSE(forms::IsHourglass());
}

// Starts with the shipped files in the offline folder. Main doesn't return while the agreement is
// up, so these tests hand their answers to WhenReady beforehand and the answers run inside
// RunMain.
class FirstRunStart : public StartTest {
 protected:
  // Valid only while the title screen exists; conditions check the pointer before they call this.
  TitleScreen& Title() { return *workbench->Title(); }
  // True once the agreement is up for answering.
  std::function<bool()> AgreementShown() {
    return [this] {
      return workbench->Title() != nullptr && Title().Visible() &&
             Title().acceptanceFrame.Visible();
    };
  }
  // The template controller is in place and the shipped files that made this a first run are
  // gone.
  void ExpectTemplateInstalled() {
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(folder.Get("torve/SHELL/SHELL.TV" + std::to_string(n)),
                folder.Get(testing::ShippedFile("SHELL.T" + std::to_string(n) + "V")))
          << n;
      // The shipped files must be gone, or the next start would count as a first run again.
      EXPECT_FALSE(std::filesystem::exists(offline / ShippedTemplateFile(n))) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(offline / OnlineProgramFile()));
    EXPECT_FALSE(std::filesystem::exists(offline / InitialDatabaseFile));
  }
  // Set from inside RunMain by the declining test, and reset there for each row.
  bool noticeShown = false;
};

// Follows a first run from the agreement to the main menu, then checks the files, the database and
// the active controller on the menu.
TEST_F(FirstRunStart, AcceptingInstallsTheTemplateController) {
  PutShippedFiles();
  WhenReady(AgreementShown(), [this] {
    EXPECT_EQ(Title().agreementList.ListCount(), 56);
    EXPECT_EQ(Title().instructionLabel.Caption(), AgreementInstruction);
    // The splash may be unloaded or just hidden, but must not cover the agreement.
    EXPECT_FALSE(workbench->Splash() != nullptr && workbench->Splash()->Visible());
    std::filesystem::create_directories(testing::ScreenshotFolder());
    EXPECT_TRUE(
        forms::testing::SavePng(Title(), testing::ScreenshotFolder() / "title-agreement.png"));
    // The screen opens with the focus where the YES is typed.
    Type(Title(), "yes");
    // The answer was typed in small letters here and must pass like the YES of the other tests.
    Click(Title().Continue1);
  });
  ASSERT_EQ(RunMain(), StartOutcome::MainMenuOpened);
  EXPECT_EQ(SeenForms(), (std::vector<std::string>{"StartSplash", "TitleScreen"}));

  ExpectTemplateInstalled();
  // The library stays in the offline folder, while the online program moves to the home folder.
  EXPECT_TRUE(std::filesystem::exists(offline / ComputationLibraryFile()));
  EXPECT_EQ(folder.Get("home/torveon/" + OnlineProgramFile()), "online program stand-in");
  EXPECT_EQ(DatabaseLines(), (std::vector<std::string>{"0", "'SHELL   '", "'SHELL   '"}));

  MainMenuScreen& menu = workbench->MainMenu();
  EXPECT_TRUE(menu.Visible());
  EXPECT_EQ(workbench->Title(), nullptr);
  // The menu fills in the active controller on its tick, so the caption is read after one has
  // passed.
  env.Advance(ui::Milliseconds(300));
  EXPECT_EQ(menu.LabCntlActive.Caption(), "SHELL   ");
  EXPECT_TRUE(forms::testing::SavePng(menu, testing::ScreenshotFolder() / "main-menu.png"));
}

// A failed copy doesn't end the start: the box is shown and the main menu opens. The shipped files
// stay, so the next start is a first run again and has to cope with the SHELL folder left from the
// first attempt.
TEST_F(FirstRunStart, AfterAFailedCopyTheNextStartInstallsAgain) {
  PutShippedFiles();
  // A directory with the name of the second file makes its copy fail, while the folder around it
  // can still be used.
  std::filesystem::create_directories(offline / "SHELL" / "SHELL.TV2");  // in the copy's way
  // Used for both runs. It looks up the title screen when it is called, so it finds the one of the
  // current run.
  auto accept = [this] {
    Type(Title().answerBox, "YES");
    Click(Title().Continue1);
  };
  WhenReady(AgreementShown(), accept);
  env.dialogs.ExpectMessage(
      {common::WorkbenchTitle, common::CopyPermissionText, ui::Icon::Stop, ui::Buttons::OK});
  ASSERT_EQ(RunMain(), StartOutcome::MainMenuOpened);
  EXPECT_TRUE(IsFirstRun(offline));

  NewRun();
  // Works as a plain remove because the directory is empty.
  std::filesystem::remove(offline / "SHELL" / "SHELL.TV2");
  WhenReady(AgreementShown(), accept);
  ASSERT_EQ(RunMain(), StartOutcome::MainMenuOpened);
  EXPECT_EQ(SeenForms(), (std::vector<std::string>{"StartSplash", "TitleScreen"}));
  ExpectTemplateInstalled();
  EXPECT_FALSE(IsFirstRun(offline));
}

// It takes the complete set of shipped files to make a first run. With the computation library
// gone the start is an ordinary one, and the files still there are left alone.
TEST_F(FirstRunStart, WithAShippedFileMissingNoAgreementIsShown) {
  PutShippedFiles();
  std::filesystem::remove(offline / ComputationLibraryFile());
  PutDatabase(0, "", {});
  ASSERT_EQ(RunMain(), StartOutcome::MainMenuOpened);
  EXPECT_EQ(SeenForms(), (std::vector<std::string>{"StartSplash"}));
  EXPECT_TRUE(std::filesystem::exists(offline / "SHELL.T1V"));
  EXPECT_FALSE(std::filesystem::exists(offline / "SHELL"));
}

// Every way of not saying YES must show the notice, end with code 0 and leave the shipped files in
// place, so that the next start asks again.
TEST_F(FirstRunStart, DecliningEndsTheProgramAndInstallsNothing) {
  struct Case {
    const char* name;
    std::function<void(TitleScreen&)> answer;
  };
  // Moving the focus out of the box counts as an answer too, so "ye" declines without a click on
  // CONTINUE.
  const std::vector<Case> cases = {
      {"EXIT", [](TitleScreen& t) { Click(t.Exit1); }},
      {"CONTINUE without YES", [](TitleScreen& t) { Click(t.Continue1); }},
      {"CONTINUE with another word",
       [](TitleScreen& t) {
         Type(t.answerBox, "no");
         Click(t.Continue1);
       }},
      {"leaving the box without YES",
       [](TitleScreen& t) {
         Type(t.answerBox, "ye");
         t.agreementList.SetFocus();
       }},
      {"the window's close box", [](TitleScreen& t) { forms::testing::CloseByUser(t); }},
  };
  for (const Case& c : cases) {
    PutShippedFiles();
    noticeShown = false;
    WhenReady(AgreementShown(), [this, answer = c.answer] { answer(Title()); });
    // The notice has to be caught while Main runs, since no form is left once it returns.
    WhenReady(
        [this] { return workbench->Title() != nullptr && Title().notAcceptedLabel.Visible(); },
        [this] { noticeShown = true; });
    EXPECT_EQ(RunMain(), StartOutcome::Ended) << c.name;
    EXPECT_TRUE(noticeShown) << c.name;
    // Declining is a regular end with code 0; the starts that fail in the tests below end with 1.
    EXPECT_EQ(env.program.exitCode, 0) << c.name;
    EXPECT_TRUE(forms::LoadedForms().empty()) << c.name;
    EXPECT_TRUE(IsFirstRun(offline)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(offline / "SHELL")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(offline / "torvedbs.tvx")) << c.name;

    NewRun();
    // The next row puts the shipped files into an empty folder again.
    std::filesystem::remove_all(offline);
    std::filesystem::create_directories(offline);
  }
}

// Main must notice that the title screen went away while it was still working with it, and end
// instead of going on to the installation or the menu.
TEST_F(FirstRunStart, ATitleScreenGoneBeforeTheAgreementEndsTheStart) {
  PutShippedFiles();
  // Unloaded by code while the first-run test still fills the agreement list.
  WhenReady([this] { return workbench->Title() != nullptr && Title().agreementList.Visible(); },
            [this] { ASSERT_TRUE(Title().Unload()); });
  EXPECT_EQ(RunMain(), StartOutcome::Ended);
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_TRUE(forms::LoadedForms().empty());
  EXPECT_TRUE(IsFirstRun(offline));
}

// A file named SHELL blocks the folder itself, so nothing can be installed. Unlike a failed copy
// this ends the program, yet it stays a first run for the next start.
TEST_F(FirstRunStart, AFolderThatCannotBeMadeEndsTheProgram) {
  PutShippedFiles();
  folder.Put("torve/SHELL", "a file in the way");
  WhenReady(AgreementShown(), [this] {
    Type(Title().answerBox, "YES");
    // Scripted just before the click, which sets off the installation and with it the box.
    env.dialogs.ExpectMessage(
        {common::WorkbenchTitle, FolderCreationFailedText, ui::Icon::Stop, ui::Buttons::OK});
    Click(Title().Continue1);
  });
  EXPECT_EQ(RunMain(), StartOutcome::Ended);
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_TRUE(IsFirstRun(offline));
}

}  // namespace
}  // namespace torve::workbench
