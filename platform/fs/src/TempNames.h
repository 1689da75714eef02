#pragma once
// The form of the replacing writers' temporary names and the file identity check that their
// writers and the removal of left-behind files share (internal).

#include <sys/stat.h>

#include <cstddef>
#include <string_view>

namespace torve::fs {

inline constexpr std::string_view TempNamePrefix = ".~";
inline constexpr std::size_t TempNameDigits = 16;
inline constexpr std::string_view TempNameSuffix = ".tmp";

// Whether the two states are of one file.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace torve::fs
