#include "torve/history/HistoryOpen.h"

#include "torve/common/Helpers.h"

namespace torve::history {

std::optional<db::Database> OpenHistoryForReading(const std::filesystem::path& path,
                                                  ui::Clock& clock, const StopRequested& stopped) {
  for (int attempt = 1; attempt <= OpenAttempts; ++attempt) {
    if (!path.empty()) {
      try {
        db::Database database = db::Database::Open(path, db::Access::ReadOnly);
        // Pages are read through a memory map: a reading of thousands of records copies no page
        // into a cache of its own.
        database.Execute("PRAGMA mmap_size = 268435456");
        // A file that is no database fails here, at its first read.
        database.Prepare("SELECT count(*) FROM sqlite_master").Step();
        return database;
      } catch (const db::DbError&) {
        // Tried again after the wait.
      }
    }
    common::WaitSeconds(clock, OpenRetrySeconds);
    if (stopped && stopped()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace torve::history
