/*
 * Checks how the online program reads and writes a controller's tag file (.tv1) and model file
 * (.tv2). A test puts a file into the controller's folder, announces the dialogs it expects, calls
 * the reader or writer, and then looks at the tables in `context`, the flags and notes in `state`
 * and the lines on disk. A refused file stays as it was and leaves the tables of the last file
 * taken. The model tests depend on the tag tables, because the names of a pair are looked up there
 * to find its indexes. The tables are used from index 1.
 */
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "TagFileCases.h"
#include "TagFileMutants.h"
#include "TagFileOracle.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/Messages.h"
#include "torve/online/ServiceNotes.h"
#include "torve/online/TagModelFiles.h"

namespace torve::online::testing {
namespace {

const ui::Message ExitQuestionBox{OnlineTitle, ExitQuestionText, ui::Icon::None,
                                  ui::Buttons::YesNo};
const std::vector<std::string> TagFileHeader{"\"PU01    \"", "\"2026/03/05\"", "\"08:00:00\""};

// A tag line as the files hold it; `flags` the seven flag characters; the previous layout ends
// after the flags.
std::string TagLineOf(const std::string& name, const std::string& flags, bool previous,
                      const std::string& scales = "0000.000,0001.000,'NONE',") {
  // The name of 16 and the description of 26 characters make 47 with their quotes and comma, seven
  // flags of four characters make 75, and the comma after them 76: the length of a previous-layout
  // line. The default scales add 25, so a current line has 101.
  std::string line =
      "'" + common::PadName(name) + "','" + common::FixedWidth(name + " description", 26) + "'";
  for (char flag : flags) line += std::string(",'") + flag + "'";
  return line + "," + (previous ? "" : scales);
}

// The place of the X gives the role of a tag, and an upgrade groups the tags by it. A string must
// keep seven characters, or the columns of the whole line shift.
const std::string MvFlags = "X   X  ";
const std::string CvFlags = "     X ";
const std::string DvFlags = " X     ";

class TagFileTest : public ControllerFixture {
 protected:
  void Read() { ReadTagFile(state, context); }
};

TEST_F(TagFileTest, ReadsTagsNameListsDisturbancesAndUnits) {
  // After the three header lines come the counts in the order MV, DV, CV, then one line for each
  // tag, one line for each CV with the MVs that act on it as disturbances, and one units line for
  // each tag in the order of the tag lines. Here that is 3 + 1 + 5 + 2 + 5 = 16 lines.
  PutFile(".tv1", {TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], "2,1,2,15,10",
                   TagLineOf("MV1", MvFlags, false), TagLineOf("MV2", MvFlags, false),
                   TagLineOf("CV1", CvFlags, false, "-001.500,0012.500,'LOG ',"),
                   TagLineOf("CV2", CvFlags, false), TagLineOf("DV1", DvFlags, false),
                   "'CV1             ','MV1             ','MV2             ',",
                   "'CV2             ',", "'kg/h'", "'t/h'", "'degC'", "''", "'bar'"});
  // Emptied so that the values checked below can only come from the file and not from the
  // fixture's tables.
  context.Tags = common::TagTable();
  Read();
  const common::TagTable& tags = context.Tags;
  EXPECT_EQ(tags.NumTags, 5);
  EXPECT_EQ((std::array{tags.NumMV, tags.NumDV, tags.NumCV}), (std::array{2, 1, 2}));
  EXPECT_EQ(tags.InputNames[2], N16("MV2"));
  // Inputs are the MVs followed by the DVs, so DV1 is input 3 after two MVs, although its tag line
  // is the fifth. The `Tags` table keeps the order of the lines instead: CV1 is tag 3 there.
  EXPECT_EQ(tags.InputNames[3], N16("DV1"));
  EXPECT_EQ(tags.OutputNames[2], N16("CV2"));
  EXPECT_EQ(tags.Tags[3].TagScaleAdd, -1.5f);
  EXPECT_EQ(tags.Tags[3].TagScaleMult, 12.5f);
  EXPECT_EQ(tags.Tags[3].TagTransform, "LOG ");
  EXPECT_EQ(tags.Tags[2].TagUnits, "t/h");
  EXPECT_EQ(tags.Tags[4].TagUnits, "");
  EXPECT_EQ(tags.MvAsDv[1][2], N16("MV2"));
  EXPECT_EQ(tags.MvAsDv[1][3], N16(""));
  // The matrix is indexed by CV and then MV, and is filled from the names: CV1 lists both MVs,
  // while CV2 lists none and keeps zeros.
  EXPECT_EQ(context.MvAsDvMatrix[1][1], 1);
  EXPECT_EQ(context.MvAsDvMatrix[1][2], 1);
  EXPECT_EQ(context.MvAsDvMatrix[2][1], 0);
  EXPECT_EQ(context.FileDate, "2026/03/05");
}

TEST_F(TagFileTest, A77CharacterLineIsOfThePreviousLayout) {
  // One character past the 76 of a previous-layout line, and still taken for that layout. The next
  // test adds one more, which makes the line current, so the boundary lies between 77 and 78.
  std::string line = TagLineOf("MV1", MvFlags, true) + "x";
  ASSERT_EQ(line.size(), 77u);
  PutFile(".tv1", {TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], "1,0,1,15,10", line,
                   TagLineOf("CV1", CvFlags, false), "'CV1             ',", "''", "''"});
  // A copy, so that the tables can be compared after the read has refused the file.
  const common::TagTable before = context.Tags;
  const ui::Message refusal{
      OnlineTitle, "File " + context.PathOf(".tv1").string() + ", Line 5" + PreviousLayoutRefusal,
      ui::Icon::Exclamation, ui::Buttons::OK};
  // Cancel refuses the upgrade, and three dialogs follow one another in the first read: this
  // question, the refusal and the exit question. The answer No to the last keeps the program
  // running, which the second read needs.
  env.dialogs.ExpectMessage(
      {OnlineTitle, TagUpgradeQuestion, ui::Icon::Question, ui::Buttons::OKCancel},
      ui::Answer::Cancel);
  env.dialogs.ExpectMessage(refusal);
  env.dialogs.ExpectMessage(ExitQuestionBox, ui::Answer::No);
  Read();
  // The -1 remembers the Cancel; after an upgrade that was accepted, or with no question asked,
  // the tests find 0 here.
  EXPECT_EQ(state.TagUpgradeAsked, -1);
  EXPECT_EQ(context.Tags.NumTags, before.NumTags) << "the tables as they were";
  EXPECT_EQ(context.Tags.Tags, before.Tags);
  // Asked once per run: a second read refuses the file again without the question.
  env.dialogs.ExpectMessage(refusal);
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(context.Tags.Tags, before.Tags);
  // The refusal also stays as a service note under the subject of this controller and file, so it
  // can still be found after the dialog is closed.
  EXPECT_EQ(state.ServiceNotes.at(ForeignFileSubject("PU01", ".tv1")), refusal.text);
}

