/*
 * Runs the whole conversion on real databases in a temporary folder, with scripted answers in
 * place of the engineer. A test writes a history into the online folder, queues the boxes it
 * expects in their order, calls Convert and then compares the csv files, the pauses and the status
 * texts. HistoryValue gives a value for a field position and a cycle, so an expected line shows
 * which field of which cycle was read. The parameterised cases cover the runs that stop early and
 * must leave the csv files alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HistoryFixture.h"
#include "RecordingProgress.h"
#include "TestFiles.h"
#include "torve/db/Database.h"
#include "torve/identification/ConvertHistoryMdb.h"
#include "torve/identification/CsvImport.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/textio/FormatPattern.h"
#include "torve/ui/ScriptedDialogs.h"

namespace torve::identification {
namespace {

using fs::testing::TempFolder;
using testing::HistoryShape;
using testing::HistoryValue;
using testing::RecordingProgress;

constexpr const char* kPrompt =
    "Enter the Full Path Access MDB File Name with Extension\r\n"
    "Note: This MDB File Is Normally in the Online Controller Subdirectory";
constexpr const char* kCompleted =
    "COMPLETED Extraction from Access format MDB file to Excel format CSV file";

// Records the default text of each input box as well.
class Dialogs : public ui::ScriptedDialogs {
 public:
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
    defaults.push_back(defaultText);
    return ScriptedDialogs::AskText(prompt, title, defaultText);
  }
  std::vector<std::string> defaults;
};

// The boxes of the conversion itself carry this title; the copy and write failures expected
// further down come under the title TORVE instead.
ui::Message Info(const std::string& text, ui::Buttons buttons = ui::Buttons::OK) {
  return {"TORVEID", text, ui::Icon::Information, buttons};
}

// The current layout as the online program creates it: 2 MVs, 1 DV, 3 CVs.
online::HistoryLayout CurrentLayout() {
  // The values lie at positions 3, 9 and 15 of Service_Factors and at 2, 8 and 14 of CV_Factors;
  // the position lists in the tests below are these.
  online::HistoryLayout layout;
  layout.mvs = {"FIC101", "FIC102"};
  layout.dvs = {"FI301"};
  layout.cvs = {"TI201", "TI202", "TI203"};
  return layout;
}

std::vector<std::string> Names(const std::vector<online::HistoryColumn>& columns) {
  std::vector<std::string> names;
  for (const auto& column : columns) names.push_back(column.name);
  return names;
}

HistoryShape CurrentShape(const online::HistoryLayout& layout, int cycles) {
  // The last two numbers are the cycles in Service_Factors and in CV_Factors. Tests change single
  // members afterwards to make the tables differ in length or the header counts disagree with the
  // fields.
  return {Names(layout.ServiceFactorsColumns()),
          Names(layout.CvFactorsColumns()),
          static_cast<int>(layout.mvs.size()),
          static_cast<int>(layout.dvs.size()),
          static_cast<int>(layout.cvs.size()),
          static_cast<int>(layout.misc.size()),
          cycles,
          cycles};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop `start` lies just behind the last CR LF, so any text left over is reported here
  // and is missing from the result.
  EXPECT_EQ(start, text.size()) << "the last line has no CR LF";
  return lines;
}

std::string Value(int position, int cycle) {
  // The expected values go through the same formatter as the csv file, so the format itself is
  // pinned only by the literal line in the first test, where position 3 of cycle 1 reads 3001.125.
  return textio::FormatNumber(HistoryValue(position, cycle), "######0.0###");
}

// The expected data line of `cycle`: the Service_Factors fields at `service`, then the CV_Factors
// fields at `cv` (empty fields when `cvThere` is false).
std::string DataLine(int cycle, const std::vector<int>& service, const std::vector<int>& cv = {},
                     bool cvThere = true) {
  // The stored date and its blank take 11 characters; substr(11) keeps the time and the literal
  // supplies the date with slashes. Only cycles of that one day can be compared this way.
  std::string line = "2026/03/05 " + testing::HistoryDateTime(cycle).substr(11);
  for (int p : service) line += "," + Value(p, cycle);
  for (int p : cv) line += "," + (cvThere ? Value(p, cycle) : std::string());
  return line;
}

class ConvertHistoryTest : public ::testing::Test {
 protected:
  // Both controller folders must exist beforehand, one for the database and one for the copy and
  // the csv files.
  void SetUp() override {
    std::filesystem::create_directories(folder / "online/CTRL");
    std::filesystem::create_directories(folder / "offline/CTRL");
  }
  // The extension is in small letters on disk while the conversion suggests .MDB, so accepting the
  // suggestion also tests the search without regard to case.
  std::filesystem::path Database() const { return folder / "online/CTRL/CTRL.mdb"; }
  std::filesystem::path Copy() const { return folder / "offline/CTRL/CTRL.MDB"; }
  std::string Csv(const std::string& name = "CTRL.csv") const {
    return folder.Get("offline/CTRL/" + name);
  }

  void Write(const HistoryShape& shape) { testing::WriteHistory(Database(), shape); }
  // The database path answered to the input box.
  void AnswerPath(std::optional<std::string> answer) { dialogs.ExpectInput(kPrompt, answer); }
  // Answers with the name as it is on disk, not with the text the box suggests.
  void AnswerDefaultPath() { AnswerPath(Database().string()); }
  // Queues the two boxes of a successful run. `records` includes the header record, and `fields`
  // counts Date_Time once for each table.
  void ExpectExtraction(int records, int fields, const std::string& pairingNote = "") {
    dialogs.ExpectMessage(Info(std::to_string(records) + " Records, Each With " +
                               std::to_string(fields) + " Fields Will Now Be Extracted"));
    dialogs.ExpectMessage(Info(kCompleted + pairingNote));
  }
  void ExpectOverwrite(const std::string& relative, ui::Answer answer) {
    dialogs.ExpectMessage(Info("File " + (folder / relative).string() + " Exists - Overwrite It?",
                               ui::Buttons::YesNo),
                          answer);
  }

  HistoryConversionOutcome Convert() {
    // The context is new for each call, but it refers to the fixture's noteShown, so a second call
    // in the same test sees what the first one set.
    HistoryConversionContext context{dialogs, progress, folder / "online", folder / "offline/CTRL",
                                     "CTRL",  noteShown};
    const HistoryConversionOutcome outcome = ConvertHistoryMdb(context);
    EXPECT_TRUE(dialogs.AllAnswered());
    return outcome;
  }

  TempFolder folder;
  Dialogs dialogs;
  RecordingProgress progress;
  // True by default, so that the note appears only in the first test, which sets it to false.
  bool noteShown = true;
};

TEST_F(ConvertHistoryTest, CurrentLayoutGivesOneFileWithEachTagsValues) {
  Write(CurrentShape(CurrentLayout(), 100));
  noteShown = false;
  dialogs.ExpectMessageText(
      "- This Option Extracts Data From an Access MDB file in the\r\n"
      "  TORVEON Online Program into an Excel CSV format files.\r\n\r\n"
      "- To avoid Sharing Conflict With the Online MDB File, the\r\n"
      "  MDB file Is Copied from the Online Controller Sub-directory\r\n"
      "  to the Offline Controller Sub-directory\r\n\r\n"
      "- To obtain files in the .TET format for use with the\r\n"
      "  TORVEID program, use the Menu option Select Data File (csv) ... \r\n"
      "  on the CSV file created.\r\n\r\n"
      "- Note: Because of Large Historical Files, it is recommended to\r\n"
      "  Perform this Data Extraction on an offline PC");
  // Cancelling at the path box ends the first run after the note, which must count as shown all
  // the same.
  AnswerPath(std::nullopt);
  EXPECT_EQ(Convert(), HistoryConversionOutcome::NothingWritten);
  EXPECT_TRUE(noteShown);
  EXPECT_EQ(dialogs.defaults, std::vector<std::string>{(folder / "online/CTRL/CTRL.MDB").string()});

  // The note comes once; the suggested name finds the database whatever its case.
  AnswerPath(dialogs.defaults.front() + "  ");
  // 100 cycles and the header record make 101 records; 1 + 3 fields of Service_Factors and 1 + 3
  // of CV_Factors make 8.
  ExpectExtraction(101, 8);
  EXPECT_EQ(Convert(), HistoryConversionOutcome::Written);
  const std::vector<std::string> lines = SplitLines(Csv());
  // Three heading lines and 100 cycles, so cycle k stands at index k + 2.
  ASSERT_EQ(lines.size(), 103u);
  EXPECT_EQ(lines[0], "Date_Time,FIC101,FIC102,FI301,TI201,TI202,TI203");
  std::string startTimes;
  // The start time is repeated for each of the six value columns.
  for (int k = 0; k < 6; ++k) startTimes += ",2026/03/05 08:01:00";
  EXPECT_EQ(lines[1], "StartTime" + startTimes);
  EXPECT_EQ(lines[2], "NumberPoints,100,100,100,100,100,100");
  EXPECT_EQ(lines[3],
            "2026/03/05 08:01:00,3001.125,9001.125,15001.125,2001.125,8001.125,14001.125");
  EXPECT_EQ(lines[102], DataLine(100, {3, 9, 15}, {2, 8, 14}));
  EXPECT_FALSE(std::filesystem::exists(folder / "offline/CTRL/CTRL_CV.csv"));
  // The copy is a database; pauses: 1 s after the copy, 2 s after the queries.
  EXPECT_EQ(db::Database::Open(Copy(), db::Access::ReadOnly).ColumnNames("CV_Factors").size(), 20u);
  EXPECT_DOUBLE_EQ(progress.paused, 3.0);
  // The single entry is the clearing at the end: 103 lines never reach the first progress step at
  // 2000.
  EXPECT_EQ(progress.status, std::vector<std::string>{""});
  EXPECT_FALSE(progress.busy);
}

TEST_F(ConvertHistoryTest, OlderLayoutPutsTheCvsBetweenTheMvsAndTheDvs) {
  const auto columns = testing::OlderServiceColumns({"MV1", "MV2"}, {"CV1", "CV2", "CV3"}, {"DV1"});
  // The empty list leaves out CV_Factors, which is how the conversion recognises this layout and
  // goes down to five fields per tag.
  Write({columns, {}, 2, 1, 3, 0, 100, 0});
  AnswerDefaultPath();
  // Date_Time is counted once here, as there is one table: 1 + 6 = 7.
  ExpectExtraction(101, 7);
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);
  const std::vector<std::string> lines = SplitLines(Csv());
  ASSERT_EQ(lines.size(), 103u);
  EXPECT_EQ(lines[0], "Date_Time,MV1,MV2,CV1,CV2,CV3,DV1");
  EXPECT_EQ(lines[2], "NumberPoints,100,100,100,100,100,100");
  // Index 50 is cycle 48. With five fields per tag the MVs are at 2 and 7, the CVs at 12, 17 and
  // 22, and the DV at 5 * 5 + 2 = 27.
  EXPECT_EQ(lines[50], DataLine(48, {2, 7, 12, 17, 22, 27}));
  EXPECT_FALSE(std::filesystem::exists(folder / "offline/CTRL/CTRL_CV.csv"));
}

TEST_F(ConvertHistoryTest, NullsAndCyclesMissingFromCvFactorsAreEmptyFields) {
  HistoryShape shape = CurrentShape(CurrentLayout(), 4);
  // Cycles 3 and 4 are left without a CV_Factors record.
  shape.cvCycles = 2;
  Write(shape);
  {
    // The inner block closes this connection before the conversion copies the file.
    db::Database db = db::Database::Open(Database(), db::Access::ReadWrite);
    db.Prepare("UPDATE \"Service_Factors\" SET \"FIC102\" = NULL WHERE \"Date_Time\" = ?1")
        .Bind(1, testing::HistoryDateTime(3))
        .Run();
  }
  AnswerDefaultPath();
  ExpectExtraction(5, 8,
                   "\r\nService_Factors Holds 4 Cycle Records And CV_Factors 2 - 2 Lines Have No "
                   "CV Values And 0 No Service_Factors Values");
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);
  const std::vector<std::string> lines = SplitLines(Csv());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "NumberPoints,4,4,4,4,4,4");
  EXPECT_EQ(lines[4], DataLine(2, {3, 9, 15}, {2, 8, 14}));
  // Cycle 3 shows both kinds of gap: the NULL leaves FIC102 empty between its neighbours, and the
  // missing record leaves the three CVs empty.
  EXPECT_EQ(lines[5], "2026/03/05 08:03:00," + Value(3, 3) + ",," + Value(15, 3) + ",,,");
  EXPECT_EQ(lines[6], DataLine(4, {3, 9, 15}, {2, 8, 14}, false));
}

// The CV values of a line are those of its own cycle, found by Date_Time: a cycle missing from
// either table gets empty fields for it, every other cycle keeps its own values, and the
// difference is said.
TEST_F(ConvertHistoryTest, CvRecordsArePairedByTheirDateTime) {
  // One different cycle is removed from each table, so both still hold four. Pairing by row number
  // would go unnoticed in the totals but would put the CV values of cycle 4 on the line of cycle
  // 3.
  Write(CurrentShape(CurrentLayout(), 5));
  {
    db::Database db = db::Database::Open(Database(), db::Access::ReadWrite);
    db.Prepare("DELETE FROM \"CV_Factors\" WHERE \"Date_Time\" = ?1")
        .Bind(1, testing::HistoryDateTime(3))
        .Run();
    db.Prepare("DELETE FROM \"Service_Factors\" WHERE \"Date_Time\" = ?1")
        .Bind(1, testing::HistoryDateTime(5))
        .Run();
  }
  AnswerDefaultPath();
  ExpectExtraction(5, 8,
                   "\r\nService_Factors Holds 4 Cycle Records And CV_Factors 4 - 1 Lines Have No "
                   "CV Values And 1 No Service_Factors Values");
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);
  const std::vector<std::string> lines = SplitLines(Csv());
  // Three heading lines and five cycles, since a cycle held by either table gets a line.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], DataLine(2, {3, 9, 15}, {2, 8, 14}));
  EXPECT_EQ(lines[5], DataLine(3, {3, 9, 15}, {2, 8, 14}, false));
  EXPECT_EQ(lines[6], DataLine(4, {3, 9, 15}, {2, 8, 14}));
  // Cycle 5 is only in CV_Factors: three empty fields stand for the MVs and the DV, and its time
  // comes from the CV record.
  EXPECT_EQ(lines[7], "2026/03/05 " + testing::HistoryDateTime(5).substr(11) + ",,," + "," +
                          Value(2, 5) + "," + Value(8, 5) + "," + Value(14, 5));
}

TEST_F(ConvertHistoryTest, MoreThan255FieldsGiveASecondFileForTheCvs) {
  online::HistoryLayout layout = CurrentLayout();
  // Service_Factors then gives 1 + 2 + 1 + 250 = 254 fields and CV_Factors 4, together 258 and
  // over the limit of 255.
  for (int k = 1; k <= 250; ++k) layout.misc.push_back("M" + std::to_string(k));
  HistoryShape shape = CurrentShape(layout, 3);
  shape.cvCycles = 2;
  Write(shape);
  AnswerDefaultPath();
  // No pairing note is expected although the tables hold 3 and 2 cycles, because separate files
  // are not paired.
  ExpectExtraction(4, 258);
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);
  const std::vector<std::string> lines = SplitLines(Csv());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(0, 36), "Date_Time,FIC101,FIC102,FI301,M1,M2,");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 5), ",M250");
  // Each of the 253 value columns adds a comma and the digit 3.
  EXPECT_EQ(lines[2].size(), std::string("NumberPoints").size() + 253 * 2);
  std::vector<int> service{3, 9, 15};
  // The miscellaneous tags follow the DV at position 15 with one field each.
  for (int k = 1; k <= 250; ++k) service.push_back(15 + k);
  EXPECT_EQ(lines[5], DataLine(3, service));
  // The second file has a start time and a point count of its own, here 2 where the main file has
  // 3.
  EXPECT_EQ(SplitLines(Csv("CTRL_CV.csv")),
            (std::vector<std::string>{"Date_Time,TI201,TI202,TI203",
                                      "StartTime,2026/03/05 08:01:00,2026/03/05 08:01:00,"
                                      "2026/03/05 08:01:00",
                                      "NumberPoints,2,2,2", DataLine(1, {}, {2, 8, 14}),
                                      DataLine(2, {}, {2, 8, 14})}));
}

TEST_F(ConvertHistoryTest, ProgressIsShownAndPausedAtEvery2000thLine) {
  // The line counter starts at 3 for the heading lines, so it reaches 2000 at cycle 1997; the last
  // cycle brings it to 2001, without a second progress step.
  Write(CurrentShape(CurrentLayout(), 1998));
  AnswerDefaultPath();
  ExpectExtraction(1999, 8);
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);
  EXPECT_EQ(progress.status, (std::vector<std::string>{"Record - 2000", ""}));
  EXPECT_DOUBLE_EQ(progress.paused, 4.0);
  EXPECT_EQ(SplitLines(Csv()).size(), 2001u);
}

TEST_F(ConvertHistoryTest, AQuotedColumnNameIsReadSafely) {
  online::HistoryLayout layout = CurrentLayout();
  // The quote inside the name has to be doubled in the SELECT; otherwise the identifier would end
  // after FI. The csv heading must still show the name as it is stored.
  layout.mvs[1] = "FI\"C\"); DROP TABLE x; --";
  Write(CurrentShape(layout, 2));
  AnswerDefaultPath();
  ExpectExtraction(3, 8);
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);
  const std::vector<std::string> lines = SplitLines(Csv());
  EXPECT_EQ(lines[0], "Date_Time,FIC101,FI\"C\"); DROP TABLE x; --,FI301,TI201,TI202,TI203");
  EXPECT_EQ(lines[4], DataLine(2, {3, 9, 15}, {2, 8, 14}));
}

// Cases that end before a csv file is written: the earlier csv files stay as they were.
class ConvertHistoryStopTest;
// One early ending: `arrange` writes the online database and queues the boxes. The fixture class
// is declared ahead because its own definition needs this type as its parameter.
struct StopCase {
  const char* name;
  std::function<void(ConvertHistoryStopTest&)> arrange;
  bool copyReplaced;  // whether the copy of the database was taken
};

class ConvertHistoryStopTest : public ConvertHistoryTest,
                               public ::testing::WithParamInterface<StopCase> {
 public:
  // Makes the protected members reachable from the table's lambdas.
  using ConvertHistoryTest::AnswerDefaultPath;
  using ConvertHistoryTest::AnswerPath;
  using ConvertHistoryTest::Database;
  using ConvertHistoryTest::dialogs;
  using ConvertHistoryTest::ExpectOverwrite;
  using ConvertHistoryTest::folder;
  using ConvertHistoryTest::Write;
};

TEST_P(ConvertHistoryStopTest, LeavesTheCsvFilesAsTheyWere) {
  // All three offline files exist from the start, so a run that gets as far as the copy has to ask
  // before replacing it.
  folder.Put("offline/CTRL/CTRL.csv", "earlier csv\r\n");
  folder.Put("offline/CTRL/CTRL_CV.csv", "earlier cv csv\r\n");
  folder.Put("offline/CTRL/CTRL.MDB", "earlier copy");
  GetParam().arrange(*this);
  EXPECT_EQ(Convert(), HistoryConversionOutcome::NothingWritten);
  EXPECT_EQ(Csv(), "earlier csv\r\n");
  EXPECT_EQ(Csv("CTRL_CV.csv"), "earlier cv csv\r\n");
  // Any change of the content counts as replaced, so a case that stops before or during the
  // copying must leave the old text in place.
  EXPECT_EQ(folder.Get("offline/CTRL/CTRL.MDB") != "earlier copy", GetParam().copyReplaced);
  // Listing the folder also shows that no temporary file is left beside the targets.
  std::set<std::string> offline;
  for (const std::string& name : folder.Listing()) {
    if (name.rfind("offline/CTRL/", 0) == 0) offline.insert(name);
  }
  EXPECT_EQ(offline, (std::set<std::string>{"offline/CTRL/CTRL.MDB", "offline/CTRL/CTRL.csv",
                                            "offline/CTRL/CTRL_CV.csv"}));
}

void CurrentHistory(ConvertHistoryStopTest& t) {
  t.Write(CurrentShape(CurrentLayout(), 10));
}

// Cases with unsound tables expect no box after the question about the copy: the layout is checked
// before the csv question, and such a run ends silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertHistoryStopTest,
    ::testing::Values(
        StopCase{"CancelledName",
                 [](ConvertHistoryStopTest& t) {
                   CurrentHistory(t);
                   t.AnswerPath(std::nullopt);
                 },
                 false},
        StopCase{"BlankName",
                 [](ConvertHistoryStopTest& t) {
                   CurrentHistory(t);
                   // Blanks are trimmed to an empty name, which ends the run like a cancelled box.
                   t.AnswerPath("   ");
                 },
                 false},
        StopCase{"MissingDatabase",
                 [](ConvertHistoryStopTest& t) {
                   const std::string named = (t.folder / "online/CTRL/NONE.mdb").string();
                   t.AnswerPath(named);
                   t.dialogs.ExpectMessage({"TORVEID", "File " + named + " Not Found - ABORTING",
                                            ui::Icon::Stop, ui::Buttons::OK});
                 },
                 false},
        StopCase{"NoToReplacingTheCopy",
                 [](ConvertHistoryStopTest& t) {
                   CurrentHistory(t);
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::No);
                 },
                 false},
        StopCase{"NoToReplacingTheCsv",
                 [](ConvertHistoryStopTest& t) {
                   CurrentHistory(t);
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::Yes);
                   // The copy is taken before this question, so refusing the csv file still leaves
                   // a new copy behind.
                   t.ExpectOverwrite("offline/CTRL/CTRL.csv", ui::Answer::No);
                 },
                 true},
        StopCase{"NoDatabaseToCopy",
                 [](ConvertHistoryStopTest& t) {
                   // The file exists, so it is found and the copy question comes, but SQLite
                   // cannot read it and the earlier copy must survive the failed snapshot.
                   t.folder.Put("online/CTRL/CTRL.mdb", "no database");
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::Yes);
                   t.dialogs.ExpectMessage({"TORVE",
                                            "Incorrect File Name(s): " + t.Database().string() +
                                                " & " +
                                                (t.folder / "offline/CTRL/CTRL.MDB").string(),
                                            ui::Icon::Exclamation, ui::Buttons::OK});
                 },
                 false},
        StopCase{"NoServiceFactors",
                 [](ConvertHistoryStopTest& t) {
                   // A sound database without the table opens normally; PrepareHistoryQueries then
                   // finds no field names and gives up.
                   db::Database::Create(t.Database()).Execute("CREATE TABLE \"Other\" (x)");
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::Yes);
                 },
                 true},
        StopCase{"NinetyNineMvsInTheHeader",
                 [](ConvertHistoryStopTest& t) {
                   HistoryShape shape = CurrentShape(CurrentLayout(), 10);
                   // The count is larger than the field count of either table, so HeaderCount
                   // refuses it.
                   shape.mvs = 99;
                   t.Write(shape);
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::Yes);
                 },
                 true},
        StopCase{"ACvCountBeyondCvFactors",
                 [](ConvertHistoryStopTest& t) {
                   HistoryShape shape = CurrentShape(CurrentLayout(), 10);
                   // Four is within the general limit, but the fourth CV would be at position 3 *
                   // 6 + 2 = 20, and CV_Factors ends at 19.
                   shape.cvs = 4;
                   t.Write(shape);
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::Yes);
                 },
                 true},
        StopCase{"NoHeaderRecord",
                 [](ConvertHistoryStopTest& t) {
                   HistoryShape shape = CurrentShape(CurrentLayout(), 0);
                   // Positions 0 to 4 remain, while the count of miscellaneous tags is read at
                   // position 5, so HeaderValues returns before it runs a query.
                   shape.service.resize(5);  // too few fields to hold the counts
                   t.Write(shape);
                   t.AnswerDefaultPath();
                   t.ExpectOverwrite("offline/CTRL/CTRL.MDB", ui::Answer::Yes);
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertHistoryTest, AFailedWriteIsReportedWithoutTheCompletionMessage) {
  Write(CurrentShape(CurrentLayout(), 3));
  // A directory under the csv file's name makes the writing fail. It brings no overwrite question,
  // since none is queued here.
  std::filesystem::create_directory(folder / "offline/CTRL/CTRL.csv");
  AnswerDefaultPath();
  // This box still comes, because the records are counted and announced before the csv file is
  // written.
  dialogs.ExpectMessage(Info("4 Records, Each With 8 Fields Will Now Be Extracted"));
  dialogs.ExpectMessage({"TORVE",
                         "Error # 70\r\nError Description: writing " +
                             (folder / "offline/CTRL/CTRL.csv").string() +
                             ": Is a directory\r\nError Location: ConvertHistoryMdb",
                         ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_EQ(Convert(), HistoryConversionOutcome::NothingWritten);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "offline/CTRL/CTRL.csv"));
  EXPECT_FALSE(progress.busy);
}

TEST_F(ConvertHistoryTest, TheImportedCsvGivesDataFilesHoldingTheStartTimeAndCount) {
  Write(CurrentShape(CurrentLayout(), 100));
  AnswerDefaultPath();
  ExpectExtraction(101, 8);
  ASSERT_EQ(Convert(), HistoryConversionOutcome::Written);

  // The import counts the columns of a csv line, Date_Time and six values, and so says 7 where the
  // extraction said 8.
  dialogs.ExpectMessage(Info("File Has 7 Fields"));
  dialogs.ExpectMessageText(
      "Delete ALL Existing .TET Files and Create New .TET Files -- Yes\r\n"
      "(Or, Overwrite only the .TET Files Being Updated -- No)?",
      ui::Answer::No);
  CsvImportContext import{dialogs, progress, folder / "offline/CTRL", 6};
  ASSERT_EQ(ImportCsvData(folder / "offline/CTRL/CTRL.csv", import), CsvImportOutcome::Written);
  // TI202 is the second CV, at position 8 of CV_Factors; its file shows that the start time and
  // the point count arrive in the places the import reads.
  const std::vector<std::string> lines = SplitLines(folder.Get("offline/CTRL/TI202.tet"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "\"2026/03/05 08:01:00\"");
  EXPECT_EQ(lines[2], "\"100\"");
  // Three heading lines and one line for each of the 100 cycles.
  EXPECT_EQ(lines.size(), 103u);
  // The expected value, 8001.125, is exact in a float, so the comparison needs no tolerance.
  EXPECT_EQ(std::stod(lines[3]), static_cast<float>(HistoryValue(8, 1)));
}

}  // namespace
}  // namespace torve::identification
