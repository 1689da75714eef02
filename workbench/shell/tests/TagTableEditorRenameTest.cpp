// RENAME of the tag table editor: a tag's name rewritten in the controller's offline files and its
// online interface file, all or none of the offline files.

#include <gtest/gtest.h>

#include <fstream>

#include "TagTableEditorFixture.h"
#include "torve/common/ModelFile.h"
#include "torve/common/Text.h"
#include "torve/workbench/RemapControllerFiles.h"
#include "torve/workbench/TagRename.h"

namespace torve::workbench {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;

struct TextCase {
  const char* what;
  std::string before;
  std::string after;
};

class RenameInTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(RenameInTextCases, OnlyTheFirstNameFieldOfALine) {
  EXPECT_EQ(RenameInText(GetParam().before, "FC1", "FC2"), GetParam().after);
}

// A name field is the name padded to 16 characters between two quotes of the same kind. The match
// ignores case and the new name goes in as given, so 'fc1' becomes 'FC2'. A description that
// merely begins with the padded name has no quote after its 16th character and stays. Lines may
// end in CR LF, in LF alone or in nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, RenameInTextCases,
    ::testing::Values(TextCase{"field", "'FC1             ','X'\r\n", "'FC2             ','X'\r\n"},
                      TextCase{"lower case", "x,'fc1             '", "x,'FC2             '"},
                      TextCase{"twice", "\"FC1             \",\"FC1             \"\r\n",
                               "\"FC2             \",\"FC1             \"\r\n"},
                      TextCase{"description", "'FC1             flow ctl  '\r\n",
                               "'FC1             flow ctl  '\r\n"},
                      TextCase{"longer name", "'XFC1            '", "'XFC1            '"},
                      TextCase{"unmatched quotes", "'FC1             \"", "'FC1             \""},
                      TextCase{"each line", "a\r\n'FC1             '\nb'FC1             '",
                               "a\r\n'FC2             '\nb'FC2             '"}),
    testing::NameByWhat());

// The name stands in lower case here and comes out as FC2 in the renamed text, which is otherwise
// identical.
constexpr const char* kTw0 =
    "\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n3,0,60\r\n'TIC2            '\r\n"
    "'fc1             '\r\n1,2,3\r\n'AI5             '\r\n'FC3             '\r\n4,5,6\r\n";
constexpr const char* kTw0Renamed =
    "\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n3,0,60\r\n'TIC2            '\r\n"
    "'FC2             '\r\n1,2,3\r\n'AI5             '\r\n'FC3             '\r\n4,5,6\r\n";
// FC1 fills two fields of one line. Only the first is renamed, so the expected text below keeps
// the second.
constexpr const char* kTvf =
    "\"VERSION 5.6.5 \"\r\n\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n"
    "\"FC1             \",\"FIC-1.SP\",\"FC1             \"\r\n\"TIC2            \",\"TI2\"\r\n";
constexpr const char* kTvfRenamed =
    "\"VERSION 5.6.5 \"\r\n\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n"
    "\"FC2             \",\"FIC-1.SP\",\"FC1             \"\r\n\"TIC2            \",\"TI2\"\r\n";

const char* const kOffline[] = {".tv1", ".tv2", ".tv3", ".tv4", ".tw0"};

