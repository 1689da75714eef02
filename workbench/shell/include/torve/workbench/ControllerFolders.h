#pragma once
// The folders of controllers as the controllers list and the online menu handle them: creating
// one, deleting one, and telling whether a folder lies inside another.

#include <filesystem>
#include <string>

namespace torve::workbench {

enum class FolderCreation {
  Created,
  Exists,         // an entry of that name (in any case) is there already
  ParentMissing,  // the folder it is to be made in does not exist
  Failed,         // any other failure
};

// Creates the folder `folder` (its parent must exist).
FolderCreation CreateControllerFolder(const std::filesystem::path& folder);

// Deletes the controller folder `<parent>/<name>`: every regular file directly in it, then the
// folder itself when that has left it empty. Nothing is done for a name that is no usable
// controller name (such as ".." or "A/.."); links, whether the folder itself or entries in it, are
// not followed and are left; sub-folders are left. Errors are ignored: what cannot be deleted
// stays.
void DeleteControllerFolder(const std::filesystem::path& parent, const std::string& name);

// `path` made absolute against `base`, its existing folders spelled as on disk (names are found
// without case), links and ".." resolved as far as the path exists.
std::filesystem::path ResolvedPath(const std::filesystem::path& path,
                                   const std::filesystem::path& base);

// True when `path` is `folder` or lies under it, both resolved as ResolvedPath does (relative
// paths against `base`) and compared by components with ASCII letters in any case.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder,
                    const std::filesystem::path& base);

}  // namespace torve::workbench
