#pragma once
// The launcher and the instance locks of a windowed program, on the process services.

#include <filesystem>

#include "torve/forms/Services.h"

namespace torve::forms {

// Starts programs from argument lists (never through a shell). The window style is the
// program's own business on this desktop and is not passed on.
class SysLauncher : public Launcher {
 public:
  void Start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
             WindowStyle style) override;
  int StartAndWait(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                   WindowStyle style) override;
};

// Lock files in `folder`, one per instance title.
class SysInstanceLocks : public InstanceLocks {
 public:
  explicit SysInstanceLocks(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::unique_ptr<Claim> TryClaim(const std::string& title) override;
  bool IsRunning(const std::string& title) const override;

 private:
  std::filesystem::path folder_;
};

}  // namespace torve::forms
