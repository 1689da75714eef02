#pragma once
// Why a controller file was not taken, as the one reading of each file gives it: the file, the
// line and item out of place, and the reason. Each program says it its own way.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace torve::common {

// Why a file was not taken: its path, the line (1-based) and item (1-based, 0 for the whole line)
// that are out of place, and the reason.
struct LineRefusal {
  std::filesystem::path file;
  std::size_t line = 0;
  std::size_t item = 0;
  std::string reason;

  // "File <path>, Line <n>: <reason> - Not Read".
  std::string Text() const;
};

// An item as a refusal shows it: its first 40 characters followed by "..." when it is longer, so
// that a refusal stays one short line whatever the file holds.
std::string ShownItem(std::string_view item);

}  // namespace torve::common