TEST_F(TagFileTest, A78CharacterLineIsOfTheCurrentLayout) {
  // With 78 characters the line counts as current, and its scale part is just "12". That fills
  // item 10, the scale to add, and leaves nothing for item 11, the multiplier: the name, the
  // description and seven flags are items 1 to 9.
  std::string line = TagLineOf("MV1", MvFlags, true) + "12";
  ASSERT_EQ(line.size(), 78u);
  PutFile(".tv1", {TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], "1,0,1,15,10", line,
                   TagLineOf("CV1", CvFlags, false), "'CV1             ',", "''", "''"});
  // The scale multiplier is missing: the line is refused, the tables as they were.
  const common::TagTable before = context.Tags;
  env.dialogs.ExpectMessage({OnlineTitle,
                             "File " + context.PathOf(".tv1").string() +
                                 ", Line 5: Item 11 Of Tag MV1 Does Not Stand In Its Columns - "
                                 "Not Read",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Read();
  // No upgrade question was asked: a broken line of the current layout is refused and not offered
  // for conversion.
  EXPECT_EQ(state.TagUpgradeAsked, 0);
  EXPECT_EQ(context.Tags.Tags, before.Tags);
}

TEST_F(TagFileTest, APreviousLayoutFileIsUpgradedOnceAndRegrouped) {
  // The tags are mixed on purpose, CV1, MV1, DV1, MV2, CV2, and each has its own units text, so
  // the test can see whether the units move along with their tags.
  PutFile(".tv1", {TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], "2,1,2,15,10",
                   TagLineOf("CV1", CvFlags, true), TagLineOf("MV1", MvFlags, true),
                   TagLineOf("DV1", DvFlags, true), TagLineOf("MV2", MvFlags, true),
                   TagLineOf("CV2", CvFlags, true), "'CV1             ',", "'CV2             ',",
                   "'c1'", "'m1'", "'d1'", "'m2'", "'c2'"});
  env.dialogs.ExpectMessage(
      {OnlineTitle, TagUpgradeQuestion, ui::Icon::Question, ui::Buttons::OKCancel}, ui::Answer::OK);
  Read();
  EXPECT_EQ(state.TagUpgradeAsked, 0);
  const std::vector<std::string> lines = FileLines(".tv1");
  // The number of lines is the same as before, 3 + 1 + 5 + 2 + 5; the upgrade only lengthens and
  // reorders them.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], TagFileHeader[0]);
  EXPECT_EQ(lines[1], "\"2026/03/05\"");
  EXPECT_EQ(lines[3], "2,1,2,15,10");
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 4, lines.begin() + 9),
      (std::vector<std::string>{TagLineOf("MV1", MvFlags, false), TagLineOf("MV2", MvFlags, false),
                                TagLineOf("CV1", CvFlags, false), TagLineOf("CV2", CvFlags, false),
                                TagLineOf("DV1", DvFlags, false)}));
  // Index 11 is the first units line, after nine lines up to the last tag and two CV lines. The
  // units follow the new order, so "m1" has gone from second place to first.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.end()),
            (std::vector<std::string>{"'m1'", "'m2'", "'c1'", "'c2'", "'d1'"}));
  // The rewritten file is read without a question.
  Read();
  EXPECT_EQ(context.Tags.InputNames[2], N16("MV2"));
}

