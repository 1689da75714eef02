// Reading, writing and upgrading the tag file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ControllerFixture.h"
#include "TagFileCases.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/textio/Lines.h"

namespace torve::common::testing {
namespace {

const std::string kTagHeader = CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\""});
const std::string Fic101 =
    "'FIC101          ','Feed flow                 ','X',' ',' ',' ','X',' ','X',0000.000,"
    "0001.000,'NONE',";
const std::string Ai201 =
    "'AI201           ','Product purity            ',' ',' ',' ','X',' ','X',' ',0000.000,"
    "0001.000,'LOG ',";

ui::Message Upgrade() {
  return {"TORVE", TagUpgradeText, ui::Icon::Question, ui::Buttons::OKCancel};
}

ui::Message Error(const std::string& number, const std::string& description,
                  const std::string& location) {
  return {"TORVE",
          "Error # " + number + "\r\nError Description: " + description +
              "\r\nError Location: " + location,
          ui::Icon::Stop, ui::Buttons::OK};
}

// A tag line with the given flags ("SDRAYQE" letters as MakeTag takes them), in the previous
// layout (ending after the seventh flag) or the current one.
std::string TagLineWith(const std::string& name, const std::string& flags, bool current) {
  std::string line = "'" + PadName(name) + "','" + FixedWidth("", TagDescWidth) + "'";
  for (const char flag : std::string("SDRAYQE")) {
    line += std::string(",'") + (flags.find(flag) != std::string::npos ? 'X' : ' ') + "'";
  }
  return line + (current ? ",0000.000,0001.000,'NONE'," : ",");
}

// The tag file of `counts` over `tagLines`, one MvAsDv line per CV, naming the CVs of the tag
// lines in order (then C<j>), and one unit line per tag.
std::string TagFileOf(const std::string& counts, const std::vector<std::string>& tagLines,
                      int cvs) {
  std::string bytes = kTagHeader + counts + "\r\n";
  std::vector<std::string> cvNames;
  for (const auto& line : tagLines) {
    bytes += line + "\r\n";
    if (line.size() >= 70 && line[69] == 'X') cvNames.push_back(line.substr(1, 16));
  }
  for (int j = 1; j <= cvs; ++j) {
    const std::size_t row = static_cast<std::size_t>(j - 1);
    bytes +=
        "'" + (row < cvNames.size() ? cvNames[row] : PadName("C" + std::to_string(j))) + "',\r\n";
  }
  for (std::size_t t = 0; t < tagLines.size(); ++t) bytes += "''\r\n";
  return bytes;
}

// The largest controller in the previous layout: 30 MVs, 40 CVs flagged `cvFlags`, 10 DVs.
std::vector<std::string> LargestTagLines(const std::string& cvFlags) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back(TagLineWith("M" + std::to_string(i), "SY", false));
  for (int j = 1; j <= 40; ++j) {
    lines.push_back(TagLineWith("C" + std::to_string(j), cvFlags, false));
  }
  for (int k = 1; k <= 10; ++k) lines.push_back(TagLineWith("D" + std::to_string(k), "D", false));
  return lines;
}

const std::string Context = "Read Data File for Controller TEST    ";

class TagFileTest : public ControllerTest {
 protected:
  // Reads the tag file into `table` with the answers of one case of a table.
  ReadResult ReadWith(ui::ScriptedDialogs& answers, TagTable& table) {
    FileStamp stamp;
    return ReadTagFile(ControllerFiles{folder.path(), "TEST", answers, clock}, table, stamp);
  }
};

