#include "torve/common/TagLines.h"

#include <algorithm>

#include "torve/common/LineItems.h"
#include "torve/common/LineRefusal.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/WholeNumber.h"

namespace torve::common {
namespace {

// Length of a tag line of the previous layout, which ends after the seventh flag field.
constexpr std::size_t PreviousLayoutLength = 77;
// The header is lines 1 to 3, the counts line line 4, the first tag line line 5.
constexpr int CountsLine = 4;
constexpr int FirstTagLine = 5;
// Width of a scale field on a tag line.
constexpr std::size_t ScaleFieldWidth = 8;
// The library's two values on line 4: its tables hold 2 to 15 trajectory points (each taken twice)
// and up to 10 moves per MV.
constexpr int MinTrajectoryPoints = 2;
constexpr int MaxTrajectoryPoints = 15;
constexpr int MaxMovesPerMv = 10;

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

// Why `item`, a count as it stands on line 4, is no count of `low` to `limit`; nothing when it is
// one, then in `count`.
std::optional<std::string> CountFault(const std::optional<std::string>& item, int low, int limit,
                                      int& count) {
  if (!item || item->empty()) return TagCountMissingText;
  const std::string shown = ShownItem(*item) + " ";
  const auto value = textio::WholeNumber(*item);
  if (!value) return shown + textio::NotAWholeNumberText + NotReadText;
  if (*value < 0) return shown + TagCountNegativeText;
  if (*value < low) return shown + TagCountBelowText + std::to_string(low) + NotReadText;
  if (*value > limit) return shown + TagCountAboveText + std::to_string(limit) + NotReadText;
  count = static_cast<int>(*value);
  return std::nullopt;
}

// Whether the writer writes `value` back as read: in a scale field of 8 characters that reads
// back to the same number.
bool ScaleWritesBack(float value) {
  const std::string field = textio::ScaleField(value);
  return field.size() == ScaleFieldWidth && textio::ParseFloat(field) == value;
}

// The refusal of the scale field of `tag`, on line `line` of the file at `path`, that the writer
// would not write back as read; nothing when both are written back so.
std::optional<std::string> ScaleRefusal(const std::filesystem::path& path, int line,
                                        const Tag& tag) {
  const std::pair<const char*, float> scales[] = {{"Addend", tag.TagScaleAdd},
                                                  {"Multiplier", tag.TagScaleMult}};
  for (const auto& [kind, value] : scales) {
    if (ScaleWritesBack(value)) continue;
    return ReadOnlyPrefix + path.string() + TagLineText + std::to_string(line) + TagScaleText +
           kind + " " + textio::ListReal(value) + TagScaleOfTagText + TrimRight(tag.TagName) +
           TagScaleEndText;
  }
  return std::nullopt;
}

// The number of lines of a tag file of `counts`: the header, the counts line, a tag line and a
// units line per tag and an MvAsDv line per CV.
std::size_t LinesCalledFor(const RoleCounts& counts) {
  const int tags = counts.NumMV + counts.NumDV + counts.NumCV;
  return static_cast<std::size_t>(CountsLine + 2 * tags + counts.NumCV);
}

// Whether the item `item` is what the field read by column holds: the same text without
// trailing blanks, or for a scale field the same number.
bool ItemIsField(const std::string& item, const std::string& field) {
  return TrimRight(item) == TrimRight(field);
}
bool ItemIsField(const std::string& item, float field) {
  const auto value = textio::ParseFloat(item);
  return value && *value == field;
}

// The number (1-based) of the first item of the tag line `line` that the computation library's
// free-format reading takes otherwise than the columns gave `tag`; 0 when every item stands in its
// field and the line holds no more.
std::size_t FirstItemOutsideItsField(std::string_view line, const Tag& tag) {
  const std::vector<std::string> items = FreeFormatItems(line);
  std::vector<std::string> texts{tag.TagName, tag.TagDesc};
  for (const auto flag : Flags) texts.emplace_back(1, tag.*flag);
  std::size_t k = 0;
  for (; k < texts.size(); ++k) {
    if (k >= items.size() || !ItemIsField(items[k], texts[k])) return k + 1;
  }
  // A line of the previous layout ends at column 77 at the latest: what stands there is the
  // upgrade's to drop.
  if (IsPreviousLayoutLine(line)) return 0;
  for (const float scale : {tag.TagScaleAdd, tag.TagScaleMult}) {
    if (k >= items.size() || !ItemIsField(items[k], scale)) return k + 1;
    ++k;
  }
  if (k >= items.size() || !ItemIsField(items[k], tag.TagTransform)) return k + 1;
  ++k;
  return k < items.size() ? k + 1 : 0;
}

// The items of the scale addend and multiplier on a tag line: after the name, the description and
// the seven flags.
constexpr int ScaleAddItem = 10;
constexpr int ScaleMultItem = 11;

// Whether both scale fields of the tag line `line` convert to numbers (a line of the previous
// layout has none).
bool ScalesConvert(std::string_view line) {
  float value = 0.0f;
  return IsPreviousLayoutLine(line) ||
         (TakeScale(line, 77, 84, value) && TakeScale(line, 86, 93, value));
}

// Whether the transform field, columns 95-100 of a tag line of the current layout, is one of the
// transform words between apostrophes: the library takes the logarithm for "LOG " and none for the
// others; the identification views also draw "SQRT".
bool IsTransformField(std::string_view field) {
  return field == "'NONE'" || field == "'LOG '" || field == "'SQRT'";
}

// The MvAsDv line of a row as the writer writes it: the names between apostrophes, each followed
// by a comma.
std::string MvAsDvLineOf(const MvAsDvRow& row) {
  std::string line;
  for (const std::string& name : row) {
    if (!line.empty() && TrimRight(name).empty()) break;
    line += "'" + name + "',";
  }
  return line;
}

// Whether `line` is a units line: an apostrophe, the text and an apostrophe.
bool IsUnitsLine(std::string_view line) {
  return line.size() >= 2 && line.front() == '\'' && line.back() == '\'';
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

std::vector<std::string> CountsOutsideLimits(const RoleCounts& counts) {
  std::vector<std::string> messages;
  if (counts.NumCV < 1 || counts.NumCV > MaxCV) {
    messages.push_back(CountMessage(TooManyCvText, MaxCV, true));
  }
  if (counts.NumDV < 0 || counts.NumDV > MaxDV) {
    messages.push_back(CountMessage(TooManyDvText, MaxDV, false));
  }
  if (counts.NumMV < 1 || counts.NumMV > MaxMV) {
    messages.push_back(CountMessage(TooManyMvText, MaxMV, true));
  }
  return messages;
}

std::optional<std::string> TakeCounts(const std::filesystem::path& path,
                                      const std::vector<std::string>& lines,
                                      TagFileCounts& counts) {
  if (lines.size() < CountsLine) {
    return ReadOnlyPrefix + path.string() + TagFileEndsText + std::to_string(lines.size()) +
           TagFileNoCountsText;
  }
  textio::ListReader items({lines[CountsLine - 1]});
  const struct {
    const char* kind;
    int* count;
    int low;
    int limit;
  } kinds[] = {
      {"MV", &counts.roles.NumMV, 0, MaxMV},
      {"DV", &counts.roles.NumDV, 0, MaxDV},
      {"CV", &counts.roles.NumCV, 0, MaxCV},
      {"Trajectory Point", &counts.trajectoryPoints, MinTrajectoryPoints, MaxTrajectoryPoints},
      {"Moves Per MV", &counts.movesPerMv, 0, MaxMovesPerMv}};
  for (const auto& [kind, count, low, limit] : kinds) {
    if (const auto fault = CountFault(items.NextItem(), low, limit, *count)) {
      return ReadOnlyPrefix + path.string() + TagCountLineText + kind + TagCountText + *fault;
    }
  }
  return std::nullopt;
}

std::optional<std::string> LineCountRefusal(const std::filesystem::path& path,
                                            const std::vector<std::string>& lines,
                                            const RoleCounts& counts) {
  std::size_t held = lines.size();
  while (held > 0 && lines[held - 1].empty()) --held;
  const std::size_t called = LinesCalledFor(counts);
  if (held == called) return std::nullopt;
  const std::string where = held < called ? TagFileEndsText + std::to_string(held)
                                          : TagFileGoesOnText + std::to_string(called);
  return ReadOnlyPrefix + path.string() + where + TagFileCountsText + CountsText(counts) +
         TagFileCallText + std::to_string(called) + TagFileLinesEndText;
}

std::optional<std::string> TakeTagFileTail(const std::filesystem::path& path,
                                           const std::vector<std::string>& lines, TagTable& table) {
  std::size_t at = CountsLine + static_cast<std::size_t>(table.NumTags);
  // The CVs in table order: row i of the MvAsDv lines belongs to the i-th of them.
  std::vector<std::string> cvs;
  for (int t = 1; t <= std::min(table.NumTags, MaxTags); ++t) {
    if (RoleOf(table.Tags[t]) == TagRole::CV) cvs.push_back(table.Tags[t].TagName);
  }
  for (int row = 1; row <= std::min(table.NumCV, MaxCV); ++row) {
    const std::string& line = lines.at(at++);
    MvAsDvRow& names = table.MvAsDv[row];
    names[0] = Columns(line, 2, 17);
    for (int k = 1; k <= MaxMvAsDvColumns; ++k) {
      const std::string mv = Columns(line, 19 * k + 2, 19 * k + 17);
      if (TrimRight(mv).empty()) break;
      names[k] = mv;
    }
    const std::string cv = static_cast<std::size_t>(row) <= cvs.size() ? cvs[row - 1] : "";
    const std::string where = ReadOnlyPrefix + path.string() + TagLineText + std::to_string(at) +
                              TagMvAsDvText + TrimRight(cv);
    if (names[0] != cv) return where + TagMvAsDvOtherCvText;
    if (TrimRight(line) != MvAsDvLineOf(names)) return where + TagMvAsDvFormText;
  }
  for (int t = 1; t <= std::min(table.NumTags, MaxTags); ++t) {
    const std::string& line = lines.at(at++);
    if (!IsUnitsLine(line)) {
      return ReadOnlyPrefix + path.string() + TagLineText + std::to_string(at) + TagUnitsText +
             TrimRight(table.Tags[t].TagName) + TagUnitsEndText;
    }
    table.Tags[t].TagUnits = line.substr(1, line.size() - 2);
  }
  return std::nullopt;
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
    const int line = FirstTagLine - 1 + i;
    if (!HasSingleRole(tag)) {
      return ReadOnlyPrefix + path.string() + TagLineText + std::to_string(line) +
             TagNoSingleRoleText + TrimRight(tag.TagName) + TagNoSingleRoleEndText;
    }
    if (auto refusal = ScaleRefusal(path, line, tag)) return refusal;
  }
  return std::nullopt;
}

std::optional<std::string> TagLineFormRefusal(const std::filesystem::path& path,
                                              const std::vector<std::string>& lines,
                                              const TagTable& table) {
  for (int i = 1; i <= std::min(table.NumTags, MaxTags); ++i) {
    const Tag& tag = table.Tags[i];
    const int number = FirstTagLine - 1 + i;
    const std::string_view line = lines.at(static_cast<std::size_t>(number - 1));
    const std::string where = ReadOnlyPrefix + path.string() + TagLineText + std::to_string(number);
    // A scale field that does not convert stands out of its columns (a dot dropped, the line cut
    // inside it): the line is refused, never taken with a default in its place.
    if (!ScalesConvert(line)) {
      float value = 0.0f;
      const int item = TakeScale(line, 77, 84, value) ? ScaleMultItem : ScaleAddItem;
      return where + TagItemText + std::to_string(item) + TagScaleOfTagText +
             TrimRight(tag.TagName) + TagItemEndText;
    }
    if (!IsPreviousLayoutLine(line)) {
      const std::string_view field = line.size() > 94 ? line.substr(94, 6) : "";
      if (!IsTransformField(field)) {
        return where + TagTransformText + std::string(field) + TagScaleOfTagText +
               TrimRight(tag.TagName) + TagTransformEndText;
      }
    }
    if (const std::size_t item = FirstItemOutsideItsField(line, tag)) {
      return where + TagItemText + std::to_string(item) + TagScaleOfTagText +
             TrimRight(tag.TagName) + TagItemEndText;
    }
  }
  return std::nullopt;
}

}  // namespace torve::common
