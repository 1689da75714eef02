#pragma once
// The one reading of the process-data file <NAME>.tv4, shared by the workbench, the online program
// and the computation library: it takes the file's lines into its records, checking every line,
// count, item, range and word, or refuses the file naming its line and item. It reads no file and
// says nothing itself: each program says a refusal its own way.

#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningLines.h"

namespace torve::common {

// A state word the file leaves blank ("    "): every program takes it as the reading gives it,
// "BAD " for a quality, "OFF " for a switch and "MAN " for a mode.
inline constexpr const char* BlankStateWord = "    ";

// The two lines of a CV: its quality and switch, and the values line (the present value, two
// items the workbench keeps as the simulated noise and the online program writes as the lab bias
// and lab-sample time, kept in double precision, and the held value).
struct CvProcessRecord {
  std::string quality, status;
  float value = 0;
  double second = 0, third = 0;
  float fourth = 0;
  bool operator==(const CvProcessRecord&) const = default;
};

// The two lines of an MV: quality, switch and mode; the setpoint, the anti-windup code -1, 0 or 1,
// a whole number that no program uses, and the previous (held) setpoint.
struct MvProcessRecord {
  std::string quality, status, mode;
  float setpoint = 0;
  int antiWindup = 0;
  int third = 0;
  float previous = 0;
  bool operator==(const MvProcessRecord&) const = default;
};

// The two lines of a DV: quality and switch; the present value, the two noise items and the
// value of the previous interval.
struct DvProcessRecord {
  std::string quality, status;
  std::array<float, 4> values{};
  bool operator==(const DvProcessRecord&) const = default;
};

// What a process-data file holds. The records are indexed like the tag table's variables
// (1-based within each role); a variable without a record (BlockOrder::ByName only) has none.
struct ProcessDataFileItems {
  bool empty = false;            // the file has no lines
  std::string name, date, time;  // the header
  // Line 4: the run counter, the intervals to run, two items the library reads as its print and
  // plot settings, and the optimiser code.
  std::array<int, 5> runLine{1, 1, 3, 0, 2};
  std::array<std::optional<CvProcessRecord>, MaxCV + 1> Cv{};
  std::array<std::optional<MvProcessRecord>, MaxMV + 1> Mv{};
  std::array<std::optional<DvProcessRecord>, MaxDV + 1> Dv{};
};

// Reads `lines`, the process-data file at `path`, for the variables of `tags`. The file holds the
// three header lines of one item each, line 4 of five whole numbers from -32768 to 32767, and for
// each variable a name line in its columns (the 16-character name and the state words, each of 4
// characters between apostrophes: quality "GOOD" or "BAD ", switch "ON  " or "OFF " and for a CV
// also "CALC", an MV's mode "MAN ", "DCS " or "COMP", any of them blank, which the records hold as
// "BAD ", "OFF " and "MAN ") and a values line of four
// numbers, an MV's second a whole number -1, 0 or 1 and its third a whole number. Only blank lines
// may follow the last record. Every number is finite within the 32-bit float range. The records
// are found as `order` says. The refusal names the first line out of place and its item.
std::variant<ProcessDataFileItems, LineRefusal> ReadProcessDataLines(
    const std::filesystem::path& path, const std::vector<std::string>& lines, const TagTable& tags,
    BlockOrder order);

// A variable's name line as every program writes it: the name in its 16 columns and each state
// word in its 4, each between apostrophes, the items apart by commas.
std::string ProcessDataNameLine(const std::string& name, std::initializer_list<std::string> states);

// The controller name of the file's header (the first item of its first line); empty for a file
// without lines. Read before the file is taken, so that a file of another controller is said as
// such whatever else it holds.
std::string ProcessDataFileControllerName(const std::vector<std::string>& lines);

}  // namespace torve::common
