/*
 * Checks that a snapshot holds what was committed, including rows still in the write-ahead log,
 * and that a failed one changes nothing. Each scenario sets up a source in a temporary folder,
 * calls SnapshotDatabase and then reads the copy or compares the folder's listing. The listing is
 * what reveals a working file left behind.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <set>
#include <string>

#include "TestFiles.h"
#include "torve/db/Database.h"
#include "torve/db/Snapshot.h"

namespace torve::db {
namespace {

class SnapshotTest : public ::testing::Test {
 protected:
  std::filesystem::path Live() const { return temp / "live.mdb"; }
  std::filesystem::path Copy() const { return temp / "copy.MDB"; }

  // A database in write-ahead-log mode whose writer stays open, with `rows` rows committed to
  // its log and not yet moved into the database file.
  Database Writer(int rows) {
    Database db = Database::Create(Live());
    // Automatic checkpoints would move the rows into the database file once the log grew long
    // enough.
    db.Execute("PRAGMA wal_autocheckpoint=0");
    db.Execute("CREATE TABLE \"T\" (\"Value\" REAL)");
    for (int r = 0; r < rows; ++r) {
      db.Prepare("INSERT INTO \"T\" VALUES (?1)").Bind(1, static_cast<double>(r)).Run();
    }
    return db;
  }

  static std::int64_t Rows(const std::filesystem::path& path) {
    Database db = Database::Open(path, Access::ReadOnly);
    Statement count = db.Prepare("SELECT COUNT(*) FROM \"T\"");
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(count.Step());
    return count.Integer(0);
  }

  fs::testing::TempFolder temp;
};

TEST_F(SnapshotTest, CopiesWhatTheLogHoldsIntoOneFileWithoutALog) {
  Database writer = Writer(5);
  // Makes sure that the log is there, so a copy of the database file alone would miss rows.
  ASSERT_TRUE(std::filesystem::exists(Live().string() + "-wal"));
  SnapshotDatabase(Live(), Copy());
  writer.Prepare("INSERT INTO \"T\" VALUES (99)").Run();  // after the snapshot: not in it
  EXPECT_EQ(Rows(Copy()), 5);
  {
    Database copy = Database::Open(Copy(), Access::ReadOnly);
    Statement mode = copy.Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "delete");
  }
  // The log files beside live.mdb belong to the writer, which is still open; the copy must have
  // none of its own.
  EXPECT_EQ(temp.Listing(),
            (std::set<std::string>{"copy.MDB", "live.mdb", "live.mdb-shm", "live.mdb-wal"}));
}

TEST_F(SnapshotTest, ReplacesAnEarlierCopy) {
  { Database writer = Writer(2); }
  // The old target is no database at all, which does not matter: it is replaced by the rename and
  // never opened.
  temp.Put("copy.MDB", "an earlier copy");
  SnapshotDatabase(Live(), Copy());
  EXPECT_EQ(Rows(Copy()), 2);
}

struct FailureCase {
  const char* name;
  std::function<void(const fs::testing::TempFolder&)> arrange;
  const char* source;
  const char* target;
  int code;  // the primary result code expected
};

class SnapshotFailureTest : public SnapshotTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SnapshotFailureTest, LeavesTheTargetAsItWasAndNoFileBehind) {
  const FailureCase& c = GetParam();
  temp.Put("copy.MDB", "earlier");
  c.arrange(temp);
  // Listed after `arrange`, so the files it made count as already there.
  const std::set<std::string> before = temp.Listing();
  try {
    SnapshotDatabase(temp / c.source, temp / c.target);
    ADD_FAILURE() << "no error";
  } catch (const DbError& error) {
    EXPECT_EQ(error.Code() & 0xff, c.code) << error.what();
  }
  EXPECT_EQ(temp.Get("copy.MDB"), "earlier");
  EXPECT_EQ(temp.Listing(), before);
}

// The cases fail at different stages. The text file is refused while pages are copied, when the
// working file exists and must be removed; the missing folder stops the creation of that file; a
// copy onto itself is refused before anything is created.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotFailureTest,
    ::testing::Values(
        FailureCase{"NoDatabase",
                    [](const fs::testing::TempFolder& t) { t.Put("text.mdb", "no database\n"); },
                    "text.mdb", "copy.MDB", SQLITE_NOTADB},
        FailureCase{"MissingTargetFolder",
                    [](const fs::testing::TempFolder& t) {
                      // The connection is a temporary that closes at the end of this statement, so
                      // its log files are gone before the listing is taken.
                      Database::Create(t / "live.mdb").Execute("CREATE TABLE \"T\" (x)");
                    },
                    "live.mdb", "missing/copy.MDB", SQLITE_CANTOPEN},
        FailureCase{"OntoItself", [](const fs::testing::TempFolder&) {}, "copy.MDB", "copy.MDB",
                    SQLITE_MISUSE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotTest, ASourceLockedByItsWriterIsBusyAndLeavesNoFile) {
  Database writer = Database::Create(Live());
  // In write-ahead-log mode the writer would not block the snapshot's reading; with a rollback
  // journal, the exclusive lock below does.
  writer.Execute("PRAGMA journal_mode=DELETE");
  writer.Execute("CREATE TABLE \"T\" (x)");
  writer.Execute("BEGIN EXCLUSIVE");
  writer.Execute("INSERT INTO \"T\" VALUES (1)");
  try {
    SnapshotDatabase(Live(), Copy());
    ADD_FAILURE() << "no error";
  } catch (const DbError& error) {
    EXPECT_TRUE(error.Busy()) << error.what();
  }
  // The journal belongs to the writer's transaction, which is still open.
  EXPECT_EQ(temp.Listing(), (std::set<std::string>{"live.mdb", "live.mdb-journal"}));
}

}  // namespace
}  // namespace torve::db