// Replaces each occurrence, even several on one line, where RenameInText changes one per line; the
// two agree on text that has the field at most once a line. The search resumes one character into
// the replacement, so `to` must not contain `from` beyond its first character or the loop would
// not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class TagTableEditorRenameTest : public testing::TagTableEditorTest {
 protected:
  TagTableEditorRenameTest() : tvf(online / "TEST" / "TEST.tvf") {
    PutStandardController();
    folder.Put("torve/TEST/TEST.tw0", kTw0);
    folder.Put("home/torveon/TEST/TEST.tvf", kTvf);
    Open();
    // Taken after Open, so that the comparisons show what the rename did and not what opening did.
    for (const char* ext : kOffline) before[ext] = Bytes(ext);
  }
  std::string Online() { return folder.Get("home/torveon/TEST/TEST.tvf"); }
  // Selects FC1's name cell and answers the input box with `answer`.
  void Rename(const std::optional<std::string>& answer) {
    // Two heading rows come first, so tag 1 is in row 2; column 0 holds the name.
    ClickCell(Goals().tagGrid, 2, 0);
    env.dialogs.ExpectInput(
        "This Procedure Is Used to Change the TagName in All OFFLINE Files\r\n"
        "and in the ONLINE Interface .tvf Only\r\n"
        "Please Enter the New Name For the Tag FC1             ",
        answer);
  }
  // The text is fixed to FC1 and FC2, so it fits only tests that answer the input box with FC2.
  // Call it after Rename and before the click on cmdRename: the input box comes first, then this
  // question.
  void Confirm(ui::Answer answer) {
    env.dialogs.ExpectMessage(
        {"TORVE",
         "Please Confirm: Replace Tag Name FC1             \r\n  With FC2             \r\n"
         "    in Files: \r\n      Offline files .tv1 to .tv4\r\n"
         "      Offline model files .tw0 to .tw3\r\n      Online Interface file .tvf",
         ui::Icon::Question, ui::Buttons::OKCancel},
        answer);
  }
  // Checks the table in memory as well as the files, since a rename that stops must leave both
  // with the old name.
  void ExpectFilesUnchanged() {
    for (const char* ext : kOffline) EXPECT_EQ(Bytes(ext), before[ext]) << ext;
    EXPECT_EQ(Online(), kTvf);
    EXPECT_EQ(common::TrimRight(Tags().Tags[1].TagName), "FC1");
  }
  void ExpectOfflineRenamed() {
    for (const char* ext : {".tv1", ".tv2", ".tv3", ".tv4"}) {
      // Without this, a file that never held the name would pass the comparison below with nothing
      // renamed.
      ASSERT_NE(before[ext].find("'FC1             '"), std::string::npos) << ext;
      EXPECT_EQ(Bytes(ext), ReplaceAll(before[ext], "'FC1             '", "'FC2             '"))
          << ext;
    }
    EXPECT_EQ(Bytes(".tw0"), kTw0Renamed);
  }

  std::filesystem::path tvf;
  std::map<std::string, std::string> before;
};

TEST_F(TagTableEditorRenameTest, RenamesEveryNameFieldAndKeepsTheMark) {
  Rename("FC2");
  Confirm(ui::Answer::OK);
  Click(Goals().cmdRename);
  ExpectOfflineRenamed();
  // TIC2's description begins with FC1 and 13 blanks, just like a padded name, but goes on with
  // more text before its closing quote.
  EXPECT_NE(Bytes(".tv1").find("'FC1             flow ctl  '"), std::string::npos);
  EXPECT_EQ(Online(), kTvfRenamed);
  EXPECT_EQ(Goals().tagGrid.TextMatrix(2, 0), common::PadName("FC2"));
  // Row 1 is TIC2 and column 1 is FC1's, where PutController set the mark; the mark holds the MV's
  // name and so has to change with it.
  EXPECT_EQ(Tags().MvAsDv[1][1], common::PadName("FC2"));
  EXPECT_FALSE(workbench->controller.DataChanged);
  EXPECT_FALSE(Goals().renameProgressLabel.Visible());
  EXPECT_TRUE(Goals().fraGrid.Enabled());

  // A Save after the rename still asks to re-map. The values must come through under the new name:
  // CV 1 with input 1 was written with gain 100 x 1 + 1 = 101.
  env.dialogs.ExpectMessageText(RemapQuestionText);
  ChooseMenu(Goals().mnuSave);
  common::ModelData model;
  common::FileStamp stamp;
  ASSERT_EQ(common::ReadModelFile(Files(), Tags(), model, stamp), common::ReadResult::Read);
  EXPECT_EQ(model.ModelParams[1][1][common::ModelGain], 101.0f);
  Click(Goals().cmdAdv);
  EXPECT_EQ(Goals().Advanced().safetyDvGrid.TextMatrix(0, 1), "FC2");
  EXPECT_EQ(Goals().Advanced().safetyDvGrid.TextMatrix(1, 1), "X");
  ChooseMenu(Goals().Advanced().mnuCancel);
}

struct Refusal {
  const char* what;
  std::optional<std::string> answer;
  const char* message;  // nullptr: ends silently
};

class RenameRefusals : public TagTableEditorRenameTest,
                       public ::testing::WithParamInterface<Refusal> {};

TEST_P(RenameRefusals, ChangeNothing) {
  Rename(GetParam().answer);
  // A refusal that ends silently queues no message; the input box is then the only dialog
  // expected.
  if (GetParam().message) env.dialogs.ExpectMessageText(GetParam().message);
  Click(Goals().cmdRename);
  ExpectFilesUnchanged();
}

constexpr const char* kDotOrBlank =
    "Tag Name Cannot Start With a Space Or Have a '.' - Please Retry";

