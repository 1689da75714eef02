#include "torve/common/LineItems.h"

#include "torve/textio/FreeFormatReader.h"

namespace torve::common {
namespace {

constexpr std::size_t MostItems = 64;

}  // namespace

std::vector<std::string> FreeFormatItems(std::string_view line) {
  // A free-format read drops what is left of its record, so the count is the longest read that
  // the line fills.
  std::vector<std::string> items;
  for (std::size_t count = 1; count <= MostItems + 1; ++count) {
    std::vector<std::string> read(count);
    textio::FreeFormatReader reader({std::string(line)});
    if (reader.ReadAll(std::span(read), 0) != textio::ReadResult::kOk || !reader.AtEnd()) break;
    items = std::move(read);
  }
  return items;
}

}  // namespace torve::common