TEST_F(TagFileTest, MissingFileIsCreatedEmptyAndKeepsTheCounts) {
  TagTable table = FixtureTags();
  FileStamp stamp{"old", "old"};
  ASSERT_EQ(ReadTagFile(Files(), table, stamp), ReadResult::Read);
  EXPECT_EQ(table.NumTags, 0);
  EXPECT_EQ((RoleCounts{table.NumMV, table.NumDV, table.NumCV}), (RoleCounts{2, 1, 3}));
  EXPECT_EQ(table.InputNames[1], PadName(""));
  EXPECT_EQ(table.OutputNames[1], PadName(""));
  EXPECT_EQ(table.MvAsDv[1][1], PadName(""));
  EXPECT_EQ(table.Tags[1].TagUnits, "");
  EXPECT_EQ(stamp, (FileStamp{"old", "old"}));
  EXPECT_TRUE(std::filesystem::exists(folder / "TEST.tv1"));
  EXPECT_EQ(Get(".tv1"), "");
}

TEST_F(TagFileTest, PreviousLayoutIsUpgradedAfterOneQuestion) {
  // Unsorted, without scale fields: a CV, a DV and an MV.
  Put(".tv1",
      kTagHeader + CrLfLines({"1,1,1,15,10", Ai201.substr(0, 76),
                              "'TI301           ','Ambient temperature       ',' ','X',' ',"
                              "' ',' ',' ',' ',",
                              Fic101.substr(0, 76), "'AI201           ','FIC101          ',", "'%'",
                              "''", "'t/h'"}));
  dialogs.ExpectMessage(Upgrade(), ui::Answer::OK);
  TagTable table;
  FileStamp stamp;
  ASSERT_EQ(ReadTagFile(Files(), table, stamp), ReadResult::Read);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_FALSE(table.TagUpgradeAsked);
  EXPECT_EQ(
      Get(".tv1"),
      kTagHeader + CrLfLines({"1,1,1,15,10", Fic101,
                              "'AI201           ','Product purity            ',' ',' ',' ','X',"
                              "' ','X',' ',0000.000,0001.000,'NONE',",
                              "'TI301           ','Ambient temperature       ',' ','X',' ',' ',"
                              "' ',' ',' ',0000.000,0001.000,'NONE',",
                              "'AI201           ','FIC101          ',", "'t/h'", "'%'", "''"}));
  EXPECT_EQ(table.Tags[1].TagName, PadName("FIC101"));
  EXPECT_EQ(table.Tags[2].TagUnits, "%");
  EXPECT_EQ(table.InputNames[2], PadName("TI301"));

  // The upgraded file reads without a question.
  ASSERT_EQ(ReadTagFile(Files(), table, stamp), ReadResult::Read);
  EXPECT_EQ(table.NumTags, 3);
}

TEST_F(TagFileTest, DeclinedUpgradeLeavesTheFile) {
  const std::string old =
      kTagHeader + CrLfLines({"1,0,1,15,10", Fic101.substr(0, 76), Ai201.substr(0, 76),
                              "'AI201           ',", "''", "''"});
  Put(".tv1", old);
  dialogs.ExpectMessage(Upgrade(), ui::Answer::Cancel);
  TagTable table;
  FileStamp stamp;
  EXPECT_EQ(ReadTagFile(Files(), table, stamp), ReadResult::UpgradeDeclined);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_EQ(Get(".tv1"), old);
}

