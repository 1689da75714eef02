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

// The refusal of the tag lines read into tags 1..NumTags of `table` under the counts of line 4
// (NumMV, NumDV, NumCV, already within their limits) of the file at `path`; nothing when they are
// taken. `whole` tells that every tag line line 4 announces was there. The first that applies:
//  - counts that differ from the roles (RoleOf), or that a role exceeds in a file ended early:
//  "File
//    <path>, Line 4: MV, DV and CV Counts <given> Do Not Match The Roles Of Its Tag Lines
//    (<found>) - Not Read";
//  - the first tag line whose flags give it no single role (HasSingleRole): "File <path>, Line
//    <n>: The Flags Of Its Tag <name> Give It No Single Role Of MV, CV Or DV - Not Read".
// The name lists are filled from the roles, and every table is indexed by the counts: a file
// refused here would fill them wrongly. Roles found so are within the limits too.
std::optional<std::string> TagLinesRefusal(const std::filesystem::path& path, const TagTable& table,
                                           bool whole);

}  // namespace torve::common
