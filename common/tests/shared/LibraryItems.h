#pragma once
// The items of a line of a controller file as the computation library's free-format reading takes
// them, for the oracles that compare what a reader took with the file's own lines.

#include <span>
#include <string>
#include <vector>

#include "torve/textio/FreeFormatReader.h"

namespace torve::common::testing {

// The items of `line` as the library's free-format reading takes them (at most 64), as read.
inline std::vector<std::string> LibraryItemsOf(const std::string& line) {
  std::vector<std::string> items;
  for (std::size_t count = 1; count <= 65; ++count) {
    std::vector<std::string> read(count);
    textio::FreeFormatReader reader({line});
    if (reader.ReadAll(std::span(read), 0) != textio::ReadResult::kOk || !reader.AtEnd()) break;
    items = std::move(read);
  }
  return items;
}

}  // namespace torve::common::testing