// When the writer refuses the counts of an upgrade (no CV or no MV), the file keeps its previous
// layout and the table is the one read, whose counts passed the reader's checks.
TEST_F(TagFileTest, UpgradeRefusedByTheCountsKeepsTheFileAndTheTableAsRead) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> messages;
    RoleCounts counts;
    std::string firstDv;
  };
  const std::string cvText = "NUMBER OF QUALITY/TARGET TAGS EXCEED 40 OR IS ZERO";
  const std::string mvText = "NUMBER OF SETPOINT/ECONOMIC TAGS EXCEED 30 OR IS ZERO";
  const std::string dv = TagLineWith("TI301", "D", false);
  const std::string cv = TagLineWith("AI201", "Q", false);
  const Case cases[] = {
      {"two DVs only", TagFileOf("0,2,0,15,10", {dv, dv}, 0), {cvText, mvText}, {0, 2, 0}, "TI301"},
      {"two CVs only", TagFileOf("0,0,2,15,10", {cv, cv}, 2), {mvText}, {0, 0, 2}, ""},
  };
  for (const auto& c : cases) {
    Put(".tv1", c.bytes);
    ui::ScriptedDialogs answers;
    answers.ExpectMessage(Upgrade(), ui::Answer::OK);
    for (const auto& text : c.messages) answers.ExpectMessageText(text);
    TagTable table;
    ASSERT_EQ(ReadWith(answers, table), ReadResult::Read) << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_EQ(Get(".tv1"), c.bytes) << c.what;
    EXPECT_FALSE(table.TagUpgradeAsked) << c.what;
    EXPECT_EQ((RoleCounts{table.NumMV, table.NumDV, table.NumCV}), c.counts) << c.what;
    EXPECT_EQ(table.InputNames[c.counts.NumMV + 1], PadName(c.firstDv)) << c.what;
    std::vector<std::string> body;
    AppendTagFileBody(body, table);
    EXPECT_EQ(body.size(), static_cast<std::size_t>(2 * table.NumTags + table.NumCV)) << c.what;
  }
}

// A previous-layout file is rewritten only from a whole read: a file a tag line short, or one whose
// line 4 holds a value that does not convert, is refused before the upgrade is asked for and left
// byte for byte, with one report and no table for the caller to use.
TEST_F(TagFileTest, UpgradeNeedsAWholeRead) {
  const std::string dv =
      "'TI301           ','Ambient temperature       ',' ','X',' ',' ',' ',' ',"
      "' ',";
  const std::vector<std::string> tagLines{Fic101.substr(0, 76), Ai201.substr(0, 76), dv};
  struct Case {
    const char* what;
    std::string counts;
    std::size_t keptTagLines;
    std::string refusal;  // after "File " and the path
  };
  const std::string path = (folder / "TEST.tv1").string();
  const Case cases[] = {
      {"a garbled trajectory count", "1,1,1,1x,10", 3,
       ", Line 4: The Trajectory Point Count 1x Is Not A Whole Number - Not Read"},
      {"a tag line missing", "1,1,1,15,10", 2,
       " Ends After Line 9 Where Its Counts 1, 1, 1 Call For 11 Lines - Not Read"},
  };
  for (const auto& c : cases) {
    std::string body = kTagHeader + c.counts + "\r\n";
    for (std::size_t k = 0; k < c.keptTagLines; ++k) body += tagLines[k] + "\r\n";
    body += CrLfLines({"'AI201           ',", "'t/h'", "''"});
    if (c.keptTagLines == tagLines.size()) body += CrLfLines({"''"});
    Put(".tv1", body);
    ui::ScriptedDialogs answers;
    answers.ExpectMessage(
        {"TORVE", "File " + path + c.refusal, ui::Icon::Exclamation, ui::Buttons::OK});
    TagTable table;
    EXPECT_EQ(ReadWith(answers, table), ReadResult::Failed) << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_EQ(answers.Shown().size(), 1u) << c.what << ": reported once, nothing asked";
    EXPECT_EQ(Get(".tv1"), body) << c.what;
    EXPECT_FALSE(table.TagUpgradeAsked) << c.what;
  }
}

struct LengthCase {
  std::string line;
  bool previousLayout;
};

TEST_F(TagFileTest, LayoutIsToldByTheTrimmedLength) {
  const LengthCase cases[] = {
      {Fic101.substr(0, 77), true},               // 77 characters: previous layout
      {Fic101.substr(0, 76) + "        ", true},  // trailing blanks do not count
      {Fic101.substr(0, 78) + "  ", false},       // 78: current, its scale cut: refused
  };
  for (const auto& c : cases) {
    Put(".tv1", kTagHeader + CrLfLines({"1,0,0,15,10", c.line, "''"}));
    ui::ScriptedDialogs answers;
    if (c.previousLayout) {
      answers.ExpectMessage(Upgrade(), ui::Answer::Cancel);
    } else {
      answers.ExpectMessage({"TORVE",
                             "File " + (folder / "TEST.tv1").string() +
                                 ", Line 5: Item 11 Of Tag FIC101 Does Not Stand In Its Columns - "
                                 "Not Read",
                             ui::Icon::Exclamation, ui::Buttons::OK});
    }
    TagTable table;
    const ReadResult result = ReadWith(answers, table);
    EXPECT_EQ(result, c.previousLayout ? ReadResult::UpgradeDeclined : ReadResult::Failed);
    EXPECT_TRUE(answers.AllAnswered()) << c.line;
  }
}

