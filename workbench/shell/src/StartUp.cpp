#include "torve/workbench/StartUp.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "torve/common/ControllerDatabase.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/NumberText.h"

namespace torve::workbench {
namespace {

// The integer at the start of `text`, when it is a whole number within the 16-bit range.
std::int16_t LeadingInt16(std::string_view text) {
  const std::optional<double> number = textio::LeadingNumber(text);
  if (!number || *number != std::trunc(*number)) return 0;
  if (*number < std::numeric_limits<std::int16_t>::min() ||
      *number > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(*number);
}

}  // namespace

std::int16_t ParseCommandLineValue(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return LeadingInt16(line);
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

std::int16_t ReadRestartState(const std::filesystem::path& offlineDir) {
  const auto file = fs::FindFile(offlineDir / common::ControllerDatabaseFile);
  if (!file) return kNormalStart;
  const fs::Result<std::string> bytes = fs::ReadFile(*file);
  if (!bytes) return kNormalStart;
  const std::string& text = bytes.value();
  return LeadingInt16(std::string_view(text).substr(0, text.find_first_of("\r\n")));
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
