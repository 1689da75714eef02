#include "torve/sys/RunningPrograms.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace torve::sys {
namespace {

std::optional<pid_t> PidOf(const std::string& entry) {
  if (entry.empty() || !std::all_of(entry.begin(), entry.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(entry));
}

// The whole of a small file of /proc; empty when it cannot be read. A process may end between the
// opening and the reading of its files (the read then fails with ESRCH, which the stream library
// would throw), so plain reads are used.
std::string ReadProcFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) text.clear();
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The short name and the state letter from /proc/<pid>/stat: "<pid> (<name>) <state> ...". The
// name may hold blanks and parentheses, so it ends at the last ')'.
bool ReadStat(const std::filesystem::path& folder, std::string& name, char& state) {
  const std::string line = ReadProcFile(folder / "stat");
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= line.size()) {
    return false;
  }
  name = line.substr(open + 1, close - open - 1);
  state = line[close + 2];
  return true;
}

// The kernel keeps at most 15 characters of a name. A name cut there is completed from the program
// file's name when that begins with it; otherwise (a script, whose file is its interpreter) the
// short name stays.
constexpr std::size_t kShortNameLength = 15;

std::string FullName(const std::filesystem::path& folder, const std::string& shortName) {
  if (shortName.size() < kShortNameLength) return shortName;
  std::error_code ec;
  std::string file = std::filesystem::read_symlink(folder / "exe", ec).filename().string();
  if (ec) return shortName;
  const std::string deleted = " (deleted)";  // the file was replaced or removed while it runs
  if (file.size() > deleted.size() && file.ends_with(deleted)) {
    file.resize(file.size() - deleted.size());
  }
  return file.starts_with(shortName) ? file : shortName;
}

}  // namespace

std::vector<RunningProgram> ListRunningPrograms() {
  std::vector<RunningProgram> programs;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::optional<pid_t> pid = PidOf(it->path().filename().string());
    if (!pid) continue;
    std::string name;
    char state = 0;
    if (!ReadStat(it->path(), name, state)) continue;  // ended meanwhile
    if (state == 'Z' || state == 'X') continue;        // ended, not yet collected
    programs.push_back({*pid, FullName(it->path(), name)});
  }
  std::sort(programs.begin(), programs.end(),
            [](const RunningProgram& a, const RunningProgram& b) { return a.pid < b.pid; });
  return programs;
}

}  // namespace torve::sys
