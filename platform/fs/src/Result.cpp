#include "torve/fs/Result.h"

#include <cerrno>
#include <system_error>

namespace torve::fs {

std::string Error::Describe() const {
  if (code == 0) return detail;
  return detail + ": " + std::generic_category().message(code);
}

ErrorKind KindOfErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // a folder where a file is meant: access to it as a file is refused
      return ErrorKind::PermissionDenied;
    case ETXTBSY:
    case EBUSY:
      return ErrorKind::InUse;
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL:
    case ELOOP:
    case EILSEQ:
      return ErrorKind::BadName;
    case EEXIST:
      return ErrorKind::AlreadyExists;
    default:
      return ErrorKind::Other;
  }
}

Error ErrorFromErrno(int errnoValue, std::string detail) {
  return Error{KindOfErrno(errnoValue), errnoValue, std::move(detail)};
}

}  // namespace torve::fs
