#include "torve/forms/SysServices.h"

#include <stdexcept>

#include "torve/sys/InstanceLock.h"
#include "torve/sys/Process.h"

namespace torve::forms {
namespace {

class LockClaim : public InstanceLocks::Claim {
 public:
  explicit LockClaim(sys::InstanceLock lock) : lock_(std::move(lock)) {}

 private:
  sys::InstanceLock lock_;
};

}  // namespace

void SysLauncher::Start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                        WindowStyle /*style*/) {
  auto started = sys::StartProgram({argv, folder});
  if (!started) throw std::runtime_error(started.error().Describe());
}

int SysLauncher::StartAndWait(const std::vector<std::string>& argv,
                              const std::filesystem::path& folder, WindowStyle /*style*/) {
  auto ended = sys::RunProgramAndWait({argv, folder});
  if (!ended) throw std::runtime_error(ended.error().Describe());
  // A program ended by a signal reports 128 + the signal, as shells do.
  return ended.value().signal != 0 ? 128 + ended.value().signal : ended.value().exitCode;
}

std::unique_ptr<InstanceLocks::Claim> SysInstanceLocks::TryClaim(const std::string& title) {
  auto lock = sys::InstanceLock::Acquire(title, folder_);
  if (!lock) {
    if (lock.error().kind == fs::ErrorKind::InUse) return nullptr;
    throw std::runtime_error(lock.error().Describe());
  }
  return std::make_unique<LockClaim>(std::move(lock).value());
}

bool SysInstanceLocks::IsRunning(const std::string& title) const {
  return sys::IsInstanceRunning(title, folder_);
}

}  // namespace torve::forms
