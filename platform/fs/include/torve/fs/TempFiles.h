#pragma once
// The temporary files of the replacing writers (ReplaceFile, ReplacingFile, ReplaceBatch,
// CopyFile). A new file is written beside its target under a hidden name, ".~", 16 lower-case
// hexadecimal digits and ".tmp", and renamed over the target once complete. Its writer holds an
// exclusive lock (flock) on it from its creation until it is renamed or removed; the system drops
// the lock when the writer ends in any way. A temporary file whose lock can be taken is therefore
// one that a writer killed part-way left behind.

#include <filesystem>
#include <string_view>
#include <vector>

namespace torve::fs {

// Whether `name` (a file name without folder) has the form of these temporary names.
bool IsTempFileName(std::string_view name);

// Removes from `folder` (not from its subfolders) every file with a temporary name that no
// running program holds: one whose lock is taken, or that cannot be opened to find out, stays, and
// so does anything that is not a plain file. The paths removed.
std::vector<std::filesystem::path> RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace torve::fs
