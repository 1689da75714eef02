#pragma once
// The version of a file as the gated readers remember it.

#include <chrono>
#include <cstdint>
#include <optional>

namespace torve::online {

// What a reader remembers of a file to tell whether it changed: its modification time at full
// resolution, its size and its file number. Writers replace a file beside-and-rename, so a rewrite
// gets a new file number and is seen even when it falls within the clock tick of the one before and
// keeps the size.
struct FileVersion {
  std::chrono::system_clock::time_point time;
  std::uintmax_t size = 0;
  std::uintmax_t fileNumber = 0;
  bool operator==(const FileVersion&) const = default;
};
// No version (the "-1" of the readers) forces the next read.
using FileVersionSlot = std::optional<FileVersion>;

}  // namespace torve::online
