#include "ua/GuardedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "ua/Crypto.h"

namespace torve::link::ua {
namespace {

std::runtime_error CannotWrite(const std::filesystem::path& file, const std::string& why) {
  return std::runtime_error("cannot write " + file.string() + ": " + why);
}

// Reads the `size` bytes of the open file into the text, which is made that long once, so that
// no copy of a part is left behind; a file that changed its length meanwhile is refused.
void ReadWhole(int fd, std::size_t size, SecretFile& read) {
  read.text.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, read.text.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read.refusal = "cannot be read";
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  char more = 0;
  if (read.refusal.empty() && (done != size || ::read(fd, &more, 1) != 0)) {
    read.refusal = "changed while it was read";
  }
  ::explicit_bzero(&more, sizeof more);
  if (!read.refusal.empty()) {
    Wipe(read.text);
    read.text.clear();
  }
}

// Why the last open below `at` of `name` failed, noted in `read`.
void NoteOpenFailure(int at, const std::string& name, bool last, SecretFile& read) {
  const int error = errno;
  struct stat status {};
  read.missing = error == ENOENT;
  if (read.missing) return;
  const bool link =
      ::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
  if (!link) {
    read.refusal = "cannot be read";
  } else {
    read.refusal = last ? "is a symbolic link" : "is reached through a symbolic link";
  }
}

// Opens `file` for reading one part of its path at a time from `folder`, so that a symbolic
// link anywhere on the way is refused rather than followed; -1, with why in `read`, when it
// cannot. The file must lie below the folder. The parts are taken from the path's own text, so
// that no other copy of anything is made on the heap.
int OpenBelow(const std::filesystem::path& folder, const std::filesystem::path& file,
              SecretFile& read) {
  std::string_view base = folder.native();
  while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
  std::string_view rest = file.native();
  const bool below = rest.starts_with(base) && rest.size() > base.size() &&
                     (rest[base.size()] == '/' || base.back() == '/');
  rest.remove_prefix(below ? base.size() : rest.size());
  const auto skipSlashes = [&rest] {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  };
  skipSlashes();
  if (rest.empty()) {
    read.refusal = "lies outside " + folder.string();
    return -1;
  }
  int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) {
    read.missing = errno == ENOENT;
    if (!read.missing) read.refusal = "cannot be read";
    return -1;
  }
  while (!rest.empty()) {
    const std::string part(rest.substr(0, rest.find('/')));
    rest.remove_prefix(part.size());
    skipSlashes();
    const bool last = rest.empty();
    if (part == "..") {
      read.refusal = "lies outside " + folder.string();
      ::close(at);
      return -1;
    }
    const int flags = last ? O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK
                           : O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;
    const int next = ::openat(at, part.c_str(), flags);
    if (next < 0) NoteOpenFailure(at, part, last, read);
    ::close(at);
    if (next < 0) return -1;
    at = next;
  }
  return at;
}

}  // namespace

SecretFile::~SecretFile() {
  Wipe(text);
}

SecretFile ReadSecretFile(const std::filesystem::path& folder, const std::filesystem::path& file) {
  SecretFile read;
  const int fd = OpenBelow(folder, file, read);
  if (fd < 0) return read;
  // The open file is judged, so that nothing changed between a look and the open counts.
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    read.refusal = "is not a plain file";
  } else if (status.st_uid != ::geteuid()) {
    read.refusal = "belongs to another user";
  } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    read.refusal = "may be read by others";
  } else if (static_cast<std::uintmax_t>(status.st_size) > kMaxSecretFileBytes) {
    read.refusal = "is larger than " + std::to_string(kMaxSecretFileBytes) + " bytes";
  }
  if (read.refusal.empty()) ReadWhole(fd, static_cast<std::size_t>(status.st_size), read);
  ::close(fd);
  return read;
}

void WriteAfresh(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                 bool secret) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw CannotWrite(file, error.message());
  const std::filesystem::path part = file.string() + ".part";
  // A part an earlier run left, of any mode or a link to elsewhere, goes first: the new one is
  // made here and now, with the mode asked.
  if (::unlink(part.c_str()) != 0 && errno != ENOENT) throw CannotWrite(file, std::strerror(errno));
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        secret ? 0600 : 0644);
  if (fd < 0) throw CannotWrite(file, std::strerror(errno));
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
      ::fsync(fd) == 0;
  ::close(fd);
  if (written) std::filesystem::rename(part, file, error);
  if (!written || error) {
    ::unlink(part.c_str());
    throw CannotWrite(file, written ? error.message() : "the disk refused the bytes");
  }
}

}  // namespace torve::link::ua