// A scale that does not convert (a decimal comma, a dot dropped) stands out of its columns: the
// file is refused naming the line and the item, the table as it was, and nothing is written.
TEST_F(TagFileTest, AScaleThatDoesNotConvertRefusesTheFile) {
  struct Case {
    const char* what;
    std::string scales;  // columns 77 on
    int item;
  };
  const Case cases[] = {
      {"a decimal comma", "12,5.000", 10},
      {"a dot dropped from the multiplier", "0000.000,0001000,'NONE',", 11},
  };
  for (const Case& c : cases) {
    std::string bad = Fic101;
    bad.replace(76, std::string::npos, c.scales);
    const std::string bytes =
        kTagHeader + CrLfLines({"1,0,1,15,10", bad, Ai201, "'AI201           ',", "'t/h'", "'%'"});
    Put(".tv1", bytes);
    ui::ScriptedDialogs answers;
    answers.ExpectMessage({"TORVE",
                           "File " + (folder / "TEST.tv1").string() + ", Line 5: Item " +
                               std::to_string(c.item) +
                               " Of Tag FIC101 Does Not Stand In Its Columns - Not Read",
                           ui::Icon::Exclamation, ui::Buttons::OK});
    TagTable table;
    table.NumTags = 7;
    EXPECT_EQ(ReadWith(answers, table), ReadResult::Failed) << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_EQ(table.NumTags, 7) << c.what;
    EXPECT_EQ(Get(".tv1"), bytes) << c.what;
  }
}

// A file that ends before the lines its counts call for is refused, naming the line it ends
// after, and left as it was; one that holds every line but no more is read.
TEST_F(TagFileTest, TruncatedFiles) {
  struct Case {
    std::string body;
    int numTags;
    std::string refusal;  // after "File " and the path
  };
  const Case cases[] = {
      {"", 0, " Ends After Line 3, Before Its Counts Line 4 - Not Read"},
      {"2,0\r\n", 0, ", Line 4: The CV Count Is Missing - Not Read"},
      {CrLfLines({"2,0,1,15,10", Fic101}), 0,
       " Ends After Line 5 Where Its Counts 2, 0, 1 Call For 11 Lines - Not Read"},
      {CrLfLines({"1,0,1,15,10", Fic101, Ai201}), 0,
       " Ends After Line 6 Where Its Counts 1, 0, 1 Call For 9 Lines - Not Read"},
      {CrLfLines({"1,0,1,15,10", Fic101, Ai201, "'AI201           ',", "''", "''"}), 2, ""},
  };
  for (const auto& c : cases) {
    Put(".tv1", kTagHeader + c.body);
    ui::ScriptedDialogs answers;
    if (!c.refusal.empty()) {
      answers.ExpectMessage({"TORVE", "File " + (folder / "TEST.tv1").string() + c.refusal,
                             ui::Icon::Exclamation, ui::Buttons::OK});
    }
    TagTable table;
    EXPECT_EQ(ReadWith(answers, table), c.refusal.empty() ? ReadResult::Read : ReadResult::Failed)
        << c.body;
    EXPECT_EQ(table.NumTags, c.numTags) << c.body;
    EXPECT_TRUE(answers.AllAnswered()) << c.body;
    EXPECT_EQ(Get(".tv1"), kTagHeader + c.body);
  }
}

