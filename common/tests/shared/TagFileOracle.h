#pragma once
// The oracle of the tag-file properties: a table a reader took is compared with the lines of the
// file it read, item by item as the computation library takes them (texts without their quotes and
// trailing blanks, numbers by their value), never with the reader's own rewrite. The file must hold
// exactly the lines its counts call for, each tag line the items of its tag, each MvAsDv line the
// names of its own CV's row and each units line the units of its tag.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "LibraryItems.h"
#include "torve/common/TagTable.h"
#include "torve/common/Text.h"
#include "torve/textio/NumberText.h"

namespace torve::common::testing {

// An item as the oracle compares it: a number by its value as the tables hold it (a 32-bit float;
// counts are exact in one), a text without trailing blanks.
inline std::string NumberItem(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "#%.9g", static_cast<double>(value));
  return text;
}

inline std::string Normalized(const std::string& item) {
  const auto number = textio::ParseFloat(item);
  return number ? NumberItem(*number) : TrimRight(item);
}

// The items of `line` as the computation library's free-format reading takes them, at most 64:
// numbers by their value, texts right-trimmed.
inline std::vector<std::string> ListItemsOf(const std::string& line) {
  std::vector<std::string> items = LibraryItemsOf(line);
  for (std::string& item : items) item = Normalized(item);
  return items;
}

// The items a tag line of `tag` holds; the first nine alone for a line of the previous layout.
inline std::vector<std::string> TagItems(const Tag& tag, bool previousLayout) {
  std::vector<std::string> items{Normalized(tag.TagName), Normalized(tag.TagDesc)};
  for (const char flag : {tag.TagSpFlag, tag.TagDvFlag, tag.TagRampFlag, tag.TagAnalyzerFlag,
                          tag.TagSafetyFlag, tag.TagQualityFlag, tag.TagEconFlag}) {
    items.push_back(Normalized(std::string(1, flag)));
  }
  if (previousLayout) return items;
  items.push_back(NumberItem(tag.TagScaleAdd));
  items.push_back(NumberItem(tag.TagScaleMult));
  items.push_back(Normalized(tag.TagTransform));
  return items;
}

// Whether `word` is one of the transform words a tag line may hold.
inline bool IsTransformWord(const std::string& word) {
  return word == "NONE" || word == "LOG " || word == "SQRT";
}

// Whether `value` is one that a scale field of 8 characters holds: -999.999 to 9999.999, to
// 3 decimals.
inline bool IsScaleFieldValue(float value) {
  const double thousandths = static_cast<double>(value) * 1000.0;
  return value >= -999.999f && value <= 9999.999f &&
         static_cast<float>(std::nearbyint(thousandths) / 1000.0) == value;
}

inline std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "[" + item + "]";
  return text;
}

// Whether `taken` holds the tables of `want`: the counts, every tag, both name lists and the
// MvAsDv rows of the CVs.
inline bool SameTagTables(const TagTable& taken, const TagTable& want) {
  if (taken.NumTags != want.NumTags || taken.NumMV != want.NumMV || taken.NumDV != want.NumDV ||
      taken.NumCV != want.NumCV || taken.InputNames != want.InputNames ||
      taken.OutputNames != want.OutputNames) {
    return false;
  }
  for (int i = 1; i <= want.NumTags; ++i) {
    if (!(taken.Tags[i] == want.Tags[i])) return false;
  }
  for (int i = 1; i <= want.NumCV; ++i) {
    if (taken.MvAsDv[i] != want.MvAsDv[i]) return false;
  }
  return true;
}

