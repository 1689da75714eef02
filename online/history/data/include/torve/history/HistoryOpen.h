#pragma once
// Opening a controller's history database for reading, as the history windows do: read-only
// (the file is never created), retried while it cannot be read, and given up when the window
// that asked closes.

#include <filesystem>
#include <functional>
#include <optional>

#include "torve/db/Database.h"
#include "torve/ui/Clock.h"

namespace torve::history {

inline constexpr int OpenAttempts = 6;
inline constexpr float OpenRetrySeconds = 2;

// True once the window that started the work has closed: the work then ends at its next pause.
using StopRequested = std::function<bool()>;

// Opens `path` read-only and checks that it is a database. A failed attempt (missing file, no
// database, locked) is followed by a wait of 2 s that lets events run, the sixth too; nothing
// after six failures (about 12 s) or as soon as `stopped` is true after a wait.
std::optional<db::Database> OpenHistoryForReading(const std::filesystem::path& path,
                                                  ui::Clock& clock, const StopRequested& stopped);

}  // namespace torve::history
