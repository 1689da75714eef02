#include "torve/db/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace torve::db {
namespace {

// True when the file's header names a write version above the two the engine writes (byte 18:
// 1 rollback journal, 2 write-ahead log): the engine opens such a file only for reading.
bool HasNewerWriteVersion(const std::filesystem::path& path) {
  constexpr std::streamoff WriteVersionOffset = 18;
  constexpr int NewestWriteVersion = 2;
  std::ifstream file(path, std::ios::binary);
  file.seekg(WriteVersionOffset);
  const int version = file.get();
  return file && version > NewestWriteVersion;
}

// True when the main database of `db` has a header whose schema format (bytes 44 to 47, big
// endian) is above the 4 formats the engine reads: it answers "unsupported file format".
bool HasUnsupportedSchemaFormat(sqlite3* db) {
  constexpr std::streamoff SchemaFormatOffset = 44;
  constexpr unsigned NewestSchemaFormat = 4;
  const char* name = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
  if (name == nullptr || *name == '\0') return false;
  std::ifstream file(name, std::ios::binary);
  file.seekg(SchemaFormatOffset);
  unsigned char bytes[4] = {};
  file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  const unsigned format = (unsigned{bytes[0]} << 24) | (unsigned{bytes[1]} << 16) |
                          (unsigned{bytes[2]} << 8) | unsigned{bytes[3]};
  return file && format > NewestSchemaFormat;
}

// The fault of an error of `code` from the connection `db` (none: from the code alone). A
// statement's plain error on a file whose header names a schema format the engine cannot use is
// that file's damage, not the statement's.
DbError::Fault FaultOf(sqlite3* db, int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DbError::Fault::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return DbError::Fault::Damaged;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return DbError::Fault::NoRight;
    case SQLITE_ERROR:
      return HasUnsupportedSchemaFormat(db) ? DbError::Fault::Damaged : DbError::Fault::Other;
    default:
      return DbError::Fault::Other;
  }
}

// What an error of `code` from `db` says, given the engine's own `message`. A file system without
// space left (the engine's "database or disk is full", or a file call the system refused for want
// of space, which the engine calls a "disk I/O error") is said as such, with the database's
// folder; any other failure of the system's file calls is followed by the system's words ("unable
// to open database file: Permission denied").
std::string MessageOf(sqlite3* db, int code, std::string message) {
  const int primary = code & 0xff;
  const bool fileCall =
      primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL;
  const int system = db != nullptr && fileCall ? sqlite3_system_errno(db) : 0;
  if (primary == SQLITE_FULL || system == ENOSPC || system == EDQUOT) {
    const char* name = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    const std::string folder =
        name != nullptr ? std::filesystem::path(name).parent_path().string() : std::string();
    return "the file system holding " + folder + " is full";
  }
  if (system != 0) message += std::string(": ") + std::strerror(system);
  return message;
}

[[noreturn]] void Fail(sqlite3* db, int code) {
  throw DbError(code,
                MessageOf(db, code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)),
                FaultOf(db, code));
}

void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK) Fail(db, code);
}

// The running state of stdev(x): count, mean and the sum of squared deviations from the mean.
struct StdevState {
  std::int64_t count;
  double mean;
  double squares;
};

void StdevStep(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) return;
  auto* state = static_cast<StdevState*>(sqlite3_aggregate_context(context, sizeof(StdevState)));
  if (state == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  const double x = sqlite3_value_double(arguments[0]);
  ++state->count;
  const double delta = x - state->mean;
  state->mean += delta / static_cast<double>(state->count);
  state->squares += delta * (x - state->mean);
}

void StdevFinal(sqlite3_context* context) {
  // A zeroed state (no row stepped) has count 0; no allocation is made for it.
  auto* state = static_cast<StdevState*>(sqlite3_aggregate_context(context, 0));
  if (state == nullptr || state->count < 2) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_double(context, std::sqrt(state->squares / static_cast<double>(state->count - 1)));
}

}  // namespace

DbError::DbError(int code, const std::string& message)
    : DbError(code, message, FaultOf(nullptr, code)) {}

std::string QuoteIdentifier(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) {
    throw DbError(SQLITE_MISUSE, "an identifier cannot hold a NUL character");
  }
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    db_ = other.db_;
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, double value) {
  Check(db_, sqlite3_bind_double(statement_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  Check(db_, sqlite3_bind_int64(statement_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  Check(db_, sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::BindNull(int index) {
  Check(db_, sqlite3_bind_null(statement_, index));
  return *this;
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  const int error = sqlite3_reset(statement_);
  Fail(db_, error != SQLITE_OK ? error : code);
}

void Statement::Run() {
  while (Step()) {
  }
}

void Statement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

double Statement::Double(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::int64_t Statement::Integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Database Database::Open(const std::filesystem::path& path, Access access) {
  sqlite3* db = nullptr;
  const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Database database(db);
  Check(db, code);
  // Busy is reported at once: the callers retry through their clock.
  sqlite3_busy_timeout(db, 0);
  if (access == Access::ReadWrite) {
    database.Execute("PRAGMA journal_mode=WAL");
    // The engine falls back to reading a file it cannot write (no write permission, a newer file
    // format); that is said here rather than by the first write.
    if (sqlite3_db_readonly(db, "main") == 1) {
      const bool newer = HasNewerWriteVersion(path);
      throw DbError(SQLITE_READONLY,
                    newer ? "attempt to write a readonly database: its file format is newer"
                          : "attempt to write a readonly database",
                    newer ? DbError::Fault::Damaged : DbError::Fault::NoRight);
    }
  }
  return database;
}

Database Database::Create(const std::filesystem::path& path) {
  // The file is made here, so that a refusal is said in the system's words: the engine's own
  // attempts end with a retry whose error hides the first.
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file < 0) {
    throw DbError(SQLITE_CANTOPEN,
                  std::string("unable to create database file: ") + std::strerror(errno));
  }
  ::close(file);
  sqlite3* db = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database database(db);
  Check(db, code);
  sqlite3_busy_timeout(db, 0);
  database.Execute("PRAGMA journal_mode=WAL");
  return database;
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Database::~Database() {
  Close();
}

void Database::Close() {
  if (db_ != nullptr) sqlite3_close_v2(std::exchange(db_, nullptr));
}

Statement Database::Prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  Check(db_,
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
  return Statement(db_, statement);
}

void Database::Execute(std::string_view sql) {
  const std::string text(sql);
  char* message = nullptr;
  const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    const std::string description = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    const int extended = sqlite3_extended_errcode(db_);
    throw DbError(extended, MessageOf(db_, extended, description), FaultOf(db_, extended));
  }
}

std::vector<std::string> Database::ColumnNames(std::string_view table) {
  Statement info = Prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
  info.Bind(1, table);
  std::vector<std::string> names;
  while (info.Step()) names.push_back(info.Text(0));
  return names;
}

std::vector<std::string> Database::QuickCheck() {
  Statement check = Prepare("PRAGMA quick_check");
  std::vector<std::string> problems;
  while (check.Step()) {
    const std::string line = check.Text(0);
    if (line != "ok") problems.push_back(line);
  }
  return problems;
}

void Database::AddSampleStdev() {
  Check(db_, sqlite3_create_function_v2(db_, "stdev", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, nullptr, StdevStep, StdevFinal, nullptr));
}

Transaction::Transaction(Database& db) : db_(db) {
  db_.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    db_.Execute("ROLLBACK");
  } catch (const DbError&) {
    // A transaction the engine has already ended needs no rollback.
  }
}

void Transaction::Commit() {
  db_.Execute("COMMIT");
  open_ = false;
}

}  // namespace torve::db