// A previous-layout file of CVs only: the upgrade's writer refuses the recount (no MV), the file
// keeps its layout and the table keeps the counts and order read.
TEST_F(TagFileTest, AnUpgradeTheWriterRefusesLeavesTheTableAsRead) {
  // Kept as a variable because the file is compared with it at the end.
  const std::vector<std::string> lines{TagFileHeader[0],
                                       TagFileHeader[1],
                                       TagFileHeader[2],
                                       "0,0,2,15,10",
                                       TagLineOf("T1", CvFlags, true),
                                       TagLineOf("T2", CvFlags, true),
                                       "'T1              ',",
                                       "'T2              ',",
                                       "''",
                                       "''"};
  PutFile(".tv1", lines);
  env.dialogs.ExpectMessage(
      {OnlineTitle, TagUpgradeQuestion, ui::Icon::Question, ui::Buttons::OKCancel}, ui::Answer::OK);
  // The zero count is what draws this message here: the file holds two CV tags and no MV.
  env.dialogs.ExpectMessageText("NUMBER OF SETPOINT/ECONOMIC TAGS EXCEED 30 OR IS ZERO");
  Read();
  const common::TagTable& tags = context.Tags;
  EXPECT_EQ((std::array{tags.NumMV, tags.NumDV, tags.NumCV}), (std::array{0, 0, 2}));
  EXPECT_EQ(tags.Tags[1].TagName, N16("T1"));
  EXPECT_EQ(tags.OutputNames[2], N16("T2"));
  EXPECT_EQ(FileLines(".tv1"), lines);  // not rewritten
}

// A file that must be refused before the upgrade question. `boxes` and `answers` go in pairs and
// need the same length, since the test takes both by one index.
struct WholeReadCase {
  const char* label;
  std::vector<std::string> body;  // line 4 on
  std::vector<ui::Message> boxes;
  std::vector<ui::Answer> answers;
  int numTags;  // after the read: the fixture's 5, or the 2 tag lines read
};

class UpgradeWholeReadTest : public TagFileTest,
                             public ::testing::WithParamInterface<WholeReadCase> {};

// A previous-layout file is rewritten only from a whole read, as in the workbench: one that ends
// before its last tag line, or whose scale field does not convert, is refused before the question;
// either stays byte for byte.
TEST_P(UpgradeWholeReadTest, LeavesTheFileAsItWas) {
  const WholeReadCase& c = GetParam();
  std::vector<std::string> lines = TagFileHeader;
  lines.insert(lines.end(), c.body.begin(), c.body.end());
  PutFile(".tv1", lines);
  for (std::size_t k = 0; k < c.boxes.size(); ++k) {
    ui::Message box = c.boxes[k];
    // A text that begins with a blank or a comma is the tail of a message about the file. The path
    // is known only at run time, so the front part is added here.
    if (box.text[0] == ' ' || box.text[0] == ',')
      box.text = "File " + context.PathOf(".tv1").string() + box.text;
    env.dialogs.ExpectMessage(box, c.answers[k]);
  }
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(FileLines(".tv1"), lines);
  // Zero shows that the upgrade question was not put, although each file has a line of the
  // previous layout.
  EXPECT_EQ(state.TagUpgradeAsked, 0);
  EXPECT_EQ(context.Tags.NumTags, c.numTags);
}

const ui::Message UpgradeQuestionBox{OnlineTitle, TagUpgradeQuestion, ui::Icon::Question,
                                     ui::Buttons::OKCancel};

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeWholeReadTest,
    ::testing::Values(
        WholeReadCase{"EndsBeforeItsLastTagLine",
                      {"1,1,1,15,10", TagLineOf("MV1", MvFlags, true),
                       TagLineOf("CV1", CvFlags, true), "'CV1             ',", "''", "''", "''"},
                      {{OnlineTitle,
                        " Ends After Line 10 Where Its Counts 1, 1, 1 Call For 11 Lines - Not Read",
                        ui::Icon::Exclamation, ui::Buttons::OK}},
                      {ui::Answer::OK},
                      5},
        WholeReadCase{
            "AScaleFieldThatDoesNotConvert",
            {"1,0,1,15,10", TagLineOf("MV1", MvFlags, true),
             TagLineOf("CV1", CvFlags, false, "0000.000,1.0E,'NONE',"), "'CV1             ',", "''",
             "''"},
            {{OnlineTitle, ", Line 6: Item 11 Of Tag CV1 Does Not Stand In Its Columns - Not Read",
              ui::Icon::Exclamation, ui::Buttons::OK}},
            {ui::Answer::OK},
            5}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TagFileTest, ScaleFieldsAreWrittenAndReadBack) {
  // Both values differ from the defaults in the file, 0 and 1, so a write that left them out would
  // show.
  context.Tags.Tags[1].TagScaleAdd = -1.5f;
  context.Tags.Tags[1].TagScaleMult = 12.5f;
  // Starts at 1 so that the 0 checked below must have been set by the write.
  int result = 1;
  WriteTagFile(state, context, result);
  EXPECT_EQ(result, 0);
  const std::string line = FileLines(".tv1")[4];
  // The flags end with the 76th character, so the first scale begins at index 76; its eight
  // characters and a comma put the second at 85. The sign takes one of the eight places.
  EXPECT_EQ(line.substr(76, 8), "-001.500");
  EXPECT_EQ(line.substr(85, 8), "0012.500");
  const common::TagTable written = context.Tags;
  // Cleared after the copy was taken, so the read has to restore every tag from the file alone.
  context.Tags = common::TagTable();
  Read();
  EXPECT_EQ(context.Tags.Tags[1].TagScaleAdd, -1.5f);
  EXPECT_EQ(context.Tags.Tags[1].TagScaleMult, 12.5f);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(context.Tags.Tags[i], written.Tags[i]) << i;
}

