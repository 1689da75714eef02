#include "MountedFolder.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "torve/sys/Process.h"

namespace torve::console::testing {
namespace {

// Runs `argv` (found on the PATH) and waits for it; true when it ended with 0.
bool Run(std::vector<std::string> argv) {
  const fs::Result<sys::ProgramEnd> end = sys::RunProgramAndWait({std::move(argv), {}});
  return end.ok() && end.value() == sys::ProgramEnd{};
}

}  // namespace

MountedFolder::MountedFolder(std::filesystem::path folder, FolderSystem system)
    : folder_(std::move(folder)),
      image_(folder_.parent_path() / (folder_.filename().string() + ".img")),
      aside_(folder_.parent_path() / (folder_.filename().string() + ".aside")) {
  if (::geteuid() != 0) return;
  std::error_code ec;
  std::filesystem::rename(folder_, aside_, ec);
  if (ec) return;
  std::filesystem::create_directory(folder_, ec);
  mounted_ = !ec && Mount(system);
  if (mounted_) {
    std::filesystem::copy(aside_, folder_, std::filesystem::copy_options::recursive, ec);
    if (ec) {
      Run({"umount", "-l", folder_.string()});
      mounted_ = false;
    }
  }
  if (!mounted_) {
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::rename(aside_, folder_, ec);
  }
  std::filesystem::remove_all(aside_, ec);
}

bool MountedFolder::Mount(FolderSystem system) {
  if (system == FolderSystem::Tmpfs)
    return Run({"mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", folder_.string()});
  std::error_code ec;
  if (FILE* f = std::fopen(image_.c_str(), "w")) std::fclose(f);
  std::filesystem::resize_file(image_, 16 << 20, ec);
  return !ec && Run({"mkfs.ext4", "-q", "-F", "-I", "128", image_.string()}) &&
         Run({"mount", "-o", "loop", image_.string(), folder_.string()});
}

MountedFolder::~MountedFolder() {
  if (mounted_) Run({"umount", "-l", folder_.string()});
  std::error_code ec;
  std::filesystem::remove(image_, ec);
}

}  // namespace torve::console::testing