struct ReadCountCase {
  const char* what;
  std::string countsLine;
  int mvLines, cvLines, dvLines;
  std::vector<std::string> messages;
};

// Every table of the workbench is sized for 30 MVs, 40 CVs and 10 DVs: a file that holds more, by
// its counts line or by its tag lines, is refused before any of them is filled.
TEST_F(TagFileTest, CountsBeyondTheLimitsAreRefusedOnRead) {
  const std::string line4 = "File " + (folder / "TEST.tv1").string() + ", Line 4: The ";
  const std::string cvText = line4 + "CV Count 41 Is Above 40 - Not Read";
  const std::string dvText = line4 + "DV Count 11 Is Above 10 - Not Read";
  const std::string mvText = line4 + "MV Count 31 Is Above 30 - Not Read";
  const std::string ti301 =
      "'TI301           ','Ambient                   ',' ','X',' ',' ',' ',' ',' ',0000.000,"
      "0001.000,'NONE',";
  const ReadCountCase cases[] = {
      {"31 MVs announced", "31,0,1,15,7", 31, 1, 0, {mvText}},
      {"41 CVs announced", "1,0,41,15,10", 1, 39, 0, {cvText}},
      {"11 DVs announced", "1,11,1,15,10", 1, 1, 11, {dvText}},
      {"90 tags announced",
       "90,0,0,15,7",
       90,
       0,
       0,
       {line4 + "MV Count 90 Is Above 30 - Not Read"}},
      {"a negative count",
       "1,-1,1,15,10",
       1,
       1,
       0,
       {"File " + (folder / "TEST.tv1").string() +
        ", Line 4: The DV Count -1 Is Negative - Not Read"}},
      {"at the limits", "30,10,40,15,7", 30, 40, 10, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines{c.countsLine};
    for (int i = 0; i < c.mvLines; ++i) lines.push_back(Fic101);
    for (int i = 0; i < c.cvLines; ++i) lines.push_back(Ai201);
    for (int i = 0; i < c.dvLines; ++i) lines.push_back(ti301);
    for (int i = 0; i < c.cvLines; ++i) lines.push_back("'AI201           ',");
    for (int i = 0; i < c.mvLines + c.cvLines + c.dvLines; ++i) lines.push_back("''");
    std::string bytes = kTagHeader;
    for (const auto& line : lines) bytes += line + "\r\n";
    Put(".tv1", bytes);
    ui::ScriptedDialogs answers;
    for (const auto& text : c.messages) {
      answers.ExpectMessage({"TORVE", text, ui::Icon::Exclamation, ui::Buttons::OK});
    }
    TagTable table;
    EXPECT_EQ(ReadWith(answers, table), c.messages.empty() ? ReadResult::Read : ReadResult::Failed)
        << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
  }
}

std::string CountsMismatch(const std::string& given, const std::string& found) {
  return ", Line 4: MV, DV and CV Counts " + given + " Do Not Match The Roles Of Its Tag Lines (" +
         found + ") - Not Read";
}

// Line 4 and the tag lines' roles must agree: the name lists are filled from the roles and every
// table is indexed by the counts. Tag lines beyond a limit under counts within it are refused so;
// a file whose last tag line is missing ends a line early, and its first MvAsDv line is not taken
// for a tag line; a count that would round differently is no count; a cut file is refused before
// its roles are counted.
TEST_F(TagFileTest, CountsThatDisagreeWithTheTagLinesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusal;  // after "File " and the path
  };
  std::vector<std::string> lastMissing = LargestTagLines("Q");
  lastMissing.pop_back();
  const std::string mv = TagLineWith("FIC101", "SY", true);
  const std::string dv = TagLineWith("TI301", "D", true);
  std::vector<std::string> mvLines(31, mv), dvLines(11, dv);
  dvLines.insert(dvLines.begin(), mv);
  const Case cases[] = {
      {"31 MV lines under fewer announced", TagFileOf("1,0,30,15,10", mvLines, 30),
       CountsMismatch("1, 0, 30", "31, 0, 0")},
      {"11 DV lines under fewer announced", TagFileOf("1,1,10,15,10", dvLines, 10),
       CountsMismatch("1, 1, 10", "1, 11, 0")},
      {"the last of 80 tag lines missing", TagFileOf("30,10,40,15,7", lastMissing, 40),
       " Ends After Line 202 Where Its Counts 30, 10, 40 Call For 204 Lines - Not Read"},
      {"a count rounded up over four MVs", TagFileOf("1,1.5,1,15,10", {mv, mv, mv, mv}, 1),
       ", Line 4: The DV Count 1.5 Is Not A Whole Number - Not Read"},
      {"a count whose digits are not whole though its nearest double is",
       TagFileOf("1,1,1.00000000000000001,15,10", {mv, dv, TagLineWith("AI201", "Q", true)}, 1),
       ", Line 4: The CV Count 1.00000000000000001 Is Not A Whole Number - Not Read"},
      {"more MVs than announced in a cut file", kTagHeader + CrLfLines({"1,0,3,15,10", mv, mv}),
       " Ends After Line 6 Where Its Counts 1, 0, 3 Call For 15 Lines - Not Read"},
  };
  for (const auto& c : cases) {
    Put(".tv1", c.bytes);
    ui::ScriptedDialogs answers;
    answers.ExpectMessage({"TORVE", "File " + (folder / "TEST.tv1").string() + c.refusal,
                           ui::Icon::Exclamation, ui::Buttons::OK});
    TagTable table;
    EXPECT_EQ(ReadWith(answers, table), ReadResult::Failed) << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_EQ(Get(".tv1"), c.bytes) << c.what;
  }
}

