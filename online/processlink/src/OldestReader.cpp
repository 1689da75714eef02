// The oldest layout of the interface file, which has no version line: 18 bare attribute
// suffixes, untitled tag rows of 13 (MV), 11 (CV) and 4 (DV) tags in the order of the file's
// counts, and the misc and prediction-time sections. It is read in its own shape and converted to
// the 28-attribute shape that the 5.3 reader completes.

#include <algorithm>
#include <array>
#include <string>

#include "LinkContext.h"
#include "ReadHelpers.h"
#include "torve/common/Text.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/processlink/FileTexts.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink {
namespace {

using online::OnlineState;

constexpr int OldSuffixes = 18;
constexpr int OldMvColumns = 13;
constexpr int OldCvColumns = 11;
constexpr int OldDvColumns = 4;
constexpr int OldPointSuffixFirst = 19;
// 28-attribute slot <- oldest attribute (0 = empty).
constexpr std::array<int, 33> SlotFrom{0, 0,  0, 0,  0,  1,  2,  3, 3, 4, 5,  6, 18, 0, 0, 16, 17,
                                       0, 10, 0, 11, 12, 13, 14, 7, 9, 8, 15, 4, 0,  0, 0, 0};

// How a refused suffix of the oldest layout is named: by the attribute it becomes (its first
// 28-attribute slot, 18 to 28 being today's 20 to 30), or by its prediction point.
std::string OldSuffixItem(int s) {
  if (s >= OldPointSuffixFirst) return SuffixItem(TrajectorySuffixFirst + s - OldPointSuffixFirst);
  const int slot =
      static_cast<int>(std::find(SlotFrom.begin() + 1, SlotFrom.end(), s) - SlotFrom.begin());
  return SuffixItem(slot <= 17 ? slot : slot + 2);
}

void ReportOldestError(OnlineState& state) {
  SayRefusal(state, OldestReadErrorText, ui::Icon::Stop);
}

void ClearTables(DcsTagConfig& config, int inputColumns, int cvColumns, int suffixes) {
  for (auto& row : config.InputDcsTags)
    for (int c = 1; c <= inputColumns; ++c) row[c].clear();
  for (auto& row : config.CvDcsTags)
    for (int c = 1; c <= cvColumns; ++c) row[c].clear();
  for (int s = 1; s <= suffixes; ++s) config.AttributeSuffixes[s].clear();
  config.LoopHandshake = "NO  ";
  for (std::string* tag :
       {&config.MasterSwitchTag, &config.WatchdogTag, &config.PredControlTag, &config.AbortCodeTag,
        &config.ServiceFactorTag, &config.PredictionTimeTag, &config.StandbyTag,
        &config.ResetPredictionsTag})
    tag->clear();
}

// Reads `count` rows of `columns` tags, each on its own line or lines: a row is the rest of the
// line the reading stands in, and the lines after it as long as they hold no more tags than the
// row still lacks. When `lastRows`, the last row stands on its line alone: the prediction time tag
// follows it, and a row one tag short must not take it. Row r is stored in table row first + r when
// r is within the controller's `keep` variables, and read and dropped otherwise. A stored row that
// holds another count of tags, or a tag that would not survive a rewrite, is refused, named by its
// variable names[first + r] and its line: its tags stay empty, and the next row begins on the next
// line, so a row one tag long or short never shifts the rows after it. ReadEnd when the file ends
// inside a row.
template <class Table>
void ReadRows(textio::ListReader& reader, const std::vector<std::string>& lines, OnlineState& state,
              Table& table, const common::NameList& names, int first, int count, int keep,
              int columns, bool lastRows) {
  const auto wanted = static_cast<std::size_t>(columns);
  for (int r = 1; r <= count; ++r) {
    const std::size_t line = reader.LineIndex() + 1;
    const auto text = reader.NextLine();
    if (!text) throw ReadEnd{};
    LineItems row = SplitLine(*text, wanted + 1);
    std::size_t damaged = row.Whole() ? 0 : line;
    const bool goesOn = !(lastRows && r == count);
    while (goesOn && row.count < wanted && reader.LineIndex() < lines.size()) {
      const std::size_t next = reader.LineIndex();
      const LineItems more = SplitLine(lines[next], wanted + 1);
      if (row.count + more.count > wanted) break;  // that line begins the next row
      reader.NextLine();
      if (damaged == 0 && !more.Whole()) damaged = next + 1;
      row.count += more.count;
      row.items.insert(row.items.end(), more.items.begin(), more.items.end());
    }
    // A damaged row is refused also when the file ends inside it, before the read error.
    const bool endsInside = row.count < wanted && reader.AtEnd();
    if (r <= keep) {
      auto& tags = table[first + r];
      for (int c = 1; c <= columns; ++c) tags[c].clear();
      const std::string name = common::TrimRight(names[first + r]);
      if (damaged != 0) {
        SayRefusal(state, InterfaceLinePrefix + std::to_string(damaged) + TagRowRefusedText + name);
      } else if (row.count != wanted && !endsInside) {
        ReportCount(state, "The Tags Of " + name, line, ItemCountText, row.count, wanted);
      } else if (!endsInside) {
        for (int c = 1; c <= columns; ++c) tags[c] = row.items[static_cast<std::size_t>(c - 1)];
      }
    }
    if (endsInside) throw ReadEnd{};
  }
}

// Items 1 to the 15 point suffixes; ReadEnd on a missing item or counts that do not fit.
void ReadOldestHead(textio::ListReader& reader, const std::vector<std::string>& lines,
                    OnlineState& state, DcsTagConfig& config) {
  const common::TagTable& tags = state.Displayed().Tags;
  Need(reader.NextItem());  // the controller name
  online::StampDisplayedFile(state, common::FixedWidth(Need(reader.NextItem()), 10), std::nullopt);
  online::StampDisplayedFile(state, std::nullopt, common::FixedWidth(Need(reader.NextItem()), 8));
  config.DcsType = NeedText(reader, state, "DcsType");
  config.LinkServer1 = NeedText(reader, state, "LinkServer1");
  config.LinkTopic = NeedText(reader, state, "LinkTopic");
  config.LinkProgram = NeedText(reader, state, "LinkProgram");
  const int m = Need(Code(Need(reader.NextItem())));
  const int d = Need(Code(Need(reader.NextItem())));
  const int c = Need(Code(Need(reader.NextItem())));
  if (m < 0 || m > common::MaxMV || c < 0 || c > common::MaxCV || d < 0 || d > common::MaxDV)
    throw ReadEnd{};
  for (const auto& [tag, item] : SwitchTags(config)) {
    *tag = common::TrimRight(NeedText(reader, state, item));
  }
  for (int s = 1; s <= OldSuffixes; ++s) {
    config.AttributeSuffixes[s] = NeedText(reader, state, OldSuffixItem(s));
  }
  ReadRows(reader, lines, state, config.InputDcsTags, tags.InputNames, 0, m, tags.NumMV,
           OldMvColumns, c == 0 && d == 0);
  ReadRows(reader, lines, state, config.CvDcsTags, tags.OutputNames, 0, c, tags.NumCV, OldCvColumns,
           d == 0);
  ReadRows(reader, lines, state, config.InputDcsTags, tags.InputNames, tags.NumMV, d, tags.NumDV,
           OldDvColumns, true);
  config.PredictionTimeTag = NeedText(reader, state, "PredictionTimeTag");
  for (int p = 0; p < PredictionPoints; ++p) {
    const int s = OldPointSuffixFirst + p;
    config.AttributeSuffixes[s] = NeedText(reader, state, OldSuffixItem(s));
  }
}

// Rebuilds columns 1..N of a row from the old columns (0 = empty).
template <class Row, std::size_t N>
void Rearrange(Row& row, const std::array<int, N>& from) {
  const Row old = row;
  for (std::size_t c = 1; c < N; ++c) row[c] = from[c] == 0 ? std::string() : old[from[c]];
}

}  // namespace

