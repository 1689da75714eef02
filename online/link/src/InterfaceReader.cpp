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

// Whether a tag or attribute line splits into its items as written: quoted texts and plain items
// (numbers) separated by commas, no item holding a double quote or a line end or running past its
// line. A text with a stray quote would shift every later item of its line; one with a line end
// the writers cannot write back.
bool IsWholeListLine(std::string_view line) {
  if (line.find('\r') != std::string_view::npos) return false;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at < line.size() && line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return false;
      at = close + 1;
    } else {
      const std::size_t end = std::min(line.find(',', at), line.size());
      if (end == at || line.substr(at, end - at).find('"') != std::string_view::npos) return false;
      at = end;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) return true;
    if (line[at] != ',') return false;
    ++at;
  }
}

// The attribute lines after the first, up to "END TORVE-DCS ATTR"; returns the number of the last
// attribute read. Items that are not codes leave the defaults. A line that is not whole is
// refused, named by its attribute: its suffix stays empty and its codes keep their defaults.
int ReadAttributeLines(textio::ListReader& reader, const std::vector<std::string>& lines,
                       OnlineState& state, DcsTagConfig& config) {
  int k = 1;
  while (true) {
    const std::size_t line = reader.LineIndex();
    const auto item = reader.NextItem();
    if (!item || *item == "END TORVE-DCS ATTR") break;
    ++k;
    if (line < lines.size() && !IsWholeListLine(lines[line])) {
      if (k <= SuffixCount) ReportUnwritable(state, SuffixItem(k));
      if (reader.LineIndex() == line) reader.NextLine();
      continue;
    }
    if (k <= SuffixCount) config.AttributeSuffixes[k] = *item;
    const auto value = reader.NextItem();
    if (!value) break;
    const auto code = Code(*value);
    if (!code || k > AttributeCount) continue;
    const AttributeValue kind = Attributes()[k].value;
    if (kind == AttributeValue::InitRequestCodes || kind == AttributeValue::InitAckCodes) {
      auto& codes =
          kind == AttributeValue::InitRequestCodes ? config.InitRequestCodes : config.InitAckCodes;
      codes[1] = *code;
      for (int c = 2; c <= CodeCount; ++c) {
        const auto more = reader.NextItem();
        if (!more) return k;
        if (const auto next = Code(*more)) codes[c] = *next;
      }
    } else {
      SetCode(config, k, *code);
    }
  }
  return k;
}

// The attribute section; returns the attribute count that decides the 5.3 tag lines (31 for the
// current layouts, whose tag lines do not depend on it).
int ReadAttributeSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                         OnlineState& state, DcsTagConfig& config, Layout layout) {
  const std::string first = Need(reader.NextLine());
  const std::size_t comma = first.find(',');
  const std::size_t p = comma == std::string::npos ? 0 : comma + 1;  // 1-based, 0 for none
  auto& suffixes = config.AttributeSuffixes;
  if (layout == Layout::V53 && p == 0) {  // list form: 28 bare suffixes
    suffixes[1] = Unquoted(first);
    for (int a = 2; a <= 17; ++a) suffixes[a] = Need(reader.NextItem());
    for (int a = 20; a <= 30; ++a) suffixes[a] = Need(reader.NextItem());
    suffixes[31] = suffixes[25];
    return 28;
  }
  if (p <= 2) return 0;
  suffixes[1] = first.substr(1, p - 3);
  const int read = ReadAttributeLines(reader, lines, state, config);
  if (layout != Layout::V53) return AttributeCount;
  return read == 1 ? 0 : read;
}

