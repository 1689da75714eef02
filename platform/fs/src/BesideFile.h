#pragma once
// A new file written beside its target and renamed over it once complete (internal). Until Commit
// succeeds the target is untouched; an uncommitted file is removed when the object goes away.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

#include "torve/fs/Result.h"

namespace torve::fs {

// Flushes the folder's entries (a rename in it) to disk.
void SyncFolder(const std::filesystem::path& folder);

class BesideFile {
 public:
  // Creates an empty file in the folder of `target`, under a temporary name and locked until it is
  // placed or discarded (TempFiles.h). A target that is a link to a file is replaced through the
  // link; a target that is a folder is refused (EISDIR).
  static Result<BesideFile> Create(const std::filesystem::path& target);

  BesideFile(BesideFile&& other) noexcept;
  BesideFile& operator=(BesideFile&&) = delete;
  BesideFile(const BesideFile&) = delete;
  BesideFile& operator=(const BesideFile&) = delete;
  ~BesideFile();

  int fd() const { return fd_; }
  const std::filesystem::path& target() const { return target_; }
  // The target's status before it is replaced, when it exists.
  const std::optional<struct stat>& existing() const { return existing_; }

  Status Write(std::string_view bytes);

  // Flushes the file to disk, gives it `mode` (permission bits) and `modified` when set, and
  // renames it over the target; then flushes the target's folder.
  Status Commit(std::optional<mode_t> mode, std::optional<timespec> modified);

  // Commit in two halves, for several files that share one wait for the disk. Seal gives the file
  // `mode` and `modified` when set and starts writing it to disk without waiting; Place waits
  // until it is on disk, closes it and renames it over the target. The folder is not flushed.
  Status Seal(std::optional<mode_t> mode, std::optional<timespec> modified);
  Status Place();

 private:
  BesideFile(int fd, std::filesystem::path temp, std::filesystem::path target,
             std::optional<struct stat> existing);
  void Discard();

  int fd_ = -1;
  std::filesystem::path temp_;
  std::filesystem::path target_;
  std::optional<struct stat> existing_;
};

}  // namespace torve::fs
