#include "torve/fs/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "BesideFile.h"
#include "Names.h"
#include "torve/fs/Resolve.h"

namespace torve::fs {

using std::filesystem::path;

Result<std::string> ReadFile(const path& p) {
  if (auto bad = CheckName(p, "reading")) return *bad;
  const path name = NameForReading(p);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno, Detail("reading", p));
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return ErrorFromErrno(error, Detail("reading", p));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

Status ReplaceFile(const path& p, std::string_view bytes) {
  if (auto bad = CheckName(p, "writing")) return *bad;
  Result<BesideFile> file = BesideFile::Create(NameForWriting(p));
  if (!file) return file.error();
  BesideFile& beside = file.value();
  if (Status written = beside.Write(bytes); !written) return written;
  std::optional<mode_t> mode;
  if (beside.existing()) mode = beside.existing()->st_mode & 0777;
  return beside.Commit(mode, std::nullopt);
}

Status PatchBytes(const path& p, std::uint64_t offset, std::string_view bytes) {
  if (auto bad = CheckName(p, "patching")) return *bad;
  const int fd = ::open(NameForReading(p).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno, Detail("patching", p));
  auto fail = [&](Error error) {
    ::close(fd);
    return Status(std::move(error));
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(ErrorFromErrno(errno, Detail("patching", p)));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (offset > size || bytes.size() > size - offset) {
    return fail(Error{ErrorKind::BeyondEnd, 0,
                      Detail("patching", p) + ": the patch reaches past the end of the file"});
  }
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ErrorFromErrno(errno, Detail("patching", p)));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  if (::fsync(fd) != 0) return fail(ErrorFromErrno(errno, Detail("patching", p)));
  if (::close(fd) != 0) return ErrorFromErrno(errno, Detail("patching", p));
  return {};
}

Status DeleteFile(const path& p) {
  if (auto bad = CheckName(p, "deleting")) return *bad;
  if (::unlink(NameForReading(p).c_str()) != 0) return ErrorFromErrno(errno, Detail("deleting", p));
  return {};
}

Result<FileTime> ModificationTime(const path& p) {
  if (auto bad = CheckName(p, "reading the date of")) return *bad;
  struct stat st {};
  if (::stat(NameForReading(p).c_str(), &st) != 0) {
    return ErrorFromErrno(errno, Detail("reading the date of", p));
  }
  const auto sinceEpoch =
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
  return FileTime(std::chrono::duration_cast<FileTime::duration>(sinceEpoch));
}

Status CreateFolder(const path& p) {
  if (auto bad = CheckName(p, "creating the folder")) return *bad;
  const path name = NameForWriting(p);
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    return ErrorFromErrno(EEXIST, Detail("creating the folder", p));
  }
  if (::mkdir(name.c_str(), 0777) != 0) {
    return ErrorFromErrno(errno, Detail("creating the folder", p));
  }
  return {};
}

}  // namespace torve::fs
