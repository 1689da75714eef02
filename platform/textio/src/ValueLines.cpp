#include "torve/textio/ValueLines.h"

#include <string_view>

#include "torve/textio/NumberText.h"

namespace torve::textio {
namespace {

// Blanks and tabs only: what may stand around a number.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

ValueLinesRead ReadValueLines(std::span<const std::string> lines, std::size_t first,
                              std::span<float> into) {
  ValueLinesRead read;
  if (lines.size() < first) {
    read.refusal =
        ValueLineRefusal{lines.size() + 1, "The File Ends Before Line " + std::to_string(first)};
    return read;
  }
  std::size_t firstBlank = 0;  // an empty line that ends the values unless another value follows
  for (std::size_t index = first; index < lines.size() && read.count < into.size(); ++index) {
    const std::string& line = lines[index];
    if (IsBlank(line)) {
      if (firstBlank == 0) firstBlank = index + 1;
      continue;
    }
    if (firstBlank != 0) {
      read.refusal = ValueLineRefusal{firstBlank, "An Empty Line Among The Values"};
      return read;
    }
    const std::optional<float> value = ParseFloat(line);
    if (!value) {
      read.refusal = ValueLineRefusal{index + 1, "\"" + line + "\" Is Not One Number"};
      return read;
    }
    into[read.count++] = *value;
  }
  return read;
}

}  // namespace torve::textio
