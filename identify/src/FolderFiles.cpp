#include "torve/identify/FolderFiles.h"

#include <algorithm>
#include <system_error>

namespace torve::identify {

namespace fs = std::filesystem;

std::string file_name(std::string_view name, int maxLength, std::string_view extension) {
  std::string_view base = name.substr(0, std::min<size_t>(name.size(), maxLength));
  base = base.substr(0, std::min(base.find(' '), base.size()));
  return std::string(base) + "." + std::string(extension);
}

bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

std::optional<fs::path> find_file(const fs::path& folder, std::string_view name) {
  if (!plain_file_name(name)) return std::nullopt;
  std::error_code ec;
  const fs::path exact = folder / std::string(name);
  if (fs::is_regular_file(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (same_ignoring_case(it->path().filename().string(), name) && it->is_regular_file(ec))
      return it->path();
  }
  return std::nullopt;
}

fs::path output_path(const fs::path& folder, std::string_view name) {
  if (auto found = find_file(folder, name)) return *found;
  return folder / std::string(name);
}

void remove_file(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  while (auto found = find_file(folder, name)) {
    if (!fs::remove(*found, ec)) break;
  }
}

}  // namespace torve::identify
