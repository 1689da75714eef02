#include "torve/common/LineItems.h"

#include <optional>

#include "torve/textio/FreeFormatReader.h"

namespace torve::common {
namespace {

constexpr std::size_t MostItems = 64;

// The first `count` items of `line` when a free-format read of that many fills from the line
// alone; nothing when the line holds fewer.
std::optional<std::vector<std::string>> ReadItems(std::string_view line, std::size_t count) {
  std::vector<std::string> read(count);
  textio::FreeFormatReader reader({std::string(line)});
  if (reader.ReadAll(std::span(read), 0) != textio::ReadResult::kOk || !reader.AtEnd()) {
    return std::nullopt;
  }
  return read;
}

}  // namespace

std::vector<std::string> FreeFormatItems(std::string_view line) {
  // A free-format read drops what is left of its record, so the count is the longest read that
  // the line fills. A read of k items fills exactly when the line holds k or more: the longest is
  // found by halving, so that a line of many thousand items is read a few times, not 65.
  if (auto most = ReadItems(line, MostItems + 1)) return *std::move(most);
  std::vector<std::string> items;
  std::size_t fills = 0, fails = MostItems + 1;
  while (fails - fills > 1) {
    const std::size_t count = (fills + fails) / 2;
    if (auto read = ReadItems(line, count)) {
      fills = count;
      items = *std::move(read);
    } else {
      fails = count;
    }
  }
  return items;
}

}  // namespace torve::common
