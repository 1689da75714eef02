#include "torve/sys/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace torve::sys {
namespace {

using fs::Error;
using fs::ErrorFromErrno;
using fs::ErrorKind;
using std::filesystem::path;

std::string_view WithoutTrailingBlanks(std::string_view title) {
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  return title;
}

// "instance-<title>.lock", every byte of the title other than a letter, a digit, '-', '_' or a
// blank written as %XX, so that no title can name another file.
std::string LockFileName(std::string_view title) {
  std::string name = "instance-";
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == ' ';
    if (plain) {
      name.push_back(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      name += escaped;
    }
  }
  return name + ".lock";
}

// Creates the folder private to the user, or checks that an existing one is a real folder of the
// user's, so that nobody else can take or fake a lock in it.
fs::Status PrepareFolder(const path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return {};
  if (errno != EEXIST) return ErrorFromErrno(errno, "creating the lock folder " + folder.string());
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    return ErrorFromErrno(errno, "checking the lock folder " + folder.string());
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return Error{ErrorKind::PermissionDenied, 0,
                 "the lock folder " + folder.string() + " is not a folder of this user"};
  }
  return {};
}

}  // namespace

path DefaultLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return path(runtime) / "torve";
  return path("/tmp") / ("torve-" + std::to_string(::geteuid()));
}

fs::Result<InstanceLock> InstanceLock::Acquire(std::string_view title, const path& folder) {
  if (fs::Status prepared = PrepareFolder(folder); !prepared) return prepared.error();
  const std::string trimmed(WithoutTrailingBlanks(title));
  const path file = folder / LockFileName(trimmed);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return ErrorFromErrno(errno, "opening the lock file " + file.string());
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      return Error{ErrorKind::InUse, error, "\"" + trimmed + "\" is running already"};
    }
    return ErrorFromErrno(error, "locking " + file.string());
  }
  return InstanceLock(fd, trimmed);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(other.fd_), title_(std::move(other.title_)) {
  other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    title_ = std::move(other.title_);
    other.fd_ = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
}

bool IsInstanceRunning(std::string_view title, const path& folder) {
  const path file = folder / LockFileName(WithoutTrailingBlanks(title));
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace torve::sys
