/*
 * Replaces or removes one file of a folder, with Resolve first turning the wanted name into the
 * path of the file already there. The new bytes are written in the same folder as the target,
 * since a rename can replace a file in one step only within one file system.
 */
#include "run/FileReplace.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace torve::library {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The first entry that matches wins. Without a match, or when the folder cannot be opened, the
// name is used as given.
std::filesystem::path Resolve(const std::filesystem::path& folder, std::string_view name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (SameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  }
  return folder / std::string(name);
}

}  // namespace

bool ReplaceFileInFolder(const std::filesystem::path& folder, std::string_view name,
                         const std::string& bytes) {
  const std::filesystem::path target = Resolve(folder, name);
  std::filesystem::path beside = target;
  // The process id keeps two processes that replace the same file from writing into each other's
  // new file.
  beside += ".new" + std::to_string(::getpid());
  {
    std::ofstream out(beside, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also catches a disk that fills up only
    // then.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(beside, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(beside, target, ec);
  if (!ec) return true;
  std::error_code ignored;
  std::filesystem::remove(beside, ignored);
  return false;
}

void RemoveFileInFolder(const std::filesystem::path& folder, std::string_view name) {
  std::error_code ec;
  std::filesystem::remove(Resolve(folder, name), ec);
}

}  // namespace torve::library
