#pragma once
// What every reader and writer of the tag file shares: the layout of one tag line and the checks of
// the tag lines read, so that a file one reader refuses no other reader takes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/common/TagTable.h"

namespace torve::common {

// Whether a tag line is of the previous layout: 77 characters or fewer without trailing blanks.
bool IsPreviousLayoutLine(std::string_view line);

// Fills `tag` from a tag line: name, description and the seven flags by column; the scale fields
// and the transform from a line of the current layout, else 0, 1 and "NONE". The units are left.
// False when a scale field does not convert to a number: that field keeps its default.
bool TakeTagLine(std::string_view line, Tag& tag);

// The tag line of `tag` in the current layout (101 characters).
std::string TagLineOf(const Tag& tag);

// The writer's count messages for counts outside their limits, CVs, DVs, MVs in this order: no CV
// or above 40, above 10 DVs or negative, no MV or above 30 (" OR IS ZERO" then ends the CV and MV
// messages).
std::vector<std::string> CountsOutsideLimits(const RoleCounts& counts);

// The items of line 4 of a tag file: the counts of its roles and the computation library's two
// values, the trajectory points and the moves per MV.
struct TagFileCounts {
  RoleCounts roles;
  int trajectoryPoints = 0;
  int movesPerMv = 0;
};

// The items on line 4 of the tag file at `path`, whose lines are `lines`, in `counts`. Each of the
// line's five items is a whole number from 0 (any decimal or exponent form of one), up to its
// limit: 30 MVs, 10 DVs, 40 CVs, and the library's two values, 2 to 15 trajectory points and up to
// 10 moves per MV, as its tables hold them. The refusal of the file instead, for the first that
// applies:
//  - no line 4: "File <path> Ends After Line <n>, Before Its Counts Line 4 - Not Read";
//  - an item missing, negative, not a whole number, below or above its range, in the line's order:
//    "File <path>, Line 4: The DV Count 0.6 Is Not A Whole Number - Not Read" ("... The CV Count
//    -1 Is Negative - Not Read", "... The CV Count Is Missing - Not Read", "... The MV Count 31 Is
//    Above 30 - Not Read", "... The Moves Per MV Count 1e9 Is Above 10 - Not Read",
//    "... The Trajectory Point Count 1 Is Below 2 - Not Read"). A text
//    that reads as zero only because its value is below the smallest number (1e-400) is no whole
//    number.
std::optional<std::string> TakeCounts(const std::filesystem::path& path,
                                      const std::vector<std::string>& lines, TagFileCounts& counts);

// The refusal of a tag file of `lines` that holds fewer or more lines than its counts call for:
// the header, the counts line, one tag line and one units line per tag and one MvAsDv line per
// CV. Too few: "File <path> Ends After Line <n> Where Its Counts <MV, DV, CV> Call For <m> Lines
// - Not Read"; too many: "File <path> Goes On After Line <m> Where Its Counts <MV, DV, CV> Call
// For <m> Lines - Not Read". Empty lines after the last hold no item and are not counted.
// Nothing when it holds them all. A file whose last tag line is missing is a line short, and its
// first MvAsDv line is never taken for a tag line; a file with a line more never has a tag line
// taken for an MvAsDv line, nor a units line for another tag's.
std::optional<std::string> LineCountRefusal(const std::filesystem::path& path,
                                            const std::vector<std::string>& lines,
                                            const RoleCounts& counts);

// Takes the lines after the NumTags tag lines of `table` in `lines`, a file that LineCountRefusal
// and TagLinesRefusal passed: the MvAsDv rows 1..NumCV (column 0 from characters 2-17, then the
// names at 19k + 2 to 19k + 17 up to the first blank one) and the units of tags 1..NumTags, each
// line an apostrophe, the text and an apostrophe. The refusal of the first line that is not
// taken so, the rest then left:
//  - an MvAsDv line whose column 0 is not the name of its own CV (row i the i-th CV in table
//    order): "File <path>, Line <n>: The MvAsDv Line Of CV <name> Names Another CV - Not Read";
//  - an MvAsDv line that is not its names between apostrophes, each followed by a comma (trailing
//    blanks aside): "File <path>, Line <n>: The MvAsDv Line Of CV <name> Is Not Names Between
//    Apostrophes, Each Followed By A Comma - Not Read";
//  - a units line that is not: "File <path>, Line <n>: The Units Of Tag <name> Are Not Between
//    Apostrophes - Not Read".
std::optional<std::string> TakeTagFileTail(const std::filesystem::path& path,
                                           const std::vector<std::string>& lines, TagTable& table);

// The refusal of the tag lines read into tags 1..NumTags of `table`, every tag line its counts
// announce (NumMV, NumDV, NumCV, within their limits), of the file at `path`; nothing when they
// are taken. The first that applies:
//  - counts that differ from the roles (RoleOf): "File <path>, Line 4: MV, DV and CV Counts
//    <given> Do Not Match The Roles Of Its Tag Lines (<found>) - Not Read";
//  - the first tag line whose flags give it no single role (HasSingleRole): "File <path>, Line
//    <n>: The Flags Of Its Tag <name> Give It No Single Role Of MV, CV Or DV - Not Read", or
//    whose scale addend or multiplier the writer would not write back as read (more than 3
//    decimals, or beyond -999.999 to 9999.999): "File <path>, Line <n>: The Scale Multiplier
//    10000 Of Tag <name> Does Not Fit Its 8-Character Field - Not Read".
// The name lists are filled from the roles, and every table is indexed by the counts: a file
// refused here would fill them wrongly. Roles found so are within the limits too.
std::optional<std::string> TagLinesRefusal(const std::filesystem::path& path,
                                           const TagTable& table);

// The refusal of the first tag line of `lines`, read into tags 1..NumTags of `table`, whose items
// stand otherwise than in their columns, so that a list reader (the computation library) would
// take them otherwise; nothing when every one stands in its field. The first that applies:
//  - a transform field (columns 95-100, current layout) other than 'NONE', 'LOG ' or 'SQRT':
//    "File <path>, Line <n>: The Transform <columns 95-100> Of Tag <name> Is Not 'NONE', 'LOG ' Or
//    'SQRT' In Columns 95-100 - Not Read";
//  - an item of the line, as a list reader takes it, that is not the field read by column (texts
//    without trailing blanks, scales by value), or an item more than the layout holds: "File
//    <path>, Line <n>: Item <k> Of Tag <name> Does Not Stand In Its Columns - Not Read".
std::optional<std::string> TagLineFormRefusal(const std::filesystem::path& path,
                                              const std::vector<std::string>& lines,
                                              const TagTable& table);

}  // namespace torve::common
