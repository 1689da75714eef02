#include "WholeSecondFolder.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "torve/sys/Process.h"

namespace torve::processlink::testing {
namespace {

// Runs `argv` (found on the PATH) and waits for it; true when it ended with 0.
bool Run(std::vector<std::string> argv) {
  const fs::Result<sys::ProgramEnd> end = sys::RunProgramAndWait({std::move(argv), {}});
  return end.ok() && end.value() == sys::ProgramEnd{};
}

// Whether a time with a fraction of a second, set on a file in `folder`, reads back whole.
bool KeepsWholeSeconds(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "probe";
  std::error_code ec;
  { std::filesystem::create_directories(folder, ec); }
  if (FILE* f = std::fopen(probe.c_str(), "w")) std::fclose(f);
  const auto set = std::chrono::file_clock::now() - std::chrono::milliseconds(1500);
  std::filesystem::last_write_time(probe, set, ec);
  const auto got = std::filesystem::last_write_time(probe, ec);
  std::filesystem::remove(probe, ec);
  return !ec && got == std::chrono::floor<std::chrono::seconds>(set);
}

}  // namespace

WholeSecondFolder::WholeSecondFolder(std::filesystem::path folder)
    : folder_(std::move(folder)),
      image_(folder_.parent_path() / (folder_.filename().string() + ".img")) {
  if (::geteuid() != 0) return;
  std::error_code ec;
  std::filesystem::resize_file(image_, 0, ec);
  if (FILE* f = std::fopen(image_.c_str(), "w")) std::fclose(f);
  std::filesystem::resize_file(image_, 8 << 20, ec);
  if (ec || !Run({"mkfs.ext4", "-q", "-F", "-I", "128", image_.string()})) return;
  if (!Run({"mount", "-o", "loop", image_.string(), folder_.string()})) return;
  mounted_ = true;
  // A file system that does keep fractions (another kind of mount took the place) is no use.
  if (!KeepsWholeSeconds(folder_)) {
    Run({"umount", folder_.string()});
    mounted_ = false;
  }
}

WholeSecondFolder::~WholeSecondFolder() {
  if (mounted_) Run({"umount", "-l", folder_.string()});
  std::error_code ec;
  std::filesystem::remove(image_, ec);
}

void WholeSecondFolder::SetTime(const std::filesystem::path& file, ui::WallTime when) const {
  const auto kept = mounted_ ? when : std::chrono::floor<std::chrono::seconds>(when);
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(kept));
}

}  // namespace torve::processlink::testing