class SharedTagFileCaseTest : public TagFileTest,
                              public ::testing::WithParamInterface<TagFileCase> {};

// The workbench's reader takes or refuses each of these files as the online program's reader
// does: a refused file shows its one message, asks no upgrade question and is left as it was.
TEST_P(SharedTagFileCaseTest, IsTakenOrRefusedAsByEveryReader) {
  const TagFileCase& c = GetParam();
  std::string bytes = kTagHeader;
  for (const auto& line : c.lines) bytes += line + "\r\n";
  Put(".tv1", bytes);
  ui::ScriptedDialogs answers;
  if (!c.refusal.empty()) {
    answers.ExpectMessage(
        {"TORVE", RefusalOf(c, folder / "TEST.tv1"), ui::Icon::Exclamation, ui::Buttons::OK});
  }
  TagTable table;
  const ReadResult result = ReadWith(answers, table);
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(Get(".tv1"), bytes);
  if (!c.refusal.empty()) {
    EXPECT_EQ(result, ReadResult::Failed);
    return;
  }
  ASSERT_EQ(result, ReadResult::Read);
  EXPECT_EQ((RoleCounts{table.NumMV, table.NumDV, table.NumCV}), c.counts);
  EXPECT_EQ(NamesListed(table.InputNames), c.inputs);
  EXPECT_EQ(NamesListed(table.OutputNames), c.outputs);
  if (!c.units.empty()) {
    EXPECT_EQ(UnitsRead(table), c.units);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SharedTagFileCaseTest, ::testing::ValuesIn(SharedTagFileCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TagFileTest, FileThatCannotBeCreatedIsReportedAndReadingEnds) {
  const auto missing = folder / "no such folder";
  const fs::Status status = fs::ReplaceFile(missing / "TEST.tv1", "");
  ASSERT_FALSE(status.ok());
  dialogs.ExpectMessage(Error("53", status.error().Describe(), Context));
  TagTable table;
  FileStamp stamp;
  EXPECT_EQ(ReadTagFile(ControllerFiles{missing, "TEST", dialogs, clock}, table, stamp),
            ReadResult::Failed);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(TagFileTest, FileOfAnUpperCaseNameIsFoundAndKept) {
  folder.Put("test.TV1", kTagHeader + CrLfLines({"1,0,1,15,10", Fic101, Ai201,
                                                 "'AI201           ',", "''", "''"}));
  TagTable table;
  FileStamp stamp;
  ASSERT_EQ(ReadTagFile(Files(), table, stamp), ReadResult::Read);
  EXPECT_EQ(table.NumTags, 2);
  EXPECT_EQ(WriteTagFile(Files(), table, stamp), 0);
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"test.TV1"}));
}

