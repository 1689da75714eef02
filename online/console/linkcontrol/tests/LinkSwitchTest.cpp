// The link switch of "Link&Status": the question, the stop and the start of each kind of link.

#include <algorithm>
#include <fstream>
#include <functional>

#include "LinkControlFixture.h"
#include "torve/fs/Files.h"
#include "torve/processlink/DcsTagConfig.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/Lines.h"

namespace torve::console::linkcontrol::testing {
namespace {

using LinkSwitchTest = LinkControlFixture;

// Reads in binary, so the '\r' of a CR LF ending reaches this code and is taken off here. A file
// that ends in a line break gives no empty last line, and a file that cannot be opened gives an
// empty list.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST_F(LinkSwitchTest, WithoutAnInterfaceFileNothingChanges) {
  StartWith("LINKPRG");
  std::filesystem::remove(Tvf());
  // A process number is noted first, so the -1 expected below shows that Switch() clears it even
  // when it ends early.
  S().LinkControl.NoteProcess(77);
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       "Link Interface File PU01.tvf Does Not Exist." + S().CrLf + "Cannot Change Link Status",
       ui::Icon::Exclamation, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_TRUE(W().LinkStatus.Enabled());
}

TEST_F(LinkSwitchTest, AnsweringNoChangesNothing) {
  StartWith("LINKPRG");
  // The flags are read before the switch and compared afterwards, so the check does not depend on
  // what StartWith put into the queue.
  const std::string queue = QueueFlags(1);
  ExpectQuestion("OFF", "ON", ui::Answer::No);
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_EQ(QueueFlags(1), queue);
  EXPECT_TRUE(processes.launches.empty());
  // The start of some links turns these two timers off for a while; a No must leave both running,
  // or the display and control cycles would stand still.
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(LinkSwitchTest, DecliningTheStopKeepsTheLinkAndItsTick) {
  StartWith("LINKPRG");
  // The link is put on directly instead of through Switch(), so no start comes before the stop
  // under test. The tick is set by hand to agree with it.
  S().LinkControl.TurnOn(1);
  W().LinkStatus.SetChecked(true);
  ExpectQuestion("ON", "OFF", ui::Answer::No);
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
  EXPECT_TRUE(W().LinkStatus.Checked());
}

TEST_F(LinkSwitchTest, ALinkProgramStartsMinimisedInItsFolderWithTheControllerName) {
  StartWith("LINKPRG");
  // The banner, the old output file and the miss count are set up as traces of an earlier run.
  // Each has a state that the start must change, so the checks below cannot pass by default.
  W().operatorGrids.alarmBanner.SetVisible(true);
  PutFile(Folder() / "PU01.out");
  control.LinkMissCount = 2;
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  const double before = Elapsed();
  Switch();
  // An ASSERT, since launches[0] below would read past the end of an empty list.
  ASSERT_EQ(processes.launches.size(), 1u);
  const auto& launch = processes.launches[0];
  // The program is given by its full path in the controller's folder, and its only argument is the
  // controller name without an extension.
  EXPECT_EQ(launch.argv, (std::vector<std::string>{(Folder() / "LINKPRG").string(), "PU01"}));
  EXPECT_EQ(launch.folder, Folder());
  EXPECT_EQ(launch.style, forms::WindowStyle::Minimized);
  EXPECT_EQ(S().LinkControl.ProcessId(), 4001);
  // The old output file must be gone once the program is started; a file that cannot be deleted
  // stops the start, as AnOutputFileThatCannotBeDeletedIsTriedElevenTimes shows.
  EXPECT_FALSE(std::filesystem::exists(Folder() / "PU01.out"));
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
  EXPECT_EQ(control.LinkMissCount, 0);
  EXPECT_TRUE(W().LinkStatus.Checked());
  // A successful start takes at least five seconds as Elapsed() measures it. The elevenfold delete
  // test below relies on this to tell its own waits from those of a start.
  EXPECT_GE(Elapsed() - before, 5.0);
  ASSERT_FALSE(env.media.sounds.empty());
  EXPECT_EQ(env.media.sounds.back().filename(), "Ringin.wav");
  EXPECT_FALSE(W().operatorGrids.alarmBanner.Visible());
  EXPECT_TRUE(W().LinkStatus.Enabled());
  EXPECT_TRUE(W().LinkFreq.Enabled());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(LinkSwitchTest, AWarmBootSwitchesOnWithoutAQuestion) {
  StartWith("LINKPRG");
  // With the switch already at "ON", an ordinary Switch() would ask about turning the link off.
  // The warm boot must instead launch the program without a dialog and leave the switch at "ON".
  S().LinkControl.TurnOn(1);
  {
    // StartUp() is copied, changed and handed back through TakeStartUp; a change to the copy alone
    // would not reach the state that Switch() reads.
    auto values = S().StartUp();
    values.WarmBootFlag = 1;
    S().TakeStartUp(values);
  }
  Switch();
  EXPECT_TRUE(env.dialogs.Shown().empty());
  EXPECT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
}

// One row for each link program name tried: which traces the stop of such a link must leave in the
// library, the OPC module and the controller's folder. A kind leaves its trace in one of the three
// and none in the others.
struct StopCase {
  const char* linkProgram;
  std::vector<std::string> libraryCalls;  // after the interface file was written
  int disconnects;
  // Whether PU01.out must exist after the stop.
  bool outputFile;
};

class LinkStopTest : public LinkControlFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LinkStopTest, StopsTheControllerAndSendsTheFinalRecordOnlyToALinkProgram) {
  const StopCase& c = GetParam();
  StartWith(c.linkProgram);
  S().LinkControl.TurnOn(1);
  W().LinkStatus.SetChecked(true);
  // A process number is noted for each kind, also for those that run no program of their own, so
  // that the reset to -1 is checked for all of them.
  S().LinkControl.NoteProcess(4321);
  // Drops the calls recorded during the setup, so the comparison below sees just those of the
  // stop.
  library.calls.clear();
  ExpectQuestion("ON", "OFF", ui::Answer::Yes);
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  // The four values have the form of those after the name in a queue line such as "PU01",0,0,1,60.
  // After the stop the first one must be -1.
  EXPECT_EQ(QueueFlags(1), "-1,0,1,60");
  EXPECT_FALSE(W().LinkStatus.Checked());
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  EXPECT_EQ(library.calls, c.libraryCalls);
  EXPECT_EQ(opc.disconnects, c.disconnects);
  // The stop of an OPC link ends the connection without writing through the module.
  EXPECT_EQ(opc.writes, 0);
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
  const std::filesystem::path output = Folder() / "PU01.out";
  // An ASSERT on existence comes first: without the file, Lines() would give an empty list and the
  // failure would look like a wrong line count.
  ASSERT_EQ(std::filesystem::exists(output), c.outputFile);
  if (c.outputFile) {
    const auto lines = Lines(output);
    // The size is asserted before lines[3], the fourth line, is read. That line of the final
    // record must carry the STOP.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[3].find("STOP"), std::string::npos) << lines[3];
  }
}

// TORVELNK is stopped by a single library call, the two OPC names by a single disconnect, and
// LINKPRG by the final record in its output file.
INSTANTIATE_TEST_SUITE_P(Kinds, LinkStopTest,
                         ::testing::Values(StopCase{"TORVELNK", {"STOP"}, 0, false},
                                           StopCase{"TORVEOPC", {}, 1, false},
                                           StopCase{"RTPOPC", {}, 1, false},
                                           StopCase{"LINKPRG", {}, 0, true}));

// The message names the system's reason: the file is not held by anything here.
TEST_F(LinkSwitchTest, AnOutputFileThatCannotBeDeletedIsTriedElevenTimes) {
  StartWith("LINKPRG");
  // A folder in the file's place cannot be removed while it holds a file.
  std::filesystem::create_directories(Folder() / "PU01.out");
  PutFile(Folder() / "PU01.out" / "held");
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  const std::string br = S().CrLf;
  // The message is put together from the file name and the system's own error text, so the wording
  // "Directory not empty" depends on the platform and on the way the delete is blocked above.
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Unable to Start Link, File PU01.out" + br +
                                 " Cannot Be Deleted - Directory not empty" + br +
                                 " Please Delete This File Manually and Retry Link",
                             ui::Icon::Stop, ui::Buttons::OK});
  const double before = Elapsed();
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // Ten waits of a second lie between the eleven tries.
  EXPECT_GE(Elapsed() - before, 10.0);
  // Less than eleven seconds means that no wait follows the last try, and that the five seconds of
  // a successful start are not reached either.
  EXPECT_LT(Elapsed() - before, 11.0);
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_TRUE(W().LinkStatus.Enabled());
}

