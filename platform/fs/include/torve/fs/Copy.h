#pragma once
// Copying a file as the workbench and the online program do it.

#include <filesystem>

#include "torve/fs/Result.h"

namespace torve::fs {

// Copies the file `source` to `target`, overwriting an existing target. Both names are resolved
// without case. The target gets the source's bytes, permission bits and last-modified time (so
// callers can tell an up-to-date copy by its date). The target is written beside and renamed into
// place: a failed copy leaves an existing target as it was.
//
// Errors, by kind:
//   NotFound          the source does not exist
//   SameFile          source and target are one file (also through case, links or "..");
//                     nothing is written
//   PermissionDenied  the source cannot be read, the target's folder cannot be written, or the
//                     source or the target is a folder
//   InUse             the system reports the source or the target busy
//   BadName           an empty name, a name holding a NUL or too long, or the target's folder is
//                     missing or is a file
//   Other             anything else (disk full, input/output error, ...)
Status CopyFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace torve::fs
