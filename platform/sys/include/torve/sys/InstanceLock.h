#pragma once
// One running instance per instance title ("TORVE", "TORVEON - PU01"). A program holds an
// exclusive lock on a lock file named after its title while it runs; the system drops the lock
// when the process ends in any way, so a crashed program never blocks the next start.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "torve/fs/Result.h"

namespace torve::sys {

// The folder for lock files: $XDG_RUNTIME_DIR/torve, else /tmp/torve-<uid>.
std::filesystem::path DefaultLockFolder();

class InstanceLock {
 public:
  // Takes the lock of `title` (trailing blanks ignored, case significant) in `folder`, which is
  // created (private to the user) when missing. InUse when another holder has it, also one in
  // this process.
  static fs::Result<InstanceLock> Acquire(std::string_view title,
                                          const std::filesystem::path& folder);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Releases the lock.
  ~InstanceLock();

  const std::string& title() const { return title_; }

 private:
  InstanceLock(int fd, std::string title) : fd_(fd), title_(std::move(title)) {}
  int fd_ = -1;
  std::string title_;
};

// True when some process (this one included) holds the lock of `title` in `folder`.
bool IsInstanceRunning(std::string_view title, const std::filesystem::path& folder);

}  // namespace torve::sys