TEST_F(TagFileTest, AnEmptyFileGivesNoTagsAndKeepsTheCounts) {
  // An empty file is no error: the tags and names are cleared, but NumMV keeps the fixture's 2.
  // Code that follows such a read must therefore go by NumTags.
  PutFile(".tv1", {});
  Read();
  EXPECT_EQ(context.Tags.NumTags, 0);
  EXPECT_EQ(context.Tags.NumMV, 2);
  EXPECT_EQ(context.Tags.InputNames[1], N16(""));
}

// An empty file is taken (no tags): the note of the file not taken that it replaces is gone.
TEST_F(TagFileTest, AnEmptyFileInPlaceOfARefusedOneIsTaken) {
  PutFile(".tv1", {"\"OTHER   \"", TagFileHeader[1], TagFileHeader[2], "1,0,1,15,10"});
  env.dialogs.ExpectMessageText(common::NameMismatchInFileText + context.PathOf(".tv1").string());
  Read();
  ASSERT_EQ(state.ServiceNotes.count(ForeignFileSubject("PU01", ".tv1")), 1u);
  PutFile(".tv1", {});
  Read();
  EXPECT_EQ(context.Tags.NumTags, 0);
  EXPECT_EQ(state.ServiceNotes.count(ForeignFileSubject("PU01", ".tv1")), 0u);
}

TEST_F(TagFileTest, AMissingFileIsCreatedEmpty) {
  // No .tv1 was put beforehand. The reader makes the file itself when only the file is missing,
  // while a missing folder, in the next test, leads to the exit question.
  Read();
  EXPECT_EQ(context.Tags.NumTags, 0);
  EXPECT_EQ(temp.Get("online/PU01/PU01.tv1"), "");
}

TEST_F(TagFileTest, AMissingControllerFolderOffersTheExit) {
  // Only the context is made for this controller; its folder is not created.
  context = MakeContext(state.StartUp().OnlineDir, "GONE", 1);
  env.dialogs.ExpectMessage({OnlineTitle,
                             "Online Controller GONE Does Not Exist - Returning To Offline TORVE",
                             ui::Icon::Stop, ui::Buttons::OK});
  env.dialogs.ExpectMessage(ExitQuestionBox, ui::Answer::Yes);
  PutQueue({"0", "\"PU01\"", "\"PU01\",0,0,1,60"});
  Read();
  EXPECT_TRUE(state.Ended);
  EXPECT_EQ(env.launcher.launches.size(), 1u);
}

struct CountCase {
  const char* label;
  std::string counts;
  std::vector<std::string> messages;  // one beginning with a comma follows "File " and the path
};

class TagCountTest : public TagFileTest, public ::testing::WithParamInterface<CountCase> {};

// Each file holds a single tag line, fewer than its counts call for, yet the message is about the
// count. The counts are thus judged before the length of the file, and before they are used to
// index the tables.
TEST_P(TagCountTest, CountsBeyondTheTablesAreRefusedAndTheTablesKept) {
  const CountCase& c = GetParam();
  PutFile(".tv1", {TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], c.counts,
                   TagLineOf("X", MvFlags, false)});
  for (const std::string& text : c.messages) {
    env.dialogs.ExpectMessageText(text[0] == ',' ? "File " + context.PathOf(".tv1").string() + text
                                                 : text);
  }
  const common::TagTable before = context.Tags;
  Read();
  EXPECT_EQ(context.Tags.NumMV, before.NumMV);
  EXPECT_EQ(context.Tags.NumTags, before.NumTags);
  EXPECT_EQ(context.Tags.InputNames, before.InputNames);
}

// The largest counts taken are 30 MVs, 10 DVs and 40 CVs, and the cases stand one above each. A
// negative count gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagCountTest,
    ::testing::Values(
        CountCase{"Mvs", "31,0,1,15,7", {", Line 4: The MV Count 31 Is Above 30 - Not Read"}},
        CountCase{"Dvs", "1,11,1,15,10", {", Line 4: The DV Count 11 Is Above 10 - Not Read"}},
        CountCase{
            "NegativeDvs", "2,-1,1,15,10", {", Line 4: The DV Count -1 Is Negative - Not Read"}},
        CountCase{"Cvs", "1,0,41,15,10", {", Line 4: The CV Count 41 Is Above 40 - Not Read"}}),
    [](const auto& info) { return std::string(info.param.label); });

class SharedTagFileCaseTest : public TagFileTest,
                              public ::testing::WithParamInterface<common::testing::TagFileCase> {};

