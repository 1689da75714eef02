#pragma once
// Whole-file operations. Names are resolved without case (Resolve.h) before use. A file is read or
// written within one call: opened, used and closed again.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "torve/fs/Result.h"

namespace torve::fs {

using FileTime = std::chrono::system_clock::time_point;

// The whole content of the file, byte for byte.
Result<std::string> ReadFile(const std::filesystem::path& path);

// Replaces the file's content by `bytes`, or creates it (NameForWriting gives the spelling). The
// bytes go into a new file beside it that is flushed to disk and then renamed over the old one,
// so a reader sees either the old content or the new, never a mixture, and a failure at any
// step leaves the old file untouched and no stray file behind. An existing file keeps its
// permission bits; a link is followed and the file it points to is replaced.
Status ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Overwrites bytes.size() bytes of the existing file from byte `offset` (0 = the first byte), in
// place. The file keeps its length: a patch that would reach past the end is refused (BeyondEnd)
// and changes nothing. A program file that is running cannot be patched (InUse).
Status PatchBytes(const std::filesystem::path& path, std::uint64_t offset, std::string_view bytes);

// Removes the file (NotFound when there is none).
Status DeleteFile(const std::filesystem::path& path);

// The file's last-modified time.
Result<FileTime> ModificationTime(const std::filesystem::path& path);

// Creates the folder (its parent must exist). AlreadyExists when an entry of that name, in any
// case, is there already.
Status CreateFolder(const std::filesystem::path& path);

}  // namespace torve::fs
