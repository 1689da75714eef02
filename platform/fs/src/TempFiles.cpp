#include "torve/fs/TempFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "Names.h"
#include "TempNames.h"

namespace torve::fs {
namespace {

bool IsLowerHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Removes `file` when its writer's lock can be taken and the name still leads to the file locked.
// The lock is held until the file is closed, so no writer can take the file up meanwhile.
bool RemoveIfLeftBehind(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  bool removed = false;
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(file.c_str(), &named) == 0 && SameFile(opened, named)) {
    removed = ::unlink(file.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace

bool IsTempFileName(std::string_view name) {
  if (name.size() != TempNamePrefix.size() + TempNameDigits + TempNameSuffix.size() ||
      !name.starts_with(TempNamePrefix) || !name.ends_with(TempNameSuffix)) {
    return false;
  }
  const std::string_view hex = name.substr(TempNamePrefix.size(), TempNameDigits);
  return std::all_of(hex.begin(), hex.end(), IsLowerHexDigit);
}

std::vector<std::filesystem::path> RemoveStaleTempFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& file = it->path();
    if (IsTempFileName(file.filename().native()) && RemoveIfLeftBehind(file)) {
      removed.push_back(file);
    }
  }
  return removed;
}

}  // namespace torve::fs
