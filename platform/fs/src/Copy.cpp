/*
 * Streams a source file into a BesideFile and commits that over the target with the source's
 * permission bits and modification time. The source is opened and compared with the target before
 * anything is created, so a refusal up to there writes nothing. Failures from BesideFile are
 * reworded to name both paths.
 */
#include "torve/fs/Copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "BesideFile.h"
#include "Names.h"
#include "torve/fs/Resolve.h"

namespace torve::fs {
namespace {

using std::filesystem::path;

// Closes the source whatever way the copy ends.
struct OpenSource {
  int fd = -1;
  ~OpenSource() {
    if (fd >= 0) ::close(fd);
  }
};

std::string CopyDetail(const path& source, const path& target) {
  return "copying " + source.string() + " to " + target.string();
}

// The error of a step, told as an error of the whole copy.
Error Restated(Error error, const std::string& detail) {
  error.detail = detail;
  return error;
}

}  // namespace

Status CopyFile(const path& source, const path& target) {
  const std::string detail = CopyDetail(source, target);
  if (auto bad = CheckName(source, detail)) return *bad;
  if (auto bad = CheckName(target, detail)) return *bad;

  OpenSource in{::open(NameForReading(source).c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return ErrorFromErrno(errno, detail);
  struct stat from {};
  // Asks the descriptor, not the name, so mode and time belong to the file being read even if the
  // name is replaced meanwhile.
  if (::fstat(in.fd, &from) != 0) return ErrorFromErrno(errno, detail);
  // Opening a folder read-only succeeds, so it is turned away here.
  if (S_ISDIR(from.st_mode)) return ErrorFromErrno(EISDIR, detail);

  const path destination = NameForWriting(target);
  struct stat to {};
  if (::stat(destination.c_str(), &to) == 0 && SameFile(to, from)) {
    return Error{ErrorKind::SameFile, 0, detail + ": source and target are the same file"};
  }

  Result<BesideFile> file = BesideFile::Create(destination);
  if (!file) {
    Error error = Restated(file.error(), detail);
    // A missing folder on the target's way is a wrong target name, not a missing source.
    if (error.kind == ErrorKind::NotFound) error.kind = ErrorKind::BadName;
    return error;
  }
  BesideFile& beside = file.value();

  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno, detail);
    }
    // Returning early destroys `file`, which removes the partial temporary file.
    if (Status written = beside.Write(std::string_view(buffer, static_cast<std::size_t>(n)));
        !written) {
      return Restated(written.error(), detail);
    }
  }
  // The mask drops set-user-ID, set-group-ID and sticky bits: 04755 arrives as 0755. The time is
  // set after the last write, which would otherwise change it.
  Status committed = beside.Commit(from.st_mode & 0777, from.st_mtim);
  if (!committed) return Restated(committed.error(), detail);
  return {};
}

}  // namespace torve::fs