struct CountCase {
  const char* what;
  int mvs, cvs, dvs;
  std::vector<std::string> messages;
};

TEST_F(TagFileTest, CountsOutOfTheirLimitsAreRefused) {
  const std::string cvText = "NUMBER OF QUALITY/TARGET TAGS EXCEED 40 OR IS ZERO";
  const std::string dvText = "NUMBER OF DISTURBANCE VARIABLES EXCEED 10";
  const std::string mvText = "NUMBER OF SETPOINT/ECONOMIC TAGS EXCEED 30 OR IS ZERO";
  const CountCase cases[] = {
      {"11 DVs alone", 0, 0, 11, {cvText, dvText, mvText}},
      {"41 CVs", 1, 41, 0, {cvText}},
      {"31 MVs", 31, 1, 0, {mvText}},
      {"no MV", 0, 1, 0, {mvText}},
      {"at the limits", 30, 40, 10, {}},
  };
  for (const auto& c : cases) {
    TagTable table;
    for (int i = 0; i < c.mvs; ++i) table.Tags[++table.NumTags] = MakeTag("M", "SY");
    for (int i = 0; i < c.cvs && table.NumTags < MaxTags; ++i) {
      table.Tags[++table.NumTags] = MakeTag("C", "Q");
    }
    for (int i = 0; i < c.dvs; ++i) table.Tags[++table.NumTags] = MakeTag("D", "D");
    ui::ScriptedDialogs answers;
    for (const auto& text : c.messages) {
      answers.ExpectMessage({"TORVE", text, ui::Icon::Exclamation, ui::Buttons::OK});
    }
    table.NumMV = 1, table.NumDV = 0, table.NumCV = 1;  // what the caller held before
    FileStamp stamp;
    const int result =
        WriteTagFile(ControllerFiles{folder.path(), "TEST", answers, clock}, table, stamp);
    EXPECT_EQ(result, c.messages.empty() ? 0 : -1) << c.what;
    if (!c.messages.empty()) {
      EXPECT_EQ((RoleCounts{table.NumMV, table.NumDV, table.NumCV}), (RoleCounts{1, 0, 1}))
          << c.what << ": a refusing writer leaves the table as it was";
    }
    EXPECT_EQ(std::filesystem::exists(folder / "TEST.tv1"), c.messages.empty()) << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    std::filesystem::remove(folder / "TEST.tv1");
  }
}

