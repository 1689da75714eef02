#include "torve/common/TagLines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

// Length of a tag line of the previous layout, which ends after the seventh flag field.
constexpr std::size_t PreviousLayoutLength = 77;
// The header is lines 1 to 3, the counts line line 4, the first tag line line 5.
constexpr int CountsLine = 4;
constexpr int FirstTagLine = 5;

// Column of flag k (0..6) on a tag line.
constexpr std::size_t FlagColumn(int k) {
  return 50 + 4 * static_cast<std::size_t>(k);
}

constexpr char Tag::*Flags[] = {&Tag::TagSpFlag,       &Tag::TagDvFlag,     &Tag::TagRampFlag,
                                &Tag::TagAnalyzerFlag, &Tag::TagSafetyFlag, &Tag::TagQualityFlag,
                                &Tag::TagEconFlag};

// Stores the number in characters first..last of `line` in `value`; false when it is none.
bool TakeScale(std::string_view line, std::size_t first, std::size_t last, float& value) {
  const auto read = textio::ParseFloat(textio::ColumnField(line, first, last));
  if (read) value = *read;
  return read.has_value();
}

std::string CountMessage(const char* text, int limit, bool orZero) {
  return std::string(text) + " " + std::to_string(limit) + (orZero ? OrIsZeroText : "");
}

std::string CountsText(const RoleCounts& counts) {
  return std::to_string(counts.NumMV) + ", " + std::to_string(counts.NumDV) + ", " +
         std::to_string(counts.NumCV);
}

// Why `item`, a count as it stands on line 4, is no count; nothing when it is one, then in
// `count`.
std::optional<std::string> CountFault(const std::optional<std::string>& item, int& count) {
  if (!item || item->empty()) return TagCountMissingText;
  const std::string shown = *item + " ";
  const auto value = textio::ParseDouble(*item);
  if (!value || *value != std::floor(*value)) return shown + TagCountNotWholeText;
  if (*value < 0) return shown + TagCountNegativeText;
  count = static_cast<int>(std::min(*value, double{std::numeric_limits<std::int16_t>::max()}));
  return std::nullopt;
}

}  // namespace

bool IsPreviousLayoutLine(std::string_view line) {
  return TrimRight(line).size() <= PreviousLayoutLength;
}

bool TakeTagLine(std::string_view line, Tag& tag) {
  tag.TagName = Columns(line, 2, 17);
  tag.TagDesc = Columns(line, 21, 46);
  for (int k = 0; k < 7; ++k) tag.*Flags[k] = Columns(line, FlagColumn(k), FlagColumn(k))[0];
  tag.TagScaleAdd = 0.0f;
  tag.TagScaleMult = 1.0f;
  tag.TagTransform = "NONE";
  if (IsPreviousLayoutLine(line)) return true;
  const bool add = TakeScale(line, 77, 84, tag.TagScaleAdd);
  const bool mult = TakeScale(line, 86, 93, tag.TagScaleMult);
  tag.TagTransform = Columns(line, 96, 99);
  return add && mult;
}

std::string TagLineOf(const Tag& tag) {
  std::string line = textio::ApostropheText(tag.TagName, TagNameWidth) + "," +
                     textio::ApostropheText(tag.TagDesc, TagDescWidth);
  for (const auto flag : Flags) line += "," + textio::ApostropheText(std::string(1, tag.*flag), 1);
  line += "," + textio::ScaleField(tag.TagScaleAdd) + "," + textio::ScaleField(tag.TagScaleMult) +
          "," + textio::ApostropheText(tag.TagTransform, 4) + ",";
  return line;
}

std::vector<std::string> CountsOutsideLimits(const RoleCounts& counts, bool zeroRefused) {
  const int least = zeroRefused ? 1 : 0;
  std::vector<std::string> messages;
  if (counts.NumCV < least || counts.NumCV > MaxCV) {
    messages.push_back(CountMessage(TooManyCvText, MaxCV, zeroRefused));
  }
  if (counts.NumDV < 0 || counts.NumDV > MaxDV) {
    messages.push_back(CountMessage(TooManyDvText, MaxDV, false));
  }
  if (counts.NumMV < least || counts.NumMV > MaxMV) {
    messages.push_back(CountMessage(TooManyMvText, MaxMV, zeroRefused));
  }
  return messages;
}

std::optional<std::string> TakeCounts(const std::filesystem::path& path,
                                      const std::vector<std::string>& lines, RoleCounts& counts) {
  if (lines.size() < CountsLine) {
    return ReadOnlyPrefix + path.string() + TagFileEndsText + std::to_string(lines.size()) +
           TagFileNoCountsText;
  }
  textio::ListReader items({lines[CountsLine - 1]});
  const std::pair<const char*, int RoleCounts::*> kinds[] = {
      {"MV", &RoleCounts::NumMV}, {"DV", &RoleCounts::NumDV}, {"CV", &RoleCounts::NumCV}};
  for (const auto& [kind, count] : kinds) {
    if (const auto fault = CountFault(items.NextItem(), counts.*count)) {
      return ReadOnlyPrefix + path.string() + TagCountLineText + kind + TagCountText + *fault;
    }
  }
  return std::nullopt;
}

std::optional<std::string> EndsEarlyRefusal(const std::filesystem::path& path,
                                            std::size_t lineCount, const RoleCounts& counts) {
  const int tags = counts.NumMV + counts.NumDV + counts.NumCV;
  const std::size_t called = static_cast<std::size_t>(CountsLine + 2 * tags + counts.NumCV);
  if (lineCount >= called) return std::nullopt;
  return ReadOnlyPrefix + path.string() + TagFileEndsText + std::to_string(lineCount) +
         TagFileCountsText + CountsText(counts) + TagFileCallText + std::to_string(called) +
         TagFileLinesEndText;
}

std::optional<std::string> TagLinesRefusal(const std::filesystem::path& path,
                                           const TagTable& table) {
  const RoleCounts found = CountRoles(table);
  const RoleCounts given{table.NumMV, table.NumDV, table.NumCV};
  if (found != given) {
    return ReadOnlyPrefix + path.string() + TagCountsLineText + CountsText(given) +
           TagCountsMiddleText + CountsText(found) + TagCountsEndText;
  }
  for (int i = 1; i <= std::min(table.NumTags, MaxTags); ++i) {
    const Tag& tag = table.Tags[i];
    if (HasSingleRole(tag)) continue;
    return ReadOnlyPrefix + path.string() + TagLineText + std::to_string(FirstTagLine - 1 + i) +
           TagNoSingleRoleText + TrimRight(tag.TagName) + TagNoSingleRoleEndText;
  }
  return std::nullopt;
}

}  // namespace torve::common