TEST_F(LinkSwitchTest, TheDdeLinkProgramIsCopiedFromTheOfflineFolderAndStarted) {
  StartWith("TORVEDDE");
  // The configured name is in capitals while the file is in small letters, which matters where
  // file names are case-sensitive. The copy in the controller's folder keeps the small letters.
  PutFile(S().StartUp().OfflineDir / "torvedde", "program");
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  ASSERT_TRUE(std::filesystem::exists(Folder() / "torvedde"));
  ASSERT_EQ(processes.launches.size(), 1u);
  // The copy in the controller's folder is started, not the file in the offline folder.
  EXPECT_EQ(processes.launches[0].argv[0], (Folder() / "torvedde").string());
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
}

TEST_F(LinkSwitchTest, WithoutTheDdeLinkProgramInTheOfflineFolderTheStartEnds) {
  StartWith("TORVEDDE");
  // The question comes before the program is looked for, so a Yes has to be given here before the
  // message about the program can appear.
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  const std::string br = S().CrLf;
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Unable to Locate Program TORVEDDE.EXE" + br +
                                 " Please Install TORVEDDE in directory " +
                                 S().StartUp().OfflineDir.string() + br + " And Restart TORVE",
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
}

TEST_F(LinkSwitchTest, TheDdeLinkProgramNamedInLowerCaseIsNotCopied) {
  // The name is compared with case: "torvedde" does not count as the DDE link program and is
  // started like an ordinary one. The file lies ready in the offline folder, so its absence from
  // the controller's folder shows that the copy step was skipped.
  StartWith("torvedde");
  PutFile(S().StartUp().OfflineDir / "torvedde", "program");
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  Switch();
  EXPECT_FALSE(std::filesystem::exists(Folder() / "torvedde"));
  // The launch is recorded although no such file lies in the folder, because the fixture's
  // launcher does not need one.
  ASSERT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(processes.launches[0].argv[0], (Folder() / "torvedde").string());
}

