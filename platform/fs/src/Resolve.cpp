#include "torve/fs/Resolve.h"

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <vector>

namespace torve::fs {
namespace {

using std::filesystem::path;

enum class Want { File, Folder, Any };

bool HasNul(const path& p) {
  return p.native().find('\0') != std::string::npos;
}

// Whether an entry of the wanted kind is at `p`. Files and folders are judged through links; "any"
// also takes a dangling link, since a writer would replace it.
bool IsWanted(const path& p, Want want) {
  struct stat st {};
  if (want == Want::Any) return ::lstat(p.c_str(), &st) == 0;
  if (::stat(p.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) == (want == Want::Folder);
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The entry of `folder` (empty: the current folder) named `name` with case ignored and of the
// wanted kind: the exact spelling when it is there, else the matching name that sorts first.
std::optional<path> FindEntry(const path& folder, const path& name, Want want) {
  if (IsWanted(folder / name, want)) return folder / name;
  std::optional<std::string> best;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().native();
    if (!SameNameIgnoringCase(entry, name.native())) continue;
    if (best && *best <= entry) continue;
    if (IsWanted(folder / entry, want)) best = std::move(entry);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

// How far a path resolves: the spelling on disk of its leading components that exist, followed by
// the rest as given.
struct Walk {
  path resolved;
  bool complete = false;  // every component was found
};

Walk ResolveComponents(const path& p, Want want) {
  std::vector<path> parts;
  for (const path& part : p.relative_path()) {
    if (!part.empty()) parts.push_back(part);
  }
  Walk walk{p.root_path(), false};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Want here = i + 1 == parts.size() ? want : Want::Folder;
    std::optional<path> found;
    if (parts[i] == "." || parts[i] == "..") {
      if (IsWanted(walk.resolved / parts[i], here)) found = walk.resolved / parts[i];
    } else {
      found = FindEntry(walk.resolved, parts[i], here);
    }
    if (!found) {
      for (; i < parts.size(); ++i) walk.resolved /= parts[i];
      return walk;
    }
    walk.resolved = std::move(*found);
  }
  walk.complete = !parts.empty();
  return walk;
}

std::optional<path> Resolve(const path& p, Want want) {
  if (p.empty() || HasNul(p)) return std::nullopt;
  if (!p.has_filename() && want == Want::File) return std::nullopt;  // "name/" names a folder
  if (IsWanted(p, want)) return p;
  Walk walk = ResolveComponents(p, want);
  if (!walk.complete) return std::nullopt;
  return std::move(walk.resolved);
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::optional<path> FindFile(const path& p) {
  return Resolve(p, Want::File);
}

std::optional<path> FindFolder(const path& p) {
  return Resolve(p, Want::Folder);
}

path NameForWriting(const path& p) {
  if (p.empty() || HasNul(p) || !p.has_filename()) return p;
  const path name = p.filename();
  if (name == "." || name == "..") return p;
  const path parent = p.parent_path();
  if (parent.empty()) return FindEntry(parent, name, Want::Any).value_or(name);
  if (IsWanted(parent, Want::Folder)) return FindEntry(parent, name, Want::Any).value_or(p);
  Walk folder = ResolveComponents(parent, Want::Folder);
  if (!folder.complete) return folder.resolved / name;
  return FindEntry(folder.resolved, name, Want::Any).value_or(folder.resolved / name);
}

bool FileExists(const path& p) {
  return FindFile(p).has_value();
}

bool FolderExists(const path& p) {
  return FindFolder(p).has_value();
}

}  // namespace torve::fs
