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

// The writer's count messages for counts outside their limits, CVs, DVs, MVs in this order: above
// 40, 10 and 30, or negative, and with `zeroRefused` no CV or no MV (" OR IS ZERO" then ends the
// CV and MV messages).
std::vector<std::string> CountsOutsideLimits(const RoleCounts& counts, bool zeroRefused);

// The counts on line 4 of the tag file at `path`, whose lines are `lines`, in `counts` (NumMV,
// NumDV, NumCV, each its line's item as a number: any decimal or exponent form of a whole number
// from 0 on). The refusal of the file instead, for the first that applies:
//  - no line 4: "File <path> Ends After Line <n>, Before Its Counts Line 4 - Not Read";
//  - a count missing, negative or not a whole number, MV, DV, CV in this order: "File <path>,
//    Line 4: The DV Count 0.6 Is Not A Whole Number - Not Read" ("... The CV Count -1 Is
//    Negative - Not Read", "... The CV Count Is Missing - Not Read").
// A whole count above the 16-bit range is taken as 32767, for CountsOutsideLimits to refuse.
std::optional<std::string> TakeCounts(const std::filesystem::path& path,
                                      const std::vector<std::string>& lines, RoleCounts& counts);

// The refusal of a tag file of `lineCount` lines that holds fewer lines than its counts call for:
// the header, the counts line, one tag line and one units line per tag and one MvAsDv line per
// CV: "File <path> Ends After Line <n> Where Its Counts <MV, DV, CV> Call For <m> Lines - Not
// Read". Nothing when it holds them all. A file whose last tag line is missing is a line short,
// and its first MvAsDv line is never taken for a tag line.
std::optional<std::string> EndsEarlyRefusal(const std::filesystem::path& path,
                                            std::size_t lineCount, const RoleCounts& counts);

// The refusal of the tag lines read into tags 1..NumTags of `table`, every tag line its counts
// announce (NumMV, NumDV, NumCV, within their limits), of the file at `path`; nothing when they
// are taken. The first that applies:
//  - counts that differ from the roles (RoleOf): "File <path>, Line 4: MV, DV and CV Counts
//    <given> Do Not Match The Roles Of Its Tag Lines (<found>) - Not Read";
//  - the first tag line whose flags give it no single role (HasSingleRole): "File <path>, Line
//    <n>: The Flags Of Its Tag <name> Give It No Single Role Of MV, CV Or DV - Not Read".
// The name lists are filled from the roles, and every table is indexed by the counts: a file
// refused here would fill them wrongly. Roles found so are within the limits too.
std::optional<std::string> TagLinesRefusal(const std::filesystem::path& path,
                                           const TagTable& table);

}  // namespace torve::common
