#pragma once
// The value lines of a plant-data file: from a given line on, one number a line and nothing else
// (blanks or tabs around it allowed, read as ParseFloat reads); empty lines may follow the last
// value only. The workbench's loader and the identification program read tag data files by this
// one rule, so that a file one of them refuses the other does not take either.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace torve::textio {

// The line (from 1) that is not a value line, and what is wrong with it.
struct ValueLineRefusal {
  std::size_t line = 0;
  // "\"<line>\" Is Not One Number", "An Empty Line Among The Values" or "The File Ends Before
  // Line <n>"
  std::string reason;
};

struct ValueLinesRead {
  std::size_t count = 0;                    // values stored in `into`
  std::optional<ValueLineRefusal> refusal;  // set when a line read is not a value line
};

// Reads values from lines[first] on into `into`, at most into.size() of them; lines after the
// last value stored are not looked at. Lines that end before the first `first` lines are
// complete, a line that is not one number, or an empty line with a value after it, are refused
// with the line.
ValueLinesRead ReadValueLines(std::span<const std::string> lines, std::size_t first,
                              std::span<float> into);

}  // namespace torve::textio
