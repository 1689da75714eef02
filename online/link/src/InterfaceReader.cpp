// The readers of the layouts with a version line: "VERSION 5.6.5 " (current), "VERSION 5.6.3 "
// and the 5.3 family. They share one body; the layout decides the attribute section's forms, the
// tag counts per variable, the misc entries' completion and whether the watchdog line is read.

#include <algorithm>
#include <filesystem>

#include "LinkContext.h"
#include "ReadHelpers.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink {
namespace {

using online::ControllerContext;
using online::OnlineState;

enum class Layout { V565, V563, V53 };

void SetCode(DcsTagConfig& config, int attribute, int code) {
  switch (Attributes()[attribute].value) {
    case AttributeValue::GoodQualityCode:
      config.GoodQualityCode = code;
      break;
    case AttributeValue::AtwOption:
      config.AtwOption = code;
      break;
    case AttributeValue::HandshakeCode:
      config.HandshakeCode = code;
      break;
    default:
      break;
  }
}

// Takes the items of attribute k (its suffix first) into the tables: the codes of attributes 10,
// 23 and 31 and the request and acknowledge codes of 24 and 25 from the values that are numbers.
void TakeAttribute(DcsTagConfig& config, int k, const std::vector<std::string>& items) {
  if (k <= SuffixCount) config.AttributeSuffixes[k] = items[0];
  if (items.size() < 2 || k > AttributeCount) return;
  const auto code = Code(items[1]);
  if (!code) return;
  const AttributeValue kind = Attributes()[k].value;
  if (kind == AttributeValue::InitRequestCodes || kind == AttributeValue::InitAckCodes) {
    auto& codes =
        kind == AttributeValue::InitRequestCodes ? config.InitRequestCodes : config.InitAckCodes;
    codes[1] = *code;
    for (std::size_t c = 2; c < items.size(); ++c) {
      if (const auto next = Code(items[c])) codes[c] = *next;
    }
  } else {
    SetCode(config, k, *code);
  }
}

// Whether attribute k takes the nine codes after its first.
bool TakesCodeList(int k) {
  if (k > AttributeCount) return false;
  const AttributeValue kind = Attributes()[k].value;
  return kind == AttributeValue::InitRequestCodes || kind == AttributeValue::InitAckCodes;
}

// The attribute lines after the first, up to "END TORVE-DCS ATTR"; returns the number of the last
// attribute read. Items that are not codes leave the defaults. An attribute with a line that is
// not whole (RecordItems) is refused, named by its attribute and that line: its suffix stays empty
// and its codes keep their defaults.
int ReadAttributeLines(textio::ListReader& reader, const std::vector<std::string>& lines,
                       OnlineState& state, DcsTagConfig& config) {
  int k = 1;
  while (true) {
    const std::size_t line = reader.LineIndex();
    const auto item = reader.NextItem();
    if (!item || *item == "END TORVE-DCS ATTR") break;
    ++k;
    RecordItems attribute(reader, lines, line);
    std::vector<std::string> items{*item};
    // The value, and nine codes more when the value is the first request or acknowledge code.
    std::size_t wanted = 2;
    bool ended = false;
    while (items.size() < wanted) {
      const auto next = attribute.Next();
      if (!next) {
        ended = attribute.DamagedLine() == 0;
        break;
      }
      items.push_back(*next);
      if (items.size() == 2 && TakesCodeList(k) && Code(items[1])) wanted = 1 + CodeCount;
    }
    if (attribute.DamagedLine() != 0) {
      if (k <= SuffixCount) ReportUnwritable(state, SuffixItem(k), attribute.DamagedLine());
      continue;
    }
    TakeAttribute(config, k, items);
    if (ended) break;
  }
  return k;
}

// The attribute section; returns the attribute count that decides the 5.3 tag lines (31 for the
// current layouts, whose tag lines do not depend on it). The first attribute line is taken whole:
// its first item is the first suffix, and a line whose first item ends at position 2 or earlier
// (no suffix before its comma) skips the section.
int ReadAttributeSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                         OnlineState& state, DcsTagConfig& config, Layout layout) {
  const std::size_t firstLine = reader.LineIndex();
  const std::string first = Need(reader.NextLine());
  textio::ListReader firstItems({first});
  const std::string suffix = firstItems.NextItem().value_or("");
  // The first item as it stands begins at the line's first character that is not a blank.
  const std::size_t begin = std::min(first.find_first_not_of(" \t"), first.size());
  const std::size_t comma = first.find(',', begin + firstItems.LastRawItem().size());
  const std::size_t p = comma == std::string::npos ? 0 : comma + 1;  // 1-based, 0 for none
  auto& suffixes = config.AttributeSuffixes;
  const auto takeFirst = [&] {
    if (IsWholeListLine(first)) {
      suffixes[1] = suffix;
    } else {
      ReportUnwritable(state, SuffixItem(1), firstLine + 1);
    }
  };
  if (layout == Layout::V53 && p == 0) {  // list form: 28 bare suffixes
    takeFirst();
    for (int a = 2; a <= 17; ++a) suffixes[a] = NeedText(reader, state, SuffixItem(a));
    // The list's 18th to 28th suffixes are attributes 20 to 30 of today's numbering.
    for (int a = 20; a <= 30; ++a) suffixes[a] = NeedText(reader, state, SuffixItem(a));
    suffixes[31] = suffixes[25];
    return 28;
  }
  if (p <= 2) return 0;
  takeFirst();
  const int read = ReadAttributeLines(reader, lines, state, config);
  if (layout != Layout::V53) return AttributeCount;
  return read == 1 ? 0 : read;
}

