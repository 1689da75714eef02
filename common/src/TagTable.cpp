#include "torve/common/TagTable.h"

#include <algorithm>

#include "torve/common/Text.h"

namespace torve::common {

TagRole RoleOf(const Tag& tag) {
  if (tag.TagDvFlag == 'X') return TagRole::DV;
  if (tag.TagSpFlag == 'X') return TagRole::MV;
  return TagRole::CV;
}

TagTable::TagTable() { ClearNameLists(); }

void TagTable::ClearNameLists() {
  const std::string blank(TagNameWidth, ' ');
  InputNames.fill(blank);
  OutputNames.fill(blank);
  for (auto& row : MvAsDv) row.fill(blank);
  for (auto& tag : Tags) tag.TagUnits.clear();
}

std::string PadName(const std::string& name) { return FixedWidth(name, TagNameWidth); }

int FindName(const NameList& names, int first, int count, const std::string& name) {
  for (int k = 1; k <= count && first + k <= MaxInputs; ++k) {
    if (first + k >= 1 && names[first + k] == name) return k;
  }
  return 0;
}

RoleCounts CountRoles(const TagTable& table) {
  RoleCounts counts;
  for (int i = 1; i <= std::min(table.NumTags, MaxTags); ++i) {
    switch (RoleOf(table.Tags[i])) {
      case TagRole::DV: ++counts.NumDV; break;
      case TagRole::MV: ++counts.NumMV; break;
      case TagRole::CV: ++counts.NumCV; break;
    }
  }
  return counts;
}

int MovesPerMv(int numMV) {
  if (numMV <= 7) return 10;
  if (numMV <= 9) return 9;
  if (numMV <= 11) return 8;
  return 7;
}

void SortTagTable(TagTable& table) {
  const int numTags = std::clamp(table.NumTags, 0, MaxTags);
  std::array<Tag, MaxTags + 1> sorted{};
  int next = 0;
  int mvs = 0, cvs = 0, dvs = 0;
  auto pass = [&](char Tag::*flag, auto&& onTag) {
    for (int i = 1; i <= numTags; ++i) {
      if (table.Tags[i].*flag != 'X') continue;
      onTag(table.Tags[i]);
      if (++next <= numTags) sorted[next] = table.Tags[i];
    }
  };
  const std::string blank(TagNameWidth, ' ');
  table.InputNames.fill(blank);
  table.OutputNames.fill(blank);
  pass(&Tag::TagSafetyFlag, [&](const Tag& tag) {
    if (++mvs <= MaxInputs) table.InputNames[mvs] = tag.TagName;
  });
  pass(&Tag::TagQualityFlag, [&](const Tag& tag) {
    if (++cvs <= MaxCV) table.OutputNames[cvs] = tag.TagName;
  });
  pass(&Tag::TagDvFlag, [&](const Tag& tag) {
    ++dvs;
    if (mvs + dvs <= MaxInputs) table.InputNames[mvs + dvs] = tag.TagName;
  });
  for (int i = 1; i <= numTags; ++i) table.Tags[i] = sorted[i];
  table.NumMV = mvs;
  table.NumCV = cvs;
  table.NumDV = dvs;
}

}  // namespace torve::common