// Takes the link program name as its parameter. One name can be launched and is made to fail; the
// others must be turned down before a launch is tried.
class RefusedStartTest : public LinkControlFixture,
                         public ::testing::WithParamInterface<const char*> {};

// A failed start and a name that would leave the controller's folder end alike: nothing runs.
TEST_P(RefusedStartTest, IsReportedAndLeavesTheLinkOff) {
  const std::string program = GetParam();
  StartWith(program);
  // LINKPRG is an acceptable name, so its failure has to be forced in the launcher. The other
  // names must fail without this help.
  processes.startFails = program == "LINKPRG";
  S().LinkControl.NoteProcess(55);
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  // The name goes into the text as it was entered, so an empty name reads "Program - .exe".
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Unable to Start/Find Link Client Program - " + program + ".exe" +
                                 S().CrLf + "Please check the Program Name Entered",
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // The launcher records the failed try with LINKPRG, giving one launch. The other names never
  // reach it, giving none.
  EXPECT_EQ(processes.launches.size(), program == "LINKPRG" ? 1u : 0u);
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

// Two names with a path separator, one of them climbing out of the folder, and an empty name that
// would point at the folder itself.
INSTANTIATE_TEST_SUITE_P(Names, RefusedStartTest, ::testing::Values("LINKPRG", "../x", "a/b", ""));

// An interface file edited by hand or damaged, and what its read says about it first.
struct UntakenFileCase {
  const char* label;
  // Edits the written lines; returns the line (1-based) of the first refusal and its text after
  // the line's number.
  std::function<std::pair<std::size_t, std::string>(std::vector<std::string>&)> edit;
  bool rowMissing;  // CV1 then has no row, said where the tag section ends
};

class UntakenFileStartTest : public LinkControlFixture,
                             public ::testing::WithParamInterface<UntakenFileCase> {};

// A file the read did not take whole is neither written over nor started from: the link start's
// rewrite would drop the line the read refused, or empty the tags of a row it could not place.
TEST_P(UntakenFileStartTest, LeavesTheFileByteForByteAndTheLinkOff) {
  StartWith("LINKPRG");
  // Gives the first CV a different tag in each column, so its row has content that a rewrite could
  // lose, and the stray quote case can find "TI1_3" in it.
  for (int column = 1; column <= processlink::CvColumns; ++column)
    plant.Config.CvDcsTags[1][column] = "TI1_" + std::to_string(column);
  ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
  std::vector<std::string> lines = Lines(Tvf());
  // The edit changes the lines in place and returns a number that is valid after the edit, so a
  // line it inserted is already counted.
  const auto [line, said] = GetParam().edit(lines);
  PutFile(Tvf(), textio::JoinLines(lines));
  // Read back as bytes after the edited file is stored. Comparing bytes rather than lines also
  // catches a rewrite that changes nothing but the line endings.
  const std::string before = fs::ReadFile(Tvf()).value();
  const std::string prefix = processlink::InterfaceLinePrefix;
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  env.dialogs.ExpectMessageText(prefix + std::to_string(line) + said);
  if (GetParam().rowMissing) {
    const std::size_t end =
        std::find(lines.begin(), lines.end(), "\"END TORVE-DCS TAGS\"") - lines.begin();
    env.dialogs.ExpectMessageText(prefix + std::to_string(end + 1) + ": The Tags Of CV1" +
                                  processlink::RowMissingSuffix);
  }
  // The closing message follows those of the read, so the operator first sees which line was
  // refused and then that the link status was not changed.
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             std::string("Link Status") + processlink::InterfaceNotTakenText +
                                 "PU01" + processlink::InterfaceLeftAsItStandsText,
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(fs::ReadFile(Tvf()).value(), before);
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_TRUE(W().LinkStatus.Enabled());
}

// The 0-based index of the first line that begins with `begin`.
std::size_t Starting(const std::vector<std::string>& lines, const std::string& begin) {
  // rfind with position 0 can match only at the start of the line, which makes it a test for a
  // prefix. Without a match the result is lines.size(), so the edits below need the row to exist
  // before they index with it.
  return std::find_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.rfind(begin, 0) == 0; }) -
         lines.begin();
}

