#include "torve/workbench/StartUp.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "torve/common/FileError.h"
#include "torve/common/LeadingNumber.h"

namespace torve::workbench {

bool IsWorkbenchCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return true;
  if (arguments.size() != 1) return false;
  std::string_view number = arguments.front();
  number.remove_prefix(std::min(number.find_first_not_of(' '), number.size()));
  number.remove_suffix(number.size() - (number.find_last_not_of(' ') + 1));
  if (number.starts_with('-') || number.starts_with('+')) number.remove_prefix(1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  try {
    common::LeadingInt16(arguments.front());
    return true;
  } catch (const common::FileError&) {
    return false;
  }
}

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
