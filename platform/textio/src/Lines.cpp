#include "torve/textio/Lines.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "EditFields.h"

namespace torve::textio {

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    std::size_t end = lf;
    if (end > start && bytes[end - 1] == '\r') --end;
    lines.emplace_back(bytes.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadFileLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return SplitLines(bytes);
}

void LineWriter::Line(std::string_view line) {
  bytes_.append(line);
  bytes_.append("\r\n");
}

void LineWriter::Lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Line(line);
}

void LineWriter::FixedFields(std::span<const float> values, int perLine, int width, int decimals) {
  const std::size_t per = static_cast<std::size_t>(perLine);
  const std::size_t lines = std::max<std::size_t>((values.size() + per - 1) / per, 1);
  const std::size_t field = detail::FieldBytes(width);
  std::size_t at = bytes_.size();
  // One enlargement for the whole block; every field is exactly `field` bytes.
  bytes_.resize(at + values.size() * field + lines * 2);
  char* const out = bytes_.data();
  std::size_t onLine = 0;
  try {
    for (const float value : values) {
      if (!detail::PutEditFOfFloat(out + at, value, width, decimals)) {
        detail::PutEditF(out + at, static_cast<double>(value), width, decimals);
      }
      at += field;
      if (++onLine == per) {
        out[at++] = '\r';
        out[at++] = '\n';
        onLine = 0;
      }
    }
  } catch (...) {
    bytes_.resize(at);  // the fields before the refused value, as field-by-field appending leaves
    throw;
  }
  if (onLine != 0 || values.empty()) {
    out[at++] = '\r';
    out[at++] = '\n';
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  LineWriter writer;
  writer.Lines(lines);
  return writer.Bytes();
}

}  // namespace torve::textio
