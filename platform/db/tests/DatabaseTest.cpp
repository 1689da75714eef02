/*
 * Runs the database wrapper against real SQLite files: quoting and binding, transactions and
 * locks, the sorting of errors into kinds, the quick check and the added stdev function. The
 * fixture supplies a folder and, on request, a database with one two-column table. Tests of
 * damaged or forbidden files first close that database, then change its bytes or permissions and
 * open it again. They compare the error's kind as well as its code, because one code can stand for
 * different kinds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "TestFiles.h"
#include "torve/db/Database.h"

namespace torve::db {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  std::filesystem::path Path() const { return temp / "h.mdb"; }
  // Creates the file anew and hands over the open connection; tests that alter the file itself
  // call Close on the result first.
  Database Fresh() {
    Database db = Database::Create(Path());
    db.Execute("CREATE TABLE \"T\" (\"Date_Time\" DATE, \"Value\" REAL)");
    return db;
  }
  fs::testing::TempFolder temp;
};

struct QuoteCase {
  std::string name;
  std::string quoted;
};

class QuoteIdentifierTest : public DatabaseTest, public ::testing::WithParamInterface<QuoteCase> {};

// Checks the quoted text and then lets the engine read it: the created column must come back under
// the very name that went in.
TEST_P(QuoteIdentifierTest, QuotesAndNamesAColumnExactly) {
  const QuoteCase& c = GetParam();
  EXPECT_EQ(QuoteIdentifier(c.name), c.quoted);
  Database db = Database::Create(Path());
  db.Execute("CREATE TABLE \"T\" (" + QuoteIdentifier(c.name) + " REAL)");
  EXPECT_EQ(db.ColumnNames("T"), std::vector<std::string>{c.name});
}

// A quote inside a name is doubled, so a"b becomes "a""b". In the third case an undoubled quote
// would end the name early and let the rest run as SQL.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteIdentifierTest,
    ::testing::Values(QuoteCase{"FIC101", "\"FIC101\""}, QuoteCase{"a\"b", "\"a\"\"b\""},
                      QuoteCase{"x\"); DROP TABLE T; --", "\"x\"\"); DROP TABLE T; --\""},
                      QuoteCase{"TI-1 [C]", "\"TI-1 [C]\""}));

// The length 3 is given because a string built from the literal alone would stop at the NUL and
// hold just "a".
TEST_F(DatabaseTest, ANulInAnIdentifierIsRefused) {
  EXPECT_THROW(QuoteIdentifier(std::string("a\0b", 3)), DbError);
}

TEST_F(DatabaseTest, ANewDatabaseUsesTheWriteAheadLog) {
  Database db = Fresh();
  Statement mode = db.Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
}

TEST_F(DatabaseTest, BoundValuesAreStoredAsGiven) {
  Database db = Fresh();
  // The text would close the statement and delete rows if it were pasted into the SQL; bound, it
  // has to come back unchanged.
  const std::string text = "2026-03-05 08:00:00'); DELETE FROM T; --";
  db.Prepare("INSERT INTO \"T\" VALUES (?1, ?2)").Bind(1, text).Bind(2, 2.5).Run();
  // Value is left out of this insert, so the second row read below must show NULL there.
  db.Prepare("INSERT INTO \"T\" (\"Date_Time\") VALUES (?1)").Bind(1, std::string_view("b")).Run();
  Statement rows = db.Prepare("SELECT \"Date_Time\", \"Value\" FROM \"T\" ORDER BY rowid");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Text(0), text);
  EXPECT_EQ(rows.Double(1), 2.5);
  ASSERT_TRUE(rows.Step());
  EXPECT_TRUE(rows.IsNull(1));
  EXPECT_FALSE(rows.Step());
}

TEST_F(DatabaseTest, ColumnNamesComeInTheirOrder) {
  Database db = Fresh();
  EXPECT_EQ(db.ColumnNames("T"), (std::vector<std::string>{"Date_Time", "Value"}));
  // An unknown table gives an empty list, not an error.
  EXPECT_TRUE(db.ColumnNames("Missing").empty());
}

TEST_F(DatabaseTest, AWriterHeldElsewhereIsReportedBusyAtOnce) {
  Database first = Fresh();
  // The transaction takes the write lock as soon as it is constructed: no statement runs in it,
  // yet the second one below must already be refused.
  Transaction holding(first);
  Database second = Database::Open(Path(), Access::ReadWrite);
  try {
    Transaction blocked(second);
    FAIL() << "the second writer got in";
  } catch (const DbError& error) {
    EXPECT_TRUE(error.Busy()) << error.what();
    EXPECT_EQ(error.Kind(), DbError::Fault::Busy);
  }
  // Readers go on meanwhile.
  Database reader = Database::Open(Path(), Access::ReadOnly);
  // In write-ahead-log mode a held write lock does not keep readers out.
  EXPECT_EQ(reader.ColumnNames("T").size(), 2u);
}

TEST_F(DatabaseTest, AnUncommittedTransactionIsRolledBack) {
  Database db = Fresh();
  {
    // This one leaves its scope without Commit, so row 'a' has to vanish.
    Transaction t(db);
    db.Execute("INSERT INTO \"T\" VALUES ('a', 1)");
  }
  {
    Transaction t(db);
    db.Execute("INSERT INTO \"T\" VALUES ('b', 2)");
    t.Commit();
  }
  // The count shows that one row is left, and the maximum of 2 shows that it is the committed one.
  Statement count = db.Prepare("SELECT count(*), max(\"Value\") FROM \"T\"");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.Integer(0), 1);
  EXPECT_EQ(count.Double(1), 2.0);
}

TEST_F(DatabaseTest, AReadOnlyConnectionCannotWrite) {
  Fresh().Close();
  Database db = Database::Open(Path(), Access::ReadOnly);
  EXPECT_THROW(db.Execute("INSERT INTO \"T\" VALUES ('a', 1)"), DbError);
}

// A file format newer than the engine writes (byte 18 of the header above 2) is read only.
TEST_F(DatabaseTest, ADatabaseTheEngineCanOnlyReadIsRefusedForWriting) {
  // Closing the last connection moves the log into the database file and removes it, so the byte
  // patched below is the one the next open reads.
  Fresh().Close();
  {
    std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(3);
  }
  EXPECT_NO_THROW(Database::Open(Path(), Access::ReadOnly).ColumnNames("T"));
  try {
    Database::Open(Path(), Access::ReadWrite);
    FAIL() << "opened for writing";
  } catch (const DbError& error) {
    EXPECT_EQ(error.Code(), 8) << error.what();  // SQLITE_READONLY
    // The code is SQLITE_READONLY, as for a file without write permission, but the cause lies in
    // the file's content, so the kind is Damaged and not NoRight.
    EXPECT_EQ(error.Kind(), DbError::Fault::Damaged);
  }
}

// The header's schema format (bytes 44 to 47) above the 4 the engine reads: the engine answers
// "unsupported file format" with a plain error code, which is the file's damage, not the
// statement's, for readers and writers alike.
TEST_F(DatabaseTest, ADatabaseOfAnUnsupportedFormatIsDamaged) {
  Fresh().Close();
  {
    std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(44);
    // The number is stored with its high byte first, so these bytes read as 5, one above the
    // limit. The length is passed because the text starts with NULs.
    file.write("\0\0\0\5", 4);
  }
  for (const Access access : {Access::ReadOnly, Access::ReadWrite}) {
    try {
      Database db = Database::Open(Path(), access);
      db.ColumnNames("T");
      FAIL() << "read as a database";
    } catch (const DbError& error) {
      // The low byte of an extended result code is its primary code.
      EXPECT_EQ(error.Code() & 0xff, 1) << error.what();  // SQLITE_ERROR
      EXPECT_STREQ(error.what(), "unsupported file format");
      EXPECT_EQ(error.Kind(), DbError::Fault::Damaged);
    }
  }
}

// A statement the engine refuses on a sound file is no fault of the file.
TEST_F(DatabaseTest, AStatementTheEngineRefusesLeavesTheFileSound) {
  // A missing table also gives SQLITE_ERROR, the primary code of the unsupported format above, so
  // the kind cannot be told from that code alone. Execute and Prepare are both tried.
  Database db = Fresh();
  try {
    db.Execute("INSERT INTO \"Missing\" VALUES (1)");
    FAIL() << "ran";
  } catch (const DbError& error) {
    EXPECT_EQ(error.Kind(), DbError::Fault::Other) << error.what();
  }
  try {
    db.Prepare("SELECT * FROM \"Missing\"");
    FAIL() << "prepared";
  } catch (const DbError& error) {
    EXPECT_EQ(error.Kind(), DbError::Fault::Other) << error.what();
  }
}

struct RefusedFileCase {
  const char* label;
  mode_t mode;       // the database file's permissions
  int code;          // the primary result code
  const char* what;  // the message, with the system's words where the system refused
};

class RefusedFileTest : public DatabaseTest,
                        public ::testing::WithParamInterface<RefusedFileCase> {};

// A file the system refuses is said in the system's words, and never as a newer format.
TEST_P(RefusedFileTest, IsReportedWithTheSystemsWords) {
  Fresh().Close();
  ::chmod(Path().c_str(), GetParam().mode);
  const fs::testing::PermissionChecks checks;
  try {
    Database::Open(Path(), Access::ReadWrite);
    FAIL() << "opened for writing";
  } catch (const DbError& error) {
    EXPECT_EQ(error.Code() & 0xff, GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().what);
    EXPECT_EQ(error.Kind(), DbError::Fault::NoRight);
  }
}

// Mode 0 keeps the file from being opened at all, hence code 14. Mode 0444 still lets it be read,
// so the refusal is about writing, with code 8. The label becomes the last part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFileTest,
    ::testing::Values(
        RefusedFileCase{"NoRightToRead", 0, 14, "unable to open database file: Permission denied"},
        RefusedFileCase{"NoRightToWrite", 0444, 8, "attempt to write a readonly database"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DatabaseTest, AFileThatIsNoDatabaseIsReportedSo) {
  // The file must have content: SQLite takes an empty file for a new, empty database.
  temp.Put("h.mdb", std::string(4096, 'x'));
  try {
    Database db = Database::Open(Path(), Access::ReadWrite);
    db.ColumnNames("T");
    FAIL() << "garbage read as a database";
  } catch (const DbError& error) {
    EXPECT_EQ(error.Kind(), DbError::Fault::Damaged) << error.what();
  }
}

TEST_F(DatabaseTest, TheQuickCheckFindsAnOverwrittenPage) {
  {
    Database db = Fresh();
    db.Execute("CREATE INDEX \"Chrono\" ON \"T\" (\"Date_Time\")");
    Transaction transaction(db);
    Statement insert = db.Prepare("INSERT INTO \"T\" VALUES (?1, ?2)");
    for (int k = 0; k < 400; ++k) {
      insert.Bind(1, "2026-03-05 08:00:" + std::to_string(k)).Bind(2, 1.0 * k).Run();
      // A statement that has run must be reset before new values can be bound to it.
      insert.Reset();
    }
    transaction.Commit();
    // The check has to come back empty here, so that what it finds later is due to the overwritten
    // bytes.
    EXPECT_TRUE(db.QuickCheck().empty());
  }
  {
    std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
    // Byte 8192 is where the third page starts when pages are 4096 bytes long; the garbage covers
    // that page and leaves the header alone.
    file.seekp(2 * 4096);
    const std::string garbage(4096, '\x5a');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  Database db = Database::Open(Path(), Access::ReadWrite);
  // Damage may be listed by the check or thrown as an error while it reads; either counts as
  // found.
  bool damaged = false;
  try {
    damaged = !db.QuickCheck().empty();
  } catch (const DbError& error) {
    damaged = error.Kind() == DbError::Fault::Damaged;
  }
  EXPECT_TRUE(damaged);
}

TEST_F(DatabaseTest, ADatabaseInAReadOnlyFolderIsRefusedInTheSystemsWords) {
  ::chmod(temp.path().c_str(), 0555);
  {
    const fs::testing::PermissionChecks checks;
    try {
      Database::Create(Path());
      FAIL() << "created in a read-only folder";
    } catch (const DbError& error) {
      EXPECT_EQ(error.Code(), 14);  // SQLITE_CANTOPEN
      EXPECT_STREQ(error.what(), "unable to create database file: Permission denied");
    }
  }
  ::chmod(temp.path().c_str(), 0755);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(DatabaseTest, AMissingFileIsNotCreatedByOpen) {
  EXPECT_THROW(Database::Open(Path(), Access::ReadWrite), DbError);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// An empty entry in `values` is stored as NULL. Fewer than two real numbers have no sample
// deviation, so NULL is expected for them.
struct StdevCase {
  std::vector<std::optional<double>> values;
  std::optional<double> expected;  // none: NULL
};

class SampleStdevTest : public DatabaseTest, public ::testing::WithParamInterface<StdevCase> {};

TEST_P(SampleStdevTest, IsTheSampleDeviationOfTheValuesThatAreThere) {
  const StdevCase& c = GetParam();
  Database db = Fresh();
  db.AddSampleStdev();
  for (const auto& value : c.values) {
    Statement insert = db.Prepare("INSERT INTO \"T\" (\"Value\") VALUES (?1)");
    // A parameter left unbound is NULL, which is how an empty entry gets into the table.
    if (value) insert.Bind(1, *value);
    insert.Run();
  }
  Statement query = db.Prepare("SELECT stdev(\"Value\") FROM \"T\"");
  ASSERT_TRUE(query.Step());
  if (!c.expected) {
    EXPECT_TRUE(query.IsNull(0));
    return;
  }
  ASSERT_FALSE(query.IsNull(0));
  // The tolerance is relative for results above 1 and a flat 1e-9 below, since a purely relative
  // one would be zero for the expected 0.0.
  EXPECT_NEAR(query.Double(0), *c.expected, 1e-9 * std::max(1.0, *c.expected));
}

// For 2, 4, 4, 4, 5, 5, 7, 9 the mean is 5 and the squared deviations add up to 32; 32 / 7 is
// about 4.571, whose root is 2.138. With 1, NULL, 3 the NULL is not counted: the mean is 2, the
// sum 2, divided by 1, and the root 1.414.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleStdevTest,
    ::testing::Values(StdevCase{{}, std::nullopt}, StdevCase{{4.0}, std::nullopt},
                      StdevCase{{4.0, std::nullopt}, std::nullopt},
                      StdevCase{{2, 4, 4, 4, 5, 5, 7, 9}, 2.138089935299395},
                      StdevCase{{1, std::nullopt, 3}, 1.4142135623730951},
                      StdevCase{{5, 5, 5}, 0.0},
                      // Far from zero with a small spread: sums of squares would lose it all.
                      StdevCase{{1e9 + 1, 1e9 + 2, 1e9 + 3}, 1.0}));

TEST_F(DatabaseTest, StdevIsUnknownUntilAdded) {
  Database db = Fresh();
  // Preparing is enough to fail, as SQLite looks up function names when it compiles a statement.
  EXPECT_THROW(db.Prepare("SELECT stdev(\"Value\") FROM \"T\""), DbError);
}

}  // namespace
}  // namespace torve::db
