#include "torve/workbench/StartUp.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "torve/common/FileError.h"
#include "torve/common/LeadingNumber.h"

namespace torve::workbench {

std::int16_t ParseCommandLineValue(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  try {
    return static_cast<std::int16_t>(common::LeadingInt16(line));
  } catch (const common::FileError&) {
    return 0;
  }
}

std::filesystem::path DefaultOnlineDir() {
  const char* overridden = std::getenv("TORVE_ONLINE_DIR");
  if (overridden != nullptr && *overridden != '\0') return overridden;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* account = getpwuid(getuid());
    home = account != nullptr ? account->pw_dir : "/";
  }
  return std::filesystem::path(home) / "torveon";
}

bool IsHandOverCode(int code) {
  return code == kBackFromOnline || code == kBackFromWizard || code == kBackFromOnlineWarmBoot;
}

bool TakeHandOver(ShellState& state) {
  int& code = state.Database.RestartState;
  if (state.PendingView == kNoView && code == kNormalStart) return false;
  switch (code) {
    case kBackFromOnlineWarmBoot:
      state.WarmBootFlag = state.CommandLineValue == -1 ? 0 : 1;
      state.PendingView = kOnlineView;
      break;
    case kBackFromOnline:
      state.PendingView = kOnlineView;
      break;
    case kBackFromWizard:
      state.PendingView = kNoView;
      break;
    default:
      break;
  }
  code = kNormalStart;
  return true;
}

}  // namespace torve::workbench
