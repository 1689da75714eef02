/*
 * Translates errors of the fs layer for the callers: into a FileError with its number and
 * description, or into a plain text of the cause.
 */
#include "torve/common/FsErrors.h"

#include <system_error>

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

std::string CauseOf(const fs::Error& error) {
  // A code of 0 means there is no system error to describe, so the detail text stands in.
  return error.code != 0 ? std::generic_category().message(error.code) : error.detail;
}

}  // namespace torve::common
