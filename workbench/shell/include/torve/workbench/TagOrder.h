#pragma once
// Keeping the tag table in order: the MVs-as-disturbances table re-aligned by name after the tags
// moved, and the reordering of each role by sort numbers the engineer typed.

#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"

namespace torve::workbench {

// Sorts the table by role (common::SortTagTable) and re-aligns MvAsDv to the present CVs and MVs by
// name (trailing blanks ignored): row c holds CV c's name in column 0 and in column i MV i's name
// where MV i acts on that CV as a disturbance; every other entry is blank. Marks of a CV or an MV
// whose name no row or column holds any more are dropped.
void SortAndAlignTags(common::TagTable& table);

// The sort number a cell's text stands for: the text converted to a number and rounded to the
// nearest integer (halves to the even neighbour); nothing when it is no number.
std::optional<int> SortNumberOf(const std::string& text);

// The message for the first number used twice, group by group (MVs, CVs, DVs), or nothing.
// `numbers` holds the sort number of tag i at element i - 1 (nothing for a text that is no number).
std::optional<std::string> DuplicateSortNumber(const common::TagTable& table,
                                               const std::vector<std::optional<int>>& numbers);

// Moves each tag of a sorted table to the position its sort number gives within its role and
// rebuilds InputNames and OutputNames; `numbers` as for DuplicateSortNumber. Returns false and
// changes nothing unless every group's numbers are a permutation of 1..group size. MvAsDv is left
// to SortAndAlignTags.
bool ApplySortNumbers(common::TagTable& table, const std::vector<std::optional<int>>& numbers);

}  // namespace torve::workbench
