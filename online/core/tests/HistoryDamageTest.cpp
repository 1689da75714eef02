// A history database that cannot be written is said and repaired: a database whose format the
// engine cannot use, a table dropped from it, another file put in its place between two passes, a
// database that cannot be made (a folder in the way, a read-only folder), one that cannot be opened
// for a while, and a history length that keeps no records.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Such a database is damaged like any other: the pass that finds it backs it up under a dated name,
// says so, makes a new database and writes its record there.
TEST_P(HistoryFormatTest, IsBackedUpAndReplacedAtThePassThatFindsIt) {
  const FormatCase& c = GetParam();
  SetUpHistory();
  PatchHeader(Db(), c.offset, c.bytes);
  state.ReportToAlarm = true;
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_THAT(state.Diagnostics.AlarmMessage(),
              ::testing::HasSubstr("Cannot Read DataBase: " + Db().string() +
                                   "; Will Rename It BackUp\r\n" + c.error));
  EXPECT_EQ(Backups().size(), 1u);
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

TEST_F(HistoryDamageTest, ADroppedTableIsRepairedByThePassThatFindsIt) {
  SetUpHistory();
  Sqlite(Db(), "DROP TABLE \"CV_Factors\"");
  Running(1);
  state.ReportToAlarm = true;
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_THAT(state.Diagnostics.AlarmMessage(),
              ::testing::HasSubstr("Cannot Read DataBase: " + Db().string()));
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_EQ(Records("Service_Factors"), 2);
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
    SetUpHistory();
  }
  EXPECT_THAT(state.Diagnostics.AlarmMessage(),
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
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueueStartFlag = 1;
    state.Queue.HoldEntry(1, line);
  }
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
  SetUpHistory();
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  ASSERT_EQ(Records("Service_Factors"), 2);
  state.ReportToAlarm = true;
  c.lay(Db());
  {
    const fs::testing::PermissionChecks checks;
    SetUpHistory();  // a start request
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
  EXPECT_THAT(state.Diagnostics.AlarmMessage(), ::testing::Not(::testing::HasSubstr("BackUp")));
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

// Another file put in the database's place between two passes. The pass that finds it handles it
// as a start request does: the file (with any log files beside it) moved to a backup, a new
// database made and said, and this pass's record written into the new one, none into the other.
class HistoryReplacedFileTest : public HistoryFixture {
 protected:
  void SetUp() override {
    SetUpHistory();
    Running(1);
    state.ReportToAlarm = true;
    Pass();
    ASSERT_EQ(Records("Service_Factors"), 2);
  }
  void Pass() {
    env.clock.Hold(60s);
    Ran(1);
    UpdateHistoryDatabase(state);
  }
  // The pass after the file was put in place: `kept` records stay in the backup.
  void ExpectHandledAtThisPass(std::int64_t kept) {
    state.Diagnostics.ClearAlarm();
    Pass();
    EXPECT_THAT(
        state.Diagnostics.AlarmMessage(),
        ::testing::HasSubstr("Cannot Read DataBase: " + Db().string() + "; Will Rename It BackUp"));
    const std::vector<std::string> backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    if (kept > 0) {
      const std::filesystem::path backup = Db().parent_path() / backups[0];
      EXPECT_EQ(Sqlite(backup, "SELECT count(*) FROM \"Service_Factors\""),
                std::to_string(kept) + "\n");
    }
    EXPECT_EQ(Records("Service_Factors"), 2);  // the header and this pass's record
    EXPECT_EQ(Records("CV_Factors"), 2);
    EXPECT_TRUE(BannerNoteLines(state).empty());
    Pass();
    EXPECT_EQ(Records("Service_Factors"), 3);
    EXPECT_EQ(Backups().size(), 1u);
  }
};

// A database of another controller's layout (its CV named otherwise) renamed over this one.
TEST_F(HistoryReplacedFileTest, AForeignLayoutRenamedInTakesNoRecord) {
  const std::filesystem::path foreign = Db().string() + ".foreign";
  Sqlite(Db(), "VACUUM INTO '" + foreign.string() + "'");
  Sqlite(foreign, "ALTER TABLE \"CV_Factors\" RENAME COLUMN \"CV1\" TO \"XV1\"");
  std::filesystem::rename(foreign, Db());
  ExpectHandledAtThisPass(2);
}

// 8 KiB of random bytes written in the database's place.
TEST_F(HistoryReplacedFileTest, RandomBytesInItsPlaceAreHandledAtThisPass) {
  std::string bytes(8192, '\0');
  unsigned seed = 107;
  for (char& c : bytes) c = static_cast<char>(rand_r(&seed));
  std::ofstream(Db(), std::ios::binary | std::ios::trunc) << bytes;
  ExpectHandledAtThisPass(0);
}

// A compacted copy renamed in while a reader held a read transaction, so that the log of the old
// file is still beside it: the engine reads the copy through the old log as malformed.
TEST_F(HistoryReplacedFileTest, ACompactedCopyBesideAStaleLogIsHandledAtThisPass) {
  db::Database reader = db::Database::Open(Db(), db::Access::ReadOnly);
  reader.Execute("BEGIN");
  reader.Prepare("SELECT count(*) FROM \"Service_Factors\"").Step();
  for (int pass = 1; pass <= 3; ++pass) Pass();
  ASSERT_GT(std::filesystem::file_size(Db().string() + "-wal"), 0u);
  const std::filesystem::path copy = Db().string() + ".compact";
  Sqlite(Db(),
         "DELETE FROM \"Service_Factors\" WHERE rowid > 1; VACUUM INTO '" + copy.string() + "'");
  std::filesystem::rename(copy, Db());
  ExpectHandledAtThisPass(0);
}

// A page damaged in place with the file's size and time kept, so that only the write finds it.
TEST_F(HistoryReplacedFileTest, ADamagedPageOnlyTheWriteFindsIsHandledAtThisPass) {
  const auto written = std::filesystem::last_write_time(Db());
  OverwritePage(Db(), 2);
  std::filesystem::last_write_time(Db(), written);
  ExpectHandledAtThisPass(0);
}

// The controller's folder on a file system of its own, small enough to fill: a tmpfs mounted over
// it with its files copied in. Skipped where this test may not mount.
class HistoryFullFileSystemTest : public HistoryFixture {
 protected:
  void SetUp() override {
    folder_ = Db().parent_path();
    const std::filesystem::path kept = temp / "kept";
    std::filesystem::copy(folder_, kept, std::filesystem::copy_options::recursive);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
    }
    mounted_ = true;
    std::filesystem::copy(kept, folder_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // Fills the file system to its last byte.
  void Fill() {
    const int filler = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    for (std::size_t size = block.size(); size > 0; size /= 2) {
      while (::write(filler, block.data(), size) == static_cast<ssize_t>(size)) {
      }
    }
    ::close(filler);
  }
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// A write the file system has no space for is said so, with the folder, and leaves no empty log
// files beside the database; once space is made the next pass writes again.
TEST_F(HistoryFullFileSystemTest, AWriteWithoutSpaceSaysTheFileSystemIsFull) {
  SetUpHistory();
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  ASSERT_EQ(Records("Service_Factors"), 2);
  Fill();
  env.clock.Hold(60s);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_THAT(BannerNoteLines(state),
              ::testing::ElementsAre("History DataBase Not Updated - " + Db().string() +
                                     ": the file system holding " + folder_.string() + " is full"));
  for (const char* suffix : {"-shm", "-wal"}) {
    const std::filesystem::path log = Db().string() + suffix;
    EXPECT_TRUE(!std::filesystem::exists(log) || std::filesystem::file_size(log) >= 136) << log;
  }
  std::filesystem::remove(folder_ / "filler");
  env.clock.Hold(60s);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_TRUE(BannerNoteLines(state).empty());
  EXPECT_EQ(Records("Service_Factors"), 3);
}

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
                                (state.StartUp().OnlineDir / "PU01" / "PU01.tvf").string() + ": " +
                                GetParam().length + " Minutes; 50400 Minutes Kept");
  SetUpHistory();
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
                                  (state.StartUp().OnlineDir / "PU01" / "PU01.tvf").string() +
                                  ": " + c.length + " Minutes; 50400 Minutes Kept");
  }
  SetUpHistory();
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
