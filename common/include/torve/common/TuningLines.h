#pragma once
// The one reading of the tuning file <NAME>.tv3, shared by the workbench, the online program and
// the computation library: it takes the file's lines into the tuning tables, checking every line,
// count, item, range and word, or refuses the file naming its line and item. It reads no file and
// says nothing itself: each program says a refusal its own way.

#include <array>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "torve/common/LineRefusal.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"

namespace torve::common {

inline constexpr const char* TuningVersion = "VERSION 5.6.3 ";

// The current layout and the three older ones ("VERSION 5.3.0 ", "VERSION 5.0   ", and the oldest
// without a version line).
enum class TuningLayout { Current, V530, V50, Oldest };

// The 16-character names of the two option lines.
inline constexpr const char* SolutionPassLabel = "SOLUTION PASS = ";
inline constexpr const char* MoveSupTypeLabel = "MOVE SUP TYPE = ";

// How the variables' blocks are found. InTableOrder, for every reading of a controller's own file:
// each CV, MV and DV of the tag table has its block in table order under its exact name, and the
// first line out of place is refused. ByName, for a file written for an earlier tag table that is
// being carried over to the present one: blocks are found by name, a block of a variable the table
// does not hold is passed over, a variable without a block keeps its defaults.
enum class BlockOrder { InTableOrder, ByName };

// What a tuning file holds.
struct TuningFileItems {
  TuningLayout layout = TuningLayout::Current;
  bool empty = false;            // the file has no lines: every table holds its defaults
  std::string name, date, time;  // the header
  // The defaults for the model horizon, overwritten by the file's items. The older layouts' values
  // are completed as the current layout holds them (unbounded validity and outer limits, maximum
  // deviations), every reset flag of an older layout is 0, and the trajectory times are those
  // derived from the horizon except in the oldest layout, whose stored times are kept unless
  // point 14 or 15 lies beyond the horizon. The header's date and time are left to the caller.
  TuningData tuning;
  std::array<int, TrajectoryPoints + 1> storedTimes{};  // the times as the file holds them
};

// Reads `lines`, the tuning file at `path`, for the variables of `tags` and the model horizon
// `modelHorizon`. The file holds the version line (not in the oldest layout), the three header
// lines of one item each, the 15 trajectory lines (a time, a whole number from -32768 to 32767,
// and a penalty), the blocks of the variables (a name line with its state words "YES " or "NO  "
// and a CV's reset flag 0 or 1, and a values line of numbers, an MV's last its action -1 or 1), and
// up to two option lines, SOLUTION PASS 0 or 1 then MOVE SUP TYPE -1 or 1; a file without them
// keeps their defaults. Only blank lines may follow. Every number is a finite 32-bit float and
// every whole number is one by textio::WholeNumber. The values the layout holds are in their
// order: a CV's validity low <= low-low <= low <= high <= high-high <= validity high (a high target
// short of the low one by less than 0.0001 aside), an MV's validity low <= low <= high <= validity
// high, a DV's validity low <= validity high; no penalty, move size or maximum deviation is
// negative. The refusal names the first line out of place and its item.
std::variant<TuningFileItems, LineRefusal> ReadTuningLines(const std::filesystem::path& path,
                                                           const std::vector<std::string>& lines,
                                                           const TagTable& tags, int modelHorizon,
                                                           BlockOrder order);

// The controller name of the file's header (the first item of its second line, of its first in the
// oldest layout); empty for a file without lines. Read before the file is taken, so that a file of
// another controller is said as such whatever else it holds.
std::string TuningFileControllerName(const std::vector<std::string>& lines);

// The lines of the tuning file in the current layout: the version line, `header` (name, date and
// time), the trajectory, the blocks of the variables of `tags` in table order and the two option
// lines. The exact inverse of ReadTuningLines for the tables it writes.
std::vector<std::string> TuningFileLines(const TuningData& tuning, const TagTable& tags,
                                         std::vector<std::string> header);

}  // namespace torve::common
