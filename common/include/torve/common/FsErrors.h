#pragma once
// The file layer's errors as the errors the controller-file routines pass to their callers.

#include <string>

#include "torve/common/FileError.h"
#include "torve/fs/Result.h"

namespace torve::common {

FileError ToFileError(const fs::Error& error);

// Why the operation failed, without what was being done: the system's description of the error,
// or the detail where the check was the file layer's own.
std::string CauseOf(const fs::Error& error);

}  // namespace torve::common
