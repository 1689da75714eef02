#include "BesideFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "Names.h"
#include "TempNames.h"

namespace torve::fs {
namespace {

using std::filesystem::path;

// A hidden name unlikely to be in use: ".~" and 16 hexadecimal digits (TempFiles.h).
path TempName(const path& folder) {
  thread_local std::mt19937_64 random{std::random_device{}() ^
                                      static_cast<std::uint64_t>(::getpid())};
  char digits[TempNameDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
  return folder / (std::string(TempNamePrefix) + digits + std::string(TempNameSuffix));
}

// Takes the writer's lock on the file just created as `temp` and checks that the name still
// leads to it. False when the removal of left-behind files took the file in between (it removes
// it). A file system without locks has the file written unlocked.
bool HoldAsWriter(int fd, const path& temp) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::lstat(temp.c_str(), &named) == 0 && SameFile(opened, named);
}

}  // namespace

void SyncFolder(const path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename has happened; a folder that cannot be synced changes nothing
  ::fsync(fd);
  ::close(fd);
}

Result<BesideFile> BesideFile::Create(const path& target) {
  path where = target;
  struct stat st {};
  std::optional<struct stat> existing;
  if (::lstat(where.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    path linked = std::filesystem::canonical(where, ec);
    if (!ec) where = std::move(linked);
  }
  if (::stat(where.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return ErrorFromErrno(EISDIR, Detail("writing", target));
    existing = st;
  }
  const path folder = where.parent_path();
  for (int tries = 0; tries < 100; ++tries) {
    path temp = TempName(folder);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return ErrorFromErrno(errno, Detail("writing", target));
    if (fd < 0) continue;
    if (HoldAsWriter(fd, temp)) return BesideFile(fd, std::move(temp), std::move(where), existing);
    ::close(fd);
  }
  return ErrorFromErrno(EEXIST, Detail("writing", target));
}

BesideFile::BesideFile(int fd, path temp, path target, std::optional<struct stat> existing)
    : fd_(fd), temp_(std::move(temp)), target_(std::move(target)), existing_(existing) {}

BesideFile::BesideFile(BesideFile&& other) noexcept
    : fd_(other.fd_),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      existing_(other.existing_) {
  other.fd_ = -1;
  other.temp_.clear();
}

BesideFile::~BesideFile() {
  Discard();
}

void BesideFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

Status BesideFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno, Detail("writing", target_));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status BesideFile::Commit(std::optional<mode_t> mode, std::optional<timespec> modified) {
  if (Status sealed = Seal(mode, modified); !sealed) return sealed;
  if (Status placed = Place(); !placed) return placed;
  SyncFolder(target_.parent_path());
  return {};
}

Status BesideFile::Seal(std::optional<mode_t> mode, std::optional<timespec> modified) {
  if (mode && ::fchmod(fd_, *mode) != 0) return ErrorFromErrno(errno, Detail("writing", target_));
  if (modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, *modified};
    if (::futimens(fd_, times) != 0) return ErrorFromErrno(errno, Detail("writing", target_));
  }
  // Only a hint: the wait in Place reports any failure to write.
  ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  return {};
}

Status BesideFile::Place() {
  if (::fsync(fd_) != 0) return ErrorFromErrno(errno, Detail("writing", target_));
  // The writer's lock belongs to the open file, not to one descriptor: a second descriptor keeps
  // it while the file is closed (which reports a failed write-back) and renamed, so that the file
  // is never taken for left behind meanwhile.
  const int lockHolder = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  const int fd = fd_;
  fd_ = -1;
  Status placed;
  if (::close(fd) != 0) {
    placed = ErrorFromErrno(errno, Detail("writing", target_));
  } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    placed = ErrorFromErrno(errno, Detail("replacing", target_));
  } else {
    temp_.clear();
  }
  if (lockHolder >= 0) ::close(lockHolder);
  return placed;
}

}  // namespace torve::fs
