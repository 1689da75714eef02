#pragma once
// The history databases on SQLite: a connection opened read-only or for writing (write-ahead log,
// so that readers go on while one writer works), statements with bound parameters, transactions,
// column names by position, and the one helper that quotes identifiers. A database another
// connection holds is reported at once as busy; callers retry through their clock, letting
// events run. Errors are thrown as DbError.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace torve::db {

class DbError : public std::runtime_error {
 public:
  // What an answer of the engine means for the database file. It is told apart here, where the
  // error is made, once for every caller.
  enum class Fault {
    Busy,     // another connection holds the database or a lock: wait and try again
    NoRight,  // the system will not let the file be opened, read or written: say so, keep it
    Damaged,  // no database, a malformed one, or a format this engine cannot use (a schema format
              // above 4, "unsupported file format"; a write version above 2, read only): keep it
              // aside and make a new one
    Other,    // anything else: a statement the engine refuses, the disk, the memory
  };
  // An error of `code`, a SQLite result code, whose fault follows from the code alone.
  DbError(int code, const std::string& message);
  DbError(int code, const std::string& message, Fault fault)
      : std::runtime_error(message), code_(code), fault_(fault) {}
  // The SQLite result code (primary code in the low byte).
  int Code() const { return code_; }
  Fault Kind() const { return fault_; }
  // Another connection holds the database, or a lock could not be taken at once.
  bool Busy() const { return fault_ == Fault::Busy; }

 private:
  int code_;
  Fault fault_;
};

// `name` between double quotes, with each double quote inside doubled. Throws DbError for a name
// holding a NUL character, which no identifier can hold.
std::string QuoteIdentifier(std::string_view name);

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are numbered from 1. Binding nothing to a parameter leaves it NULL.
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindNull(int index);

  // Runs the statement to its next row: true when a row is there, false when it is done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  // Makes the statement ready to run again with new parameters.
  void Reset();

  // Columns of the current row, numbered from 0.
  bool IsNull(int column) const;
  double Double(int column) const;
  std::int64_t Integer(int column) const;
  std::string Text(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

enum class Access { ReadOnly, ReadWrite };

class Database {
 public:
  // Opens an existing database. ReadWrite switches it to the write-ahead log, and throws DbError
  // (SQLITE_READONLY: Damaged when the file's format is the cause, else NoRight) when the engine
  // could only read the database. A file that is no database, or whose format the engine cannot
  // use, is reported (Damaged) by the first statement that reads it. A file the system would not
  // open or read or write is reported with the system's words for it.
  static Database Open(const std::filesystem::path& path, Access access);
  // Creates a new, empty database (the file must not exist) in write-ahead-log mode.
  static Database Create(const std::filesystem::path& path);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  Statement Prepare(std::string_view sql);
  // Runs SQL without parameters (one or more statements).
  void Execute(std::string_view sql);

  // The names of the table's columns in their order; empty when there is no such table.
  std::vector<std::string> ColumnNames(std::string_view table);

  // Runs SQLite's quick integrity check over every page: the problems it finds, empty when the
  // database is sound. A database too damaged to be checked throws DbError (Damaged).
  std::vector<std::string> QuickCheck();

  // Adds the aggregate stdev(x) to this connection: the sample standard deviation of the values
  // that are not NULL, NULL for fewer than two. Computed by Welford's running update, so that
  // values far from zero with a small spread lose no precision (no sums of squares).
  void AddSampleStdev();

  // Closes the connection; errors are passed over.
  void Close();

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// A write transaction, begun at once (BEGIN IMMEDIATE: busy when another connection writes).
// Rolled back when destroyed before Commit.
class Transaction {
 public:
  explicit Transaction(Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void Commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace torve::db
