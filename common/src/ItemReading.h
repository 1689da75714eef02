#pragma once
// Reading a controller file item by item and line by line, with the errors the readers pass on:
// the end of the file inside a read is "Input past end of file", a text where a number belongs
// "Type mismatch", a number beyond the 16-bit range "Overflow".

#include <string>
#include <string_view>
#include <vector>

#include "torve/textio/ListLine.h"

namespace torve::common {

class ItemReader {
 public:
  explicit ItemReader(std::vector<std::string> lines) : reader_(std::move(lines)) {}

  bool AtEnd() const { return reader_.AtEnd(); }
  // The next list item, quotes removed.
  std::string Text();
  // The next list item as a 32-bit real.
  float Real();
  // The next list item as a number rounded to a 16-bit integer, halves to even.
  int Int16();
  // The rest of the current line, whole.
  std::string Line();
  // 0-based index of the line the reading position is in.
  std::size_t LineIndex() const { return reader_.LineIndex(); }

 private:
  textio::ListReader reader_;
};

// `text` as a number rounded to a 16-bit integer, halves to even.
int ItemInt16(std::string_view text);

// Characters first..last of a column line as a number rounded to a 16-bit integer (halves to
// even); blanks around it are allowed, an empty or non-numeric field is a type mismatch.
int ColumnInt16(std::string_view line, std::size_t first, std::size_t last);

}  // namespace torve::common
