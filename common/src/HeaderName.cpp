/*
 * Takes the controller name from a file's header and compares it with the expected one, giving a
 * refusal text when they differ.
 */
#include "torve/common/HeaderName.h"

#include "torve/common/LineItems.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"

namespace torve::common {

bool ControllerNamesMatch(std::string_view expected, std::string_view found) {
  // Blanks at both ends and case do not count, so " abc" matches "ABC  "; two blank names match as
  // well.
  return ToUpper(Trim(expected)) == ToUpper(Trim(found));
}

std::string HeaderControllerName(const std::vector<std::string>& lines) {
  const auto items = lines.empty() ? std::vector<std::string>{} : FreeFormatItems(lines[0]);
  return items.empty() ? std::string() : items.front();
}

std::optional<std::string> ForeignFileRefusal(std::string_view expected, std::string_view found,
                                              const std::string& file) {
  if (ControllerNamesMatch(expected, found)) return std::nullopt;
  return NameMismatchInFileText + file;
}

}  // namespace torve::common
