#pragma once
// The check that every reader of the tuning file shares: each line holds its items, each item in
// its range, so that a file one reader refuses no other reader takes, and no reader takes an item
// of one line for an item of the next.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/common/TuningFile.h"

namespace torve::common {

// The 16-character names of the two option lines.
inline constexpr const char* SolutionPassLabel = "SOLUTION PASS = ";
inline constexpr const char* MoveSupTypeLabel = "MOVE SUP TYPE = ";

// The refusal of the tuning file at `path`, whose lines are `lines`, read in `layout` for the
// variables of `tags`; nothing when every line holds its items. The version line (not in the
// oldest layout) and the three header lines hold one item each; each of the 15 trajectory lines a
// time (a whole number from -32768 to 32767) and a penalty (a number). In the body each line that
// is not empty is a name line: of a CV, MV or DV of `tags` (its state words "YES " or "NO  ",
// a CV's reset flag 0 or 1), followed by its values line with the count of its layout (CV 13, 11
// in "VERSION 5.0", 7 in the oldest; MV 9, 7 in the oldest; DV 2, none in the oldest), each a
// number and an MV's action -1 or 1; of an option (SOLUTION PASS 0 or 1, MOVE SUP TYPE -1 or 1);
// or of a variable the table does not hold, which is passed over with its values line. A name
// line's items stand in its columns (the library's free-format reading and the readers' columns
// take the same). The
// refusal names the line:
//  - "File <path> Ends After Line <n>, Before The Header Line - Not Read";
//  - "File <path>, Line <n>: Trajectory Point <p> Holds <k> Items Where It Takes 2 - Not Read"
//    (the header "The Header Line", "The Values Line Of MV <name>", "The Name Line Of CV <name>",
//    "The Option Line SOLUTION PASS");
//  - "File <path>, Line <n>: Item <k> Of Trajectory Point <p>, <item>, Is Not A Whole Number From
//    -32768 To 32767 - Not Read" ("... Is Not A Number", "... Is Not 'YES ' Or 'NO  '", "... Is
//    Not 0 Or 1", "... Is Not -1 Or 1", "... Does Not Stand In Its Columns");
//  - "File <path>, Line <n>: Is No Name Line Of A Variable Or An Option - Not Read", or, where a
//    name line stands for a values line, "... The Values Line Of DV <name> Is Missing - Not Read".
// The file may end before any trajectory line or values line: what it lacks keeps its default. A
// line with an item that is no number where a number belongs, or a whole number beyond the 16-bit
// range, is left to the readers' conversion, and nothing after it is checked.
std::optional<std::string> TuningLinesRefusal(const std::filesystem::path& path,
                                              const std::vector<std::string>& lines,
                                              TuningLayout layout, const TagTable& tags);

}  // namespace torve::common
