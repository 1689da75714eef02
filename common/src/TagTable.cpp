/*
 * Sorts tags by role and derives the role counts and the fixed-width name lists from them.
 * SortTagTable drives the work: it orders the tags, has CountRoles tally them, stores the counts
 * and then lets FillNameLists lay out the names. Tags and names are counted from 1, which leaves 0
 * free to mean "not found".
 */
#include "torve/common/TagTable.h"

#include <algorithm>

#include "torve/common/Text.h"

namespace torve::common {

TagRole RoleOf(const Tag& tag) {
  // The DV flag is tested first, so a tag with both flags set is a DV.
  if (tag.TagDvFlag == 'X') return TagRole::DV;
  if (tag.TagSpFlag == 'X') return TagRole::MV;
  return TagRole::CV;
}

bool HasSingleRole(const Tag& tag) {
  const TagRole role = RoleOf(tag);
  // The safety flag must be set exactly when the role is MV, the quality flag exactly when it is
  // CV; a DV must carry neither.
  return (tag.TagSafetyFlag == 'X') == (role == TagRole::MV) &&
         (tag.TagQualityFlag == 'X') == (role == TagRole::CV);
}

TagTable::TagTable() {
  ClearNameLists();
}

void TagTable::ClearNameLists() {
  const std::string blank(TagNameWidth, ' ');
  InputNames.fill(blank);
  OutputNames.fill(blank);
  for (auto& row : MvAsDv) row.fill(blank);
  for (auto& tag : Tags) tag.TagUnits.clear();
}

std::string PadName(const std::string& name) {
  return FixedWidth(name, TagNameWidth);
}

int FindName(const NameList& names, int first, int count, const std::string& name) {
  // The result is relative to `first`: with first 3, a match at index 5 returns 2. Names compare
  // at full width, so pad the name with PadName beforehand.
  for (int k = 1; k <= count && first + k <= MaxInputs; ++k) {
    if (first + k >= 1 && names[first + k] == name) return k;
  }
  return 0;
}

const Tag& TagNamed(const TagTable& tags, const std::string& name) {
  // Static, so the reference returned for an unknown name stays valid after the call.
  static const Tag unnamed;
  for (int n = 1; n <= std::clamp(tags.NumTags, 0, MaxTags); ++n) {
    if (tags.Tags[n].TagName == name) return tags.Tags[n];
  }
  return unnamed;
}

RoleCounts CountRoles(const TagTable& table) {
  RoleCounts counts;
  for (int i = 1; i <= std::min(table.NumTags, MaxTags); ++i) {
    switch (RoleOf(table.Tags[i])) {
      case TagRole::DV:
        ++counts.NumDV;
        break;
      case TagRole::MV:
        ++counts.NumMV;
        break;
      case TagRole::CV:
        ++counts.NumCV;
        break;
    }
  }
  return counts;
}

int MovesPerMv(int numMV) {
  // The moves shrink as MVs grow: 7 MVs give 70 moves in total, 9 give 81 and 11 give 88.
  if (numMV <= 7) return 10;
  if (numMV <= 9) return 9;
  if (numMV <= 11) return 8;
  return 7;
}

void FillNameLists(TagTable& table) {
  const std::string blank(TagNameWidth, ' ');
  table.InputNames.fill(blank);
  table.OutputNames.fill(blank);
  int mvs = 0, dvs = 0, cvs = 0;
  auto store = [](NameList& names, int index, const std::string& name) {
    if (index >= 1 && index <= MaxInputs) names[index] = name;
  };
  for (int i = 1; i <= std::min(table.NumTags, MaxTags); ++i) {
    const Tag& tag = table.Tags[i];
    switch (RoleOf(tag)) {
      case TagRole::MV:
        store(table.InputNames, ++mvs, tag.TagName);
        break;
      case TagRole::DV:
        // DVs follow the MVs, so NumMV must be current before this runs: with 3 MVs the first DV
        // lands at index 4.
        store(table.InputNames, table.NumMV + ++dvs, tag.TagName);
        break;
      case TagRole::CV:
        store(table.OutputNames, ++cvs, tag.TagName);
        break;
    }
  }
}

void SortTagTable(TagTable& table) {
  const int numTags = std::clamp(table.NumTags, 0, MaxTags);
  const auto begin = table.Tags.begin() + 1;
  // A stable sort keeps the existing order of tags within one role.
  std::stable_sort(begin, begin + numTags,
                   [](const Tag& a, const Tag& b) { return RoleOf(a) < RoleOf(b); });
  const RoleCounts counts = CountRoles(table);
  table.NumMV = counts.NumMV;
  table.NumCV = counts.NumCV;
  table.NumDV = counts.NumDV;
  FillNameLists(table);
}

}  // namespace torve::common
