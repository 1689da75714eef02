/*
 * Copies a live SQLite database into one self-contained file and puts it in the target's place
 * with a single rename. SnapshotDatabase makes an empty working file in the target's folder,
 * CopyPages fills it through SQLite's backup interface, and only a finished copy takes the
 * target's name. When a step fails, the working file is removed and the target keeps its old
 * content.
 */
#include "torve/db/Snapshot.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "torve/db/Database.h"

namespace torve::db {
namespace {

namespace stdfs = std::filesystem;

// Closes the handle when the scope ends, whatever happened.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};

[[noreturn]] void Fail(sqlite3* db, int code) {
  throw DbError(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

void OpenConnection(const stdfs::path& path, int flags, Connection& connection) {
  const int code = sqlite3_open_v2(path.c_str(), &connection.db, flags, nullptr);
  // SQLite usually hands back a handle even when the open fails, so the message can come from it
  // and Connection still closes it.
  if (code != SQLITE_OK) Fail(connection.db, code);
  // Without a wait, a source locked by its writer is reported busy at once.
  sqlite3_busy_timeout(connection.db, 0);
}

// An empty file of a name no one else uses, in the folder of `target`.
stdfs::path CreateBesideFile(const stdfs::path& target) {
  const stdfs::path folder = target.has_parent_path() ? target.parent_path() : stdfs::path(".");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
#pragma GCC diagnostic pop
  // mkstemp writes the chosen name over the six X's, so afterwards `pattern` is the file's real
  // path.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    throw DbError(SQLITE_CANTOPEN,
                  "cannot create a file beside " + target.string() + ": " + std::strerror(errno));
  }
  ::close(fd);
  return pattern;
}

void RemoveBeside(const stdfs::path& beside) {
  std::error_code ignored;
  stdfs::remove(beside, ignored);
  stdfs::remove(beside.string() + "-journal", ignored);
}

void CopyPages(const stdfs::path& source, const stdfs::path& beside) {
  Connection from;
  OpenConnection(source, SQLITE_OPEN_READONLY, from);
  Connection to;
  OpenConnection(beside, SQLITE_OPEN_READWRITE, to);
  sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
  if (backup == nullptr) Fail(to.db, sqlite3_errcode(to.db));
  // With -1 all pages are copied in one step, so no writer's change falls between two parts of the
  // copy. The backup must be finished even after a failed step, hence both results are checked
  // only below.
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE) Fail(to.db, stepped == SQLITE_OK ? SQLITE_ERROR : stepped);
  if (finished != SQLITE_OK) Fail(to.db, finished);
  // The pages carry the source's journal mode; the copy is one self-contained file.
  char* message = nullptr;
  const int code = sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    const std::string description = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    throw DbError(code, description);
  }
}

}  // namespace

void SnapshotDatabase(const stdfs::path& source, const stdfs::path& target) {
  std::error_code error;
  // A target that does not exist yet gives false here, with the error left unread, so a first copy
  // goes ahead.
  if (stdfs::equivalent(source, target, error)) {
    throw DbError(SQLITE_MISUSE, "a database cannot be copied onto itself: " + source.string());
  }
  const stdfs::path beside = CreateBesideFile(target);
  try {
    CopyPages(source, beside);
    stdfs::rename(beside, target);
  } catch (const stdfs::filesystem_error& failure) {
    RemoveBeside(beside);
    throw DbError(SQLITE_CANTOPEN, failure.what());
  } catch (...) {
    RemoveBeside(beside);
    throw;
  }
}

}  // namespace torve::db
