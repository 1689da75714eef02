#pragma once
// A consistent copy of a database that another program may be writing: read through SQLite's
// backup interface from the file opened read-only, so that what the write-ahead log holds is
// included and a half-written page is never copied (a byte copy of a live database can miss or
// tear its log).

#include <filesystem>

namespace torve::db {

// Copies the database `source` into `target` as one committed state of it. The copy is a single
// file that keeps no log of its own (rollback journal), written beside `target` and renamed over
// it, so that a failed snapshot leaves an existing target as it was and leaves no file behind.
// The source file is never written (as any reader of a logged database, SQLite may leave its empty
// log and shared-memory files beside it when there were none). Throws DbError: Busy when the source
// is held so that it cannot be read, NotADatabase when it is no database, SQLITE_CANTOPEN when a
// file cannot be opened or created (a missing or read-only folder, a folder in place of a file),
// SQLITE_MISUSE when source and target are one file.
void SnapshotDatabase(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace torve::db
