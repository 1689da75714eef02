/*
 * Builds file names from tags, and finds, names or deletes files in one folder. find_file refuses
 * a name with a path separator before looking it up, and remove_file goes through find_file.
 */
#include "torve/identify/FolderFiles.h"

#include <algorithm>

#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"

namespace torve::identify {

std::string file_name(std::string_view name, int maxLength, std::string_view extension) {
  std::string_view base = name.substr(0, std::min<size_t>(name.size(), maxLength));
  // Cuts at the first blank: "FC101 A" with "tet" gives "FC101.tet".
  base = base.substr(0, std::min(base.find(' '), base.size()));
  return std::string(base) + "." + std::string(extension);
}

bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 keeps the NUL in the searched set.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> find_file(const std::filesystem::path& folder,
                                               std::string_view name) {
  if (!plain_file_name(name)) return std::nullopt;
  return fs::FindFile(folder / std::string(name));
}

std::filesystem::path output_path(const std::filesystem::path& folder, std::string_view name) {
  return fs::NameForWriting(folder / std::string(name));
}

void remove_file(const std::filesystem::path& folder, std::string_view name) {
  // Repeats until nothing is found; a failed delete must end the loop, or it would find the same
  // file forever.
  while (auto found = find_file(folder, name)) {
    if (!fs::DeleteFile(*found).ok()) break;
  }
}

}  // namespace torve::identify
