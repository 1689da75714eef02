#pragma once
// The file layer's errors as the errors the controller-file routines pass to their callers.

#include "torve/common/FileError.h"
#include "torve/fs/Result.h"

namespace torve::common {

FileError ToFileError(const fs::Error& error);

}  // namespace torve::common
