#include "torve/workbench/SystemServices.h"

#include <optional>
#include <stdexcept>

#include "torve/sys/InstanceLock.h"
#include "torve/sys/Process.h"

namespace torve::workbench {
namespace {

sys::ProgramStart StartOf(const std::vector<std::string>& argv,
                          const std::filesystem::path& folder) {
  return sys::ProgramStart{argv, folder};
}

[[noreturn]] void CannotStart(const std::vector<std::string>& argv, const fs::Error& error) {
  throw std::runtime_error("cannot start " + (argv.empty() ? std::string("a program") : argv[0]) +
                           ": " + error.Describe());
}

}  // namespace

void SystemLauncher::Start(const std::vector<std::string>& argv,
                           const std::filesystem::path& folder, forms::WindowStyle) {
  const auto started = sys::StartProgram(StartOf(argv, folder));
  if (!started) CannotStart(argv, started.error());
}

int SystemLauncher::StartAndWait(const std::vector<std::string>& argv,
                                 const std::filesystem::path& folder, forms::WindowStyle) {
  const auto ended = sys::RunProgramAndWait(StartOf(argv, folder));
  if (!ended) CannotStart(argv, ended.error());
  return ended.value().signal != 0 ? 128 + ended.value().signal : ended.value().exitCode;
}

class SystemInstanceLocks::LockClaim : public Claim {
 public:
  // `lock` is the lock taken, or nothing; `refused` says that another process holds it.
  LockClaim(SystemInstanceLocks& owner, std::string title, std::optional<sys::InstanceLock> lock,
            bool refused)
      : owner_(owner), title_(std::move(title)), lock_(std::move(lock)), refused_(refused) {
    if (refused_) ++owner_.refused_[title_];
  }
  ~LockClaim() override {
    if (refused_ && --owner_.refused_[title_] == 0) owner_.refused_.erase(title_);
  }

 private:
  SystemInstanceLocks& owner_;
  std::string title_;
  std::optional<sys::InstanceLock> lock_;
  bool refused_;
};

SystemInstanceLocks::SystemInstanceLocks(std::filesystem::path lockFolder)
    : lockFolder_(std::move(lockFolder)) {}

SystemInstanceLocks::~SystemInstanceLocks() = default;

std::unique_ptr<forms::InstanceLocks::Claim> SystemInstanceLocks::ClaimTitle(
    const std::string& title) {
  auto lock = sys::InstanceLock::Acquire(title, lockFolder_);
  std::optional<sys::InstanceLock> held;
  if (lock) held.emplace(std::move(lock.value()));
  // A lock folder that cannot be used counts no one: the program runs rather than refuse itself.
  const bool refused = !lock && lock.error().kind == fs::ErrorKind::InUse;
  return std::make_unique<LockClaim>(*this, title, std::move(held), refused);
}

int SystemInstanceLocks::CountRunning(const std::string& title) const {
  const auto refused = refused_.find(title);
  return (sys::IsInstanceRunning(title, lockFolder_) ? 1 : 0) +
         (refused == refused_.end() ? 0 : refused->second);
}

}  // namespace torve::workbench
