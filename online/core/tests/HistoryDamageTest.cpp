// A history database that cannot be written is said and repaired: a database whose format the
// engine cannot use, a table dropped from it, a database that cannot be made (a folder in the way,
// a read-only folder), one that cannot be opened for a while, and a history length that keeps no
// records.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "HistoryFixture.h"
#include "torve/db/Database.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineQueue.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;

// Writes `bytes` into the database's header at `offset`.
void PatchHeader(const std::filesystem::path& db, std::streamoff offset, const std::string& bytes) {
  std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using HistoryDamageTest = HistoryFixture;

// A header whose format the engine cannot use: a write version above 2 (byte 18; the engine opens
// the database read-only), a schema format above 4 (bytes 44 to 47; the engine answers
// "unsupported file format"), a read version above 2 (byte 19; no database to the engine).
struct FormatCase {
  const char* label;
  std::streamoff offset;
  std::string bytes;
  const char* error;  // "Error #: ...; Description = ..." as the set-up says it
};

class HistoryFormatTest : public HistoryFixture,
                          public ::testing::WithParamInterface<FormatCase> {};

// Such a database is damaged like any other: said at the update, backed up under a dated name and
// replaced by a new one at the next start request, after which the update writes again.
TEST_P(HistoryFormatTest, IsBackedUpAndReplacedAtTheNextStartRequest) {
  const FormatCase& c = GetParam();
  Setup();
  PatchHeader(Db(), c.offset, c.bytes);
  state.ReportToAlarm = true;
  Running(1);
  UpdateHistoryDatabase(state);
  EXPECT_THAT(BannerNoteLines(state),
              ::testing::ElementsAre(::testing::StartsWith("History DataBase Not Updated - ")));
  Setup();  // the start request
  EXPECT_THAT(state.AlarmMessage, ::testing::HasSubstr("Cannot Read DataBase: " + Db().string() +
                                                       "; Will Rename It BackUp\r\n" + c.error));
  EXPECT_EQ(Backups().size(), 1u);
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Records("Service_Factors"), 2);
  EXPECT_TRUE(BannerNoteLines(state).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFormatTest,
    ::testing::Values(
        FormatCase{"NewerWriteVersion", 18, std::string(1, '\3'), "Error #: 8; Description = "},
        FormatCase{"UnsupportedSchemaFormat", 44, std::string("\0\0\0\5", 4),
                   "Error #: 1; Description = unsupported file format"},
        FormatCase{"NewerReadVersion", 19, std::string(1, '\3'), "Error #: 26; Description = "}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HistoryDamageTest, ADroppedTableIsSaidByTheUpdateAndRepairedByTheNextStart) {
  Setup();
  Sqlite(Db(), "DROP TABLE \"CV_Factors\"");
  Running(1);
  state.ReportToAlarm = true;
  Ran(1);
  UpdateHistoryDatabase(state);
  const std::string said = "History DataBase Not Updated - " + Db().string() + ": ";
  EXPECT_THAT(BannerNoteLines(state), ::testing::ElementsAre(::testing::StartsWith(said)));
  EXPECT_EQ(Records("Service_Factors"), 1);

  state.AlarmMessage.clear();
  Setup();
  EXPECT_THAT(state.AlarmMessage, ::testing::HasSubstr("Cannot Read DataBase: " + Db().string()));
  EXPECT_EQ(Records("CV_Factors"), 1);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Records("CV_Factors"), 2);
  EXPECT_TRUE(BannerNoteLines(state).empty());
}

// A file fault that keeps a new database from being made: the folder, the database's name or the
// name its lone log is moved aside to.
struct SetUpFailureCase {
  const char* label;
  void (*lay)(const std::filesystem::path& db);
  void (*mend)(const std::filesystem::path& db);
  const char* error;  // the system's words for the fault
};

class HistorySetUpFailureTest : public HistoryFixture,
                                public ::testing::WithParamInterface<SetUpFailureCase> {};

// A database that cannot be made is said with its cause at every update, also after the
// controller's notes ended, until a start request sets it up.
TEST_P(HistorySetUpFailureTest, IsSaidAtEveryUpdateUntilAStartRequestSetsItUp) {
  const SetUpFailureCase& c = GetParam();
  c.lay(Db());
  state.ReportToAlarm = true;
  {
    const fs::testing::PermissionChecks checks;
    Setup();
  }
  EXPECT_THAT(state.AlarmMessage,
              ::testing::AllOf(::testing::HasSubstr("Cannot SetUp DataBase: " + Db().string()),
                               ::testing::HasSubstr(c.error),
                               ::testing::Not(::testing::HasSubstr("Tag Name Syntax"))));
  EXPECT_FALSE(std::filesystem::is_regular_file(Db()));
  const auto said = ::testing::ElementsAre(::testing::AllOf(
      ::testing::StartsWith("History DataBase Not Updated - " + Db().string() + ": "),
      ::testing::HasSubstr(c.error)));
  EXPECT_THAT(BannerNoteLines(state), said);
  Running(1);
  for (int pass = 1; pass <= 3; ++pass) {
    env.clock.Hold(60s);
    Ran(1);
    UpdateHistoryDatabase(state);
    EXPECT_THAT(BannerNoteLines(state), said);
  }
  // The controller's notes end (it left the display) while the cause lasts: the next update says
  // the cause again, not that the file is missing.
  EndControllerNotes(state, "PU01");
  EXPECT_TRUE(BannerNoteLines(state).empty());
  UpdateHistoryDatabase(state);
  EXPECT_THAT(BannerNoteLines(state), said);

  c.mend(Db());
  state.Hooks.SetupHistoryDatabase = SetupHistoryDatabase;
  state.QueueStartFlag[1] = 1;
  WriteOnlineQueue(state);
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_TRUE(BannerNoteLines(state).empty());
  EXPECT_EQ(Records("Service_Factors"), 2);
  EXPECT_EQ(Records("CV_Factors"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistorySetUpFailureTest,
    ::testing::Values(
        SetUpFailureCase{"TheLoneLogsNameAsideTakenByAFolder",
                         [](const std::filesystem::path& db) {
                           std::ofstream(db.string() + "-wal") << std::string(64, 'w');
                           std::filesystem::create_directories(db.string() + "-wal.lone");
                         },
                         [](const std::filesystem::path& db) {
                           std::filesystem::remove(db.string() + "-wal.lone");
                         },
                         "Is a directory"},
        SetUpFailureCase{
            "AFolderWhereTheDatabaseBelongs",
            [](const std::filesystem::path& db) { std::filesystem::create_directories(db); },
            [](const std::filesystem::path& db) { std::filesystem::remove(db); }, "Is a directory"},
        SetUpFailureCase{
            "AReadOnlyFolder",
            [](const std::filesystem::path& db) { ::chmod(db.parent_path().c_str(), 0555); },
            [](const std::filesystem::path& db) { ::chmod(db.parent_path().c_str(), 0755); },
            "Permission denied"}),
    [](const auto& info) { return std::string(info.param.label); });

// A database that cannot be opened for a while (no right to it, another connection holding it) is
// no damaged one: it is said while it lasts, checked again at the next pass, and kept with its
// records.
// A connection of another program that holds a database while a case lasts.
std::optional<db::Database>& HeldDatabase() {
  static std::optional<db::Database> held;
  return held;
}

struct TransientFailureCase {
  const char* label;
  void (*lay)(const std::filesystem::path& db);
  void (*mend)(const std::filesystem::path& db);
  const char* error;
};

class HistoryTransientFailureTest : public HistoryFixture,
                                    public ::testing::WithParamInterface<TransientFailureCase> {};

TEST_P(HistoryTransientFailureTest, IsSaidAndTriedAgainWithoutABackup) {
  const TransientFailureCase& c = GetParam();
  Setup();
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  ASSERT_EQ(Records("Service_Factors"), 2);
  state.ReportToAlarm = true;
  c.lay(Db());
  {
    const fs::testing::PermissionChecks checks;
    Setup();  // a start request
    for (int pass = 1; pass <= 2; ++pass) {
      env.clock.Hold(60s);
      Ran(1);
      UpdateHistoryDatabase(state);
      EXPECT_THAT(
          BannerNoteLines(state),
          ::testing::ElementsAre(::testing::AllOf(
              ::testing::StartsWith("History DataBase Not Updated - " + Db().string() + ": "),
              ::testing::HasSubstr(c.error))));
    }
  }
  EXPECT_THAT(state.AlarmMessage, ::testing::Not(::testing::HasSubstr("BackUp")));
  EXPECT_TRUE(Backups().empty());

  c.mend(Db());
  env.clock.Hold(60s);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_TRUE(BannerNoteLines(state).empty());
  EXPECT_TRUE(Backups().empty());
  // The first run's record and the record of the run after; the runs between lost theirs.
  EXPECT_EQ(Records("Service_Factors"), 3);
  EXPECT_EQ(Records("CV_Factors"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryTransientFailureTest,
    ::testing::Values(
        TransientFailureCase{"NoRightToReadIt",
                             [](const std::filesystem::path& db) { ::chmod(db.c_str(), 0); },
                             [](const std::filesystem::path& db) { ::chmod(db.c_str(), 0644); },
                             "Permission denied"},
        TransientFailureCase{"NoRightToWriteIt",
                             [](const std::filesystem::path& db) { ::chmod(db.c_str(), 0444); },
                             [](const std::filesystem::path& db) { ::chmod(db.c_str(), 0644); },
                             "readonly database"},
        TransientFailureCase{
            "HeldByAnotherConnection",
            [](const std::filesystem::path& db) {
              HeldDatabase().emplace(db::Database::Open(db, db::Access::ReadWrite));
              HeldDatabase()->Execute("BEGIN EXCLUSIVE");
            },
            [](const std::filesystem::path&) { HeldDatabase().reset(); }, "database is locked"},
        TransientFailureCase{
            "ItsSharedMemoryFileTakenByAFolder",
            [](const std::filesystem::path& db) {
              std::filesystem::remove(db.string() + "-shm");
              std::filesystem::create_directories(db.string() + "-shm");
            },
            [](const std::filesystem::path& db) { std::filesystem::remove(db.string() + "-shm"); },
            "readonly database"}),
    [](const auto& info) { return std::string(info.param.label); });

struct RefusedLengthCase {
  const char* label;
  const char* length;
};

class HistoryLengthTest : public HistoryFixture,
                          public ::testing::WithParamInterface<RefusedLengthCase> {};

// A history length of no minutes is refused once, with the default kept: ten runs a period apart
// then keep all their records.
TEST_P(HistoryLengthTest, ALengthOfNoMinutesKeepsTheDefaultAndIsSaidOnce) {
  temp.Put("online/PU01/PU01.tvf", std::string("\"VERSION 6.0\"\r\n\"TORVELNK\"\r\n"
                                               "\"MISC MDB TAGS\"\r\n0,") +
                                       GetParam().length + "\r\n\"END MDB TAGS\"\r\n");
  env.dialogs.ExpectMessageText("History Length Refused - " +
                                (state.OnlineDir / "PU01" / "PU01.tvf").string() + ": " +
                                GetParam().length + " Minutes; 50400 Minutes Kept");
  Setup();
  Running(1);
  for (int pass = 1; pass <= 10; ++pass) {
    Ran(1);
    UpdateHistoryDatabase(state);
    env.clock.Hold(60s);
  }
  EXPECT_EQ(Records("Service_Factors"), 11);
  EXPECT_EQ(Sqlite(Db(), "SELECT \"CV1_LastVal\" FROM \"CV_Factors\" WHERE rowid = 1"),
            "50400.0\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryLengthTest,
                         ::testing::Values(RefusedLengthCase{"Zero", "0"},
                                           RefusedLengthCase{"Negative", "-5"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct LengthTextCase {
  const char* label;
  const char* length;  // as the interface file holds it
  const char* kept;    // the history length the header row then holds
  bool refused;
};

class HistoryLengthTextTest : public HistoryFixture,
                              public ::testing::WithParamInterface<LengthTextCase> {};

// The history length is taken by the rule the process link's reader of the same file follows: a
// whole number of minutes above 0 in any form of one; any other text, a number that is not whole
// among them, is never rounded but refused with its note, and the default kept.
TEST_P(HistoryLengthTextTest, IsTakenOnlyAsAWholeNumberAboveZero) {
  const LengthTextCase& c = GetParam();
  temp.Put("online/PU01/PU01.tvf", std::string("\"VERSION 6.0\"\r\n\"TORVELNK\"\r\n"
                                               "\"MISC MDB TAGS\"\r\n0,") +
                                       c.length + "\r\n\"END MDB TAGS\"\r\n");
  if (c.refused) {
    env.dialogs.ExpectMessageText("History Length Refused - " +
                                  (state.OnlineDir / "PU01" / "PU01.tvf").string() + ": " +
                                  c.length + " Minutes; 50400 Minutes Kept");
  }
  Setup();
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Sqlite(Db(), "SELECT \"CV1_LastVal\" FROM \"CV_Factors\" WHERE rowid = 1"),
            std::string(c.kept) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryLengthTextTest,
    ::testing::Values(LengthTextCase{"Whole", "20160", "20160.0", false},
                      LengthTextCase{"WholeWithAPoint", "20160.0", "20160.0", false},
                      LengthTextCase{"WholeInExponentForm", "1.2E1", "12.0", false},
                      LengthTextCase{"NotWhole", "12.4", "50400.0", true},
                      LengthTextCase{"Zero", "0", "50400.0", true},
                      LengthTextCase{"Negative", "-20160", "50400.0", true},
                      LengthTextCase{"NotANumber", "x", "50400.0", true},
                      LengthTextCase{"BeyondA32BitCount", "3000000000", "50400.0", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::online::testing
