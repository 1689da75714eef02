#include "Names.h"

#include <cerrno>

#include "torve/fs/Resolve.h"

namespace torve::fs {

std::optional<Error> CheckName(const std::filesystem::path& path, const std::string& doing) {
  if (path.empty()) return Error{ErrorKind::BadName, 0, doing + ": empty file name"};
  if (path.native().find('\0') != std::string::npos) {
    return Error{ErrorKind::BadName, EINVAL, doing + ": file name holds a NUL character"};
  }
  return std::nullopt;
}

std::filesystem::path NameForReading(const std::filesystem::path& path) {
  return FindFile(path).value_or(path);
}

std::string Detail(const std::string& doing, const std::filesystem::path& path) {
  return doing + " " + path.string();
}

}  // namespace torve::fs