void ReadInterfaceFile50(OnlineState& state, LinkState& link) {
  ClearTables(link.Config, 27, 33, SuffixCount);
  NoteLinkPeriodRead(state, DefaultLinkPeriod);
  auto lines = OpenInterfaceFile(state);
  if (!lines) return;
  if (!textio::ListReader(std::move(*lines)).NextItem()) {
    ReportOldestError(state);
    return;
  }
  ReadInterfaceFilePre50(state, link);
  ConvertInterfaceData(state.Displayed(), link.Config);
  link.Config.LinkServer2.clear();
}

void ReadInterfaceFilePre50(OnlineState& state, LinkState& link) {
  DcsTagConfig& config = link.Config;
  ClearTables(config, 23, 26, 33);
  auto lines = OpenInterfaceFile(state);
  if (!lines) return;
  textio::ListReader reader(*lines);
  try {
    ReadOldestHead(reader, *lines, state, config);
  } catch (const ReadEnd&) {
    ReportOldestError(state);
    return;
  }
  try {
    config.LoopHandshake = common::FixedWidth(NeedText(reader, state, "LoopHandshake"), 4);
    config.ResetPredictionsTag = NeedText(reader, state, "ResetPredictionsTag");
    ReadMiscSection(reader, *lines, state, config, common::MiscEntryForm::AsStored);
    ReadPredictionTimes(reader, *lines, state, config, true);
  } catch (const ReadEnd&) {
  }
  // The link tag names of this shape would be replaced by the upgrade before any use, so they
  // are built once the tables have the current shape.
}

void ConvertInterfaceData(const online::ControllerContext& context, DcsTagConfig& config) {
  auto& suffixes = config.AttributeSuffixes;
  const auto old = suffixes;
  for (int p = 0; p < PredictionPoints; ++p)
    suffixes[TrajectorySuffixFirst + p] = old[OldPointSuffixFirst + p];
  for (int a = 1; a <= AttributeCount; ++a)
    suffixes[a] = SlotFrom[a] == 0 ? std::string() : old[SlotFrom[a]];
  constexpr std::array<int, 18> MvFrom{0, 0, 0, 1, 2, 3, 4, 5, 13, 8, 0, 9, 10, 11, 12, 7, 6, 3};
  constexpr std::array<int, 19> CvFrom{0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 11, 0, 0, 9, 10, 0, 6, 8, 7};
  constexpr std::array<int, 7> DvFrom{0, 0, 0, 1, 2, 3, 4};
  const common::TagTable& tags = context.Tags;
  for (int i = 1; i <= tags.NumMV; ++i) Rearrange(config.InputDcsTags[i], MvFrom);
  for (int j = 1; j <= tags.NumCV; ++j) Rearrange(config.CvDcsTags[j], CvFrom);
  for (int k = 1; k <= tags.NumDV; ++k) Rearrange(config.InputDcsTags[tags.NumMV + k], DvFrom);
}

}  // namespace torve::processlink
