#include "ProcFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

namespace torve::sys {
namespace {

// Field 4, the parent, field 5, the group, field 6, the session, and field 22, the start time,
// counted from the state as field 3.
constexpr std::size_t kParentField = 1;
constexpr std::size_t kGroupField = 2;
constexpr std::size_t kSessionField = 3;
constexpr std::size_t kStartTimeField = 19;

}  // namespace

// A process may end between the opening and the reading of its files (the read then fails with
// ESRCH, which the stream library would throw), so plain reads are used.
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

std::optional<Stat> ReadStat(const std::filesystem::path& folder) {
  const std::string line = ReadProcFile(folder / "stat");
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= line.size()) {
    return std::nullopt;
  }
  Stat stat{line.substr(open + 1, close - open - 1), line[close + 2]};
  std::vector<std::string_view> fields;
  const std::string_view rest = std::string_view(line).substr(close + 2);
  for (std::size_t from = 0; from < rest.size();) {
    const std::size_t end = std::min(rest.find(' ', from), rest.size());
    fields.push_back(rest.substr(from, end - from));
    from = end + 1;
  }
  const auto number = [&](std::size_t field, auto& value) {
    if (field >= fields.size()) return;
    const std::string_view text = fields[field];
    std::from_chars(text.data(), text.data() + text.size(), value);
  };
  number(kParentField, stat.parent);
  number(kGroupField, stat.group);
  number(kSessionField, stat.session);
  number(kStartTimeField, stat.startTime);
  return stat;
}

std::string EnvironmentValue(const std::filesystem::path& folder, const std::string& name) {
  const std::string text = ReadProcFile(folder / "environ");
  const std::string prefix = name + "=";
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\0', from), text.size());
    const std::string_view entry = std::string_view(text).substr(from, end - from);
    if (entry.starts_with(prefix)) return std::string(entry.substr(prefix.size()));
    from = end + 1;
  }
  return {};
}

}  // namespace torve::sys
