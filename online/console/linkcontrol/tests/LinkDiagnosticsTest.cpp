// The watchdog of a separate link program, the debug list and the Link Debug frame.

#include "LinkControlFixture.h"
#include "LinkProgramRecord.h"
#include "torve/console/MenuTexts.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"

namespace torve::console::linkcontrol::testing {
namespace {

class WatchdogTest : public LinkControlFixture {
 protected:
  void SetUp() override {
    StartWith("LINKPRG");
    plant.Config.LinkAutoRestart = true;
    S().LinkControl.TurnOn(1);
    S().LinkControl.NoteProcess(4000);
    PutFile(Folder() / "LINKPRG");
    PutFile(Folder() / "OTHER");
  }
  void Pass(bool present) {
    processes.running = {};
    const std::filesystem::path file = Folder() / "LINKPRG";
    if (present) processes.running.processes.push_back({4000, file, {file, "PU01"}, Folder()});
    control.Check_Link(W());
  }
};

TEST_F(WatchdogTest, RestartsAtTheThirdMissSinceSwitchOnEvenWhenTheMissesAreApart) {
  const bool passes[] = {true, false, true, true, false};
  for (const bool present : passes) Pass(present);
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_EQ(control.LinkMissCount, 2);
  const double before = Elapsed();
  Pass(false);
  ASSERT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(processes.launches[0].argv,
            (std::vector<std::string>{(Folder() / "LINKPRG").string(), "PU01"}));
  EXPECT_EQ(processes.launches[0].style, forms::WindowStyle::Minimized);
  EXPECT_EQ(S().LinkControl.ProcessId(), 4001);
  EXPECT_EQ(control.LinkMissCount, 0);
  EXPECT_GE(Elapsed() - before, 1.0);
  EXPECT_EQ(W().lblDebug.Caption(), "Exit Check_Link");
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

TEST_F(WatchdogTest, AFailedRestartKeepsTheOldIdAndCountsAgainFromZero) {
  processes.startFails = true;
  for (int i = 0; i < 3; ++i) Pass(false);
  EXPECT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(S().LinkControl.ProcessId(), 4000);
  EXPECT_EQ(control.LinkMissCount, 0);
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

// A link program that ends as soon as it is started: each restart returns an id, but no look
// finds it running, so its output file is never counted as reaching the plant.
TEST_F(WatchdogTest, ARestartThatEndsAtOnceLeavesTheProgramMissing) {
  for (int pass = 1; pass <= 9; ++pass) {
    Pass(false);
    EXPECT_TRUE(plant.LinkProgramMissing) << "pass " << pass;
  }
  EXPECT_EQ(processes.launches.size(), 3u);
  EXPECT_FALSE(control.LinkProgramRunning());
}

// A restart whose program is found by the look after it is no longer missing.
TEST_F(WatchdogTest, ARestartFoundRunningClearsTheMiss) {
  processes.listAfterLaunch = true;
  for (int pass = 1; pass <= 3; ++pass) Pass(false);
  ASSERT_EQ(processes.launches.size(), 1u);
  EXPECT_FALSE(plant.LinkProgramMissing);
  EXPECT_TRUE(control.LinkProgramRunning());
}

TEST_F(WatchdogTest, AnIdTakenOverByAnotherProgramIsAMiss) {
  processes.running.processes = {{4000, Folder() / "OTHER"}};
  control.Check_Link(W());
  EXPECT_EQ(control.LinkMissCount, 1);
}

// What the process of the link program's id runs, and whether that is the link program serving
// the controller: the program file itself, or the file as a script through any interpreter (also
// one reached through a wrapper that gave it its place), with the controller's name after it, in
// the controller's folder.
struct RecognitionCase {
  const char* label;
  const char* firstLine;                // of the link program's file
  const char* program;                  // the file the process runs; "" the link program
  std::vector<std::string> beforeFile;  // the arguments before the file's
  std::vector<std::string> afterFile;   // the arguments after it
  bool inFolder;                        // runs in the controller's folder, else elsewhere
  bool runs;
};

class WatchdogRecognitionTest : public WatchdogTest,
                                public ::testing::WithParamInterface<RecognitionCase> {};

TEST_P(WatchdogRecognitionTest, CountsOnlyTheLinkProgramServingTheController) {
  const RecognitionCase& c = GetParam();
  const std::filesystem::path file = Folder() / "LINKPRG";
  PutFile(file, std::string(c.firstLine) + "\nsleep 1000\n");
  std::vector<std::string> arguments = c.beforeFile;
  arguments.push_back(file.string());
  arguments.insert(arguments.end(), c.afterFile.begin(), c.afterFile.end());
  const std::filesystem::path program = *c.program ? std::filesystem::canonical(c.program) : file;
  processes.running.processes = {
      {4000, program, arguments, c.inFolder ? Folder() : program.parent_path()}};
  control.Check_Link(W());
  EXPECT_EQ(control.LinkMissCount, c.runs ? 0 : 1);
  EXPECT_EQ(plant.LinkProgramMissing, !c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchdogRecognitionTest,
    ::testing::Values(
        RecognitionCase{"Compiled",
                        "\x7f"
                        "ELF",
                        "",
                        {},
                        {"PU01"},
                        true,
                        true},
        RecognitionCase{"ShellScript", "#!/bin/sh", "/bin/sh", {"/bin/sh"}, {"PU01"}, true, true},
        RecognitionCase{"ScriptWithAnOption",
                        "#!/bin/sh -e",
                        "/bin/sh",
                        {"/bin/sh", "-e"},
                        {"PU01"},
                        true,
                        true},
        RecognitionCase{
            "ScriptThroughEnv", "#!/usr/bin/env sh", "/bin/sh", {"sh"}, {"PU01"}, true, true},
        RecognitionCase{"ScriptForAnotherController",
                        "#!/bin/sh",
                        "/bin/sh",
                        {"/bin/sh"},
                        {"PU02"},
                        true,
                        false},
        RecognitionCase{
            "ScriptInAnotherFolder", "#!/bin/sh", "/bin/sh", {"/bin/sh"}, {"PU01"}, false, false},
        RecognitionCase{
            "AnotherInterpreter", "#!/bin/sh", "/bin/cat", {"/bin/cat"}, {"PU01"}, true, true},
        RecognitionCase{"CompiledAsAnArgument",
                        "\x7f"
                        "ELF",
                        "/bin/sh",
                        {"/bin/sh"},
                        {"PU01"},
                        true,
                        false}),
    [](const auto& info) { return std::string(info.param.label); });

// The link program a start here recorded: its process counts as running while its id and start
// time are those recorded, whatever it runs (an interpreter reached through a wrapper on the PATH
// runs neither the file nor the interpreter its first line names) and also once it left its group;
// an id another process took over since, with another start time, is a miss.
struct RecordedCase {
  const char* label;
  std::uint64_t startTime;  // of the process now listed under the recorded id
  pid_t group;
  bool runs;
};

class WatchdogRecordTest : public WatchdogTest,
                           public ::testing::WithParamInterface<RecordedCase> {};

TEST_P(WatchdogRecordTest, AsksTheRecordOfTheStartedProgram) {
  const RecordedCase& c = GetParam();
  PutFile(Folder() / "LINKPRG", "#!/usr/bin/env python3\nimport time\n");
  ASSERT_TRUE(
      WriteLinkProgramRecord(LinkProgramRecordPath(Folder(), "PU01"), {{4000, 770, 4000}}).ok());
  processes.running.processes = {{4000,
                                  "/usr/bin/python3.11",
                                  {"python3", (Folder() / "LINKPRG").string(), "PU01"},
                                  Folder(),
                                  c.startTime,
                                  c.group}};
  control.Check_Link(W());
  EXPECT_EQ(control.LinkMissCount, c.runs ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchdogRecordTest,
                         ::testing::Values(RecordedCase{"AsRecorded", 770, 4000, true},
                                           RecordedCase{"IdTakenOver", 771, 4000, false},
                                           RecordedCase{"LeftItsGroup", 770, 4100, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Nothing is looked for while the link is off. With restart off the family is still looked at
// and kept, so that the output writing knows whether its file reaches anyone, but no miss is
// counted and nothing is started.
TEST_F(WatchdogTest, LooksWhileTheLinkIsOnAndRestartsOnlyWhenAsked) {
  S().LinkControl.TurnOff(1);
  control.Check_Link(W());
  EXPECT_EQ(processes.listings, 0);
  EXPECT_FALSE(plant.LinkProgramMissing);
  S().LinkControl.TurnOn(1);
  plant.Config.LinkAutoRestart = false;
  for (int pass = 1; pass <= 3; ++pass) Pass(false);
  EXPECT_EQ(processes.listings, 3);
  EXPECT_TRUE(plant.LinkProgramMissing);
  EXPECT_FALSE(control.LinkProgramRunning());
  EXPECT_EQ(control.LinkMissCount, 0);
  EXPECT_TRUE(processes.launches.empty());
  Pass(true);
  EXPECT_FALSE(plant.LinkProgramMissing);
}

using DebugListTest = LinkControlFixture;

TEST_F(DebugListTest, ListsTheNotesTheActivitiesAndTheHandshakeOfTheFirstMv) {
  StartWith("LINKPRG");
  S().Diagnostics.NoteOutFileWait("out wait");
  S().Diagnostics.NoteFileEof("eof");
  W().CycleWaitText = "cycle wait";
  W().ActivityLog[1] = {"DISPLAY", "10:00:00"};
  plant.Config.InitRequestCodes[1] = 5;
  plant.MvInitRequest[1] = 7;
  control.DebugList(W());
  ASSERT_EQ(W().debugList.ListCount(), 27);
  EXPECT_EQ(W().debugList.List(1), "out wait");
  EXPECT_EQ(W().debugList.List(2), "eof");
  EXPECT_EQ(W().debugList.List(3), "cycle wait");
  EXPECT_EQ(W().debugList.List(4), "10:00:00 - DISPLAY");
  EXPECT_EQ(W().debugList.List(5), " - ");
  EXPECT_EQ(W().debugList.List(24), "DCSCompReq - 5");
  EXPECT_EQ(W().debugList.List(25), "DCSCompReq2 - 7");
  EXPECT_EQ(W().debugList.List(26), "DCSCompMode - -99");
  EXPECT_TRUE(W().debugList.Visible());
  EXPECT_TRUE(W().lblDebug.Visible());
}

TEST_F(DebugListTest, TheLastMatchingRequestCodeGivesTheModeAndAScriptErrorIsListed) {
  StartWith("LINKPRG");
  plant.Config.InitRequestCodes[2] = 7;
  plant.Config.InitAckCodes[2] = 70;
  plant.Config.InitRequestCodes[9] = 7;
  plant.Config.InitAckCodes[9] = 90;
  plant.MvInitRequest[1] = 7;
  S().Scripts.NoteError("2026/03/05 08:00:00 PreScript line 3 column 1: Type mismatch");
  control.DebugList(W());
  ASSERT_EQ(W().debugList.ListCount(), 28);
  EXPECT_EQ(W().debugList.List(26), "DCSCompMode - 90");
  EXPECT_EQ(W().debugList.List(27), S().Scripts.ErrorText());
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_debug_list.png"));
}

TEST_F(DebugListTest, ListsWhatIsNotServedAndTheEntriesNotLinkedToThePlant) {
  StartWith("LINKPRG");
  S().Queue.HoldEntries(std::nullopt, {S().Queue.Entry(1), {.QueueName = "PU02    "}});
  S().ServiceNotes["history: PU01"] = "History DataBase Not Updated - PU01.mdb: disk I/O error";
  control.DebugList(W());
  ASSERT_EQ(W().debugList.ListCount(), 29);
  EXPECT_EQ(W().debugList.List(27), "History DataBase Not Updated - PU01.mdb: disk I/O error");
  EXPECT_EQ(W().debugList.List(28), std::string("PU02    ") + online::UnlinkedEntryNote);
}

using LinkLibraryDebugTest = LinkControlFixture;

TEST_F(LinkLibraryDebugTest, TheLinkDebugMenuSwitchesTheLibrarysDebugFileOnAndOff) {
  StartWith("TORVELNK");
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, std::string(LinkDebugWarning) + "\r\n" + LinkDebugProceed,
       ui::Icon::Exclamation, ui::Buttons::YesNo},
      ui::Answer::Yes);
  library.calls.clear();
  forms::testing::ChooseMenu(W().mnuLinkDebug);
  forms::testing::ChooseMenu(W().mnuLinkDebug);
  EXPECT_EQ(library.calls, (std::vector<std::string>{"DEBUG -1", "DEBUG 0"}));
}

class LinkDebugTest : public LinkControlFixture {
 protected:
  // Ten read tags R01..R10 of which R02, R05 and R09 were refused, and two write tags.
  void SetUp() override {
    StartWith("TORVEOPC");
    plant.Counts = {10, 2};
    plant.LinkTagList = {""};
    for (int i = 1; i <= 10; ++i) {
      plant.LinkTagList.push_back((i < 10 ? "R0" : "R") + std::to_string(i));
      plant.OpcItemHandles[static_cast<std::size_t>(i)] = (i == 2 || i == 5 || i == 9) ? -1 : i;
      plant.OpcReadValues[static_cast<std::size_t>(i)] = 1.5f * static_cast<float>(i);
    }
    plant.LinkTagList.push_back("W2");
    plant.LinkTagList.push_back("W1");
    plant.OpcItemHandles[11] = 11;
    plant.OpcItemHandles[12] = 12;
    plant.OpcWriteValues[1] = std::string("X");
    plant.OpcWriteValues[2] = 3.25f;
    control.ReadItemsFound = 7;
    control.WriteItemsFound = 2;
    W().frameLink.SetVisible(true);
  }
};

TEST_F(LinkDebugTest, TagsNotFoundShowsExactlyTheRefusedReadTags) {
  W().chkTagsNotFound.SetValue(1);
  control.RefreshLinkDebug(W());
  ASSERT_EQ(W().lstRead.ListCount(), 3);
  EXPECT_EQ(W().lstRead.List(0), "R02, -1, 3");
  EXPECT_EQ(W().lstRead.List(1), "R05, -1, 7.5");
  EXPECT_EQ(W().lstRead.List(2), "R09, -1, 13.5");
  EXPECT_EQ(W().lstWrite.ListCount(), 0);
  EXPECT_EQ(W().ProgressBarRead.Max(), 10);
  EXPECT_EQ(W().ProgressBarRead.Value(), 7);
  EXPECT_EQ(W().lblCountRead.Caption(), "7/10");
  EXPECT_EQ(W().lblCountWrite.Caption(), "2/2");
}

TEST_F(LinkDebugTest, AlphabeticalOrderSortsTheShownLines) {
  W().chkAlphabetical.SetValue(1);
  control.RefreshLinkDebug(W());
  ASSERT_EQ(W().lstWrite.ListCount(), 2);
  EXPECT_EQ(W().lstWrite.List(0), "W1, 12, 3.25");
  EXPECT_EQ(W().lstWrite.List(1), "W2, 11, X");
  EXPECT_EQ(W().lstRead.ListCount(), 10);
  EXPECT_EQ(W().lblLastRead.Caption().rfind("Last Read: ", 0), 0u);
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_link_debug.png"));
}

TEST_F(LinkDebugTest, TheBarsStayWithinTheirRange) {
  plant.Counts = {0, 1};
  control.WriteItemsFound = 2;
  control.RefreshLinkDebug(W());
  EXPECT_EQ(W().ProgressBarRead.Max(), 100);
  EXPECT_EQ(W().ProgressBarRead.Value(), 7);
  EXPECT_EQ(W().lblCountRead.Caption(), "7/0");
  EXPECT_EQ(W().ProgressBarWrite.Max(), 1);
  EXPECT_EQ(W().ProgressBarWrite.Value(), 1);
}

TEST_F(LinkDebugTest, NoReadTagsGiveABarOfZeroOutOfHundred) {
  plant.Counts = {0, 0};
  control.ReadItemsFound = 0;
  control.RefreshLinkDebug(W());
  EXPECT_EQ(W().lstRead.ListCount(), 0);
  EXPECT_EQ(W().ProgressBarRead.Max(), 100);
  EXPECT_EQ(W().ProgressBarRead.Value(), 0);
  EXPECT_EQ(W().lblCountRead.Caption(), "0/0");
}

TEST_F(LinkDebugTest, AHiddenFrameIsLeftAsItIs) {
  W().frameLink.SetVisible(false);
  control.RefreshLinkDebug(W());
  EXPECT_EQ(W().lstRead.ListCount(), 0);
}

}  // namespace
}  // namespace torve::console::linkcontrol::testing
