#include "torve/common/ComputationLibrary.h"

#include <dlfcn.h>

#include <system_error>

#include "torve/common/Text.h"

namespace torve::common {
namespace {

// Makes `folder` current for the lifetime of the object and restores the previous folder.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) {
    previous_ = std::filesystem::current_path(ec_);
    if (!ec_) std::filesystem::current_path(folder, ec_);
  }
  ~CurrentFolder() {
    if (entered()) {
      std::error_code ignored;
      std::filesystem::current_path(previous_, ignored);
    }
  }
  bool entered() const { return !ec_; }

 private:
  std::filesystem::path previous_;
  std::error_code ec_;
};

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

ComputationLibrary::ComputationLibrary(std::filesystem::path libraryFile)
    : libraryFile_(std::move(libraryFile)) {}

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
  CurrentFolder current(folder);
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
