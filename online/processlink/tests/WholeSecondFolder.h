#pragma once
// A folder whose files keep their times in whole seconds, as on ext4 made with 128-byte inodes,
// NFS or SMB: a loop-mounted ext4 made with `mkfs.ext4 -I 128` where this process can mount one
// (as root, with the tools and a loop device), else the folder as it is, with every time the
// writers set cut to its second, as such a file system keeps it.

#include <filesystem>

#include "torve/ui/Clock.h"

namespace torve::processlink::testing {

class WholeSecondFolder {
 public:
  // Mounts the file system on `folder` (which must exist and be empty) when it can.
  explicit WholeSecondFolder(std::filesystem::path folder);
  ~WholeSecondFolder();
  WholeSecondFolder(const WholeSecondFolder&) = delete;
  WholeSecondFolder& operator=(const WholeSecondFolder&) = delete;

  // True when the loop-mounted file system holds the folder.
  bool Mounted() const { return mounted_; }
  // Dates `file` `when` as the file system keeps it: in whole seconds.
  void SetTime(const std::filesystem::path& file, ui::WallTime when) const;

 private:
  std::filesystem::path folder_, image_;
  bool mounted_ = false;
};

}  // namespace torve::processlink::testing
