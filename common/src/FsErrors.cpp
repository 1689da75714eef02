#include "torve/common/FsErrors.h"

namespace torve::common {

FileError ToFileError(const fs::Error& error) {
  const std::string description = error.Describe();
  switch (error.kind) {
    case fs::ErrorKind::NotFound: return {ErrFileNotFound, description};
    case fs::ErrorKind::InUse: return {ErrFileAlreadyOpen, description};
    case fs::ErrorKind::PermissionDenied: return {ErrPermissionDenied, description};
    case fs::ErrorKind::BadName: return {ErrPathNotFound, description};
    default: return {ErrPathAccess, description};
  }
}

}  // namespace torve::common