TEST_F(TagFileTest, ReadOnlyFileIsOverwrittenOnlyAfterYes) {
  const std::string old = "old content\r\n";
  Put(".tv1", old);
  std::filesystem::permissions(folder / "TEST.tv1", std::filesystem::perms::owner_read);
  const std::string question =
      "File " + (folder / "TEST.tv1").string() + " is Read-Only - Overwrite It";
  TagTable table = FixtureTags();
  FileStamp stamp;

  dialogs.ExpectMessage({"TORVE", question, ui::Icon::None, ui::Buttons::YesNo}, ui::Answer::No);
  EXPECT_EQ(WriteTagFile(Files(), table, stamp), TagFileNotOverwritten);
  EXPECT_EQ(Get(".tv1"), old);

  dialogs.ExpectMessage({"TORVE", question, ui::Icon::None, ui::Buttons::YesNo}, ui::Answer::Yes);
  EXPECT_EQ(WriteTagFile(Files(), table, stamp), 0);
  EXPECT_EQ(Get(".tv1"), Bytes(TestData() / "golden" / "TEST.tv1"));
  EXPECT_NE(std::filesystem::status(folder / "TEST.tv1").permissions() &
                std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_TRUE(dialogs.AllAnswered());
}

// The tag files that the programs ship and the tests run on are read without a word and written
// back byte for byte but for the date and time of writing (lines 2 and 3).
TEST_F(TagFileTest, KnownFilesAreWrittenBackAsTheyWere) {
  const std::filesystem::path library = TORVE_LIBRARY_TEST_DATA_DIR;
  const std::filesystem::path files[] = {std::filesystem::path(TORVE_SHIPPED_DIR) / "SHELL.T1V",
                                         TestData() / "golden" / "TEST.tv1",
                                         library / "test.tv1",
                                         library / "run" / "CL22" / "CL22.tv1",
                                         library / "run" / "FO11" / "FO11.tv1",
                                         library / "run" / "MIX22" / "MIX22.tv1"};
  for (const auto& file : files) {
    std::vector<std::string> lines = textio::SplitLines(Bytes(file));
    ASSERT_GT(lines.size(), 4u) << file;
    const std::string name = TrimRight(lines[0].substr(1, lines[0].size() - 2));
    fs::testing::TempFolder controller;
    controller.Put(name + ".tv1", Bytes(file));
    ui::ScriptedDialogs answers;
    const ControllerFiles files{controller.path(), name, answers, clock};
    TagTable table;
    FileStamp stamp;
    ASSERT_EQ(ReadTagFile(files, table, stamp), ReadResult::Read) << file;
    ASSERT_EQ(WriteTagFile(files, table, stamp), TagFileWritten) << file;
    EXPECT_TRUE(answers.Shown().empty()) << file;
    std::vector<std::string> written = textio::SplitLines(controller.Get(name + ".tv1"));
    ASSERT_EQ(written.size(), lines.size()) << file;
    EXPECT_EQ(written[1], "\"" + stamp.FileDate + "\"") << file;
    EXPECT_EQ(written[2], "\"" + stamp.FileTime + "\"") << file;
    written[1] = lines[1];
    written[2] = lines[2];
    EXPECT_EQ(textio::JoinLines(written), Bytes(file)) << file;
  }
}

// A blank row name takes the name of the row's CV, whatever the order of the tag file's lines.
TEST_F(TagFileTest, MvAsDvRowsArePackedAndNamed) {
  for (const bool cvLinesFirst : {false, true}) {
    TagTable table = FixtureTags();
    // AI201, LI202 and PI203 above FIC101 and TIC102: the third CV's line is then line 3, and
    // line NumMV + 3 holds an MV.
    if (cvLinesFirst)
      std::rotate(table.Tags.begin() + 1, table.Tags.begin() + 3, table.Tags.begin() + 6);
    table.MvAsDv[1][1] = PadName("");  // a gap before the MV
    table.MvAsDv[1][2] = PadName("FIC101");
    table.MvAsDv[3][0] = PadName("");  // a blank row name takes the CV's name
    FileStamp stamp;
    ASSERT_EQ(WriteTagFile(Files(), table, stamp), 0) << cvLinesFirst;
    EXPECT_EQ(table.MvAsDv[3][0], PadName("PI203")) << cvLinesFirst;
    TagTable back;
    ASSERT_EQ(ReadTagFile(Files(), back, stamp), ReadResult::Read) << cvLinesFirst;
    EXPECT_EQ(back.MvAsDv[1][1], PadName("FIC101")) << cvLinesFirst;
    EXPECT_EQ(back.MvAsDv[1][2], PadName("")) << cvLinesFirst;
    EXPECT_EQ(back.MvAsDv[3][0], PadName("PI203")) << cvLinesFirst;
    EXPECT_EQ(back.MvAsDv[2][1], PadName("")) << cvLinesFirst;
  }
}

}  // namespace
}  // namespace torve::common::testing