// Reads `count` tags into columns 1..count; false at the end of the file.
template <class Row>
bool ReadTags(textio::ListReader& reader, Row& row, int count) {
  for (int column = 1; column <= count; ++column) {
    const auto tag = reader.NextItem();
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
// variable's line that is not whole is refused with its row named: its tags stay empty.
void ReadTagSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                    OnlineState& state, DcsTagConfig& config, Layout layout, int attributeCount) {
  const common::TagTable& tags = state.Displayed.Tags;
  const bool full = layout != Layout::V53 || attributeCount == 31;
  while (true) {
    const std::size_t line = reader.LineIndex();
    const auto item = reader.NextItem();
    if (!item || *item == "END TORVE-DCS TAGS") return;
    const std::string name = common::PadName(*item);
    const bool known = common::FindName(tags.InputNames, 0, tags.NumMV + tags.NumDV, name) ||
                       common::FindName(tags.OutputNames, 0, tags.NumCV, name);
    if (known && (line >= lines.size() || !IsWholeListLine(lines[line]))) {
      online::Report(state, TagRowRefusedText + common::TrimRight(name), ui::Icon::Exclamation);
      if (reader.LineIndex() == line) reader.NextLine();
      continue;
    }
    bool more = true;
    if (const int i = common::FindName(tags.InputNames, 0, tags.NumMV, name)) {
      auto& row = config.InputDcsTags[i];
      more = ReadTags(reader, row, full ? MvColumns : MvColumns - 1);
      if (more && layout == Layout::V53 && attributeCount < 31) row[18] = row[14];
    } else if (const int j = common::FindName(tags.OutputNames, 0, tags.NumCV, name)) {
      auto& row = config.CvDcsTags[j];
      if (layout != Layout::V53) {
        more = ReadTags(reader, row, CvColumns);
      } else if (full) {
        more = ReadTags(reader, row, CvColumns - 1);
      } else {
        more = ReadTags(reader, row, 18);
        MoveUpCvRow(row);
      }
    } else if (const int k = common::FindName(tags.InputNames, tags.NumMV, tags.NumDV, name)) {
      more = ReadTags(reader, config.InputDcsTags[tags.NumMV + k], DvColumns);
    } else if (reader.LineIndex() == line) {
      reader.NextLine();  // no such variable: the rest of its line is passed over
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

// The header up to the 15 prediction suffixes; ReadEnd on a missing or bad item.
void ReadHeadAndTables(textio::ListReader& reader, const std::vector<std::string>& lines,
                       OnlineState& state, DcsTagConfig& config, Layout layout) {
  ControllerContext& ctx = state.Displayed;
  Need(reader.NextItem());  // the controller name
  ctx.FileDate = common::FixedWidth(Need(reader.NextItem()), 10);
  ctx.FileTime = common::FixedWidth(Need(reader.NextItem()), 8);
  config.DcsType = Need(reader.NextItem());
  const std::string servers = Need(reader.NextLine());
  std::size_t quotes[4];
  std::size_t at = 0;
  int found = 0;
  for (; found < 4; ++found) {
    at = servers.find('"', found == 0 ? 0 : at + 1);
    if (at == std::string::npos) break;
    quotes[found] = at;
  }
  if (found < 2) throw ReadEnd{};
  config.LinkServer1 = servers.substr(quotes[0] + 1, quotes[1] - quotes[0] - 1);
  config.LinkServer2 =
      found < 3 ? std::string()
                : servers.substr(quotes[2] + 1,
                                 (found == 4 ? quotes[3] : servers.size()) - quotes[2] - 1);
  config.LinkTopic = Need(reader.NextItem());
  config.LinkProgram = Need(reader.NextItem());
  config.InterfaceKind = Need(reader.NextItem());
  TakeLinkPeriod(state, Need(Code(Need(reader.NextItem()))));
  for (int count = 0; count < 3; ++count) Need(reader.NextItem());
  for (std::string* tag : {&config.MasterSwitchTag, &config.WatchdogTag, &config.PredControlTag,
                           &config.AbortCodeTag, &config.ServiceFactorTag, &config.StandbyTag})
    *tag = common::TrimRight(Need(reader.NextItem()));
  const int attributeCount = ReadAttributeSection(reader, lines, state, config, layout);
  ReadTagSection(reader, lines, state, config, layout, attributeCount);
  config.PredictionTimeTag = Need(reader.NextItem());
  for (int p = TrajectorySuffixFirst; p <= SuffixCount; ++p)
    config.AttributeSuffixes[p] = Need(reader.NextItem());
}

// The lab tags after "START LABTIME TAGS", matched by CV name.
void ReadLabSection(textio::ListReader& reader, const common::TagTable& tags,
                    DcsTagConfig& config) {
  while (!HasMarker(Need(reader.NextLine()), "START LABTIME TAGS")) {
  }
  config.LabUpdateSwitchTag = Need(reader.NextItem());
  while (const auto item = reader.NextItem()) {
    if (*item == "END LABTIME TAGS") return;
    const std::string name = common::TrimRight(*item);
    for (int j = 1; j <= tags.NumCV; ++j) {
      if (common::TrimRight(tags.Tags[tags.NumMV + j].TagName) != name) continue;
      config.CvLabYearTag[j] = Need(reader.NextItem());
      config.CvLabDateTag[j] = Need(reader.NextItem());
      config.CvLabTimeTag[j] = Need(reader.NextItem());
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
void ReadTail(textio::ListReader& reader, const ControllerContext& ctx, DcsTagConfig& config,
              Layout layout) {
  config.LoopHandshake = common::FixedWidth(Need(reader.NextItem()), 4);
  config.ResetPredictionsTag = Need(reader.NextItem());
  ReadMiscSection(reader, config,
                  layout == Layout::V565 ? MiscForm::CompleteEntries : MiscForm::AsStored);
  ReadPredictionTimes(reader, ctx, config, false);
  while (!HasMarker(Need(reader.NextLine()), "VERSION INFORMATION")) {
  }
  for (int v = 1;; ++v) {
    const std::string line = Need(reader.NextLine());
    if (HasMarker(line, "END VER INFO")) break;
    if (v > 2) throw ReadEnd{};
    config.VersionTags[v] = Unquoted(line);
  }
  // Each option is cleared before its line is read, so a file ending there leaves it clear.
  config.LinkAutoRestart = false;
  config.LinkAutoRestart = OptionLine(reader, "RESTART I/F:", "YES");
  ReadLabSection(reader, ctx.Tags, config);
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
    RefuseUnwritableTexts(state, config);
    return;
  }
  try {
    ReadTail(reader, state.Displayed, config, layout);
  } catch (const ReadEnd&) {
  }
  // The 5.3 layouts carry no Reset Pred column; a suffix read for it names no tag.
  if (layout == Layout::V53) config.AttributeSuffixes[32].clear();
  RefuseUnwritableTexts(state, config);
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
  RefuseUnwritableTexts(state, link.Config);
  online::Report(state, UpgradedText, ui::Icon::Exclamation);
  BuildLinkTagNames(state.Displayed.Tags, link.Config);
}

}  // namespace torve::processlink
