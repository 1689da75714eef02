/*
 * Checks a controller's SQLite history, from the layout made at set-up to the records written
 * after runs. A typical test edits the displayed controller, writes its files, sets up the
 * history, marks the queue entry as running, gives it a run and calls UpdateHistoryDatabase, then
 * reads the result back with SQL. Set-up compares an existing database with the files, so an edit
 * to the tags counts only once WriteFiles has run. An expected dialog is registered before the
 * set-up that raises it, while ReportToAlarm sends the text to the alarm message instead. Tests
 * start at 2026-03-05 08:00:00, which fixes the exact dates in records and backup names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "HistoryFixture.h"
#include "torve/db/Database.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/ServiceNotes.h"
#include "torve/online/TagModelFiles.h"
#include "torve/sys/Process.h"
#include "torve/textio/Lines.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;

using HistoryTest = HistoryFixture;

TEST_F(HistoryTest, AFreshDatabaseHasTheLayoutAndTheHeaderRecords) {
  PutInterface(1, 600, {"FEED_RATE,FIC101.PV,R"});
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.ModelHorizon = 90; });
  SetUpHistory();
  // Three fixed columns come first, then six per MV, one per DV and one per misc entry: 3 + 12 + 1
  // + 1 = 17. Later tests rely on these zero-based positions: MV1 is 3, MV2 is 9, DV1 is 15 and
  // the first misc column is 16.
  EXPECT_EQ(Sqlite(Db(), "SELECT name || ' ' || type FROM pragma_table_info('Service_Factors')"),
            "Date_Time DATE\nAbortCode REAL\nServFac REAL\n"
            "MV1 REAL\nMV1_Hi REAL\nMV1_Lo REAL\nMV1_SS REAL\nMV1_Mode SMALLINT\nMV1_NewSP REAL\n"
            "MV2 REAL\nMV2_Hi REAL\nMV2_Lo REAL\nMV2_SS REAL\nMV2_Mode SMALLINT\nMV2_NewSP REAL\n"
            "DV1 REAL\nFEED_RATE REAL\n");
  EXPECT_EQ(Sqlite(Db(), "SELECT group_concat(name, ',') FROM pragma_table_info('CV_Factors')"),
            "Date_Time,CVFac,CV1,CV1_Hi,CV1_Lo,CV1_SS,CV1_PredErr,CV1_LastVal,"
            "CV2,CV2_Hi,CV2_Lo,CV2_SS,CV2_PredErr,CV2_LastVal\n");
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = 'index' "
                   "ORDER BY name"),
            "Chrono_CV_Factors CV_Factors\nChrono_Service_Factors Service_Factors\n");
  EXPECT_EQ(Sqlite(Db(), "PRAGMA index_info('Chrono_CV_Factors')"), "0|0|Date_Time\n");
  // The header record is dated one year before the clock and uses tag columns for other data: the
  // counts 2, 1, 2, 1 agree with two MVs, one DV, two CVs and one misc entry, and MV1_NewSP holds
  // the model horizon of 90.
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT \"Date_Time\", \"AbortCode\", \"ServFac\", \"MV1\", \"MV1_Hi\", "
                   "\"MV1_Lo\", \"MV1_SS\", \"MV1_Mode\", \"MV1_NewSP\" FROM "
                   "\"Service_Factors\""),
            "2025-03-05 08:00:00|0.0|2.0|1.0|2.0|1.0|||90.0\n");
  // In this table the same counts start one column later, at CV1; CV1_LastVal holds the history
  // length of 600 and CV2 the model horizon.
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT \"Date_Time\", \"CVFac\", \"CV1\", \"CV1_Hi\", \"CV1_Lo\", "
                   "\"CV1_SS\", \"CV1_PredErr\", \"CV1_LastVal\", \"CV2\" FROM \"CV_Factors\""),
            "2025-03-05 08:00:00|0.0|2.0|1.0|2.0|1.0||600.0|90.0\n");
  // SQLite stores the WAL mode in the file itself, so a query made after set-up still sees it.
  EXPECT_EQ(Sqlite(Db(), "PRAGMA journal_mode"), "wal\n");
  EXPECT_FALSE(std::filesystem::exists(Db().string() + ".new"));
}

// The CV table's header keeps the horizon in the column of the second CV. With a single CV that
// column does not exist, so the record must end at CV1_LastVal. The widths are 2 + 6 = 8 and 3 + 6
// = 9.
TEST_F(HistoryTest, OneCvGivesEightColumnsAndNoHorizon) {
  SetTags(1, 1, 0);
  // The changed tags must be loaded as the displayed controller before its files are written,
  // because set-up takes its layout from those files.
  state.Display.Load(context);
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  SetUpHistory();
  EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM pragma_table_info('CV_Factors')"), "8\n");
  EXPECT_EQ(Sqlite(Db(), "SELECT * FROM \"CV_Factors\""),
            "2025-03-05 08:00:00|0.0|1.0|0.0|1.0|0.0||50400.0\n");
  EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM pragma_table_info('Service_Factors')"), "9\n");
}

// The layout check asks only that the wanted columns stand at their positions. A column after the
// last wanted one is no mismatch, so the second set-up keeps the file and its two records, the
// header and the inserted one.
TEST_F(HistoryTest, ExtraTrailingColumnsPass) {
  SetUpHistory();
  Sqlite(Db(), "ALTER TABLE \"CV_Factors\" ADD COLUMN \"CV3\" REAL");
  Sqlite(Db(), "INSERT INTO \"CV_Factors\" (\"Date_Time\") VALUES ('2026-03-05 07:00:00')");
  SetUpHistory();
  EXPECT_EQ(Records("CV_Factors"), 2);
  EXPECT_TRUE(Backups().empty());
}

TEST_F(HistoryTest, ARenamedTagReplacesTheDatabaseAfterABackup) {
  SetUpHistory();
  Sqlite(Db(), "INSERT INTO \"CV_Factors\" (\"Date_Time\") VALUES ('2026-03-05 07:00:00')");
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    // The tag name is held in two places, the tag table and the input names, and both are changed
    // so that the written files agree.
    shown.Tags.Tags[2].TagName = N16("MV9");
    shown.Tags.InputNames[2] = N16("MV9");
  });
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  // Position 9 is the first column of the second MV: three fixed columns plus the six of MV1.
  // Error number 0 goes with a layout mismatch, where SQLite itself reported no error.
  env.dialogs.ExpectMessage(
      {OnlineTitle,
       "Cannot Read DataBase: " + Db().string() +
           "; Will Rename It BackUp\r\nError #: 0; Description = Table Service_Factors "
           "Position 9 Is MV2, Tags Want MV9",
       ui::Icon::None, ui::Buttons::OK});
  SetUpHistory();
  ASSERT_EQ(Backups(), std::vector<std::string>{"PU01_BK_20260305-080000.mdb"});
  const auto backup = state.StartUp().OnlineDir / "PU01" / Backups().front();
  // The new database starts with its header record alone; the inserted record stays in the backup,
  // which therefore counts two.
  EXPECT_EQ(Records("CV_Factors"), 1);
  EXPECT_EQ(Sqlite(backup, "SELECT count(*) FROM \"CV_Factors\""), "2\n");
  EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Service_Factors') WHERE cid = 9"),
            "MV9\n");
}

// One way to spoil a correct layout, with the text expected after "Description = " in the message.
struct MismatchCase {
  const char* label;
  const char* change;  // SQL that changes the layout of the database
  const char* reason;
};

class HistoryMismatchTest : public HistoryTest,
                            public ::testing::WithParamInterface<MismatchCase> {};

// A mismatch in one table replaces the whole file, so both tables are counted afterwards,
// whichever one was changed: 2 + 6 * 2 = 14 columns for two CVs and 3 + 6 * 2 + 1 = 16 for two MVs
// and a DV.
TEST_P(HistoryMismatchTest, IsReplacedWithItsReasonSaid) {
  SetUpHistory();
  Sqlite(Db(), GetParam().change);
  env.dialogs.ExpectMessageText(
      "Cannot Read DataBase: " + Db().string() +
      "; Will Rename It BackUp\r\nError #: 0; Description = " + GetParam().reason);
  SetUpHistory();
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM pragma_table_info('CV_Factors')"), "14\n");
  EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM pragma_table_info('Service_Factors')"), "16\n");
}

// The reasons name zero-based positions. MV1_Hi follows Date_Time, AbortCode, ServFac and MV1, so
// it is 4; without DV1 the last position is 14, so 15 is missing. The labels become part of the
// test names, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryMismatchTest,
    ::testing::Values(
        MismatchCase{"ATableMissing", "DROP TABLE \"CV_Factors\"", "Table CV_Factors Missing"},
        MismatchCase{"AColumnRenamed",
                     "ALTER TABLE \"Service_Factors\" RENAME COLUMN \"MV1_Hi\" TO \"MV1_High\"",
                     "Table Service_Factors Position 4 Is MV1_High, Tags Want MV1_Hi"},
        MismatchCase{"TheLastColumnMissing", "ALTER TABLE \"Service_Factors\" DROP COLUMN \"DV1\"",
                     "Table Service_Factors Has No Position 15, Tags Want DV1"}),
    [](const auto& info) { return std::string(info.param.label); });

// Every backup keeps its own name, the time it was made, so that no backup replaces another.
TEST_F(HistoryTest, EachBackupIsKeptUnderItsOwnName) {
  SetUpHistory();
  // Three replacements follow, each with its own message; sending them to the alarm text means
  // that no dialog has to be expected for them.
  state.ReportToAlarm = true;
  // Each pass backs up the layout of the pass before: the first saves MV1, the second MV7 and the
  // third MV8, while MV9 stays in the live database. The clock stands still, so the three names
  // share one time and need the suffixes -2 and -3.
  for (const char* mv : {"MV7", "MV8", "MV9"}) {
    online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
      shown.Tags.Tags[1].TagName = N16(mv);
      shown.Tags.InputNames[1] = N16(mv);
    });
    EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
    SetUpHistory();
  }
  // The names are listed in character order, where '-' comes before '.', so the oldest backup, the
  // one without a suffix, is last.
  const std::vector<std::string> backups{"PU01_BK_20260305-080000-2.mdb",
                                         "PU01_BK_20260305-080000-3.mdb",
                                         "PU01_BK_20260305-080000.mdb"};
  ASSERT_EQ(Backups(), backups);
  const auto firstMv = [this](const std::string& file) {
    return Sqlite(state.StartUp().OnlineDir / "PU01" / file,
                  "SELECT name FROM pragma_table_info('Service_Factors') WHERE cid = 3");
  };
  EXPECT_EQ(firstMv(backups[2]), "MV1\n");
  EXPECT_EQ(firstMv(backups[0]), "MV7\n");
  EXPECT_EQ(firstMv(backups[1]), "MV8\n");
  // 61 seconds take the clock to 08:01:01. That time has no backup yet, so the next name needs no
  // suffix, and it sorts last.
  env.clock.Hold(std::chrono::seconds(61));
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Tags.Tags[1].TagName = N16("MV1");
    shown.Tags.InputNames[1] = N16("MV1");
  });
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  SetUpHistory();
  EXPECT_EQ(Backups().back(), "PU01_BK_20260305-080101.mdb");
  EXPECT_EQ(firstMv(Backups().back()), "MV9\n");
}

// 2048 bytes of 'g' have no SQLite file header, which SQLite reports as error 26. The file must
// end up as the backup byte for byte, with a new database in its place.
TEST_F(HistoryTest, AGarbageFileIsKeptAsTheBackup) {
  temp.Put("online/PU01/PU01.mdb", std::string(2048, 'g'));
  env.dialogs.ExpectMessageText(
      "Cannot Read DataBase: " + Db().string() +
      "; Will Rename It BackUp\r\nError #: 26; Description = file is not a database");
  SetUpHistory();
  EXPECT_EQ(temp.Get("online/PU01/PU01_BK_20260305-080000.mdb"), std::string(2048, 'g'));
  EXPECT_EQ(Records("Service_Factors"), 1);
}

// Same damage as in the test before, but with ReportToAlarm set: the text goes to the alarm
// message with the time in front, and the replacement is still carried out.
TEST_F(HistoryTest, DuringACyclePassTheMessageGoesToTheAlarmText) {
  temp.Put("online/PU01/PU01.mdb", std::string(2048, 'g'));
  state.ReportToAlarm = true;
  SetUpHistory();
  EXPECT_EQ(state.Diagnostics.AlarmMessage(),
            "2026/03/05 08:00:00 Cannot Read DataBase: " + Db().string() +
                "; Will Rename It BackUp\r\nError #: 26; Description = file is not a database");
  EXPECT_EQ(temp.Get("online/PU01/PU01_BK_20260305-080000.mdb"), std::string(2048, 'g'));
  EXPECT_EQ(Records("Service_Factors"), 1);
}

TEST_F(HistoryTest, ADatabaseHeldByAnotherWriterIsLeftForTheNextStartRequest) {
  SetUpHistory();
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Tags.Tags[1].TagName = N16("MV7");
    shown.Tags.InputNames[1] = N16("MV7");
  });
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  {
    // The open transaction keeps the database locked while set-up runs. At the end of the block
    // the transaction is destroyed before its database, and the lock goes with it.
    db::Database other = db::Database::Open(Db(), db::Access::ReadWrite);
    db::Transaction holding(other);
    SetUpHistory();
    EXPECT_TRUE(Backups().empty());
  }
  EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Service_Factors') WHERE cid = 3"),
            "MV1\n");
  // The mismatch message is expected only from here on, since the set-up that met the lock
  // replaced nothing. The next one finds the old layout still there and does the work.
  env.dialogs.ExpectMessageText("Cannot Read DataBase: " + Db().string() +
                                "; Will Rename It BackUp\r\nError #: 0; Description = Table "
                                "Service_Factors Position 3 Is MV1, Tags Want MV7");
  SetUpHistory();
  EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Service_Factors') WHERE cid = 3"),
            "MV7\n");
}

// Blanks around a misc entry's quotes are no part of it, as the link's reading of the same file
// takes them: the column is named by the text inside the quotes.
TEST_F(HistoryTest, BlanksAroundAMiscEntryAreNoPartOfItsColumnName) {
  PutInterface(1, 600, {"FEED_RATE,FIC101.PV,R"});
  std::string bytes = temp.Get("online/PU01/PU01.tvf");
  // The blank and the tab go in front of the opening quote, outside the entry's text. If the entry
  // were not in the file, find would return npos and insert would throw, so the test cannot pass
  // on an unchanged file.
  bytes.insert(bytes.find("\"FEED_RATE"), " \t");
  temp.Put("online/PU01/PU01.tvf", bytes);
  SetUpHistory();
  EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Service_Factors') WHERE cid = 16"),
            "FEED_RATE\n");
}

// An entry the process link refuses (here a quote inside its quotes) has no value to record: it
// gets no column, and the refusal is said once while the file holds it.
TEST_F(HistoryTest, AMiscEntryWithAQuoteIsSaidOnceAndGetsNoColumn) {
  PutInterface(2, 600, {"BAD\"NAME,FIC101.PV,R", "FEED_RATE,FIC102.PV,R"});
  env.dialogs.ExpectMessageText(
      "History Misc Tags Refused - " + (state.StartUp().OnlineDir / "PU01" / "PU01.tvf").string() +
      ", Line 5: Misc Entry 1 Holds a Double Quote, a Line End, a NUL or a Ctrl-Z, Not Read");
  // Two set-ups stand against one expected message, because the second one must not repeat the
  // refusal.
  SetUpHistory();
  SetUpHistory();
  // The refused first entry leaves no gap: the second entry's column takes position 16.
  EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Service_Factors') WHERE cid >= 16"),
            "FEED_RATE\n");
}

// Two MVs called MV1 would need the same column names, which SQLite refuses with error 1 when the
// table is created. Set-up must then leave neither the database nor its .new file behind.
TEST_F(HistoryTest, DuplicateTagNamesGiveTheSetUpMessageAndNoFile) {
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Tags.Tags[2].TagName = N16("MV1");
    shown.Tags.InputNames[2] = N16("MV1");
  });
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  env.dialogs.ExpectMessageText(
      "Cannot SetUp DataBase, Check Tag Name Syntax and Duplicate TagNames\r\nError #: 1; "
      "Description = duplicate column name: MV1");
  SetUpHistory();
  EXPECT_FALSE(std::filesystem::exists(Db()));
  EXPECT_FALSE(std::filesystem::exists(Db().string() + ".new"));
}

TEST_F(HistoryTest, TheQueueWriterSetsUpEntriesWithAStartRequest) {
  // The queue writer reaches the set-up through this hook, so it must be in place before
  // WriteOnlineQueue is called.
  state.Hooks.SetupHistoryDatabase = SetupHistoryDatabase;
  {
    // The entry is taken as a copy, so the start flag takes effect only when the copy is handed
    // back with HoldEntry.
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueueStartFlag = 1;
    state.Queue.HoldEntry(1, line);
  }
  WriteOnlineQueue(state);
  EXPECT_TRUE(std::filesystem::exists(Db()));
}

// The header records are a year old; the run writes its own record only, none for the year.
TEST_F(HistoryTest, TheFirstRunWritesOneRecordDatedAtTheRun) {
  SetUpHistory();
  Running(1);
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Process.Cv[2].CvProcessValue = 12.5f;
    shown.Results.CvModelValue[2] = 12.25f;
  });
  // The noted code of 7 is what the run's record must show as AbortCode; the header record keeps
  // 0.
  state.Runs.NoteOutcome(1, {.failedCycleCode = 7});
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT \"Date_Time\", \"AbortCode\" FROM \"Service_Factors\" ORDER BY "
                   "\"Date_Time\""),
            "2025-03-05 08:00:00|0.0\n2026-03-05 08:00:00|7.0\n");
  EXPECT_EQ(Records("CV_Factors"), 2);
  // The displayed controller's tables were read from its files: the process value written there.
  EXPECT_EQ(Newest("CV_Factors", "CV2"), "0.0\n");
  // The model value, unlike the process value, comes from the displayed controller's results, so
  // this edit shows although no file was written after it.
  EXPECT_EQ(Newest("CV_Factors", "CV2_LastVal"), "12.25\n");
}

// The header's counts are stored as REAL and may hold values such as 1e22, beyond a 64-bit
// integer, or 1e300, beyond a float as well. The year 9999 lies outside a 64-bit count of
// nanoseconds from 1970, which ends in 2262. The update must get past these without throwing.
TEST_F(HistoryTest, HeaderCountsAndDatesNoNumberHoldsAreTakenAsNone) {
  SetUpHistory();
  Running(1);
  Sqlite(Db(),
         "UPDATE \"Service_Factors\" SET \"ServFac\" = 1e22, \"MV1\" = -1e22, \"MV1_Hi\" = "
         "1e300, \"MV1_Lo\" = 3e38; UPDATE \"CV_Factors\" SET \"CV1_Lo\" = 1e22; INSERT INTO "
         "\"Service_Factors\" (\"Date_Time\") VALUES ('9999-12-31 23:59:00')");
  Ran(1);
  EXPECT_NO_THROW(UpdateHistoryDatabase(state));
  // The update went through: the header carries the history length again.
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT \"CV1_LastVal\" FROM \"CV_Factors\" ORDER BY \"Date_Time\" "
                   "LIMIT 1"),
            "50400.0\n");
}

// The limit of 4 includes the header record. The header has the oldest date but is not re-used;
// only data records are, so it still stands first at the end.
TEST_F(HistoryTest, AFullTableKeepsItsCountAndReusesTheOldestRecord) {
  PutInterface(0, 4, {});
  SetUpHistory();
  Running(1);
  // The second argument makes the run two periods long, so a single update writes two records, one
  // for each minute.
  Ran(1, 2);
  UpdateHistoryDatabase(state);  // 07:59 and 08:00
  env.Advance(120s);
  Ran(1, 2);
  UpdateHistoryDatabase(state);  // 08:01, then 08:02 over 07:59: the table is full
  ASSERT_EQ(Records("Service_Factors"), 4);
  env.Advance(60s);
  Ran(1);
  UpdateHistoryDatabase(state);  // 08:03 over the oldest data record
  EXPECT_EQ(Records("Service_Factors"), 4);
  EXPECT_EQ(Records("CV_Factors"), 4);
  EXPECT_EQ(Sqlite(Db(), "SELECT \"Date_Time\" FROM \"Service_Factors\" ORDER BY \"Date_Time\""),
            "2025-03-05 08:00:00\n2026-03-05 08:01:00\n2026-03-05 08:02:00\n"
            "2026-03-05 08:03:00\n");
}

TEST_F(HistoryTest, ALoweredHistoryLengthDeletesOldRecords) {
  SetUpHistory();
  Running(1);
  // Runs two minutes apart, each a whole period late.
  for (int pass = 0; pass < 4; ++pass) {
    // The passes fall at 08:00, 08:02, 08:04 and 08:06 with two records each, which with the
    // header makes nine.
    Ran(1, 2);
    UpdateHistoryDatabase(state);
    env.Advance(120s);
  }
  // Records every minute from 07:59 to 08:06; the clock is at 08:08.
  ASSERT_EQ(Records("Service_Factors"), 9);
  // A length of 3 leaves room for the header and two data records, which are the two that the next
  // update writes.
  PutInterface(0, 3, {});
  Ran(1, 2);
  UpdateHistoryDatabase(state);
  // Records older than 3 minutes go first; the two new ones then re-use the oldest records.
  EXPECT_EQ(Sqlite(Db(), "SELECT \"Date_Time\" FROM \"Service_Factors\" ORDER BY \"Date_Time\""),
            "2025-03-05 08:00:00\n2026-03-05 08:07:00\n2026-03-05 08:08:00\n");
  EXPECT_EQ(Records("CV_Factors"), 3);
  // The header carries the new history length.
  EXPECT_EQ(
      Sqlite(Db(), "SELECT \"CV1_LastVal\" FROM \"CV_Factors\" ORDER BY \"Date_Time\" LIMIT 1"),
      "3.0\n");
}

TEST_F(HistoryTest, AStoppedEntryIsLeftUntouched) {
  SetUpHistory();
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueueStartFlag = -1;
    line.QueueCountdown = 30;
    state.Queue.HoldEntry(1, line);
  }
  // The header keeps the horizon in MV1_NewSP, so a changed horizon would show there if the update
  // touched this stopped entry. It must stay 0.
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.ModelHorizon = 77; });
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Records("Service_Factors"), 1);
  EXPECT_EQ(Sqlite(Db(), "SELECT \"MV1_NewSP\" FROM \"Service_Factors\""), "0.0\n");
}

// Three MVs and a prediction flag with the ServFac they must give, as the text that SQLite prints.
struct FactorCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> mvs;  // quality, mode
  int predict;
  std::string factor;
};

class HistoryFactorTest : public HistoryTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(HistoryFactorTest, RecordsTheServiceFactor) {
  const FactorCase& c = GetParam();
  SetTags(3, 1, 0);
  state.Display.Load(context);
  for (int k = 1; k <= 3; ++k) {
    // The controller's MV table counts from 1 and the case's list from 0, hence the k - 1.
    online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
      shown.Process.Mv[k].MvQuality = c.mvs[k - 1].first;
      shown.Process.Mv[k].MvMode = c.mvs[k - 1].second;
    });
  }
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  SetUpHistory();
  Running(1, c.predict);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Newest("Service_Factors", "ServFac"), c.factor);
  // The mode is stored as a number, 1 for COMP and 0 for other modes.
  EXPECT_EQ(Newest("Service_Factors", "MV3_Mode"), c.mvs[2].second == "COMP" ? "1\n" : "0\n");
}

// In OneOfTwo only MV2 is both GOOD and in COMP; the result is one of two, 50, not one of three.
// Predict has three MVs that would count in full, yet a predicting controller records 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFactorTest,
    ::testing::Values(
        FactorCase{"OneOfTwo", {{"BAD ", "COMP"}, {"GOOD", "COMP"}, {"GOOD", "DCS "}}, 0, "50.0\n"},
        FactorCase{"AllBad", {{"BAD ", "COMP"}, {"BAD ", "COMP"}, {"BAD ", "COMP"}}, 0, "0.0\n"},
        FactorCase{"Predict", {{"GOOD", "COMP"}, {"GOOD", "COMP"}, {"GOOD", "COMP"}}, 1, "0.0\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// A run a whole period late: the record of the period before it, in which the controller did not
// run, counts as not controlled; the run's own counts its MVs.
TEST_F(HistoryTest, TheRecordOfAPeriodNotRunCountsAsNotControlled) {
  SetTags(2, 1, 0);
  state.Display.Load(context);
  EditDisplayed(state, [](ControllerContext& shown) {
    for (int k = 1; k <= 2; ++k) shown.Process.Mv[k] = {5, 0, 0, "GOOD", "ON  ", "COMP"};
  });
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  SetUpHistory();
  Running(1);
  Ran(1, 2);
  UpdateHistoryDatabase(state);
  // OFFSET 1 skips the header record. SQLite accepts OFFSET only after a LIMIT, and a LIMIT of -1
  // sets no bound.
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT time(\"Date_Time\"), \"ServFac\" FROM \"Service_Factors\" ORDER BY "
                   "\"Date_Time\" LIMIT -1 OFFSET 1"),
            "07:59:00|0.0\n08:00:00|100.0\n");
  EXPECT_EQ(Records("CV_Factors"), 3);
}

TEST_F(HistoryTest, EachRunningEntryRecordsItsOwnController) {
  // Entry 2, CRUDE: one MV, one CV of its own, with its own files.
  std::filesystem::create_directories(state.StartUp().OnlineDir / "CRUDE");
  // Entry 1 is handed back unchanged together with the new entry 2, because the call takes the
  // whole list of entries.
  state.Queue.HoldEntries(std::nullopt,
                          {state.Queue.Entry(1), {.QueueName = "CRUDE   ", .QueuePeriod = 30}});
  ControllerContext crude = MakeContext(state.StartUp().OnlineDir, "CRUDE", 2);
  crude.Tags.Tags[1] = MakeTag("FLOW", common::TagRole::MV);
  crude.Tags.Tags[2] = MakeTag("TEMP", common::TagRole::CV);
  crude.Tags.InputNames[1] = N16("FLOW");
  crude.Tags.OutputNames[1] = N16("TEMP");
  crude.Tags.NumTags = 2;
  crude.Tags.NumMV = crude.Tags.NumCV = 1;
  crude.Process.Cv[1].CvProcessValue = 350.5f;
  crude.Process.Mv[1] = {12, 0, 0, "GOOD", "ON  ", "COMP"};
  crude.Tuning.Cv[1].CvTargetHigh = 360;
  WriteFiles(crude);
  // The record's values can be traced to this text: 13, first on its line, becomes FLOW_NewSP, and
  // 350.25, third on its line, becomes TEMP_LastVal.
  temp.Put("online/CRUDE/CRUDE.tvo",
           "\"CRUDE   \"\r\n\"2026/ 3/ 5\"\r\n\" 8: 0: 0\"\r\n13 1 14\r\n0.5 351 350.25\r\n");
  // CRUDE has no noted outcome here, and its AbortCode is expected to be this solver status of 3.
  state.SolverStatus[2] = 3;
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.Process.Cv[1].CvProcessValue = 1.5f; });
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
  state.MiscTags.Set(1, 9.5f);
  PutInterface(1, 600, {"FEED,FIC.PV,R"});
  SetUpHistory(1);
  SetUpHistory(2);
  Running(1);
  Running(2);
  Ran(1);
  Ran(2);
  // One call records both entries. The checks below use values that differ between the two
  // controllers, so a mix-up of their data would show.
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Newest("CV_Factors", "CV1"), "1.5\n");
  EXPECT_EQ(Newest("Service_Factors", "FEED"), "9.5\n");
  EXPECT_EQ(Newest("CV_Factors", "TEMP", "CRUDE"), "350.5\n");
  EXPECT_EQ(Newest("CV_Factors", "TEMP_Hi", "CRUDE"), "360.0\n");
  EXPECT_EQ(Newest("CV_Factors", "TEMP_LastVal", "CRUDE"), "350.25\n");
  EXPECT_EQ(Newest("Service_Factors", "FLOW_NewSP", "CRUDE"), "13.0\n");
  EXPECT_EQ(Newest("Service_Factors", "AbortCode", "CRUDE"), "3.0\n");
  // Only the displayed controller's moves go to the plant: CRUDE's run controlled nothing.
  EXPECT_EQ(Newest("Service_Factors", "ServFac", "CRUDE"), "0.0\n");
}

TEST_F(HistoryTest, ADamagedPageIsFoundAndTheDatabaseReplacedAfterABackup) {
  SetUpHistory();
  // Page 1 with the file header stays whole, so the damage lies past the point where the garbage
  // file of the earlier tests was refused. SQLite reports it as error 11; the rest of the
  // description is left open.
  OverwritePage(Db(), 2);
  state.ReportToAlarm = true;
  SetUpHistory();
  EXPECT_THAT(state.Diagnostics.AlarmMessage(),
              ::testing::HasSubstr("Cannot Read DataBase: " + Db().string() +
                                   "; Will Rename It BackUp\r\nError #: 11; Description = "));
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_EQ(Records("Service_Factors"), 1);
  EXPECT_EQ(Sqlite(Db(), "PRAGMA quick_check"), "ok\n");
}

TEST_F(HistoryTest, ALoneWriteAheadLogIsMovedAsideBeforeANewDatabaseIsMade) {
  // The log of another database, left behind without its file.
  const auto other = temp / "other.mdb";
  {
    // The log is copied while this database is still open, because closing the last connection
    // normally writes the log back into the database and deletes it.
    db::Database db = db::Database::Create(other);
    db.Execute("CREATE TABLE \"T\" (\"X\" REAL)");
    db.Execute("INSERT INTO \"T\" VALUES (1)");
    std::filesystem::create_directories(Db().parent_path());
    std::filesystem::copy_file(other.string() + "-wal", Db().string() + "-wal");
    std::filesystem::copy_file(other.string() + "-shm", Db().string() + "-shm");
  }
  SetUpHistory();
  EXPECT_EQ(Records("Service_Factors"), 1);
  EXPECT_EQ(Records("CV_Factors"), 1);
  // Both side files are kept under the suffix .lone, so the new database does not meet a log that
  // belongs to another one.
  EXPECT_TRUE(std::filesystem::exists(Db().string() + "-wal.lone"));
  EXPECT_TRUE(std::filesystem::exists(Db().string() + "-shm.lone"));
}

struct ClockChangeCase {
  const char* label;
  std::chrono::minutes shift;  // the wall clock's change before the first pass
};

class HistoryClockTest : public HistoryTest,
                         public ::testing::WithParamInterface<ClockChangeCase> {};

// One record per run whatever the wall clock does (the clock change of autumn, a clock put
// right); the records keep the local time text.
TEST_P(HistoryClockTest, ARecordIsWrittenEveryRunWhateverTheWallClockDoes) {
  SetUpHistory();
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  ASSERT_EQ(Records("Service_Factors"), 2);
  // The shift comes after the first record. Set back an hour, the next runs fall at 07:01 to
  // 07:03, before the 08:00 record; set forward, they fall an hour later, and the gap must not be
  // filled with records.
  env.clock.SetNow(env.clock.Now() + GetParam().shift);
  for (int pass = 1; pass <= 3; ++pass) {
    env.Advance(60s);
    Ran(1);
    UpdateHistoryDatabase(state);
  }
  EXPECT_EQ(Records("Service_Factors"), 5);
  EXPECT_EQ(Records("CV_Factors"), 5);
  // Row 1 is the header and row 2 the run before the clock change. Leaving both out matters when
  // the clock is set back, since the 08:00 record would otherwise be the latest.
  EXPECT_EQ(Sqlite(Db(), "SELECT max(\"Date_Time\") FROM \"Service_Factors\" WHERE rowid > 2"),
            DateTimeText(env.clock.Now()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryClockTest,
                         ::testing::Values(ClockChangeCase{"Unchanged", 0min},
                                           ClockChangeCase{"SetBackOneHour", -60min},
                                           ClockChangeCase{"SetForwardOneHour", 60min}),
                         [](const auto& info) { return std::string(info.param.label); });

// A day on which set-up runs and the date its header record must carry.
struct HeaderDateCase {
  std::chrono::sys_days day;
  const char* header;
};

class HeaderDateTest : public HistoryTest, public ::testing::WithParamInterface<HeaderDateCase> {};

TEST_P(HeaderDateTest, TheHeaderIsDatedARealDayOneYearBack) {
  env.clock.SetNow(GetParam().day + 8h);
  SetUpHistory();
  EXPECT_EQ(Sqlite(Db(), "SELECT \"Date_Time\" FROM \"Service_Factors\""),
            std::string(GetParam().header) + " 08:00:00\n");
}

// 2028 is a leap year. 29 February has no match in 2027 and becomes the 28th. A fixed number of
// days would not do: 365 back from 1 March gives 2 March, and 366 back from 28 February gives the
// 27th.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderDateTest,
    ::testing::Values(
        HeaderDateCase{std::chrono::sys_days{std::chrono::year{2028} / 2 / 29}, "2027-02-28"},
        HeaderDateCase{std::chrono::sys_days{std::chrono::year{2028} / 2 / 28}, "2027-02-28"},
        HeaderDateCase{std::chrono::sys_days{std::chrono::year{2028} / 3 / 1}, "2027-03-01"}));

}  // namespace
}  // namespace torve::online::testing