// Reads `count` tags of a row into columns 1..count; false when the row's items end (the end of
// the file, or a line that damaged the row).
template <class Row>
bool ReadTags(RecordItems& items, Row& row, int count) {
  for (int column = 1; column <= count; ++column) {
    const auto tag = items.Next();
    if (!tag) return false;
    row[column] = *tag;
  }
  return true;
}

// An 18-tag CV row of the 28-attribute shape brought to the current columns: Pred Error, Last PV
// Used and Steady State from 16..18 to 18..20, the maximum-error columns 16 and 17 emptied.
void MoveUpCvRow(CvTagRow& row) {
  row[20] = row[18];
  row[19] = row[17];
  row[18] = row[16];
  row[16].clear();
  row[17].clear();
}

// The tag lines up to "END TORVE-DCS TAGS", matched by name against the current variables. A
// variable's row with a line that is not whole, the first or one it goes on to (RecordItems), is
// refused with its variable and that line named: its tags stay empty.
void ReadTagSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                    OnlineState& state, DcsTagConfig& config, Layout layout, int attributeCount) {
  const common::TagTable& tags = state.Displayed.Tags;
  const bool full = layout != Layout::V53 || attributeCount == 31;
  while (true) {
    const std::size_t line = reader.LineIndex();
    const auto item = reader.NextItem();
    if (!item || *item == "END TORVE-DCS TAGS") return;
    const std::string name = common::PadName(*item);
    const int i = common::FindName(tags.InputNames, 0, tags.NumMV, name);
    const int j = i != 0 ? 0 : common::FindName(tags.OutputNames, 0, tags.NumCV, name);
    const int k =
        i != 0 || j != 0 ? 0 : common::FindName(tags.InputNames, tags.NumMV, tags.NumDV, name);
    if (i == 0 && j == 0 && k == 0) {
      // No such variable: the rest of its line is passed over.
      if (reader.LineIndex() == line) reader.NextLine();
      continue;
    }
    RecordItems items(reader, lines, line);
    bool more = true;
    if (i != 0) {
      auto& row = config.InputDcsTags[i];
      more = ReadTags(items, row, full ? MvColumns : MvColumns - 1);
      if (more && layout == Layout::V53 && attributeCount < 31) row[18] = row[14];
    } else if (j != 0) {
      auto& row = config.CvDcsTags[j];
      if (layout != Layout::V53) {
        more = ReadTags(items, row, CvColumns);
      } else if (full) {
        more = ReadTags(items, row, CvColumns - 1);
      } else {
        more = ReadTags(items, row, 18);
        MoveUpCvRow(row);
      }
    } else {
      more = ReadTags(items, config.InputDcsTags[tags.NumMV + k], DvColumns);
    }
    if (const std::size_t damaged = items.DamagedLine()) {
      if (j != 0) {
        config.CvDcsTags[j].fill(std::string());
      } else {
        config.InputDcsTags[i != 0 ? i : tags.NumMV + k].fill(std::string());
      }
      online::Report(state,
                     InterfaceLinePrefix + std::to_string(damaged) + TagRowRefusedText +
                         common::TrimRight(name),
                     ui::Icon::Exclamation);
      continue;
    }
    if (!more) return;
  }
}

