#pragma once
// A controller folder moved onto a file system of its own, its files kept: a tmpfs, or a
// loop-mounted ext4 made with `mkfs.ext4 -I 128`, whose 128-byte inodes keep file times in whole
// seconds. Mounting takes root, the tools and a loop device; where it cannot be done the folder
// stays as it is and Mounted() says so.

#include <filesystem>

namespace torve::console::testing {

enum class FolderSystem { Tmpfs, WholeSecondExt4 };

class MountedFolder {
 public:
  MountedFolder(std::filesystem::path folder, FolderSystem system);
  ~MountedFolder();
  MountedFolder(const MountedFolder&) = delete;
  MountedFolder& operator=(const MountedFolder&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  bool Mount(FolderSystem system);

  std::filesystem::path folder_, image_, aside_;
  bool mounted_ = false;
};

}  // namespace torve::console::testing
