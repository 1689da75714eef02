#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "OnlineFixture.h"
#include "torve/fs/Files.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"

namespace torve::online::testing {
namespace {

struct OpenCase {
  const char* label;
  double appearsAfter;  // seconds; negative: never
  bool opened;
  double firstSecond;  // the open returns within [firstSecond, firstSecond + 0.2)
  const char* note;
};

class OpenForInputTest : public OnlineFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenForInputTest, TriesSixTimesTwoSecondsApart) {
  const OpenCase& c = GetParam();
  if (c.appearsAfter == 0) temp.Put("online/a.tv4", "A\r\nB\r\n");
  if (c.appearsAfter > 0) PutLater(c.appearsAfter, "a.tv4", "A\r\nB\r\n");

  const auto lines = OpenForInput(state, state.StartUp().OnlineDir / "a.tv4");

  EXPECT_EQ(lines.has_value(), c.opened);
  if (lines) {
    EXPECT_EQ(*lines, (std::vector<std::string>{"A", "B"}));
  }
  EXPECT_EQ(state.Diagnostics.OpenFailed(), c.opened ? 0 : -1);
  EXPECT_GE(Elapsed(), c.firstSecond);
  EXPECT_LT(Elapsed(), c.firstSecond + 0.2);
  EXPECT_EQ(state.Diagnostics.OutFileWaitText(),
            GeneralDate(env.clock.Now()) + c.note + (state.StartUp().OnlineDir / "a.tv4").string());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenForInputTest,
                         ::testing::Values(OpenCase{"AtOnce", 0, true, 0, InputOkayNote},
                                           OpenCase{"FourthTryAfterFiveSeconds", 5, true, 6,
                                                    InputOkayNote},
                                           OpenCase{"Never", -1, false, 12, InputTimeOutNote}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(OpenForInputTest, FindsTheFileWhateverTheCaseOfItsName) {
  temp.Put("online/PU01.TV4", "X\r\n");
  EXPECT_EQ(OpenForInput(state, state.StartUp().OnlineDir / "pu01.tv4"),
            std::vector<std::string>{"X"});
}

class OpenForOutputTest : public OnlineFixture {};

TEST_F(OpenForOutputTest, ReplacesTheFileAtOnce) {
  temp.Put("online/q.que", "old\r\n");
  EXPECT_TRUE(OpenForOutput(state, state.StartUp().OnlineDir / "q.que", {"new", "lines"}));
  EXPECT_EQ(temp.Get("online/q.que"), "new\r\nlines\r\n");
  EXPECT_EQ(state.Diagnostics.OpenFailed(), 0);
  EXPECT_EQ(Elapsed(), 0);
}

TEST_F(OpenForOutputTest, GivesUpAfterTwentyOneTriesHalfASecondApart) {
  const auto path = state.StartUp().OnlineDir / "missing" / "q.que";
  EXPECT_FALSE(OpenForOutput(state, path, {"x"}));
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_GE(Elapsed(), 10.5);
  EXPECT_LT(Elapsed(), 10.8);
  EXPECT_EQ(state.Diagnostics.OutFileWaitText(),
            GeneralDate(env.clock.Now()) + OutputTimeOutNote + path.string());
}

TEST_F(OpenForOutputTest, WritesOnceTheFolderAppears) {
  const auto path = state.StartUp().OnlineDir / "later" / "q.que";
  PutLater(3, "later/other", "");
  EXPECT_TRUE(OpenForOutput(state, path, {"x"}));
  EXPECT_GE(Elapsed(), 3);
  EXPECT_LT(Elapsed(), 3.6);
  EXPECT_EQ(temp.Get("online/later/q.que"), "x\r\n");
}

// Inside a cycle pass a folder that is gone (renamed or removed) is not waited for: the write
// gives up at once and the banner names the file, so the pass keeps its time.
TEST_F(OpenForOutputTest, InsideACyclePassAFolderThatIsGoneIsNotWaitedFor) {
  const auto path = state.StartUp().OnlineDir / "gone" / "q.que";
  state.ReportToAlarm = true;
  EXPECT_FALSE(OpenForOutput(state, path, {"x"}));
  EXPECT_EQ(Elapsed(), 0);
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_EQ(BannerText(state), GeneralDate(env.clock.Now()) + " " + WriteFailedPrefix +
                                   path.string() + " - No such file or directory");
}

// The folder is back with the file under another spelling (the name is found without case): the
// write that succeeds ends the note of the one that failed.
TEST_F(OpenForOutputTest, AWriteUnderAnotherSpellingEndsTheNoteOfTheFileThatFailed) {
  state.ReportToAlarm = true;
  EXPECT_FALSE(OpenForOutput(state, state.StartUp().OnlineDir / "PU01" / "PU01.tv4", {"x"}));
  ASSERT_NE(BannerText(state), "");
  temp.Put("online/PU01/PU01.TV4", "old\r\n");
  EXPECT_TRUE(OpenForOutput(state, state.StartUp().OnlineDir / "PU01" / "PU01.TV4", {"x"}));
  EXPECT_EQ(BannerText(state), "");
}

// A folder the program cannot write, read-only or full: the write gives up at once, the banner
// names the file and the error while AlarmMessage keeps its own text, and the next write that
// succeeds takes the note out of the banner again.
struct UnwritableCase {
  const char* label;
  bool readOnly;  // else the disk is full
  const char* error;
};

class UnwritableFolderTest : public OnlineFixture,
                             public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableFolderTest, GivesUpAtOnceAndTheBannerSaysSoUntilAWriteSucceeds) {
  const UnwritableCase& c = GetParam();
  temp.Put("online/PU01/PU01.tv4", "old\r\n");
  const auto folder = state.StartUp().OnlineDir / "PU01";
  const auto path = folder / "PU01.tv4";
  state.Diagnostics.SayAlarm("solver alarm");
  const std::vector<std::string> lines(20, "a line longer than the file-size limit");
  {
    fs::testing::PermissionChecks checks;
    std::optional<fs::testing::FileSizeLimit> full;
    if (c.readOnly) {
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    } else {
      full.emplace(64);
    }
    EXPECT_FALSE(OpenForOutput(state, path, lines));
    ::chmod(folder.c_str(), 0755);
  }
  EXPECT_EQ(Elapsed(), 0);
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_EQ(temp.Get("online/PU01/PU01.tv4"), "old\r\n");
  const std::string note =
      GeneralDate(env.clock.Now()) + " " + WriteFailedPrefix + path.string() + " - " + c.error;
  EXPECT_EQ(BannerText(state), note + " | solver alarm");
  EXPECT_EQ(BannerNoteLines(state), std::vector<std::string>{note});

  // The alarm of the solver log clears; the note stays.
  state.Diagnostics.ClearAlarm();
  EXPECT_EQ(BannerText(state), note);
  // Another file written does not end it; this file written does.
  EXPECT_TRUE(OpenForOutput(state, folder / "PU01.tv3", {"x"}));
  EXPECT_EQ(BannerText(state), note);
  EXPECT_TRUE(OpenForOutput(state, path, lines));
  EXPECT_EQ(BannerText(state), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableFolderTest,
                         ::testing::Values(UnwritableCase{"ReadOnly", true, "Permission denied"},
                                           UnwritableCase{"Full", false, "File too large"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct NameCase {
  const char* a;
  const char* b;
  bool match;
};

class CheckControllerNameTest : public OnlineFixture,
                                public ::testing::WithParamInterface<NameCase> {};

// The workbench's rule: a name line " TEST    " is the controller TEST for every reader.
TEST_P(CheckControllerNameTest, ComparesUpperCaseWithoutLeadingOrTrailingBlanks) {
  const NameCase& c = GetParam();
  if (!c.match) {
    env.dialogs.ExpectMessage({OnlineTitle, common::NameMismatchInFileText + std::string("X.tv3"),
                               ui::Icon::Stop, ui::Buttons::OK});
  }
  EXPECT_EQ(CheckControllerName(state, c.a, c.b, "X.tv3"), c.match);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckControllerNameTest,
                         ::testing::Values(NameCase{"pu01  ", "PU01", true},
                                           NameCase{" PU01    ", "PU01", true},
                                           NameCase{"PU01", "PU02", false}));

TEST_F(CheckControllerNameTest, ReportsToTheAlarmWhileACyclePassRuns) {
  state.ReportToAlarm = true;
  EXPECT_FALSE(CheckControllerName(state, "A", "B", "X.tv3"));
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            GeneralDate(env.clock.Now()) + " " + common::NameMismatchInFileText + "X.tv3");
}

// A rewrite of the same size within one tick of the file clock still counts as a change.
TEST_F(OpenForOutputTest, ARewriteWithTheSameSizeAndTimeIsANewVersion) {
  const auto path = temp / "online/PU01.tv3";
  temp.Put("online/PU01.tv3", "same\r\n");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const FileVersionSlot first = VersionOf(path);
  ASSERT_TRUE(fs::ReplaceFile(path, "same\r\n"));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_NE(VersionOf(path), first);
}

}  // namespace
}  // namespace torve::online::testing
