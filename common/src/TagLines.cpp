#include "torve/common/TagLines.h"

#include <algorithm>

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

// Length of a tag line of the previous layout, which ends after the seventh flag field.
constexpr std::size_t PreviousLayoutLength = 77;
// The first tag line is line 5 of the file.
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

std::optional<std::string> TagLinesRefusal(const std::filesystem::path& path, const TagTable& table,
                                           bool whole) {
  const RoleCounts found = CountRoles(table);
  const RoleCounts given{table.NumMV, table.NumDV, table.NumCV};
  const bool within =
      found.NumMV <= given.NumMV && found.NumDV <= given.NumDV && found.NumCV <= given.NumCV;
  if (!within || (whole && found != given)) {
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