// The link period read, when the link frequency's range holds it; else the default stays, with a
// message (a period of hours would make a day-old input file count as fresh).
void TakeLinkPeriod(OnlineState& state, int period) {
  if (period >= MinimumLinkPeriod && period <= MaximumLinkPeriod) {
    LinkPeriodOf(state) = period;
    return;
  }
  online::Report(state,
                 LinkPeriodRefusedText + std::to_string(period) + LinkPeriodDefaultText +
                     std::to_string(LinkPeriodOf(state)) + " s",
                 ui::Icon::Exclamation);
}

// The header up to the 15 prediction suffixes; ReadEnd on a missing or bad item. Every text that
// would not survive a rewrite is refused with its line (NeedText, RecordItems) and read as empty.
void ReadHeadAndTables(textio::ListReader& reader, const std::vector<std::string>& lines,
                       OnlineState& state, DcsTagConfig& config, Layout layout) {
  ControllerContext& ctx = state.Displayed;
  Need(reader.NextItem());  // the controller name
  ctx.FileDate = common::FixedWidth(Need(reader.NextItem()), 10);
  ctx.FileTime = common::FixedWidth(Need(reader.NextItem()), 8);
  config.DcsType = NeedText(reader, state, "DcsType");
  // Line 6 holds the two servers as two quoted texts; the second may be missing.
  const std::size_t serversLine = reader.LineIndex();
  const std::string servers = Need(reader.NextLine());
  if (std::count(servers.begin(), servers.end(), '"') < 2) throw ReadEnd{};
  textio::ListReader serverItems({servers});
  config.LinkServer1 = NeedText(serverItems, state, "LinkServer1", serversLine);
  config.LinkServer2 = serverItems.AtEnd()
                           ? std::string()
                           : NeedText(serverItems, state, "LinkServer2", serversLine);
  config.LinkTopic = NeedText(reader, state, "LinkTopic");
  config.LinkProgram = NeedText(reader, state, "LinkProgram");
  config.InterfaceKind = NeedText(reader, state, "InterfaceKind");
  TakeLinkPeriod(state, Need(Code(Need(reader.NextItem()))));
  for (int count = 0; count < 3; ++count) Need(reader.NextItem());
  for (const auto& [tag, item] : SwitchTags(config)) {
    *tag = common::TrimRight(NeedText(reader, state, item));
  }
  const int attributeCount = ReadAttributeSection(reader, lines, state, config, layout);
  ReadTagSection(reader, lines, state, config, layout, attributeCount);
  config.PredictionTimeTag = NeedText(reader, state, "PredictionTimeTag");
  for (int p = TrajectorySuffixFirst; p <= SuffixCount; ++p)
    config.AttributeSuffixes[p] = NeedText(reader, state, SuffixItem(p));
}

