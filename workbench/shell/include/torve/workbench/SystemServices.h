#pragma once
// The process services of the desktop program: starting programs through the process layer, and
// instance titles held as lock files, so that a second process under one title is seen however
// the first one runs or ended.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "torve/forms/Services.h"

namespace torve::workbench {

class SystemLauncher : public forms::Launcher {
 public:
  // The window style has no meaning for the programs started here and is not passed on.
  void Start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
             forms::WindowStyle style) override;
  int StartAndWait(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                   forms::WindowStyle style) override;
};

// Instance titles as exclusive locks in `lockFolder`: a claim takes the title's lock when it is
// free; a claim on a title that another process holds is a second instance, so the count is then
// 2 (the holder and this process).
class SystemInstanceLocks : public forms::InstanceLocks {
 public:
  explicit SystemInstanceLocks(std::filesystem::path lockFolder);
  ~SystemInstanceLocks() override;

  std::unique_ptr<Claim> ClaimTitle(const std::string& title) override;
  int CountRunning(const std::string& title) const override;

 private:
  class LockClaim;
  std::filesystem::path lockFolder_;
  // Titles this process has claimed while another process held them, with the number of claims.
  std::map<std::string, int> refused_;
};

}  // namespace torve::workbench
