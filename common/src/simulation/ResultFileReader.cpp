#include "simulation/ResultFileReader.h"

#include "torve/textio/NumberText.h"

namespace torve::common {

std::optional<std::string> ResultFileReader::Line() {
  if (AtEnd()) return std::nullopt;
  const std::string& line = lines_[line_];
  std::string rest = column_ < line.size() ? line.substr(column_) : std::string();
  ++line_;
  column_ = 0;
  return rest;
}

std::optional<float> ResultFileReader::Number() {
  // Skip blanks and line ends up to the item.
  while (!AtEnd()) {
    const std::string& line = lines_[line_];
    while (column_ < line.size() && line[column_] == ' ') ++column_;
    if (column_ < line.size()) break;
    ++line_;
    column_ = 0;
  }
  if (AtEnd()) return std::nullopt;
  const std::string& line = lines_[line_];
  const std::size_t start = column_;
  while (column_ < line.size() && line[column_] != ' ' && line[column_] != ',') ++column_;
  const std::string item = line.substr(start, column_ - start);
  // The separator behind the item: blanks, then one comma or the line end.
  while (column_ < line.size() && line[column_] == ' ') ++column_;
  if (column_ < line.size() && line[column_] == ',') ++column_;
  if (column_ >= line.size()) {
    ++line_;
    column_ = 0;
  }
  return textio::ParseFloat(item);
}

void ResultFileReader::SkipNumbers(int count) {
  for (int n = 0; n < count; ++n) Number();
}

std::string Unquoted(const std::string& line) {
  std::string text;
  for (char ch : line) {
    if (ch != '"') text += ch;
  }
  return text;
}

}  // namespace torve::common