// The lab tags after "START LABTIME TAGS", matched by CV name.
void ReadLabSection(textio::ListReader& reader, OnlineState& state, const common::TagTable& tags,
                    DcsTagConfig& config) {
  while (!HasMarker(Need(reader.NextLine()), "START LABTIME TAGS")) {
  }
  config.LabUpdateSwitchTag = NeedText(reader, state, "LabUpdateSwitchTag");
  while (const auto item = reader.NextItem()) {
    if (*item == "END LABTIME TAGS") return;
    const std::string name = common::TrimRight(*item);
    for (int j = 1; j <= tags.NumCV; ++j) {
      if (common::TrimRight(tags.Tags[tags.NumMV + j].TagName) != name) continue;
      const std::string of = " Of CV " + std::to_string(j);
      config.CvLabYearTag[j] = NeedText(reader, state, "CvLabYearTag" + of);
      config.CvLabDateTag[j] = NeedText(reader, state, "CvLabDateTag" + of);
      config.CvLabTimeTag[j] = NeedText(reader, state, "CvLabTimeTag" + of);
      break;
    }
  }
}

// An option line: its marker and whether it holds `word`.
bool OptionLine(textio::ListReader& reader, std::string_view marker, std::string_view word) {
  const std::string line = Need(reader.NextLine());
  return HasMarker(line, marker) && line.find(word) != std::string::npos;
}

// From the loop handshake to the end; ReadEnd leaves every later field as it was.
void ReadTail(textio::ListReader& reader, OnlineState& state, DcsTagConfig& config, Layout layout) {
  const ControllerContext& ctx = state.Displayed;
  config.LoopHandshake = common::FixedWidth(NeedText(reader, state, "LoopHandshake"), 4);
  config.ResetPredictionsTag = NeedText(reader, state, "ResetPredictionsTag");
  ReadMiscSection(reader, state, config,
                  layout == Layout::V565 ? MiscForm::CompleteEntries : MiscForm::AsStored);
  ReadPredictionTimes(reader, ctx, config, false);
  while (!HasMarker(Need(reader.NextLine()), "VERSION INFORMATION")) {
  }
  for (int v = 1;; ++v) {
    const std::size_t at = reader.LineIndex();
    const std::string line = Need(reader.NextLine());
    if (HasMarker(line, "END VER INFO")) break;
    if (v > 2) throw ReadEnd{};
    const auto tag = QuotedLineText(line);
    if (!tag) ReportUnwritable(state, "VersionTags", at + 1);
    config.VersionTags[v] = tag.value_or(std::string());
  }
  // Each option is cleared before its line is read, so a file ending there leaves it clear.
  config.LinkAutoRestart = false;
  config.LinkAutoRestart = OptionLine(reader, "RESTART I/F:", "YES");
  ReadLabSection(reader, state, ctx.Tags, config);
  config.LabModelOption = false;
  config.LabModelOption = OptionLine(reader, "LAB OPTION I/F:", "YES");
  if (layout != Layout::V565) return;
  config.WatchdogOption = "ONE ";
  config.WatchdogOption = OptionLine(reader, "WD OPTION I/F:", "ALT") ? "ALT " : "ONE ";
}

// True when no entry of any kind has the file's name. A name that cannot be examined (a link
// that loops, a folder without permission) is not taken for a missing file: it is opened, and
// that fails as an unreadable file does.
bool NothingNamed(const std::filesystem::path& path) {
  if (fs::FileExists(path)) return false;
  std::error_code error;
  return std::filesystem::symlink_status(fs::NameForWriting(path), error).type() ==
         std::filesystem::file_type::not_found;
}

// Reads the file after its version item in the given layout; `lines` are the reader's lines.
void ReadBody(textio::ListReader& reader, const std::vector<std::string>& lines, OnlineState& state,
              LinkState& link, Layout layout) {
  DcsTagConfig& config = link.Config;
  try {
    ReadHeadAndTables(reader, lines, state, config, layout);
  } catch (const ReadEnd&) {
    online::Report(state, InterfaceReadErrorText, ui::Icon::None);
    return;
  }
  try {
    ReadTail(reader, state, config, layout);
  } catch (const ReadEnd&) {
  }
  // The 5.3 layouts carry no Reset Pred column; a suffix read for it names no tag.
  if (layout == Layout::V53) config.AttributeSuffixes[32].clear();
  BuildLinkTagNames(state.Displayed.Tags, config);
}

