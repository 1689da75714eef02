#pragma once
// A file replaced by content written piece by piece, for content too large to hold whole: the
// pieces go (buffered) into a new file beside the target, and Commit renames it over the target
// once complete, as ReplaceFile does. Until Commit succeeds the target keeps its old content; a
// writer dropped without Commit removes its new file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "torve/fs/Result.h"

namespace torve::fs {

class BesideFile;

class ReplacingFile {
 public:
  // Starts the new file for `path` (NameForWriting gives the target's spelling).
  static Result<ReplacingFile> Create(const std::filesystem::path& path);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Adds `bytes`. Once a write has failed every later call returns that failure.
  Status Write(std::string_view bytes);

  // Writes what is buffered, flushes the file to disk and renames it over the target, which
  // keeps its permission bits.
  Status Commit();

 private:
  explicit ReplacingFile(std::unique_ptr<BesideFile> file);
  Status Flush();

  std::unique_ptr<BesideFile> file_;
  std::string buffer_;
  Status failed_;
};

}  // namespace torve::fs
