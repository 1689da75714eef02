#pragma once
// Checks and lookups shared by the file operations (internal).

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "torve/fs/Result.h"

namespace torve::fs {

// BadName for an empty path or one holding a NUL (which the system calls would cut short, so
// that another file would be used); nothing for a usable name.
std::optional<Error> CheckName(const std::filesystem::path& path, const std::string& doing);

// The existing file `path` names without case, else `path` itself, so that the system call made
// on it reports why it fails (missing, no permission, a folder, ...).
std::filesystem::path NameForReading(const std::filesystem::path& path);

// "<doing> <path>", the detail of an error.
std::string Detail(const std::string& doing, const std::filesystem::path& path);

// Whether the two states are of one file.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace torve::fs
