#pragma once
// What the history database's set-up and update read besides the database (the controller's tag
// names, its miscellaneous history columns and history length, and its horizon), and the banner
// note both hold while no record is written.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "torve/online/ControllerContext.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// The shortest run period in seconds, the control cycle's tick.
inline constexpr int MinimumRunPeriod = 5;

// The tag names of the tag file (MVs, CVs, DVs by the counts line) and the miscellaneous columns
// and history length of the interface file (none and state.StartUp().HistoryLength without one),
// taken from its misc section as the process link takes it (common::ReadMiscSection). Nothing when
// the tag file is missing or cannot be opened, or the interface file cannot be opened. Fills the
// context's counts and name lists too.
std::optional<HistoryLayout> ReadHistoryLayout(OnlineState& state, ControllerContext& context);

// Holds the banner note of controller `name`'s history: no record is written to `path`, and why.
void HoldHistoryNote(OnlineState& state, const std::string& name, const std::filesystem::path& path,
                     const std::string& why);

// Remembers controller `name`'s database file at `path` as it is now, checked against the layout
// or just written by the update; forgets it when there is no file.
void RememberHistoryFile(OnlineState& state, const std::string& name,
                         const std::filesystem::path& path);
// True when the file at `path` is the one last remembered for `name`: the same file number, size
// and modification time.
bool IsHistoryFileRemembered(const OnlineState& state, const std::string& name,
                             const std::filesystem::path& path);

// The entry's horizon in run steps: the displayed controller's as held, another's from its model
// file and period.
int EntryModelHorizon(const OnlineState& state, int entry);

}  // namespace torve::online
