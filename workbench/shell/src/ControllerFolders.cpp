#include "torve/workbench/ControllerFolders.h"

#include <system_error>

#include "torve/common/ControllerName.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"

namespace torve::workbench {

namespace stdfs = std::filesystem;

FolderCreation CreateControllerFolder(const stdfs::path& folder) {
  const fs::Status made = fs::CreateFolder(folder);
  if (made) return FolderCreation::Created;
  switch (made.error().kind) {
    case fs::ErrorKind::AlreadyExists:
      return FolderCreation::Exists;
    case fs::ErrorKind::NotFound:
    case fs::ErrorKind::BadName:
      return FolderCreation::ParentMissing;
    default:
      return FolderCreation::Failed;
  }
}

void DeleteControllerFolder(const stdfs::path& parent, const std::string& name) {
  if (!common::IsUsableControllerName(name)) return;
  const auto found = fs::FindFolder(parent / common::TrimRight(name));
  if (!found) return;
  std::error_code error;
  // A link standing for the folder is not followed into whatever it points to.
  if (!stdfs::is_directory(stdfs::symlink_status(*found, error))) return;
  for (stdfs::directory_iterator it(*found, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (stdfs::is_regular_file(it->symlink_status(entryError))) {
      stdfs::remove(it->path(), entryError);
    }
  }
  // Removes the folder only when it is empty now.
  stdfs::remove(*found, error);
}

stdfs::path ResolvedPath(const stdfs::path& path, const stdfs::path& base) {
  const stdfs::path absolute = path.is_absolute() ? path : base / path;
  std::error_code error;
  const stdfs::path resolved = stdfs::weakly_canonical(fs::NameForWriting(absolute), error);
  return error ? absolute.lexically_normal() : resolved;
}

bool IsInsideFolder(const stdfs::path& path, const stdfs::path& folder, const stdfs::path& base) {
  const stdfs::path inner = ResolvedPath(path, base);
  const stdfs::path outer = ResolvedPath(folder, base);
  auto at = inner.begin();
  for (const stdfs::path& part : outer) {
    if (part.empty()) continue;  // the empty last part of a path ending in "/"
    if (at == inner.end() || !fs::SameNameIgnoringCase(at->native(), part.native())) return false;
    ++at;
  }
  return true;
}

}  // namespace torve::workbench