// The cases also fix the order of the checks. Three blanks count as no answer and end silently,
// while a blank before a name is refused. The dot gets its own message, not the one for invalid
// characters. The answer fc4 collides with FC4, so case does not make a name different.
INSTANTIATE_TEST_SUITE_P(
    Answers, RenameRefusals,
    ::testing::Values(
        Refusal{"dot", std::string("FC.2"), kDotOrBlank},
        Refusal{"leading blank", std::string(" FC2"), kDotOrBlank},
        Refusal{"empty", std::string(""), nullptr}, Refusal{"blanks", std::string("   "), nullptr},
        Refusal{"cancel", std::nullopt, nullptr},
        Refusal{"blank inside", std::string("FC 2"),
                "Valid TagName Characters are A-Z, 0-9, _, -, and : Only - Please Retry"},
        Refusal{"quote", std::string("FC'2"),
                "Valid TagName Characters are A-Z, 0-9, _, -, and : Only - Please Retry"},
        Refusal{"another tag", std::string("fc4"), "Duplicate Tag Name - Please Retry"}),
    testing::NameByWhat());

TEST_F(TagTableEditorRenameTest, DeclinedConfirmationChangesNothing) {
  Rename("FC2");
  Confirm(ui::Answer::Cancel);
  Click(Goals().cmdRename);
  ExpectFilesUnchanged();
}

TEST_F(TagTableEditorRenameTest, RenameNeedsATagsNameCell) {
  // Column 1 is the description. The refusal comes before the input box, so none is expected.
  ClickCell(Goals().tagGrid, 2, 1);
  env.dialogs.ExpectMessageText("Select TagName/Variable To ReName");
  Click(Goals().cmdRename);
}

TEST_F(TagTableEditorRenameTest, AnUnwritableFilePutsBackTheFilesBeforeIt) {
  // The tuning file is made the largest, and the limit lies just below its size.
  std::ofstream(Path(".tv3"), std::ios::binary | std::ios::app) << std::string(8192, '\n');
  // The fixture took its copy before the file was lengthened, so it is taken again.
  before[".tv3"] = Bytes(".tv3");
  // Both names are padded to 16 characters, so the renamed file keeps its size and passes the
  // limit by one byte, while the smaller .tv1 and .tv2 can be written.
  fs::testing::FileSizeLimit limit(before[".tv3"].size() - 1);
  Rename("FC2");
  Confirm(ui::Answer::OK);
  env.dialogs.ExpectMessage({"TORVE",
                             "Unable To Write File " + Files().PathOf(".tv3").string() +
                                 "\r\nTag Name Not Changed In Any File",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Click(Goals().cmdRename);
  ExpectFilesUnchanged();
  EXPECT_EQ(Goals().tagGrid.TextMatrix(2, 0), common::PadName("FC1"));
  EXPECT_TRUE(Goals().fraGrid.Enabled());
}

TEST_F(TagTableEditorRenameTest, AnUnwritableOnlineFileLeavesTheOfflineRename) {
  folder.Put("home/torveon/TEST/TEST.tvf", kTvf + std::string(65536, '\n'));
  // The online file is over the limit by the length of kTvf; the offline files are far smaller and
  // can be written. The limit is set after the file is put there, or the setup itself would run
  // into it.
  fs::testing::FileSizeLimit limit(65536);
  Rename("FC2");
  Confirm(ui::Answer::OK);
  env.dialogs.ExpectMessageText("Unable To Write File " + tvf.string() +
                                "\r\nTag Name Changed In The Offline Files Only");
  Click(Goals().cmdRename);
  ExpectOfflineRenamed();
  EXPECT_EQ(Online(), kTvf + std::string(65536, '\n'));
  // The table in memory goes with the offline files, so it takes the new name although the online
  // file kept the old one.
  EXPECT_EQ(common::TrimRight(Tags().Tags[1].TagName), "FC2");
}

TEST_F(TagTableEditorRenameTest, MissingOnlineAndStepResponseFilesAreSkipped) {
  std::filesystem::remove(tvf);
  std::filesystem::remove(Path(".tw0"));
  Rename("FC2");
  Confirm(ui::Answer::OK);
  Click(Goals().cmdRename);
  // No message is expected for the two files that are gone, and the check at the end shows that
  // the rename did not create the online one.
  for (const char* ext : {".tv1", ".tv2", ".tv3", ".tv4"}) {
    EXPECT_EQ(Bytes(ext), ReplaceAll(before[ext], "'FC1             '", "'FC2             '"));
  }
  EXPECT_FALSE(std::filesystem::exists(tvf));
}

}  // namespace
}  // namespace torve::workbench
