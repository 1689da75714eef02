#pragma once
// Reading a DMC model file (*.mdl), the model file of another vendor's controller: a title line,
// a text, the counts of independents, dependents and coefficients, three lines passed over, one
// line per independent and per dependent with the tag name and units at fixed columns, then per
// dependent a block of step responses, one per independent.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "torve/common/FileError.h"
#include "torve/textio/ListLine.h"

namespace torve::wizard {

// The conversion's limits: independents, dependents, coefficients per step response.
inline constexpr int kDmcMaxIndependents = 35;
inline constexpr int kDmcMaxDependents = 40;
inline constexpr int kDmcMaxCoefficients = 480;
// Lines of a dependent's block between its name line and its first independent.
inline constexpr int kDmcBlockLinesPassedOver = 10;

// The three counts of the header, rounded to whole numbers as read (halves to even).
struct DmcHeader {
  std::int64_t nIndep = 0;
  std::int64_t nDep = 0;
  std::int64_t nCoef = 0;
  bool operator==(const DmcHeader&) const = default;
};

// True when the counts can be converted: 0 to 35 independents, 0 to 40 dependents and 1 to 480
// coefficients. (Counts of 0 pass here; the tag file's own count checks refuse them.)
bool WithinDmcLimits(const DmcHeader& header);

// A tag line of the file: the name from columns 37 to 48 padded to 16 characters, and the units
// text of columns 50 to 55 as it stands (shorter when the line is).
struct DmcVariable {
  std::string Name;
  std::string Units;
  bool operator==(const DmcVariable&) const = default;
};

// The name of a line: columns `first` to `first` + 11, blank-padded to 16 characters.
std::string DmcName(const std::string& line, std::size_t first);

// A read of the file that failed: the error, and where it failed: "Line <n>: <item>" with the line
// the item begins in, or "The File Ends Before <item>" when the lines ran out before it.
struct DmcReadFault {
  common::FileError error;
  std::string where;
};

// One reading position over the file's lines, for whole lines and free-format fields alike. Every
// read throws common::FileError: InputPastEnd when the lines end inside it, TypeMismatch for a
// field that is not a number, Overflow for a coefficient beyond the 32-bit range; ReadHeader and
// Item throw it as a DmcReadFault naming the item.
class DmcReader {
 public:
  explicit DmcReader(std::vector<std::string> lines);

  // Fields 1 to 5: the title line, a text, the three counts.
  DmcHeader ReadHeader();
  // Runs `read`, the reading of `item` from here on, and returns what it gives; a read error
  // becomes a DmcReadFault naming the item and the line it begins in.
  template <typename Read>
  auto Item(const std::string& item, Read read) -> decltype(read()) {
    const int line = LineNumber();
    try {
      return read();
    } catch (const common::FileError& error) {
      throw DmcReadFault{error, error.Number() == common::ErrInputPastEnd
                                    ? "The File Ends Before " + item
                                    : "Line " + std::to_string(line) + ": " + item};
    }
  }
  // The three lines after the counts (the rest of the counts' line is the first of them).
  void SkipHeaderLines();
  DmcVariable ReadVariable();
  // A block's or sub-block's name line: columns 1 to 12.
  std::string ReadNameLine();
  void SkipLines(int count);
  // Fills `values` with coefficients separated by any mix of blanks, commas and line ends.
  void ReadCoefficients(std::span<float> values);
  // The number (from 1) of the line the next read begins in.
  int LineNumber() const { return static_cast<int>(reader_.LineIndex()) + 1; }
  // What ReadNameLine would give, without moving on; nothing at the end of the file.
  std::optional<std::string> PeekNameLine() const;

 private:
  std::string Line();
  std::string NumberField();
  std::int64_t Count();

  textio::ListReader reader_;
};

}  // namespace torve::wizard