// The text that follows the line number when a row's name belongs to no variable of the
// controller.
std::string NoVariable(const std::string& name) {
  return ": The Tag Row " + name + processlink::NamesNoVariableSuffix;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UntakenFileStartTest,
    ::testing::Values(UntakenFileCase{"CvRowNameDamaged",
                                      [](std::vector<std::string>& l) {
                                        // The blank after the digit keeps the search from stopping
                                        // at a longer name such as CV10.
                                        const std::size_t at = Starting(l, "\"CV1 ");
                                        // Replaces the four characters "CV1, quote included, by
                                        // "CV 1. The row is then refused under the name CV 1, and
                                        // CV1 itself is left without a row, hence the second
                                        // message at the end of the section.
                                        l[at].replace(0, 4, "\"CV 1");
                                        return std::pair(at + 1, NoVariable("CV 1"));
                                      },
                                      true},
                      UntakenFileCase{"StrayLineBetweenRows",
                                      [](std::vector<std::string>& l) {
                                        const std::size_t at = Starting(l, "\"CV2 ");
                                        // The new line takes the index of the CV2 row and pushes
                                        // that row down, so at + 1 is the number of the stray
                                        // line. Both CV rows stay whole, and no row is reported as
                                        // missing.
                                        l.insert(l.begin() + static_cast<long>(at), "\"STRAY\"");
                                        return std::pair(at + 1, NoVariable("STRAY"));
                                      },
                                      false},
                      UntakenFileCase{"RowOfAVariableTheControllerLacks",
                                      [](std::vector<std::string>& l) {
                                        const std::size_t at = Starting(l, "\"CV2 ");
                                        std::string row = l[Starting(l, "\"CV1 ")];
                                        // Index 3 is the digit after the quote and the letters CV,
                                        // so the copied row "CV1 becomes "CV9 with otherwise
                                        // well-formed content.
                                        row.replace(3, 1, "9");
                                        l.insert(l.begin() + static_cast<long>(at), row);
                                        return std::pair(at + 1, NoVariable("CV9"));
                                      },
                                      false},
                      UntakenFileCase{"CvRowWithAStrayQuote",
                                      [](std::vector<std::string>& l) {
                                        const std::size_t at = Starting(l, "\"CV1 ");
                                        // Puts a single quote inside a quoted tag, which makes the
                                        // row unreadable while its name stays intact. The message
                                        // can therefore name CV1, and the row is refused rather
                                        // than reported as missing.
                                        l[at].replace(l[at].find("TI1_3"), 5, "TI\"1_3");
                                        return std::pair(at + 1, processlink::TagRowRefusedText +
                                                                     std::string("CV1"));
                                      },
                                      false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LinkSwitchTest, TheLinkLibraryStartsWithTheCycleTimersOff) {
  StartWith("TORVELNK");
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  // Starts as false, so the test also fails when the library's start is never called.
  bool onlyLinkStartTimerRan = false;
  // Runs inside the library's start call. The timers are back in their usual state once Switch()
  // returns, so this is the one place where their state during the start can be seen.
  library.onStart = [&] {
    onlyLinkStartTimerRan = !W().linkDisplayTimer.Enabled() && !W().controlTimer.Enabled() &&
                            W().linkStartTimer.Enabled() && W().linkStartTimer.Interval() == 500;
  };
  library.calls.clear();
  Switch();
  EXPECT_TRUE(onlyLinkStartTimerRan);
  // At least two calls are needed for front() and back() to be different ones; the calls between
  // them are left open.
  ASSERT_GE(library.calls.size(), 2u);
  EXPECT_EQ(library.calls.front(), "INITIALIZE");
  EXPECT_EQ(library.calls.back(), "START");
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
  EXPECT_FALSE(W().linkStartTimer.Enabled());
}

TEST_F(LinkSwitchTest, ALinkLibraryThatDoesNotStartLeavesTheLinkOffAndTheTimersRunning) {
  StartWith("TORVELNK");
  // A result of 0 from the library's start counts as a failure.
  library.startResult = 0;
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Unable to Start Communication via TORVELNK" + S().CrLf +
                                 "Please Turn On Link Debug and Check Link Debug File",
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  // The failed start must undo the timer changes just as a successful one does, or the console
  // would stop its cycles with the link off.
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
  EXPECT_FALSE(W().linkStartTimer.Enabled());
}

TEST_F(LinkSwitchTest, AnOpcServerNotConnectingLeavesTheLinkOffWithTheDebugFrameShown) {
  StartWith("TORVEOPC");
  // The line that the OPC module reports while connecting; the start must take it as a failure and
  // show it in the list.
  opc.connectLines = {"Error: SRV Server Not Connecting"};
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  env.dialogs.ExpectMessage({online::OnlineTitle, "Unable to Start Communication via TORVEOPC",
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  // The frame stays open so that the operator can read the reported line. After a successful start
  // it is hidden, as the next test checks.
  EXPECT_TRUE(W().frameLink.Visible());
  ASSERT_EQ(W().lstLinkMsg.ListCount(), 1);
  EXPECT_EQ(W().lstLinkMsg.List(0), "Error: SRV Server Not Connecting");
  // No items are added to a server that did not connect.
  EXPECT_TRUE(opc.readItems.empty());
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
  EXPECT_FALSE(W().linkStartTimer.Enabled());
}

TEST_F(LinkSwitchTest, AnOpcStartAddsTheReadItemsThenTheWriteItemsAndCountsTheValidOnes) {
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  plant.Config.LinkProgram = "RTPOPC";
  plant.Config.LinkServer1 = "SRV";
  plant.Config.LinkTopic = "GROUP.HOST";
  plant.Config.MasterSwitchTag = "MASTER";
  plant.Config.WatchdogTag = "WATCHDOG";
  plant.Config.AbortCodeTag = "ABORT";
  // The start reads the interface file, so the settings made above have to be written to it before
  // Switch().
  ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
  // Gives the tag MASTER the handle -1, which marks an item the server did not accept. The other
  // tags get 1, as the loop below checks.
  opc.handles = {{"MASTER", -1}};
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // The server and the topic are passed on as they were configured; the topic is not split at its
  // dot.
  EXPECT_EQ(opc.connects, (std::vector<std::string>{"SRV|GROUP.HOST|TORVEON"}));
  const int reads = plant.Counts.ReadCount;
  const int writes = plant.Counts.WriteCount;
  ASSERT_EQ(opc.readItems.size(), static_cast<std::size_t>(reads));
  ASSERT_EQ(opc.writeItems.size(), static_cast<std::size_t>(writes));
  // LinkTagList and OpcItemHandles count from 1 and hold the read tags first, then the write tags,
  // while the recorded items count from 0. With three read tags, i = 3 is readItems[2] and i = 4
  // is writeItems[0].
  for (int i = 1; i <= reads + writes; ++i) {
    const std::string& tag = plant.LinkTagList[static_cast<std::size_t>(i)];
    EXPECT_EQ(i <= reads ? opc.readItems[i - 1] : opc.writeItems[i - reads - 1], tag) << i;
    EXPECT_EQ(plant.OpcItemHandles[static_cast<std::size_t>(i)], tag == "MASTER" ? -1 : 1) << i;
  }
  // MASTER is among the read items and has no valid handle, so one fewer is found than was asked
  // for. The write items are all found.
  EXPECT_EQ(control.ReadItemsFound, reads - 1);
  EXPECT_EQ(control.WriteItemsFound, writes);
  EXPECT_EQ(plant.OpcJustConnected, -1);
  EXPECT_EQ(W().LinkPercent, 100.0f);
  EXPECT_FALSE(W().frameLink.Visible());
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
}

// Every controller has link tags; the counts are emptied as the module connects.
TEST_F(LinkSwitchTest, AnOpcLinkWithoutTagsStillSwitchesOn) {
  StartWith("TORVEOPC");
  // Emptied at this point because the start has its tags by then and goes on to add the items.
  // With both counts at 0 there is nothing to add, and that must not be taken for a failure.
  opc.onConnect = [this] { plant.Counts = {0, 0}; };
  ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  Switch();
  EXPECT_TRUE(opc.readItems.empty());
  EXPECT_TRUE(opc.writeItems.empty());
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
}

}  // namespace
}  // namespace torve::console::linkcontrol::testing
