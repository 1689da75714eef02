#include "torve/common/ComputationLibrary.h"

#include <dlfcn.h>

#include <system_error>
#include <utility>

#include "torve/common/Text.h"

namespace torve::common {
namespace {

// Makes `folder` current for the lifetime of the object, then `home` again, both by their paths.
// The folder current before is not read back from the system: a folder that stopped being
// reachable (a mount over it detached) has no path to read, and a path read once stays usable as
// soon as the folder is there again.
class CurrentFolder {
 public:
  CurrentFolder(const std::filesystem::path& folder, std::filesystem::path home)
      : home_(std::move(home)) {
    std::filesystem::current_path(folder, ec_);
  }
  ~CurrentFolder() {
    if (!entered() || home_.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path(home_, ignored);
  }
  bool entered() const { return !ec_; }

 private:
  std::filesystem::path home_;
  std::error_code ec_;
};

// The folder current now, as an absolute path; empty when it cannot be read.
std::filesystem::path CurrentFolderPath() {
  std::error_code ec;
  std::filesystem::path current = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path() : current;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

ComputationLibrary::ComputationLibrary(std::filesystem::path libraryFile)
    : libraryFile_(std::move(libraryFile)), homeFolder_(CurrentFolderPath()) {}

ComputationLibrary::~ComputationLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool ComputationLibrary::Load() {
  if (export_ != nullptr) return true;
  handle_ = dlopen(libraryFile_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    loadError_ = why != nullptr ? why : libraryFile_.string();
    return false;
  }
  export_ = reinterpret_cast<Export>(dlsym(handle_, "TORVENTX"));
  if (export_ == nullptr) {
    loadError_ = "TORVENTX not found in " + libraryFile_.string();
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  loadError_.clear();
  return true;
}

CallOutcome ComputationLibrary::Call(const std::filesystem::path& folder,
                                     const ComputationCall& call, float* mvBlock, float* cvBlock,
                                     std::int32_t& status) {
  if (!Load()) return CallOutcome::LibraryMissing;
  const std::string name = FixedWidth(call.name, 8);
  const std::string command = FixedWidth(call.command, 8);
  const std::string startMode = FixedWidth(call.startMode, 8);
  const std::string platform = FixedWidth(call.platform, 2);
  const std::string version = FixedWidth(call.version, 8);
  const CurrentFolder current(folder, homeFolder_);
  if (!current.entered()) return CallOutcome::FolderMissing;
  export_(name.data(), command.data(), startMode.data(), platform.data(), call.mode,
          call.callerTime, call.interval, version.data(), mvBlock, cvBlock, &status);
  return CallOutcome::Ran;
}

ComputationLibrary& InstalledComputationLibrary() {
  static ComputationLibrary library(ProgramFolder() / "libtorventx.so");
  return library;
}

}  // namespace torve::common