// The version item of the file, trailing blanks removed; nothing (after the read-error box) when
// the file has none.
std::optional<std::string> ReadVersion(OnlineState& state, textio::ListReader& reader) {
  const auto first = reader.NextItem();
  if (!first) online::Report(state, InterfaceReadErrorText, ui::Icon::None);
  if (!first) return std::nullopt;
  return common::TrimRight(*first);
}

// 28-attribute shape -> current shape, after the oldest readers.
void AdaptOldestShape(const common::TagTable& tags, DcsTagConfig& config) {
  auto& suffixes = config.AttributeSuffixes;
  for (int a = 28; a >= 18; --a) suffixes[a + 2] = suffixes[a];
  suffixes[18].clear();
  suffixes[19].clear();
  config.InitRequestCodes[1] = 1;
  config.InitAckCodes[1] = 1;
  suffixes[31] = suffixes[25];
  for (int i = 1; i <= tags.NumMV; ++i) config.InputDcsTags[i][18] = config.InputDcsTags[i][14];
  for (int j = 1; j <= tags.NumCV; ++j) MoveUpCvRow(config.CvDcsTags[j]);
}

}  // namespace

void ReadInterfaceFile(OnlineState& state, LinkState& link) {
  ResetForRead(link.Config, LinkPeriodOf(state));
  const std::filesystem::path path = ControllerFile(state, ".tvf");
  if (path.empty()) return;
  // A controller without interface data yet has no file, or the empty one made here: its
  // prediction points are the trajectory's.
  if (NothingNamed(path)) {
    online::OpenForOutput(state, path, {});
    DefaultPredictionTimes(state.Displayed, link.Config);
    return;
  }
  auto lines = OpenInterfaceFile(state);
  if (!lines) return;
  if (lines->empty()) {
    DefaultPredictionTimes(state.Displayed, link.Config);
    return;
  }
  textio::ListReader reader(*lines);
  const auto version = ReadVersion(state, reader);
  if (!version) return;
  if (*version != "VERSION 5.6.5") {
    ReadInterfaceFile563(state, link);
    link.Config.WatchdogOption = "ONE ";
    return;
  }
  ReadBody(reader, *lines, state, link, Layout::V565);
}

void ReadInterfaceFile563(OnlineState& state, LinkState& link) {
  ResetForRead(link.Config, LinkPeriodOf(state));
  if (auto lines = OpenInterfaceFile(state)) {
    textio::ListReader reader(*lines);
    const auto version = ReadVersion(state, reader);
    if (!version) return;
    if (*version == "VERSION 5.6.3") {
      ReadBody(reader, *lines, state, link, Layout::V563);
      return;
    }
    if (*version != "VERSION 5.3.6") online::Report(state, OlderThan536Text, ui::Icon::Information);
    ReadInterfaceFile530(state, link);
  }
  link.Config.AttributeSuffixes[32].clear();
  for (int j = 1; j <= state.Displayed.Tags.NumCV; ++j) link.Config.CvDcsTags[j][21].clear();
}

void ReadInterfaceFile530(OnlineState& state, LinkState& link) {
  ResetForRead(link.Config, LinkPeriodOf(state));
  auto lines = OpenInterfaceFile(state);
  if (!lines) return;
  textio::ListReader reader(*lines);
  const auto version = ReadVersion(state, reader);
  if (!version) return;
  if (*version == "VERSION 5.3.6" || *version == "VERSION 5.3.0" || *version == "VERSION 5.0") {
    ReadBody(reader, *lines, state, link, Layout::V53);
    return;
  }
  ReadInterfaceFile50(state, link);
  AdaptOldestShape(state.Displayed.Tags, link.Config);
  online::Report(state, UpgradedText, ui::Icon::Exclamation);
  BuildLinkTagNames(state.Displayed.Tags, link.Config);
}

}  // namespace torve::processlink
