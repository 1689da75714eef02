#include "torve/identification/CsvLine.h"

namespace torve::identification {

namespace {

// Takes the next field off `rest`; false when no comma remained.
bool TakeField(std::string_view& rest, std::string_view& field) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    field = rest;
    return false;
  }
  field = rest.substr(0, comma);
  if (comma + 1 < rest.size()) rest.remove_prefix(comma + 1);
  return true;
}

}  // namespace

std::vector<std::string_view> SplitHeaderLine(std::string_view line, int maxColumns) {
  std::vector<std::string_view> names;
  std::string_view rest = line;
  while (static_cast<int>(names.size()) < maxColumns) {
    const std::size_t comma = rest.find(',');
    names.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos || comma + 1 == rest.size()) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

int SplitDataLine(std::string_view line, int count, std::vector<std::string_view>& fields) {
  fields.clear();
  std::string_view rest = line;
  for (int k = 1; k <= count; ++k) {
    std::string_view field;
    const bool comma = TakeField(rest, field);
    fields.push_back(field);
    if (!comma && k < count - 1) return k + 1;
  }
  return 0;
}

std::vector<std::string_view> CsvLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace torve::identification
