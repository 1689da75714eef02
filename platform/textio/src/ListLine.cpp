#include "torve/textio/ListLine.h"

#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::textio {

std::string QuotedText(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

std::string QuotedText(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return QuotedText(padded);
}

void ListLineBuilder::Separate() {
  if (!line_.empty()) line_.push_back(',');
}

ListLineBuilder& ListLineBuilder::Text(std::string_view text) {
  Separate();
  line_ += QuotedText(text);
  return *this;
}

ListLineBuilder& ListLineBuilder::Text(std::string_view text, std::size_t width) {
  Separate();
  line_ += QuotedText(text, width);
  return *this;
}

ListLineBuilder& ListLineBuilder::Integer(std::int64_t value) {
  Separate();
  line_ += std::to_string(value);
  return *this;
}

ListLineBuilder& ListLineBuilder::Real(float value) {
  Separate();
  line_ += ListReal(value);
  return *this;
}

ListLineBuilder& ListLineBuilder::ExactReal(float value) {
  Separate();
  line_ += ExactListReal(value);
  return *this;
}

bool IsListBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view WithoutListBlanks(std::string_view text) {
  while (!text.empty() && IsListBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsListBlank(text.back())) text.remove_suffix(1);
  return text;
}

ListReader::ListReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

bool ListReader::AtEnd() const {
  return line_ >= lines_.size();
}

std::optional<std::string> ListReader::NextItem() {
  if (AtEnd()) return std::nullopt;
  const std::string& line = lines_[line_];
  std::size_t pos = column_;
  while (pos < line.size() && IsListBlank(line[pos])) ++pos;
  lastLine_ = line_;
  lastBegin_ = pos;
  std::string item;
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    const std::size_t end = close == std::string::npos ? line.size() : close;
    item = line.substr(pos + 1, end - pos - 1);
    pos = close == std::string::npos ? line.size() : close + 1;
    const std::size_t comma = line.find(',', pos);
    pos = comma == std::string::npos ? line.size() : comma;
  } else {
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == std::string::npos ? line.size() : comma;
    item = line.substr(pos, end - pos);
    while (!item.empty() && IsListBlank(item.back())) item.pop_back();
    pos = end;
  }
  lastEnd_ = pos;
  while (lastEnd_ > lastBegin_ && IsListBlank(line[lastEnd_ - 1])) --lastEnd_;
  // Consume the separator behind the item: a comma, or the line end.
  if (pos < line.size()) {
    column_ = pos + 1;
    // A comma that ends the line leaves nothing more on it.
    if (column_ >= line.size()) {
      ++line_;
      column_ = 0;
    }
  } else {
    ++line_;
    column_ = 0;
  }
  return item;
}

std::string_view ListReader::LastRawItem() const {
  if (lastLine_ >= lines_.size()) return {};
  return std::string_view(lines_[lastLine_]).substr(lastBegin_, lastEnd_ - lastBegin_);
}

std::optional<float> ListReader::NextFloat() {
  const std::optional<std::string> item = NextItem();
  if (!item) return std::nullopt;
  return ParseFloat(*item);
}

std::optional<double> ListReader::NextDouble() {
  const std::optional<std::string> item = NextItem();
  if (!item) return std::nullopt;
  return ParseDouble(*item);
}

std::optional<std::int16_t> ListReader::NextInt16() {
  const std::optional<double> value = NextDouble();
  if (!value) return std::nullopt;
  return RoundHalfEvenToInt16(*value);
}

std::optional<std::string> ListReader::NextNumberItem() {
  while (!AtEnd()) {
    const std::string& line = lines_[line_];
    while (column_ < line.size() && IsListBlank(line[column_])) ++column_;
    if (column_ < line.size()) break;
    ++line_;
    column_ = 0;
  }
  if (AtEnd()) return std::nullopt;
  const std::string& line = lines_[line_];
  std::size_t end = column_;
  while (end < line.size() && line[end] != ',' && !IsListBlank(line[end])) ++end;
  std::string item = line.substr(column_, end - column_);
  // Consume the delimiter: a comma, or blanks with one comma after them, or the line end.
  std::size_t pos = end;
  while (pos < line.size() && IsListBlank(line[pos])) ++pos;
  if (pos < line.size() && line[pos] == ',') ++pos;
  column_ = pos;
  if (column_ >= line.size()) {
    ++line_;
    column_ = 0;
  }
  return item;
}

std::optional<std::string> ListReader::NextLine() {
  if (AtEnd()) return std::nullopt;
  std::string rest = lines_[line_].substr(std::min(column_, lines_[line_].size()));
  ++line_;
  column_ = 0;
  return rest;
}

}  // namespace torve::textio
