#pragma once
// Sequential reading of a result file as the workbench reads it: whole lines, and numbers in free
// format separated by blanks, commas or line ends, so that the line breaks of a number block do not
// matter. A read that fails (end of file, an item that is no number) consumes what it looked at and
// reports nothing; the caller then leaves its target as it was.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace torve::common {

class ResultFileReader {
 public:
  explicit ResultFileReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // The rest of the current line; the position moves to the next line. Nothing at the end.
  std::optional<std::string> Line();
  // The next number; a comma or the line end right after it is consumed too.
  std::optional<float> Number();
  // Reads `count` numbers and drops them.
  void SkipNumbers(int count);
  bool AtEnd() const { return line_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

// The text of a header line without its double quotes.
std::string Unquoted(const std::string& line);

}  // namespace torve::common