// Where the table `taken` differs from the file of `lines`; nothing when it holds exactly what
// the file holds. `sorted`: the reader sorted the tags by role (an upgraded file), so the file's
// tag and units lines are compared in that order.
inline std::optional<std::string> DifferenceFromTheFile(std::vector<std::string> lines,
                                                        const TagTable& taken, bool sorted) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // An empty file holds no tag: the table keeps its counts and holds no tag line.
  if (lines.empty()) {
    if (taken.NumTags == 0) return std::nullopt;
    return "the file is empty, the table taken holds " + std::to_string(taken.NumTags) + " tags";
  }
  const std::size_t tags = static_cast<std::size_t>(taken.NumTags);
  const std::size_t cvs = static_cast<std::size_t>(taken.NumCV);
  const std::size_t called = 4 + 2 * tags + cvs;
  if (lines.size() != called) {
    return "the file holds " + std::to_string(lines.size()) + " lines, the table taken " +
           std::to_string(called);
  }
  const auto counts = ListItemsOf(lines[3]);
  const std::vector<std::string> countsTaken{NumberItem(taken.NumMV), NumberItem(taken.NumDV),
                                             NumberItem(taken.NumCV)};
  if (counts.size() < 3 || !std::equal(countsTaken.begin(), countsTaken.end(), counts.begin())) {
    return "line 4 holds " + Joined(counts) + ", taken " + Joined(countsTaken);
  }
  // The file's tags as (tag line, units line) in file order, then in the reader's order.
  std::vector<std::size_t> order(tags);
  for (std::size_t i = 0; i < tags; ++i) order[i] = i;
  if (sorted) {
    const auto rank = [&](std::size_t i) {
      const std::string& line = lines[4 + i];
      const auto flag = [&](std::size_t column) {
        return line.size() >= column && line[column - 1] == 'X';
      };
      return flag(66) ? 0 : flag(70) ? 1 : 2;  // the safety flag first, then the quality flag
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  }
  for (std::size_t i = 0; i < tags; ++i) {
    const Tag& tag = taken.Tags[i + 1];
    const std::size_t at = 4 + order[i];
    // A line of the previous layout (77 characters at most without trailing blanks) holds the
    // first nine items; the upgrade drops a character in column 77.
    const bool previous = TrimRight(lines[at]).size() <= 77;
    auto held = ListItemsOf(lines[at]);
    if (previous && held.size() > 9) held.resize(9);
    const auto want = TagItems(tag, previous);
    if (held != want) {
      return "line " + std::to_string(at + 1) + " holds " + Joined(held) + ", taken " +
             Joined(want);
    }
    if (!previous && !IsTransformWord(tag.TagTransform)) {
      return "line " + std::to_string(at + 1) + " took the transform word '" + tag.TagTransform +
             "', which is none of 'NONE', 'LOG ', 'SQRT'";
    }
    if (!IsScaleFieldValue(tag.TagScaleAdd) || !IsScaleFieldValue(tag.TagScaleMult)) {
      return "line " + std::to_string(at + 1) + " took a scale its field does not hold";
    }
    if (held.size() == 9 &&
        (tag.TagScaleAdd != 0 || tag.TagScaleMult != 1 || tag.TagTransform != "NONE")) {
      return "line " + std::to_string(at + 1) + " of the previous layout took a scale";
    }
    const std::size_t unitsAt = 4 + tags + cvs + order[i];
    if (lines[unitsAt] != "'" + tag.TagUnits + "'") {
      return "line " + std::to_string(unitsAt + 1) + " holds " + lines[unitsAt] +
             ", taken units '" + tag.TagUnits + "'";
    }
  }
  for (std::size_t row = 1; row <= cvs; ++row) {
    const std::size_t at = 4 + tags + row - 1;
    const auto held = ListItemsOf(lines[at]);
    std::vector<std::string> want{TrimRight(taken.OutputNames[row])};
    if (TrimRight(taken.MvAsDv[row][0]) != want[0]) want.push_back("(row of another CV)");
    for (std::size_t k = 1; k < taken.MvAsDv[row].size(); ++k) {
      if (TrimRight(taken.MvAsDv[row][k]).empty()) break;
      want.push_back(TrimRight(taken.MvAsDv[row][k]));
    }
    if (held != want) {
      return "line " + std::to_string(at + 1) + " holds " + Joined(held) + ", taken " +
             Joined(want);
    }
  }
  return std::nullopt;
}

}  // namespace torve::common::testing
