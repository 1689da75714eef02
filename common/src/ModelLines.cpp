#include "torve/common/ModelLines.h"

#include <vector>

#include "torve/common/LineItems.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"

namespace torve::common {

std::optional<LineRefusal> ModelNamesLineRefusal(const std::filesystem::path& path,
                                                 std::string_view line, std::size_t number) {
  const std::vector<std::string> items = FreeFormatItems(line);
  const std::string fields[] = {Columns(line, 2, 17), Columns(line, 21, 36), Columns(line, 40, 40)};
  // The writer's form: each field between apostrophes, a comma between them.
  const std::string form = "'" + fields[0] + "','" + fields[1] + "','" + fields[2] + "'";
  std::size_t item = 0;
  while (item < std::size(fields) && item < items.size() &&
         TrimRight(items[item]) == TrimRight(fields[item])) {
    ++item;
  }
  if (item == std::size(fields) && items.size() == item && TrimRight(line) == form) {
    return std::nullopt;
  }
  return LineRefusal{path, number, item + 1,
                     "Item " + std::to_string(item + 1) + ModelNamesLineReason};
}

}  // namespace torve::common
