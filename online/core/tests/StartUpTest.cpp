/*
 * Checks how the online program starts from its command line, up to the point where it shows its
 * main window or ends. The first tests call the parser and the refusal text directly; then bad
 * lines go through Main, which must show a message and end with exit code 1. The later tests run
 * Main on an online folder with a queue file put there beforehand, and judge it by its state,
 * splash, launches and the files left on disk. Two states are in play: the fixture's `state`
 * supplies the folders, and the started program fills its own `program.state`.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "OnlineFixture.h"
#include "torve/ProductVersion.h"
#include "torve/common/FileError.h"
#include "torve/fs/ReplacingFile.h"
#include "torve/online/Messages.h"
#include "torve/online/StartUp.h"

namespace torve::online::testing {
namespace {

struct CommandCase {
  const char* label;
  std::string text;
  std::string offlineDir;
  int warmBootFlag;
};

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

// Ten fields are parted by nine "!" marks. Only field 5, the offline folder, and field 10, the
// warm-boot flag, are checked here.
TEST_P(CommandLineTest, SeparatesTenFields) {
  const CommandCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.text);
  EXPECT_EQ(line.OfflineDir, c.offlineDir);
  EXPECT_EQ(line.WarmBootFlag, c.warmBootFlag);
}

// Nine fields with their nine marks, so a case completes the line by adding field 10. The blanks
// after the folder are there on purpose: the parser has to drop them.
const std::string Fields = "a!b!6.1!d!C:\\OFFLINE   !f!g!h!i!";

// Field 10 is read as a whole number, not as a single digit: "10" gives 10 and "01" gives 1. The
// other fields may be empty, as ColdStart shows with four marks before the folder and five after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandCase{"WarmBoot", Fields + "1", "C:\\OFFLINE", 1},
                      CommandCase{"WholeNumber", Fields + "10", "C:\\OFFLINE", 10},
                      CommandCase{"LeadingZero", Fields + "01", "C:\\OFFLINE", 1},
                      CommandCase{"ColdStart", "!!!!/opt/torve!!!!!0", "/opt/torve", 0}),
    [](const auto& info) { return std::string(info.param.label); });

struct RefusalCase {
  const char* label;
  std::string text;
  std::string refusal;  // empty: taken
};

class CommandLineRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The program's own refusal before its windows: what is wrong, the refused field quoted whole
// (all after the ninth "!", further ones included).
TEST_P(CommandLineRefusalTest, SaysWhy) {
  // A line that is taken gives no refusal at all; value_or turns that into the empty string the
  // case holds.
  const RefusalCase& c = GetParam();
  EXPECT_EQ(CommandLineRefusal({c.text}).value_or(""), c.refusal);
}

const std::string WholeNumber = ": it takes a whole number, digits only, up to 2147483647";

// EightBangs holds nine fields only, so it is refused for its shape and field 10 is not quoted. In
// FieldAfterTheDigit the tenth mark opens no further field: the refused field is "1!0" as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefusalTest,
    ::testing::Values(RefusalCase{"Taken", Fields + "1", ""},
                      RefusalCase{"EightBangs", "a!b!c!d!e!f!g!h!1",
                                  "the command line does not hold the ten fields"},
                      RefusalCase{"LetterAfterTheDigit", Fields + "1x",
                                  "the WARM-BOOT field (field 10) is \"1x\"" + WholeNumber},
                      RefusalCase{"FieldAfterTheDigit", Fields + "1!0",
                                  "the WARM-BOOT field (field 10) is \"1!0\"" + WholeNumber},
                      RefusalCase{"Empty", Fields,
                                  "the WARM-BOOT field (field 10) is \"\"" + WholeNumber}),
    [](const auto& info) { return std::string(info.param.label); });

struct BadCommandCase {
  const char* label;
  std::string text;
  std::string message;
};

// The parameter comes through WithParamInterface because OnlineFixture already brings the gtest
// base class; TestWithParam would bring a second one.
class BadCommandLineTest : public OnlineFixture,
                           public ::testing::WithParamInterface<BadCommandCase> {};

TEST_P(BadCommandLineTest, MainShowsTheErrorAndEndsWithoutTheWorkbench) {
  const BadCommandCase& c = GetParam();
  EXPECT_THROW(ParseCommandLine(c.text), common::FileError);
  // Has to be announced before Main runs, since Main shows the dialog during the call.
  env.dialogs.ExpectMessage({OnlineTitle, c.message, ui::Icon::Stop, ui::Buttons::OK});
  OnlineProgram program;
  Main(program, {c.text}, state.StartUp().OnlineDir);
  EXPECT_TRUE(program.state.Ended);
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_TRUE(env.launcher.launches.empty());
}

// Too few marks and a bad field 10 are different errors with different texts. Field 10 takes
// digits alone, so a leading blank and a minus sign are mismatches, and so is 99999999999, which
// is above 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLineTest,
    ::testing::Values(
        BadCommandCase{"NoBang", "C:\\OFFLINE", "Invalid procedure call or argument5"},
        BadCommandCase{"EightBangs", "a!b!c!d!e!f!g!h!1", "Invalid procedure call or argument5"},
        BadCommandCase{"LetterInFieldTen", Fields + "X", "Type mismatch13"},
        BadCommandCase{"NothingAfterTheNinthBang", Fields, "Type mismatch13"},
        BadCommandCase{"LetterAfterTheDigit", Fields + "1x", "Type mismatch13"},
        BadCommandCase{"FieldAfterTheDigit", Fields + "1!0", "Type mismatch13"},
        BadCommandCase{"BlankBeforeTheDigit", Fields + " 1", "Type mismatch13"},
        BadCommandCase{"SignedNumber", Fields + "-1", "Type mismatch13"},
        BadCommandCase{"BeyondWholeNumbers", Fields + "99999999999", "Type mismatch13"}),
    [](const auto& info) { return std::string(info.param.label); });

class StartUpTest : public OnlineFixture {
 protected:
  // By the time the constructor body runs both members below are built, so the hook can take the
  // address of programDecisions.
  StartUpTest() { program.state.Hooks.LinkControl = &programDecisions; }
  // Runs Main with the online folder as the current folder and the offline folder in field 5.
  void Start(const std::string& warmBoot = "0") {
    Main(program, {"a!b!c!d!" + state.StartUp().OfflineDir.string() + "!f!g!h!i!" + warmBoot},
         state.StartUp().OnlineDir);
  }
  // Must stay declared before programDecisions: members are built in the order of their
  // declaration, and that one's initializer uses program.state.
  OnlineProgram program;
  console::linkcontrol::LinkControlDecisions programDecisions{program.state.LinkControl};
};

TEST_F(StartUpTest, WritesEveryEntryStoppedAndShowsTheMainWindow) {
  // The name PU01 is put with seven characters, one short of the eight written back, and must
  // still be matched to the second entry. Both entries have 1 in their second field, so that
  // stopping them shows.
  PutQueue({"3", "\"PU01   \"", "\"CRUDE\",1,20,0,60", "\"PU01   \",1,30,0,3"});
  int shown = 0;
  program.state.Hooks.ShowMainWindow = [&](OnlineState& s) {
    ++shown;
    EXPECT_EQ(&s, &program.state);
  };
  // Entry 3 lies past the two entries of the queue, and Tuning is given a version, so the checks
  // below can tell what the start resets from what it leaves alone.
  program.state.LinkControl.SetPeriod(3, 77);
  online::testing::EditDisplayed(program.state, [](online::ControllerContext& displayed) {
    displayed.Gates.Tuning = FileVersion{};
  });
  Start("1");

  const OnlineState& s = program.state;
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(s.Ended);
  EXPECT_EQ(s.StartUp().WarmBootFlag, 1);
  EXPECT_EQ(s.StartUp().OfflineDir, state.StartUp().OfflineDir);
  EXPECT_EQ(s.StartUp().OnlineDir, state.StartUp().OnlineDir);
  EXPECT_EQ(s.StartUp().PlatformId, 2);
  EXPECT_EQ(s.Queue.Index(), 2);
  EXPECT_EQ(s.RunSettings.RunFrequency(), 5);
  EXPECT_EQ(s.RunSettings.Mode(2), "OFF");
  // Against the lines put above, the second and third fields become 0 and the fourth becomes 1.
  // The last field, the run frequency, keeps 60 for the first entry, while the 3 of the second is
  // raised to 5.
  EXPECT_EQ(QueueLines(), (std::vector<std::string>{"3", "\"PU01    \"", "\"CRUDE   \",0,0,1,60",
                                                    "\"PU01    \",0,0,1,5"}));
  for (int i : {1, 2}) {
    EXPECT_EQ(s.LinkControl.Switch(i), "OFF");
    EXPECT_EQ(s.LastLinkSwitch[i], "OFF");
    EXPECT_EQ(s.LinkControl.Period(i), 20);
  }
  // Entries past QueueCount keep what they held.
  EXPECT_EQ(s.LinkControl.Period(3), 77);
  EXPECT_FALSE(s.Displayed().Gates.Tuning.has_value());
  EXPECT_EQ(s.Displayed().Entry, 2);
  EXPECT_EQ(s.Displayed().Folder, state.StartUp().OnlineDir / "PU01");
  EXPECT_EQ(s.StartUp().HistoryLength, 50400);
  EXPECT_EQ(s.Displayed().Prediction.PredCvValue(40, 1), -999.99f);

  ASSERT_TRUE(program.splash);
  EXPECT_TRUE(program.splash->Visible());
  EXPECT_EQ(program.splash->lblVersion.Caption(), "Version 6.1.1");
  EXPECT_EQ(program.splash->lblPlatform.Caption(), std::string(" ") + PlatformName);
  EXPECT_EQ(program.splash->lblProductName.Caption(), "TORVE-S Online");
  EXPECT_EQ(s.DisplayFontName, "MS Sans Serif");
  EXPECT_EQ(env.media.sounds,
            std::vector<std::filesystem::path>{state.StartUp().OfflineDir / "chimes.wav"});
  EXPECT_TRUE(env.launcher.launches.empty());
}

// One online program per online folder: a second one is refused before it reads or writes any
// file; the first keeps the folder until it ends.
TEST_F(StartUpTest, ASecondProgramOnTheSameFolderIsRefusedBeforeItTouchesTheQueue) {
  PutQueue({"3", "\"PU01   \"", "\"PU01   \",1,30,0,60"});
  Start();
  ASSERT_FALSE(program.state.Ended);
  const std::vector<std::string> written = QueueLines();
  // The first start has rewritten the entry as stopped. Putting the old line back makes a write by
  // the second program visible, since it would change the line again.
  PutQueue({"3", "\"PU01   \"", "\"PU01   \",1,30,0,60"});
  OnlineProgram second;
  env.dialogs.ExpectMessage(
      {OnlineTitle, std::string(AlreadyRunningPrefix) + (state.StartUp().OnlineDir / ".").string(),
       ui::Icon::Stop, ui::Buttons::OK});
  // The folder is spelled with a "." at its end, so the refusal has to recognise the folder
  // itself; comparing the two path texts would let the second program in.
  Main(second, {"a!b!c!d!" + state.StartUp().OfflineDir.string() + "!f!g!h!i!0"},
       state.StartUp().OnlineDir / ".");
  EXPECT_TRUE(second.state.Ended);
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_EQ(second.state.Queue.Count(), 0);
  EXPECT_EQ(QueueLines()[2], "\"PU01   \",1,30,0,60");  // not rewritten by the second
  EXPECT_NE(written, QueueLines());
}

// A program killed while it replaced a file leaves its temporary file beside it. The start removes
// those in the online folder and in the controllers' folders, and keeps a file that another
// program is writing, and every file of another name.
TEST_F(StartUpTest, RemovesTheTempFilesOfKilledWritersAndKeepsOnesBeingWritten) {
  PutQueue({"0", "\"PU01\"", "\"PU01\",0,0,1,60"});
  const std::string left = ".~00000000deadbeef.tmp";
  temp.Put("online/" + left, "left by a killed writer");
  temp.Put("online/PU01/" + left, "left by a killed writer");
  temp.Put("online/PU01/PU01.tmp", "a file of its own");
  temp.Put("online/PU02/PU02.tv4", "old");
  // This replacement stays unfinished during the start, so its temporary file is one in use.
  // PU01.tmp tests the other side: it shares the ending of the left files but not their ".~"
  // beginning.
  fs::Result<fs::ReplacingFile> writing = fs::ReplacingFile::Create(temp / "online/PU02/PU02.tv4");
  ASSERT_TRUE(writing.ok());
  ASSERT_TRUE(writing.value().Write("new").ok());
  // The listing before the start, less the two left files, is what has to remain afterwards.
  std::set<std::string> kept = temp.Listing();
  kept.erase("online/" + left);
  kept.erase("online/PU01/" + left);

  Start();
  ASSERT_FALSE(program.state.Ended);
  std::set<std::string> after = temp.Listing();
  // The queue file is taken out of both listings, so the start's own write of it has no part in
  // the comparison.
  after.erase("online/torvedbs.que");
  kept.erase("online/torvedbs.que");
  EXPECT_EQ(after, kept);
  // The commit can put "new" in place only if the temporary file survived the start.
  EXPECT_TRUE(writing.value().Commit().ok());
  EXPECT_EQ(temp.Get("online/PU02/PU02.tv4"), "new");
}

TEST_F(StartUpTest, AControllerNotInTheQueueEndsTheStartUp) {
  // PU01 is the selected name, but the only entry is CRUDE.
  PutQueue({"0", "\"PU01\"", "\"CRUDE\",0,0,1,60"});
  bool shown = false;
  program.state.Hooks.ShowMainWindow = [&](OnlineState&) { shown = true; };
  env.dialogs.ExpectMessageText("Controller Name PU01    Not Found In\n\rOnline Queue File");
  // The answer Yes is what ends the program and brings the one launch counted below.
  env.dialogs.ExpectMessageText(ExitQuestionText, ui::Answer::Yes);
  Start();
  EXPECT_TRUE(program.state.Ended);
  EXPECT_FALSE(shown);
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  // The name comes back padded to eight characters, which shows that the queue was written even
  // though the start did not go through.
  EXPECT_EQ(QueueLines().back(), "\"CRUDE   \",0,0,1,60");
}

TEST_F(StartUpTest, SavesAPictureOfTheSplash) {
  PutQueue({"0", "\"PU01\"", "\"PU01\",0,0,1,60"});
  Start();
  ASSERT_TRUE(program.splash);
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  // Makes missing folders and does nothing when they exist, so the picture can be saved on a first
  // run as well.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(*program.splash, dir / "online_frmSplash.png"));
}

}  // namespace
}  // namespace torve::online::testing