// The online program's reader takes or refuses each of these files as the workbench's reader
// does: a refused file shows its one message, asks no upgrade question, is left as it was and
// leaves the tables as they were.
TEST_P(SharedTagFileCaseTest, IsTakenOrRefusedAsByEveryReader) {
  const common::testing::TagFileCase& c = GetParam();
  std::vector<std::string> lines = TagFileHeader;
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  PutFile(".tv1", lines);
  // A case with an empty `refusal` is one to be taken, and no dialog is announced for it.
  if (!c.refusal.empty()) {
    env.dialogs.ExpectMessage({OnlineTitle, common::testing::RefusalOf(c, context.PathOf(".tv1")),
                               ui::Icon::Exclamation, ui::Buttons::OK});
  }
  const common::TagTable before = context.Tags;
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(FileLines(".tv1"), lines);
  const common::TagTable& tags = context.Tags;
  if (!c.refusal.empty()) {
    EXPECT_EQ(tags.Tags, before.Tags);
    // The counts and name lists are compared along with the tags, because a reader that stored the
    // counts before finding the fault would leave a table at odds with itself.
    EXPECT_EQ((std::array{tags.NumTags, tags.NumMV, tags.NumDV, tags.NumCV}),
              (std::array{before.NumTags, before.NumMV, before.NumDV, before.NumCV}));
    EXPECT_EQ(tags.InputNames, before.InputNames);
    EXPECT_EQ(tags.OutputNames, before.OutputNames);
    return;
  }
  EXPECT_EQ((common::RoleCounts{tags.NumMV, tags.NumDV, tags.NumCV}), c.counts);
  EXPECT_EQ(common::testing::NamesListed(tags.InputNames), c.inputs);
  EXPECT_EQ(common::testing::NamesListed(tags.OutputNames), c.outputs);
  // Cases without units listed say nothing about them, so there is nothing to compare.
  if (!c.units.empty()) {
    EXPECT_EQ(common::testing::UnitsRead(tags), c.units);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SharedTagFileCaseTest,
                         ::testing::ValuesIn(common::testing::SharedTagFileCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Over mutants of the shipped tag file, the online program's reader refuses every file that the
// workbench's reader refuses by the shared checks, with the same words, and leaves its tables;
// every file that the workbench's reader takes without a word it takes without a word, to the same
// items, and those are exactly the items of the mutant's lines. (Files on which the programs ask or
// report in their own ways are passed over: an upgrade, a value that does not convert, another
// controller's name, fewer than 2 variables.)
TEST_F(TagFileTest, MutantsAreTakenOrRefusedAsByTheWorkbench) {
  std::vector<std::string> shipped = common::testing::ShippedLines(TORVE_SHIPPED_DIR, 1);
  ASSERT_GT(shipped.size(), 10u);
  // The shipped file belongs to another header name; with the line of PU01 the mutants start from
  // a file that this controller can take.
  shipped[0] = TagFileHeader[0];
  common::testing::TagFileMutator mutator(20261216, TORVE_SHIPPED_DIR);
  const auto path = context.PathOf(".tv1");
  int refused = 0, taken = 0, takenOtherwise = 0;
  std::string firstOtherwise;
  for (int n = 0; n < 1000; ++n) {
    const std::string bytes = mutator.Mutant(shipped);
    temp.Put(std::filesystem::path("online/PU01/PU01.tv1"), bytes);
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;
    // The workbench's reader runs first, with dialogs and tables of its own, so its result is the
    // yardstick and nothing of it reaches `context`.
    common::testing::AnsweringDialogs workbench(false);
    common::TagTable expected;
    common::FileStamp stamp;
    const common::ReadResult result = common::ReadTagFile(
        common::ControllerFiles{path.parent_path(), "PU01", workbench, env.clock}, expected, stamp);
    // A refusal by the shared checks is known by exactly one box with the Exclamation icon.
    // Questions and Stop boxes have other icons, so those outcomes do not count here.
    const bool refusedByChecks = result == common::ReadResult::Failed &&
                                 workbench.shown.size() == 1 &&
                                 workbench.shown[0].icon == ui::Icon::Exclamation;
    // The sum of the counts has to be 2 or more, because with fewer the online program shows a
    // message of its own and asks about the exit.
    const bool takenSilently = result == common::ReadResult::Read && workbench.shown.empty() &&
                               expected.NumMV + expected.NumDV + expected.NumCV >= 2;
    if (!refusedByChecks && !takenSilently) continue;
    if (refusedByChecks) {
      env.dialogs.ExpectMessage(
          {OnlineTitle, workbench.shown[0].text, ui::Icon::Exclamation, ui::Buttons::OK});
    }
    // `context` is not reset between mutants, so this is the table of the last mutant taken, or
    // the fixture's if there was none yet. A refused mutant must leave exactly that.
    const common::TagTable before = context.Tags;
    Read();
    ASSERT_TRUE(env.dialogs.AllAnswered()) << shown;
    const common::TagTable& tags = context.Tags;
    ASSERT_TRUE(common::testing::SameTagTables(tags, refusedByChecks ? before : expected)) << shown;
    if (takenSilently) {
      // Two readers that agree could still misread a file in the same way, so a taken table is
      // also compared with the lines themselves.
      if (const auto difference =
              common::testing::DifferenceFromTheFile(textio::SplitLines(bytes), tags, false)) {
        // Differences are counted, but only the first is kept with its mutant, which keeps the
        // failure text readable.
        if (++takenOtherwise == 1) firstOtherwise = *difference + shown;
      }
    }
    ++(refusedByChecks ? refused : taken);
  }
  EXPECT_EQ(takenOtherwise, 0) << "of " << taken
                               << " taken, the first otherwise than the file holds: "
                               << firstOtherwise;
  // Without these two floors the test would pass even if nearly every mutant were passed over and
  // nothing was compared.
  EXPECT_GT(refused, 100);
  EXPECT_GT(taken, 50);
}

TEST_F(TagFileTest, FewerThanTwoVariablesOfferTheExit) {
  // One MV and nothing else makes one variable. Unlike a refused file this one is taken: after the
  // answer No the table holds its tag and the units.
  PutFile(".tv1", {TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], "1,0,0,15,10",
                   TagLineOf("MV1", MvFlags, false), "'kg/h'"});
  env.dialogs.ExpectMessage({OnlineTitle, InvalidCountText, ui::Icon::Stop, ui::Buttons::OK});
  env.dialogs.ExpectMessage(ExitQuestionBox, ui::Answer::No);
  Read();
  EXPECT_EQ(context.Tags.NumTags, 1);
  EXPECT_EQ(context.Tags.Tags[1].TagUnits, "kg/h");
}

TEST_F(TagFileTest, AFileOfAnotherControllerIsReportedAndNotTaken) {
  // The name in the first line is not PU01, so the file is reported and the fixture's five tags
  // stay.
  PutFile(".tv1", {"\"OTHER\"", TagFileHeader[1], TagFileHeader[2], "1,0,1,15,10",
                   TagLineOf("X", MvFlags, false)});
  env.dialogs.ExpectMessage({OnlineTitle,
                             common::NameMismatchInFileText + context.PathOf(".tv1").string(),
                             ui::Icon::Stop, ui::Buttons::OK});
  Read();
  EXPECT_EQ(context.Tags.NumTags, 5);
  EXPECT_EQ(context.Tags.InputNames[1], N16("MV1"));
}

// The counts stand here as MV, CV, DV, the order SetTags takes, and not as MV, DV, CV as in the
// file.
struct RefusedWrite {
  const char* label;
  int mvs, cvs, dvs;
  std::vector<std::string> messages;
};

class WriteTagCountTest : public TagFileTest, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(WriteTagCountTest, RefusesCountsBeyondTheTablesWithoutTouchingTheFile) {
  const RefusedWrite& c = GetParam();
  // A marker text rather than a proper file: if the writer opened the file before checking the
  // counts, "old" would be lost.
  PutFile(".tv1", {"old"});
  SetTags(c.mvs, c.cvs, c.dvs);
  for (const std::string& text : c.messages) {
    env.dialogs.ExpectMessage({OnlineTitle, text, ui::Icon::Exclamation, ui::Buttons::OK});
  }
  int result = 0;
  WriteTagFile(state, context, result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(FileLines(".tv1"), std::vector<std::string>{"old"});
}

// Inside a cycle pass the banner names the file once, through the note of the failed write.
TEST_F(TagFileTest, AFailedWriteInACyclePassIsSaidOnceInTheBanner) {
  PutFile(".tv1", {"old"});
  // With this set the failure goes to the banner, so no dialog is announced in this test, unlike
  // in the failed write further down.
  state.ReportToAlarm = true;
  int result = 0;
  {
    // Caps the file size so low that the tag file cannot be written. The inner block ends the
    // limit before the checks run.
    fs::testing::FileSizeLimit limit(16);
    WriteTagFile(state, context, result);
  }
  EXPECT_EQ(result, -1);
  // The alarm message must stay empty: the note already names the file, and the banner would
  // otherwise say it twice.
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
  EXPECT_EQ(BannerNoteLines(state).size(), 1u);
  EXPECT_NE(BannerText(state).find(WriteFailedPrefix + context.PathOf(".tv1").string()),
            std::string::npos);
}

// The second case breaks two limits, 31 MVs and 11 DVs, and gets both messages: the writer does
// not stop at the first fault it finds.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTagCountTest,
    ::testing::Values(
        RefusedWrite{"NoCv", 2, 0, 1, {"NUMBER OF QUALITY/TARGET TAGS EXCEED 40 OR IS ZERO"}},
        RefusedWrite{"TooManyMvsAndDvs",
                     31,
                     1,
                     11,
                     {"NUMBER OF DISTURBANCE VARIABLES EXCEED 10",
                      "NUMBER OF SETPOINT/ECONOMIC TAGS EXCEED 30 OR IS ZERO"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TagFileTest, AFailedWriteLeavesTheOldFileAndIsReported) {
  PutFile(".tv1", {"old"});
  env.dialogs.ExpectMessageText(WriteFailedPrefix + context.PathOf(".tv1").string());
  int result = 0;
  {
    // The block ends the limit before the file is read back. That "old" is still there shows that
    // the failed write did not reach the file itself.
    fs::testing::FileSizeLimit limit(16);
    WriteTagFile(state, context, result);
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(FileLines(".tv1"), std::vector<std::string>{"old"});
}

TEST_F(TagFileTest, TheMatrixRoundTripsThroughTheDisturbanceTable) {
  // The matrix marks MV2 for CV2 in column 2, but the table lists names from the left: column 0
  // holds the CV's name and column 1 the first MV marked, which is MV2.
  context.MvAsDvMatrix[2][2] = 1;
  MatrixToMvAsDv(context);
  EXPECT_EQ(context.Tags.MvAsDv[2][0], N16("CV2"));
  EXPECT_EQ(context.Tags.MvAsDv[2][1], N16("MV2"));
  EXPECT_EQ(context.Tags.MvAsDv[1][1], N16(""));
  // Cleared so that the way back has to find the column by name. MV2 stands in column 1 of the
  // table and must return to column 2 of the matrix, leaving column 1 at zero.
  context.MvAsDvMatrix = {};
  MvAsDvToMatrix(context);
  EXPECT_EQ(context.MvAsDvMatrix[2][2], 1);
  EXPECT_EQ(context.MvAsDvMatrix[2][1], 0);
}

class ModelFileTest : public ControllerFixture {
 protected:
  void PutModel(const std::string& horizonLine, const std::vector<std::string>& pairs) {
    std::vector<std::string> lines{TagFileHeader[0], TagFileHeader[1], TagFileHeader[2], "'0'",
                                   horizonLine};
    lines.insert(lines.end(), pairs.begin(), pairs.end());
    PutFile(".tv2", lines);
  }
  static std::string Pair(const std::string& cv, const std::string& input, char source) {
    return "'" + N16(cv) + "','" + N16(input) + "','" + source + "'";
  }
};

struct HorizonCase {
  std::string line;
  int horizon, aux, interval;
};

class HorizonLineTest : public ModelFileTest, public ::testing::WithParamInterface<HorizonCase> {};

TEST_P(HorizonLineTest, TakesTheWholeNumbers) {
  const HorizonCase& c = GetParam();
  // A model file without pairs is enough here: the reader takes the horizon line and finds nothing
  // after it.
  PutModel(c.line, {});
  ReadModelFile(state, context);
  EXPECT_EQ(context.Model.ModelHorizon, c.horizon);
  EXPECT_EQ(context.Model.ModelHorizonAux, c.aux);
  EXPECT_EQ(context.Model.DataInterval, c.interval);
  EXPECT_EQ(context.Model.CurrentModelFile, ' ');
}

// The three items are the horizon, the auxiliary horizon and the data interval. An interval that
// is left out or is 0 becomes 60, and "90.0" is taken as the whole number 90.
INSTANTIATE_TEST_SUITE_P(Cases, HorizonLineTest,
                         ::testing::Values(HorizonCase{"60,0", 60, 0, 60},
                                           HorizonCase{"45,0,30", 45, 0, 30},
                                           HorizonCase{"45,0,0", 45, 0, 60},
                                           HorizonCase{"90.0,2,15", 90, 2, 15}));

TEST_F(ModelFileTest, TakesKnownPairsAndPassesOverTheRest) {
  // CV1 with DV1 goes to [1][3], because DV1 is the third input after MV1 and MV2. CVX is not a
  // known tag, so both of its lines have to be skipped together; otherwise "9,9,9" would be read
  // as a names line.
  PutModel("60,0,60",
           {Pair("CV1", "DV1", 'Z'), "1.5,2,3", Pair("CVX", "MV1", ' '), "9,9,9",
            Pair("CV2", "MV2", '1'), "-0.5,4,0.5", "", Pair("CV1", "MV1", ' '), "7,7,7"});
  ReadModelFile(state, context);
  const common::ModelData& model = context.Model;
  EXPECT_EQ(model.ModelParams[1][3][1], 1.5f);
  EXPECT_EQ(model.ModelSource[1][3], 'Z');
  EXPECT_EQ(model.ModelParams[2][2][3], 0.5f);
  EXPECT_EQ(model.ModelSource[2][2], '1');
  // The reading stops at the blank line.
  EXPECT_EQ(model.ModelParams[1][1][1], 0.0f);
}

// A names line with a blank after a comma is refused naming its line and item, as the workbench and
// the library refuse it, instead of its pair being passed over for a name read out of its columns.
TEST_F(ModelFileTest, ANamesLineOutOfItsColumnsIsRefusedNamingLineAndItem) {
  PutModel("60,0,60", {Pair("CV1", "DV1", 'Z'), "1.5,2,3",
                       "'" + N16("CV2") + "', '" + N16("MV2") + "','1'", "-99.99,4,0.5"});
  env.dialogs.ExpectMessage({OnlineTitle,
                             "File " + context.PathOf(".tv2").string() + ", Line 8: Item 2" +
                                 common::ModelNamesLineReason + common::NotReadText,
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ReadModelFile(state, context);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(context.Model.ModelParams[2][2][1], 0.0f);
}

// A file that the workbench and the library refuse is refused here too, naming its line and item:
// the tables keep the file taken before, the refusal stays in the alarm list, and a script's
// rewrite does not write over the file until a file that is taken is in place.
TEST_F(ModelFileTest, ARefusedFileIsSaidNotTakenAndNotWrittenOver) {
  // The refusals number the lines of the file, as PutModel lays them out. In the second case the
  // blank in "15 s" parts items just as a comma does, which makes 60, 0, 15 and s four items.
  const struct {
    const char* what;
    std::string horizonLine;
    std::vector<std::string> pairs;
    std::string refusal;  // after "File <path>, "
  } cases[] = {
      {"horizon not whole",
       "60.4,0,60",
       {},
       "Line 5: Item 1 Of The Horizon Line, 60.4, Is Not A Whole Number"},
      {"text after the interval",
       "60,0,15 s",
       {},
       "Line 5: The Horizon Line Holds 4 Items Where It Takes 2 To 3"},
      {"a value that is no number",
       "60,0,60",
       {Pair("CV1", "MV1", ' '), "1,x,3"},
       "Line 7: Item 2 Of The Values Line Of The Pair Of Line 6, x, Is Not A Number"},
      {"a values line cut short",
       "60,0,60",
       {Pair("CV1", "MV1", ' '), "1,2"},
       "Line 7: The Values Line Of The Pair Of Line 6 Holds 2 Items Where It Takes 3"},
      {"a lower-case name",
       "60,0,60",
       {Pair("cv1", "MV1", ' '), "1,2,3"},
       "Line 6: Item 1 Of The Model Names Line, cv1, Differs Only In Case From The Tag CV1"},
  };
  for (const auto& c : cases) {
    // Each round begins with a file that is taken, so there are known tables for the refused file
    // to leave alone: horizon 45, interval 30 and first value 7. It also ends the refusal of the
    // round before.
    PutModel("45,0,30", {Pair("CV1", "MV1", ' '), "7,8,9"});
    ReadModelFile(state, context);
    ASSERT_EQ(context.Model.ModelParams[1][1][1], 7.0f) << c.what;
    PutModel(c.horizonLine, c.pairs);
    const std::vector<std::string> refused = FileLines(".tv2");
    const std::string text =
        "File " + context.PathOf(".tv2").string() + ", " + c.refusal + " - Not Read";
    env.dialogs.ExpectMessage({OnlineTitle, text, ui::Icon::Exclamation, ui::Buttons::OK});
    ReadModelFile(state, context);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.what;
    EXPECT_EQ(context.Model.ModelHorizon, 45) << c.what;
    EXPECT_EQ(context.Model.DataInterval, 30) << c.what;
    EXPECT_EQ(context.Model.ModelParams[1][1][1], 7.0f) << c.what;
    bool listed = false;
    // The notes are searched by their text, since the subject under which the refusal is kept does
    // not matter to this test.
    for (const auto& [subject, note] : state.ServiceNotes) listed = listed || note == text;
    EXPECT_TRUE(listed) << c.what;
    // While the refusal stands the writer has to leave the file alone; writing the older tables
    // would destroy the lines that someone still has to correct.
    WriteModelFile(state, context);
    EXPECT_EQ(FileLines(".tv2"), refused) << c.what;
  }
}

TEST_F(ModelFileTest, AMissingFileStartsTheWorkbenchAndEnds) {
  // Only this message is announced, with no exit question: the program ends by itself and starts
  // the workbench.
  env.dialogs.ExpectMessage({OnlineTitle,
                             "PU01.TV2 File Not Found - Suggest Reload From Offline Program",
                             ui::Icon::Stop, ui::Buttons::OK});
  ReadModelFile(state, context);
  EXPECT_TRUE(state.Ended);
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  EXPECT_EQ(env.launcher.launches[0].style, forms::WindowStyle::Maximized);
}

// The run steps come from the horizon every program runs, 480 minutes at most; the model keeps
// the file's.
TEST_F(ModelFileTest, AHorizonAbove480MinutesGivesTheRunStepsOf480) {
  PutModel("600,0,60", {Pair("CV1", "MV1", ' '), "1,2,3"});
  ReadModelFile(state, context);
  EXPECT_EQ(context.Model.ModelHorizon, 600);
  // The horizon is in minutes and the step in seconds. The 600 minutes of the file are cut to 480,
  // which is 480 steps of 60 seconds, or 480 x 60 / 30 = 960 steps of 30 seconds in the next line.
  EXPECT_EQ(ModelHorizonInRunSteps(context.Model, 60), 480);
  EXPECT_EQ(ModelHorizonInRunSteps(context.Model, 30), 960);
}

TEST_F(ModelFileTest, AScriptRewriteKeepsTheFilesHorizon) {
  PutModel("60,0,60", {Pair("CV1", "MV1", ' '), "1,2,3"});
  ReadModelFile(state, context);
  // In steps of 15 seconds the horizon of 60 minutes is 60 x 60 / 15 = 240. The writer must take
  // the model's 60 and not this number, or each rewrite and read would lengthen the horizon.
  context.ModelHorizon = ModelHorizonInRunSteps(context.Model, 15);
  EXPECT_EQ(context.ModelHorizon, 240);
  context.Model.ModelParams[1][1][1] = 2.5f;
  WriteModelFile(state, context);
  // Reads back what was just written, so the changed value 2.5 and the horizon are checked through
  // the file.
  ReadModelFile(state, context);
  EXPECT_EQ(context.Model.ModelHorizon, 60);
  EXPECT_EQ(context.Model.ModelParams[1][1][1], 2.5f);
  EXPECT_EQ(FileLines(".tv2")[4], "60,0,60");
  // Every pair of the name lists is written: 2 CVs x 3 inputs.
  EXPECT_EQ(FileLines(".tv2").size(), 5u + 12u);
}

}  // namespace
}  // namespace torve::online::testing
