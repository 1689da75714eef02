#pragma once
// The online menu's two transfers of a controller's files between the offline folder and the
// online folder. Each asks before it acts, reports through the dialogs and shows the hourglass
// while it copies.

#include <filesystem>
#include <string>

#include "torve/ui/Dialogs.h"

namespace torve::workbench {

// Copies `name`'s tag, model and tuning files (each must copy) and its step-response files (those
// that exist) from <offlineDir>/<name> into <onlineDir>/<name>, which it creates or, when it
// exists, overwrites after two Yes answers; then deletes the result and state files there.
// `name` is a usable controller name without trailing blanks.
void TransferToOnline(::torve::ui::Dialogs& dialogs, const std::filesystem::path& offlineDir,
                      const std::filesystem::path& onlineDir, const std::string& name);

// Copies every file of `name` in <onlineDir>/<name> whose extension begins with "tv", "tw" or
// "tb", or is "tid", "tdd", "tip", "tdk" or "tet" (names and extensions in any case), under its
// own name into <offlineDir>/<name>, which it creates or updates after a Yes; stops at the first
// failed copy.
void TransferToOffline(::torve::ui::Dialogs& dialogs, const std::filesystem::path& offlineDir,
                       const std::filesystem::path& onlineDir, const std::string& name);

}  // namespace torve::workbench
