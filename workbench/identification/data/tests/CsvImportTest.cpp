/*
 * Tests the csv import from cutting single lines up to whole runs in a temporary folder. ImportRun
 * holds the folder, the scripted dialogs and the recorded progress; a test first scripts the
 * messages it expects, in the order the import shows them, then calls Import and compares files.
 * Tables of cases cover the messages that stop an import, rows with too many values and csv files
 * as spreadsheets write them. The last tests make writing fail and check that the data files
 * already in the folder are left as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "RecordingProgress.h"
#include "TestFiles.h"
#include "torve/identification/CsvImport.h"
#include "torve/identification/CsvLine.h"
#include "torve/identification/TagDataFile.h"
#include "torve/identification/ViewerCsv.h"
#include "torve/ui/ScriptedDialogs.h"

namespace torve::identification {
namespace {

using fs::testing::TempFolder;
using testing::RecordingProgress;

// The tests expect this question word for word, line break included, so a change to the import's
// wording has to be made here too.
constexpr const char* kDeleteQuestion =
    "Delete ALL Existing .TET Files and Create New .TET Files -- Yes\r\n"
    "(Or, Overwrite only the .TET Files Being Updated -- No)?";

// The bytes of a data file as the import writes it.
std::string DataFile(const std::string& name, const std::string& line2, const std::string& line3,
                     const std::vector<float>& values) {
  // Uses the program's own writer, so these tests check which names, texts and values reach a
  // file; a change in the file format itself would not make them fail.
  return TagDataFileBytes(name, line2, line3, values);
}

struct SplitCase {
  const char* name;
  const char* line;
  int count;
  int shortBy;  // the result: 0, or the field count the message names
  std::vector<std::string> fields;
};

class CsvSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitTest, CutsExactlyCountFields) {
  std::vector<std::string_view> fields;
  // A line one field short is accepted with an empty last field. When more are lacking, the result
  // is the number of fields found plus one: "1,2" cut for 4 columns gives 3, and the fields found
  // so far stay in the vector.
  EXPECT_EQ(SplitDataLine(GetParam().line, GetParam().count, fields), GetParam().shortBy);
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplitTest,
    ::testing::Values(SplitCase{"Exact", "1,2,3", 3, 0, {"1", "2", "3"}},
                      SplitCase{"OneShortLacksTheLast", "1,2,3", 4, 0, {"1", "2", "3", ""}},
                      SplitCase{"EmptyLast", "1,2,3,", 4, 0, {"1", "2", "3", ""}},
                      SplitCase{"EmptyLastOfThree", "2.5,21,", 3, 0, {"2.5", "21", ""}},
                      SplitCase{"TwoShort", "1,2", 4, 3, {"1", "2"}},
                      SplitCase{"Extra", "1,2,3,4", 2, 0, {"1", "2"}},
                      SplitCase{"Empty", ",,", 3, 0, {"", "", ""}},
                      SplitCase{"Blanks", " a , b", 2, 0, {" a ", " b"}},
                      SplitCase{"OneField", "x", 1, 0, {"x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One comma at the end of the header adds no column, and the 300 names made here are cut to the
// 256 asked for.
TEST(CsvLineTest, HeaderTrailingCommaAddsNoColumnAndCapsAt256) {
  EXPECT_EQ(SplitHeaderLine("a,b,c,", 256).size(), 3u);
  EXPECT_EQ(SplitHeaderLine("a,b,c", 256).size(), 3u);
  std::string wide = "t0";
  for (int i = 1; i < 300; ++i) wide += ",t" + std::to_string(i);
  EXPECT_EQ(SplitHeaderLine(wide, 256).size(), 256u);
}

// The four lines use each kind of line end once, and the last has none at all but still counts.
TEST(CsvLineTest, LinesEndAtCrLfBareCrOrLf) {
  const auto lines = CsvLines("a\r\nb\rc\nd");
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
            (std::vector<std::string>{"a", "b", "c", "d"}));
}

// A data row with values after the last column is read as far as the columns go, and both
// readers of plant-data csv files say so: the first such line in the file's numbering and how
// many there are. Empty fields after the last column, as spreadsheets leave them, hold nothing.
struct LongRowCase {
  const char* name;
  std::string csv;
  std::size_t firstLine;  // 0: nothing said
  int lines;
};

class CsvLongRowTest : public ::testing::TestWithParam<LongRowCase> {};

TEST_P(CsvLongRowTest, BothReadersSayValuesAfterTheLastColumn) {
  struct Reader {
    const char* title;
    std::function<CsvRead(const std::filesystem::path&, ui::Dialogs&, Progress&)> read;
  };
  // The import and the viewer go through the same reading code with different rules. The title is
  // what tells their messages apart here.
  const std::vector<Reader> readers = {
      {"TORVEID",
       [](const auto& path, auto& dialogs, auto& progress) {
         return ReadCsvData(path, CsvReadRules{.namesNameFiles = true}, dialogs, progress);
       }},
      {"TORVE", [](const auto& path, auto& dialogs, auto& progress) {
         return ReadViewerCsv(path, dialogs, progress);
       }}};
  const LongRowCase& c = GetParam();
  for (const Reader& reader : readers) {
    // A new folder and a new script for each reader, so that neither sees files or messages left
    // by the other.
    TempFolder folder;
    folder.Put("plant.csv", c.csv);
    ui::ScriptedDialogs dialogs;
    RecordingProgress progress;
    dialogs.ExpectMessage(
        {reader.title, "File Has 2 Fields", ui::Icon::Information, ui::Buttons::OK});
    // The warning is scripted only for cases that expect one. It comes once for the whole file,
    // after the field count, however many lines are too long.
    if (c.firstLine > 0) {
      dialogs.ExpectMessage({reader.title,
                             "File " + (folder / "plant.csv").string() + ", Line " +
                                 std::to_string(c.firstLine) + " Has Values After Column 2 - " +
                                 "Ignored In " + std::to_string(c.lines) +
                                 (c.lines == 1 ? " Line" : " Lines"),
                             ui::Icon::Exclamation, ui::Buttons::OK});
    }
    const CsvRead read = reader.read(folder / "plant.csv", dialogs, progress);
    ASSERT_EQ(read.outcome, CsvReadOutcome::Read) << reader.title;
    EXPECT_TRUE(dialogs.AllAnswered()) << reader.title;
    ASSERT_EQ(read.data.rows, 3) << reader.title;
    // Rows and columns count from 0 here: row 2, column 1 is the 6 of the last line "5,6", so the
    // extra values have not shifted anything.
    EXPECT_EQ(read.data.Value(2, 1), 6.0f) << reader.title;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvLongRowTest,
    ::testing::Values(
        LongRowCase{"OneRow", "T,A\r\n,\r\n,\r\n1,2\r\n\r\n3,4,9\r\n5,6\r\n", 6, 1},
        LongRowCase{"SeveralRows", "T,A\r\n,\r\n,\r\n1,2, 7\r\n3,4,,x\r\n5,6,\"8\"\r\n", 4, 3},
        LongRowCase{"EmptyFieldsAfterTheLastColumn",
                    "T,A\r\n,\r\n,\r\n1,2,\r\n3,4, ,\r\n5,6,\"\",,\r\n", 0, 0},
        LongRowCase{"RowsOfTheColumnsAlone", "T,A,\r\n,\r\n,\r\n1,2\r\n3,4\r\n5,6\r\n", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One import of `csv` into a controller folder; records messages and progress.
struct ImportRun {
  TempFolder folder;
  ui::ScriptedDialogs dialogs;
  RecordingProgress progress;

  // Kept apart from data.csv, so that the csv file itself is never among the controller's files.
  std::filesystem::path Controller() const { return folder / "CTRL"; }

  // Writes the csv and makes the controller folder if it is not there yet, then runs the import.
  // Messages must be scripted before this call.
  CsvImportOutcome Import(const std::string& csv) {
    folder.Put("data.csv", csv);
    std::filesystem::create_directories(Controller());
    CsvImportContext context{dialogs, progress, Controller(), 5};
    return ImportCsvData(folder / "data.csv", context);
  }
  void ExpectFields(int count) {
    dialogs.ExpectMessage({"TORVEID", "File Has " + std::to_string(count) + " Fields",
                           ui::Icon::Information, ui::Buttons::OK});
  }
  void ExpectDeleteQuestion(ui::Answer answer) {
    dialogs.ExpectMessage({"TORVEID", kDeleteQuestion, ui::Icon::Question, ui::Buttons::YesNo},
                          answer);
  }
  // Data files are written with the lower-case ending, whatever the case of the tag name.
  std::string File(const std::string& name) const { return folder.Get("CTRL/" + name + ".tet"); }
};

struct StopCase {
  const char* name;
  std::string csv;
  // True when the import gets far enough to show the field count before it stops. The test then
  // expects four fields, so such a case needs a header of four columns.
  bool fieldsShown;
  std::string message;
  ui::Icon icon;
};

class CsvImportStopTest : public ::testing::TestWithParam<StopCase> {};

// No delete question is scripted, so each of these cases must stop before it is asked. The folder
// listing must also be the same afterwards, except for the csv file.
TEST_P(CsvImportStopTest, StopsWithItsMessageAndChangesNoFile) {
  ImportRun run;
  run.folder.Put("CTRL/OLD.tet", "old");
  // Taken after OLD.tet is placed, which also makes the CTRL folder, and before data.csv exists.
  // That is why data.csv is removed from the second listing before the two are compared.
  const auto before = run.folder.Listing();
  if (GetParam().fieldsShown) run.ExpectFields(4);
  std::string message = GetParam().message;
  // The temporary path is not known when the table of cases is built, so "<path>", 6 characters
  // long, is replaced here.
  if (const auto at = message.find("<path>"); at != std::string::npos) {
    message.replace(at, 6, (run.folder / "data.csv").string());
  }
  run.dialogs.ExpectMessage({"TORVEID", message, GetParam().icon, ui::Buttons::OK});
  EXPECT_EQ(run.Import(GetParam().csv), CsvImportOutcome::Stopped);
  EXPECT_TRUE(run.dialogs.AllAnswered());
  EXPECT_EQ(run.folder.Get("CTRL/OLD.tet"), "old");
  auto after = run.folder.Listing();
  after.erase("data.csv");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvImportStopTest,
    ::testing::Values(
        StopCase{"EmptyFirstLine", "\r\nb\r\n", false, "First Line of <path> Is EMPTY - ABORTING",
                 ui::Icon::Stop},
        StopCase{"BlankInName", "T,A B,C\r\n", false,
                 "INVALID TAG NAME A B In Column 2 - Will ABORT", ui::Icon::Exclamation},
        StopCase{"DotInName", "T,A.B\r\n", false, "INVALID TAG NAME A.B In Column 2 - Will ABORT",
                 ui::Icon::Exclamation},
        StopCase{"EmptyName", "T,,C\r\n", false, "INVALID TAG NAME  In Column 2 - Will ABORT",
                 ui::Icon::Exclamation},
        // Characters a tag name cannot carry, as the tag editor's rule has it.
        StopCase{"TabInName", "T,A\tB,C\r\n", false,
                 "INVALID TAG NAME A\tB In Column 2 - Will ABORT", ui::Icon::Exclamation},
        StopCase{"QuoteInName", "T,A\"B,C\r\n", false,
                 "INVALID TAG NAME A\"B In Column 2 - Will ABORT", ui::Icon::Exclamation},
        StopCase{"SlashInName", "T,/x,C\r\n", false, "INVALID TAG NAME /x In Column 2 - Will ABORT",
                 ui::Icon::Exclamation},
        StopCase{"UnderscoreFirst", "T,_x,C\r\n", false,
                 "INVALID TAG NAME _x In Column 2 - Will ABORT", ui::Icon::Exclamation},
        // Two columns would write one data file.
        StopCase{"NamesAlikeAfterTheCut", "T,FEED_RATE_PRIMARY1,FEED_RATE_PRIMARY2\r\n", false,
                 "DUPLICATE TAG NAME FEED_RATE_PRIMAR In Column 2 And Column 3 - Will ABORT",
                 ui::Icon::Exclamation},
        StopCase{"RepeatedName", "A,B,A\r\n", false,
                 "DUPLICATE TAG NAME A In Column 1 And Column 3 - Will ABORT",
                 ui::Icon::Exclamation},
        StopCase{"NamesAlikeButForCase", "T,Feed,FEED\r\n", false,
                 "DUPLICATE TAG NAME FEED In Column 2 And Column 3 - Will ABORT",
                 ui::Icon::Exclamation},
        StopCase{"Line2Short", "T,A,B,C\r\nx,y\r\n", true,
                 "File <path>, Line 2 Has Only 3 Fields - Aborting", ui::Icon::Stop},
        StopCase{"Line3Missing", "T,A,B,C\r\nw,x,y,z\r\n", true,
                 "File <path>, Line 3 Has Only 2 Fields - Aborting", ui::Icon::Stop},
        // The line of the file, blank lines counted, not the data row.
        StopCase{"DataRowOfTwo", "T,A,B,C\r\nw,x,y,z\r\nw,x,y,z\r\n1,2,3,4\r\n\r\n1,2\r\n", true,
                 "File <path>, Line 6 Has Only 3 Fields - Aborting", ui::Icon::Stop}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvImportTest, MissingFileIsReported) {
  ui::ScriptedDialogs dialogs;
  RecordingProgress progress;
  TempFolder folder;
  const auto path = folder / "none.csv";
  dialogs.ExpectMessage({"TORVEID", "File " + path.string() + " Not Found - ABORTING",
                         ui::Icon::Stop, ui::Buttons::OK});
  CsvImportContext context{dialogs, progress, folder.path(), 0};
  EXPECT_EQ(ImportCsvData(path, context), CsvImportOutcome::Stopped);
}

// Covers a whole run with three columns: the trailing comma of the header adds no column, and the
// blank line between the data rows adds no row.
TEST(CsvImportTest, WritesEveryDataRowOfEveryColumn) {
  ImportRun run;
  run.ExpectFields(3);
  run.ExpectDeleteQuestion(ui::Answer::No);
  ASSERT_EQ(run.Import("Time,A,B,\r\nc1,c2,c3\r\nd1, d2 ,d\r\n"
                       "10:00,1,2.5\r\n\r\n10:01,x,4\r\n10:02,,5\r\n"),
            CsvImportOutcome::Written);
  // A time such as 10:00 is not taken as a number, so the whole column holds the missing value
  // -999.99. The file is still written.
  EXPECT_EQ(run.File("Time"), DataFile("Time", "c1", "d1", {-999.99f, -999.99f, -999.99f}));
  EXPECT_EQ(run.File("A"), DataFile("A", "c2", " d2 ", {1.0f, -999.99f, -999.99f}));
  EXPECT_EQ(run.File("B"), DataFile("B", "c3", "d", {2.5f, 4.0f, 5.0f}));
  // The maximum is the 3 columns plus the 5 that Import passes in the context. The import moves
  // the bar one step per file, so it ends at 3.
  EXPECT_EQ(run.progress.barMaximum, 3 + 5);
  EXPECT_EQ(run.progress.barValue, 3);
  EXPECT_EQ(run.progress.labels.back(), "Creating File: B.tet");
  // The total shown is one more than the 3 data rows. The empty text after it clears the status at
  // the end.
  EXPECT_EQ(run.progress.status, (std::vector<std::string>{"Total Lines - 4", ""}));
}

// A field a line lacks or leaves empty is the missing value (an empty text on lines 2 and 3),
// never the value of the column before it.
TEST(CsvImportTest, AFieldALineLacksIsMissingAndABadFieldIsMissing) {
  ImportRun run;
  run.ExpectFields(3);
  run.ExpectDeleteQuestion(ui::Answer::No);
  ASSERT_EQ(run.Import("T,A,B\r\nt,a\r\nu,b,\r\n1,2.5,21\r\n2,2.5,21,\r\n3,2.5\r\n4,2.5,\r\n"
                       "5,abc,7\r\n6,0,0\r\n"),
            CsvImportOutcome::Written);
  EXPECT_EQ(run.File("B"), DataFile("B", "", "", {21.0f, 21.0f, -999.99f, -999.99f, 7.0f, 0.0f}));
  // The bad "abc" costs only its own value: B still gets the 7 from that row. A real 0 stays 0 and
  // is not taken for a missing value.
  EXPECT_EQ(run.File("A"), DataFile("A", "a", "b", {2.5f, 2.5f, 2.5f, 2.5f, -999.99f, 0.0f}));
}

// The name of 20 letters keeps its first 16, for the file name as well as for the name inside the
// file. "B:1-2" shows that a colon, a hyphen and digits after the first letter are accepted.
TEST(CsvImportTest, LongHeaderIsCutTo16) {
  ImportRun run;
  run.ExpectFields(2);
  run.ExpectDeleteQuestion(ui::Answer::No);
  ASSERT_EQ(run.Import("ABCDEFGHIJKLMNOPQRST,B:1-2\r\n,\r\n,\r\n1,2\r\n"),
            CsvImportOutcome::Written);
  EXPECT_EQ(run.File("ABCDEFGHIJKLMNOP"), DataFile("ABCDEFGHIJKLMNOP", "", "", {1.0f}));
  EXPECT_EQ(run.File("B:1-2"), DataFile("B:1-2", "", "", {2.0f}));
  EXPECT_EQ(run.progress.barValue, 2);
}

// The smallest import with data: a single row has to reach both files and not be lost as the end
// of the file.
TEST(CsvImportTest, OneDataRowIsKept) {
  ImportRun run;
  run.ExpectFields(2);
  run.ExpectDeleteQuestion(ui::Answer::No);
  ASSERT_EQ(run.Import("A,B\r\n,\r\n,\r\n1,2\r\n"), CsvImportOutcome::Written);
  EXPECT_EQ(run.File("A"), DataFile("A", "", "", {1.0f}));
  EXPECT_EQ(run.File("B"), DataFile("B", "", "", {2.0f}));
}

TEST(CsvImportTest, RowLimitKeepsTheLastStoredRowAndPausesEvery400) {
  ImportRun run;
  std::string csv = "T,V\r\n,\r\n,\r\n";
  // Column V holds the number of its own row, so the last value kept tells which row was the last
  // one stored.
  for (int row = 1; row <= 25000; ++row) csv += "0," + std::to_string(row) + "\r\n";
  run.ExpectFields(2);
  run.ExpectDeleteQuestion(ui::Answer::No);
  ASSERT_EQ(run.Import(csv), CsvImportOutcome::Written);
  // The limit of 30000 is above the 25000 rows written, so a shorter result can only come from the
  // import's own limit.
  const auto read = ReadTagDataFile(run.Controller(), "V", 30000).contents;
  ASSERT_TRUE(read);
  ASSERT_EQ(read->values.size(), 20004u);
  EXPECT_EQ(read->values.back(), 20004.0f);
  // Again one more than the 20004 rows stored.
  EXPECT_EQ(run.progress.status.front(), "Total Lines - 20005");
  // 50 stops of 0.2 s while reading (rows + 1 = 400 .. 20000), 0.05 s per file.
  EXPECT_NEAR(run.progress.paused, 50 * 0.2 + 2 * 0.05, 1e-6);
  EXPECT_EQ(run.progress.labels[1], "Line - 400");
}

// Answering Yes removes OLD.TET although its ending is in capitals. A file with another ending, a
// data file in a subfolder and a folder that is itself named dir.tet all stay.
TEST(CsvImportTest, YesDeletesOnlyDataFilesDirectlyInTheFolder) {
  ImportRun run;
  run.folder.Put("CTRL/OLD.TET", "x");
  run.folder.Put("CTRL/keep.tv1", "x");
  run.folder.Put("CTRL/sub/deep.tet", "x");
  std::filesystem::create_directories(run.folder / "CTRL/dir.tet");
  run.ExpectFields(1);
  run.ExpectDeleteQuestion(ui::Answer::Yes);
  ASSERT_EQ(run.Import("A\r\n\r\n\r\n"), CsvImportOutcome::Written);
  EXPECT_EQ(run.folder.Listing(),
            (std::set<std::string>{"data.csv", "CTRL", "CTRL/A.tet", "CTRL/keep.tv1", "CTRL/sub",
                                   "CTRL/sub/deep.tet", "CTRL/dir.tet"}));
  EXPECT_EQ(run.File("A"), DataFile("A", "", "", {}));
}

// The new files are written before any old one is deleted: in a folder that takes no file, the
// first write is what fails, and the old files stay.
TEST(CsvImportTest, AFolderThatTakesNoFileIsReportedAndKeepsItsFiles) {
  ImportRun run;
  const fs::testing::PermissionChecks checks;
  run.folder.Put("CTRL/OLD.tet", "x");
  // Without write permission the folder can still be listed and its files read, but no new file
  // can be made in it.
  std::filesystem::permissions(
      run.Controller(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  run.ExpectFields(1);
  run.ExpectDeleteQuestion(ui::Answer::Yes);
  run.dialogs.ExpectMessage({"TORVE",
                             "Error # 70\r\nError Description: writing " +
                                 (run.Controller() / "A.tet").string() +
                                 ": Permission denied\r\nError Location: Import Data File A.tet",
                             ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_EQ(run.Import("A\r\n\r\n\r\n1\r\n"), CsvImportOutcome::Stopped);
  // Permission is given back before the folder is looked at again and, at the end of the test,
  // removed.
  std::filesystem::permissions(run.Controller(), std::filesystem::perms::owner_all);
  EXPECT_EQ(run.folder.Get("CTRL/OLD.tet"), "x");
}

// Users' csv files as spreadsheets write them.
struct UsersFileCase {
  const char* name;
  std::string csv;
  int fields;
  std::string file;  // the data file of the last column
  std::vector<float> values;
};

class CsvUsersFileTest : public ::testing::TestWithParam<UsersFileCase> {};

// The controller folder holds no data files beforehand, so the Yes answer deletes nothing and the
// files found afterwards come from this import.
TEST_P(CsvUsersFileTest, IsImportedAsItsUserMeantIt) {
  const UsersFileCase& c = GetParam();
  ImportRun run;
  run.ExpectFields(c.fields);
  run.ExpectDeleteQuestion(ui::Answer::Yes);
  ASSERT_EQ(run.Import(c.csv), CsvImportOutcome::Written);
  EXPECT_TRUE(run.dialogs.AllAnswered());
  EXPECT_EQ(run.File(c.file), DataFile(c.file, "", "", c.values));
  // The first column has to arrive under its plain name as well. A byte order mark or quotes left
  // in the first name would give another file name.
  EXPECT_EQ(run.folder.Listing().count("CTRL/Time.tet"), 1u);
}

// The é takes two bytes, the 16th and 17th, so a cut at 16 would split it and the name ends after
// 15 letters instead. The mark in the first case can stand right before "Time" because T is not a
// hex digit; a letter from A to F there would become part of the escape. Several empty names at
// the end of a header add no columns, while one in the middle stops the import.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvUsersFileTest,
    ::testing::Values(
        UsersFileCase{"ByteOrderMark", "\xEF\xBB\xBFTime,A\r\n,\r\n,\r\n1,2\r\n", 2, "A", {2.0f}},
        UsersFileCase{"QuotedNamesAndNumbers",
                      "\"Time\",\"A\"\r\n,\r\n,\r\n\"10:00\",\"1.5\"\r\n\"10:01\", \"-2\" \r\n",
                      2,
                      "A",
                      {1.5f, -2.0f}},
        UsersFileCase{
            "TrailingEmptyColumns", "Time,A,,,\r\n,,,,\r\n,,,,\r\n1,3,,,\r\n", 2, "A", {3.0f}},
        UsersFileCase{"NameCutBeforeAUtf8Character",
                      "Time,ABCDEFGHIJKLMNO\xC3\xA9X\r\n,\r\n,\r\n1,4\r\n",
                      2,
                      "ABCDEFGHIJKLMNO",
                      {4.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

class CsvImportFullDiskTest : public ::testing::TestWithParam<ui::Answer> {};

// Whatever the answer to the delete question, a data file that cannot be written is reported,
// the import stops, and every data file stays as it was: no old one deleted, no new one placed.
TEST_P(CsvImportFullDiskTest, TheFirstFailedWriteIsReportedAndNoFileChanges) {
  ImportRun run;
  run.folder.Put("CTRL/OLD.tet", "old");
  run.folder.Put("CTRL/A.tet", "earlier A");
  std::string csv = "A,B\r\n,\r\n,\r\n";
  // The long numbers push B.tet over the 2048 bytes allowed below, while the ones in A.tet stay
  // under. The failure therefore comes at the second file, when the first has already been written
  // without trouble.
  for (int row = 0; row < 400; ++row) csv += "1,123456.7\r\n";
  // Written here and not through ImportRun::Import, because its 400 rows of 12 bytes are over the
  // limit themselves and have to be in place before it applies.
  run.folder.Put("data.csv", csv);
  const auto before = run.folder.Listing();
  run.ExpectFields(2);
  run.ExpectDeleteQuestion(GetParam());
  const auto written = run.Controller() / "B.tet";
  // The reason is taken from the system's own text for EFBIG, so the test does not depend on how a
  // platform words it. This failure is number 75, while the refused permission above is 70.
  run.dialogs.ExpectMessage({"TORVE",
                             "Error # 75\r\nError Description: writing " + written.string() + ": " +
                                 std::generic_category().message(EFBIG) +
                                 "\r\nError Location: Import Data File B.tet",
                             ui::Icon::Stop, ui::Buttons::OK});
  CsvImportContext context{run.dialogs, run.progress, run.Controller(), 5};
  CsvImportOutcome outcome;
  {
    fs::testing::FileSizeLimit smallDisk(2048);  // a full small disk
    outcome = ImportCsvData(run.folder / "data.csv", context);
  }
  EXPECT_EQ(outcome, CsvImportOutcome::Stopped);
  EXPECT_TRUE(run.dialogs.AllAnswered());
  // The same listing means that B.tet was not placed, no partly written file was left behind and,
  // even after a Yes, OLD.tet was not deleted.
  EXPECT_EQ(run.folder.Listing(), before);
  EXPECT_EQ(run.folder.Get("CTRL/OLD.tet"), "old");
  // A.tet could be written, yet its earlier content must still be there: new files take their
  // places only once all of them have been written.
  EXPECT_EQ(run.folder.Get("CTRL/A.tet"), "earlier A");
}

INSTANTIATE_TEST_SUITE_P(Answers, CsvImportFullDiskTest,
                         ::testing::Values(ui::Answer::Yes, ui::Answer::No), [](const auto& info) {
                           // Gives the two runs readable names in the test output in place of
                           // numbers.
                           return std::string(info.param == ui::Answer::Yes ? "Yes" : "No");
                         });

}  // namespace
}  // namespace torve::identification
