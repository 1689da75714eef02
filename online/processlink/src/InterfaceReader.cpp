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

// The field that code `c` (1-based) of attribute k fills, for the tables and for a notice: the
// one code of attributes 10, 23 and 31, or one of the ten request or acknowledge codes.
std::pair<int*, std::string> CodeField(DcsTagConfig& config, int k, std::size_t c) {
  const auto listed = [c](std::array<int, CodeCount + 1>& codes, const char* name) {
    return std::pair<int*, std::string>(&codes[c], name + ("(" + std::to_string(c) + ")"));
  };
  switch (Attributes()[k].value) {
    case AttributeValue::GoodQualityCode:
      return {&config.GoodQualityCode, "GoodQualityCode"};
    case AttributeValue::AtwOption:
      return {&config.AtwOption, "AtwOption"};
    case AttributeValue::HandshakeCode:
      return {&config.HandshakeCode, "HandshakeCode"};
    case AttributeValue::InitRequestCodes:
      return listed(config.InitRequestCodes, "InitRequestCodes");
    case AttributeValue::InitAckCodes:
      return listed(config.InitAckCodes, "InitAckCodes");
    case AttributeValue::X:
      break;
  }
  return {nullptr, std::string()};
}

// Takes the items of attribute k (its suffix first), read from the 1-based `line`, into the
// tables: the codes of attributes 10, 23 and 31 and the request and acknowledge codes of 24 and
// 25. A code that is not a number keeps its default, as the layout lets it; unless it is the
// layout's own NoCodeValue, that is said once, with the line, the field and the item, since a
// rewrite writes the default in its place.
void TakeAttribute(OnlineState& state, std::size_t line, DcsTagConfig& config, int k,
                   const std::vector<std::string>& items) {
  if (k <= SuffixCount) config.AttributeSuffixes[k] = items[0];
  if (k > AttributeCount) return;
  for (std::size_t c = 1; c < items.size(); ++c) {
    const auto [field, name] = CodeField(config, k, c);
    if (field == nullptr) return;
    if (const auto code = Code(items[c])) {
      *field = *code;
    } else if (items[c] != NoCodeValue) {
      online::Report(state,
                     InterfaceLinePrefix + std::to_string(line) + ": " + name + ", " + items[c] +
                         CodeNotANumberText + std::to_string(*field) + CodeDefaultKeptText,
                     ui::Icon::Exclamation);
    }
  }
}

// Whether attribute k takes the nine codes after its first.
bool TakesCodeList(int k) {
  if (k > AttributeCount) return false;
  const AttributeValue kind = Attributes()[k].value;
  return kind == AttributeValue::InitRequestCodes || kind == AttributeValue::InitAckCodes;
}

// How a refused attribute line is named: by its suffix's attribute (SuffixItem) up to the last
// prediction point; the lines past it are not named.
std::optional<std::string> AttributeItem(int k) {
  if (k > SuffixCount) return std::nullopt;
  return SuffixItem(k);
}

// The attribute lines after the first, up to "END TORVE-DCS ATTR"; returns the number of the last
// attribute read. Each line is one attribute: its suffix and its value, and nine codes more when
// the value is the first request or acknowledge code. Values that are not codes leave the
// defaults. A line that is not whole, or that holds another number of items, is refused, named
// by its attribute and line: its suffix stays empty and its codes keep their defaults.
int ReadAttributeLines(textio::ListReader& reader, OnlineState& state, DcsTagConfig& config) {
  int k = 1;
  while (!reader.AtEnd()) {
    const std::size_t line = reader.LineIndex() + 1;
    const LineItems split = SplitLine(*reader.NextLine(), 1 + CodeCount);
    const std::vector<std::string>& items = split.items;
    if (items.front() == "END TORVE-DCS ATTR") break;
    const auto item = AttributeItem(++k);
    // A request or acknowledge line holds its ten codes; one whose first value is not a number
    // may end after it.
    const std::size_t wanted =
        TakesCodeList(k) && (split.count > 2 || (items.size() >= 2 && Code(items[1])))
            ? 1 + CodeCount
            : 2;
    const auto numberButNoCode = [&items](bool (*fault)(std::string_view)) {
      return std::any_of(items.begin() + 1, items.end(),
                         [fault](const std::string& value) { return fault(value); });
    };
    if (!split.Whole()) {
      if (item) ReportUnwritable(state, *item, line);
    } else if (split.count != wanted) {
      if (item) ReportCount(state, *item, line, ItemCountText, split.count, wanted);
    } else if (numberButNoCode(IsNumberNotWhole)) {
      // A code is never rounded: the attribute keeps its defaults, and that is said.
      ReportRefused(state, item.value_or("Attribute " + std::to_string(k)), line,
                    NotWholeNumberSuffix);
    } else if (numberButNoCode(IsWholeNumberNotCode)) {
      // Nor cut to its 16 bits.
      ReportRefused(state, item.value_or("Attribute " + std::to_string(k)), line, NotACodeSuffix);
    } else {
      TakeAttribute(state, line, config, k, items);
    }
  }
  return k;
}

// The 0-based index of the line "END TORVE-DCS ATTR" from `first` on; npos when none.
std::size_t AttributeSectionEnd(const std::vector<std::string>& lines, std::size_t first) {
  for (std::size_t at = first; at < lines.size(); ++at) {
    if (textio::ListReader({lines[at]}).NextItem() == "END TORVE-DCS ATTR") return at;
  }
  return std::string::npos;
}

// The attribute section; returns the attribute count that decides the 5.3 tag lines (31 for the
// current layouts, whose tag lines do not depend on it). The first attribute line is taken whole:
// its first item is the first suffix, refused with its line when the line is not whole. A whole
// line whose first item ends at position 2 or earlier (no suffix before its comma) skips the
// section. In the 5.3 layouts a section without the end marker "END TORVE-DCS ATTR" is the list
// form of 28 bare suffixes, and one with it the line form, whatever its first line holds. In the
// current layouts a section of another number of lines than the 32 written is refused whole,
// named by its end: every attribute after a missing or doubled line would be taken as the one
// before or after it.
int ReadAttributeSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                         OnlineState& state, DcsTagConfig& config, Layout layout) {
  const std::size_t firstLine = reader.LineIndex();
  const std::string first = Need(reader.NextLine());
  textio::ListReader firstReader({first});
  const std::string suffix = firstReader.NextItem().value_or("");
  const std::size_t comma =
      first.find(',', firstReader.LastItemColumn() + firstReader.LastRawItem().size());
  const std::size_t p = comma == std::string::npos ? 0 : comma + 1;  // 1-based, 0 for none
  const LineItems firstItems = SplitLine(first, 0);
  bool taken = firstItems.Whole();
  if (!taken) ReportUnwritable(state, SuffixItem(1), firstLine + 1);
  auto& suffixes = config.AttributeSuffixes;
  if (taken && firstItems.count == 2 && p <= 2) return 0;
  const std::size_t end = AttributeSectionEnd(lines, firstLine);
  if (layout == Layout::V53 && end == std::string::npos) {
    // List form: 28 bare suffixes, one a line, with no end marker. Each line is a record of one
    // suffix (NeedLineText), so a line that lost or gained an item is refused with its line and
    // never shifts the suffixes after it. A first line of more items is refused the same way.
    if (taken && firstItems.count != 1) {
      ReportCount(state, SuffixItem(1), firstLine + 1, ItemCountText, firstItems.count, 1);
      taken = false;
    }
    if (taken) suffixes[1] = suffix;
    for (int a = 2; a <= 17; ++a) suffixes[a] = NeedLineText(reader, state, SuffixItem(a));
    // The list's 18th to 28th suffixes are attributes 20 to 30 of today's numbering.
    for (int a = 20; a <= 30; ++a) suffixes[a] = NeedLineText(reader, state, SuffixItem(a));
    suffixes[31] = suffixes[25];
    return 28;
  }
  // A first line of one item in a section that has its end marker is a line of the line form
  // that lost its value: it is refused below, and the lines after it are read as attribute lines.
  if (taken && firstItems.count != 2) {
    ReportCount(state, SuffixItem(1), firstLine + 1, ItemCountText, firstItems.count, 2);
    taken = false;
  }
  if (layout != Layout::V53) {
    if (end != std::string::npos && end - firstLine != AttributeCount) {
      // The first line that is not whole, when the first line was, is named as well: where a
      // line end split a line, it is the line before the extra one.
      for (std::size_t at = firstLine + 1; taken && at < end; ++at) {
        if (IsWholeListLine(lines[at])) continue;
        const auto item = AttributeItem(static_cast<int>(at - firstLine) + 1);
        if (item) ReportUnwritable(state, *item, at + 1);
        break;
      }
      ReportCount(state, "The Attribute Section", end + 1, LineCountText, end - firstLine,
                  AttributeCount);
      while (reader.LineIndex() <= end) reader.NextLine();
      return AttributeCount;
    }
  }
  if (taken) suffixes[1] = suffix;
  const int read = ReadAttributeLines(reader, state, config);
  if (layout != Layout::V53) return AttributeCount;
  return read == 1 ? 0 : read;
}

// How the reading of a tag row ended.
enum class RowRead { Taken, Refused, FileEnded };

// Reads the `columns` tags of a row into columns 1..columns. A row with a line that is not whole
// (RecordItems), that ends short where a line begins the next row, or whose last line holds
// further items is refused, said with its variable `name` and line: its tags are emptied.
template <class Row>
RowRead ReadRow(RecordItems& items, Row& row, int columns, std::size_t firstLine,
                OnlineState& state, const std::string& name) {
  int taken = 0;
  while (taken < columns) {
    const auto tag = items.Next();
    if (!tag) break;
    row[++taken] = *tag;
  }
  const auto refuse = [&] {
    row.fill(std::string());
    return RowRead::Refused;
  };
  if (const std::size_t damaged = items.DamagedLine()) {
    SayRefusal(state, InterfaceLinePrefix + std::to_string(damaged) + TagRowRefusedText + name);
    return refuse();
  }
  const std::string item = "The Tags Of " + name;
  if (items.EndedShort()) {
    ReportCount(state, item, firstLine, ItemCountText, taken, columns);
    return refuse();
  }
  if (taken < columns) return RowRead::FileEnded;
  const std::size_t lastLine = items.LastLine();
  if (const std::size_t rest = items.PassRest()) {
    ReportCount(state, item, lastLine, ItemCountText, columns + rest, columns);
    return refuse();
  }
  return RowRead::Taken;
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

// The tag lines up to "END TORVE-DCS TAGS", matched by name against the current variables; a
// variable's row is read with its count of tags, the layout's (ReadRow: a row that is not whole
// or holds another count is refused, its tags empty).
void ReadTagSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                    OnlineState& state, DcsTagConfig& config, Layout layout, int attributeCount) {
  const common::TagTable& tags = state.Displayed().Tags;
  const bool full = layout != Layout::V53 || attributeCount == 31;
  const auto find = [&tags](const std::string& name) {
    const int i = common::FindName(tags.InputNames, 0, tags.NumMV, name);
    const int j = i != 0 ? 0 : common::FindName(tags.OutputNames, 0, tags.NumCV, name);
    const int k =
        i != 0 || j != 0 ? 0 : common::FindName(tags.InputNames, tags.NumMV, tags.NumDV, name);
    return std::array<int, 3>{i, j, k};
  };
  // A line that begins with a variable's name or the section's end begins the next record.
  const auto beginsRow = [&find](const std::string& firstItem) {
    const auto [i, j, k] = find(common::PadName(firstItem));
    return i != 0 || j != 0 || k != 0 || firstItem == "END TORVE-DCS TAGS";
  };
  // Every variable of the controller has its row: one the file lacks is said where the section
  // ends. That is a notice, not a refusal: its empty row loses nothing when the file is written.
  std::vector<bool> hasRow(static_cast<std::size_t>(tags.NumMV + tags.NumCV + tags.NumDV + 1));
  const auto sayMissing = [&](std::size_t end) {
    const auto say = [&](const std::string& name) {
      online::Report(state,
                     InterfaceLinePrefix + std::to_string(end) + ": The Tags Of " +
                         common::TrimRight(name) + RowMissingSuffix,
                     ui::Icon::Exclamation);
    };
    for (int i = 1; i <= tags.NumMV; ++i)
      if (!hasRow[static_cast<std::size_t>(i)]) say(tags.InputNames[i]);
    for (int j = 1; j <= tags.NumCV; ++j)
      if (!hasRow[static_cast<std::size_t>(tags.NumMV + j)]) say(tags.OutputNames[j]);
    for (int k = 1; k <= tags.NumDV; ++k)
      if (!hasRow[static_cast<std::size_t>(tags.NumMV + tags.NumCV + k)])
        say(tags.InputNames[tags.NumMV + k]);
  };
  while (true) {
    const std::size_t line = reader.LineIndex();
    const auto item = reader.NextItem();
    if (!item || *item == "END TORVE-DCS TAGS") {
      if (item) sayMissing(line + 1);
      return;
    }
    const std::string name = common::PadName(*item);
    const auto [i, j, k] = find(name);
    if (i != 0) hasRow[static_cast<std::size_t>(i)] = true;
    if (j != 0) hasRow[static_cast<std::size_t>(tags.NumMV + j)] = true;
    if (k != 0) hasRow[static_cast<std::size_t>(tags.NumMV + tags.NumCV + k)] = true;
    if (i == 0 && j == 0 && k == 0) {
      // A line that names no variable (a damaged name such as "CV 1", a stray line, the row of a
      // variable the controller no longer has) is refused where it stands: the file's rewrite
      // would drop it.
      const std::string shown = common::TrimRight(*item);
      ReportRefused(state, shown.empty() ? "The Tag Row" : "The Tag Row " + shown, line + 1,
                    NamesNoVariableSuffix);
      if (reader.LineIndex() == line) reader.NextLine();
      continue;
    }
    RecordItems items(reader, lines, line, beginsRow);
    const std::string shown = common::TrimRight(name);
    RowRead read = RowRead::Taken;
    if (i != 0) {
      auto& row = config.InputDcsTags[i];
      read = ReadRow(items, row, full ? MvColumns : MvColumns - 1, line + 1, state, shown);
      if (read == RowRead::Taken && layout == Layout::V53 && attributeCount < 31) row[18] = row[14];
    } else if (j != 0) {
      auto& row = config.CvDcsTags[j];
      const int columns = layout != Layout::V53 ? CvColumns : full ? CvColumns - 1 : 18;
      read = ReadRow(items, row, columns, line + 1, state, shown);
      if (read != RowRead::Refused && columns == 18) MoveUpCvRow(row);
    } else {
      read = ReadRow(items, config.InputDcsTags[tags.NumMV + k], DvColumns, line + 1, state, shown);
    }
    if (read == RowRead::FileEnded) return;
  }
}

// The link period read, when the link frequency's range holds it; else the default stays, with a
// message (a period of hours would make a day-old input file count as fresh).
void TakeLinkPeriod(OnlineState& state, int period) {
  if (period >= MinimumLinkPeriod && period <= MaximumLinkPeriod) {
    NoteLinkPeriodRead(state, period);
    return;
  }
  SayRefusal(state, LinkPeriodRefusedText + std::to_string(period) + LinkPeriodDefaultText +
                        std::to_string(LinkPeriodOf(state)) + " s");
}

// The header up to the 15 prediction suffixes; ReadEnd on a missing item or a link period that is
// not a number. Each line is a record of its items (NeedRecord): a text that would not survive a
// rewrite, or a line of another count of items, is refused with its line and read as empty.
void ReadHeadAndTables(textio::ListReader& reader, const std::vector<std::string>& lines,
                       OnlineState& state, DcsTagConfig& config, Layout layout) {
  NeedRecord(reader, state, "Controller Name", 1);  // not used
  if (const auto date = NeedRecord(reader, state, "FileDate", 1))
    online::StampDisplayedFile(state, common::FixedWidth(date->front(), 10), std::nullopt);
  if (const auto time = NeedRecord(reader, state, "FileTime", 1))
    online::StampDisplayedFile(state, std::nullopt, common::FixedWidth(time->front(), 8));
  config.DcsType = NeedLineText(reader, state, "DcsType");
  // Line 6 holds the two servers as two quoted texts; the second may be missing. A line of more
  // items is refused with its line, the servers left empty: which of its items are the servers
  // cannot be told.
  const std::size_t serversLine = reader.LineIndex();
  const std::string servers = Need(reader.NextLine());
  if (std::count(servers.begin(), servers.end(), '"') < 2) throw ReadEnd{};
  if (const std::size_t count = SplitLine(servers, 0).count; count > 2) {
    ReportCount(state, "The Link Servers", serversLine + 1, ItemCountText, count, 2);
    config.LinkServer1.clear();
    config.LinkServer2.clear();
  } else {
    textio::ListReader serverItems({servers});
    config.LinkServer1 = NeedText(serverItems, state, "LinkServer1", serversLine);
    config.LinkServer2 = serverItems.AtEnd()
                             ? std::string()
                             : NeedText(serverItems, state, "LinkServer2", serversLine);
  }
  config.LinkTopic = NeedLineText(reader, state, "LinkTopic");
  config.LinkProgram = NeedLineText(reader, state, "LinkProgram");
  config.InterfaceKind = NeedLineText(reader, state, "InterfaceKind");
  const std::size_t periodLine = reader.LineIndex() + 1;
  if (const auto period = NeedRecord(reader, state, "LinkPeriod", 1)) {
    // A period in seconds is never rounded: one that is not whole keeps the default, said.
    if (IsNumberNotWhole(period->front())) {
      ReportRefused(state, "LinkPeriod", periodLine, NotWholeNumberSuffix);
    } else {
      TakeLinkPeriod(state, Need(Code(period->front())));
    }
  }
  NeedRecord(reader, state, "The Variable Counts", 3);  // not used
  for (const auto& [tag, item] : SwitchTags(config)) {
    *tag = common::TrimRight(NeedLineText(reader, state, item));
  }
  const int attributeCount = ReadAttributeSection(reader, lines, state, config, layout);
  ReadTagSection(reader, lines, state, config, layout, attributeCount);
  config.PredictionTimeTag = NeedLineText(reader, state, "PredictionTimeTag");
  for (int p = TrajectorySuffixFirst; p <= SuffixCount; ++p)
    config.AttributeSuffixes[p] = NeedLineText(reader, state, SuffixItem(p));
}

// The lab tags after "START LABTIME TAGS" (FindMarker), one line per CV matched by name: the
// name and its three tags. A line of a CV with another count of items is refused with its line,
// and a tag that would not survive a rewrite is refused and read as empty; a line of a name that
// is no CV is passed over.
void ReadLabSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                    OnlineState& state, const common::TagTable& tags, DcsTagConfig& config) {
  if (!NeedMarker(reader, lines, state, "START LABTIME TAGS")) return;
  config.LabUpdateSwitchTag = NeedLineText(reader, state, "LabUpdateSwitchTag");
  while (!reader.AtEnd()) {
    const std::size_t line = reader.LineIndex() + 1;
    const LineItems split = SplitLine(*reader.NextLine(), 4);
    if (split.items.front() == "END LABTIME TAGS") return;
    const std::string name = common::TrimRight(split.items.front());
    const bool ofACv = std::any_of(
        tags.OutputNames.begin() + 1, tags.OutputNames.begin() + 1 + tags.NumCV,
        [&](const std::string& cv) { return common::TrimRight(cv) == name; });
    if (!ofACv) ReportRefused(state, "The Lab Line", line, NamesNoCvSuffix);
    for (int j = 1; j <= tags.NumCV; ++j) {
      if (common::TrimRight(tags.OutputNames[j]) != name) continue;
      const std::string of = " Of CV " + std::to_string(j);
      if (split.count != 4) {
        ReportCount(state, "The Lab Tags" + of, line, ItemCountText, split.count, 4);
        break;
      }
      const auto take = [&](std::size_t at, std::string& tag, const char* item) {
        const bool refused = at == split.firstBroken;
        if (refused) ReportUnwritable(state, item + of, line);
        tag = refused ? std::string() : split.items[at];
      };
      take(1, config.CvLabYearTag[j], "CvLabYearTag");
      take(2, config.CvLabDateTag[j], "CvLabDateTag");
      take(3, config.CvLabTimeTag[j], "CvLabTimeTag");
      break;
    }
  }
}

// An option line at its place: whether it holds `word`. A line there without the option's
// marker is refused with its line (the option stays clear) and left for what follows.
bool OptionLine(textio::ListReader& reader, const std::vector<std::string>& lines,
                OnlineState& state, std::string_view marker, std::string_view word) {
  const std::size_t at = reader.LineIndex();
  if (at < lines.size() && !HasMarker(lines[at], marker)) {
    ReportRefused(state, std::string(marker), at + 1, MarkerMissingSuffix);
    return false;
  }
  return Need(reader.NextLine()).find(word) != std::string::npos;
}

// From the loop handshake to the end. A value the tail cannot take is refused with its line and
// the rest is read; the end of the file (an older writer's file ends early) leaves every later
// field as it was (ReadEnd).
void ReadTail(textio::ListReader& reader, const std::vector<std::string>& lines, OnlineState& state,
              DcsTagConfig& config, Layout layout) {
  const ControllerContext& ctx = state.Displayed();
  config.LoopHandshake = common::FixedWidth(NeedLineText(reader, state, "LoopHandshake"), 4);
  config.ResetPredictionsTag = NeedLineText(reader, state, "ResetPredictionsTag");
  ReadMiscSection(reader, lines, state, config,
                  layout == Layout::V565 ? common::MiscEntryForm::CompleteEntries
                                         : common::MiscEntryForm::AsStored);
  ReadPredictionTimes(reader, lines, state, config, false);
  if (NeedMarker(reader, lines, state, "VERSION INFORMATION")) {
    for (int v = 1;; ++v) {
      const std::size_t at = reader.LineIndex();
      const std::string line = Need(reader.NextLine());
      if (HasMarker(line, "END VER INFO")) break;
      if (v > 2) {
        ReportRefused(state, "Version Tag " + std::to_string(v), at + 1, OneTooManySuffix);
        continue;
      }
      config.VersionTags[v] =
          NeedQuotedLineText(state, line, "VersionTags", at + 1).value_or(std::string());
    }
  }
  // Each option is cleared before its line is read, so a file ending there leaves it clear.
  config.LinkAutoRestart = false;
  config.LinkAutoRestart = OptionLine(reader, lines, state, "RESTART I/F:", "YES");
  ReadLabSection(reader, lines, state, ctx.Tags, config);
  config.LabModelOption = false;
  config.LabModelOption = OptionLine(reader, lines, state, "LAB OPTION I/F:", "YES");
  if (layout != Layout::V565) return;
  config.WatchdogOption = "ONE ";
  config.WatchdogOption =
      OptionLine(reader, lines, state, "WD OPTION I/F:", "ALT") ? "ALT " : "ONE ";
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
    SayRefusal(state, InterfaceReadErrorText, ui::Icon::None);
    return;
  }
  try {
    ReadTail(reader, lines, state, config, layout);
  } catch (const ReadEnd&) {
    // The file ended: an older writer's file has no tail, or only part of it.
  }
  // The 5.3 layouts carry no Reset Pred column; a suffix read for it names no tag.
  if (layout == Layout::V53) config.AttributeSuffixes[32].clear();
  BuildLinkTagNames(state.Displayed().Tags, config);
}

// The version item of the file, trailing blanks removed; nothing (after the read-error box) when
// the file has none.
std::optional<std::string> ReadVersion(OnlineState& state, textio::ListReader& reader) {
  const auto first = reader.NextItem();
  if (!first) SayRefusal(state, InterfaceReadErrorText, ui::Icon::None);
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

bool ReadInterfaceFile(OnlineState& state, LinkState& link) {
  const std::size_t refusedBefore = state.Diagnostics.RefusalsSaid();
  ResetForRead(state, link.Config);
  const std::filesystem::path path = ControllerFile(state, ".tvf");
  if (path.empty()) return false;
  // A controller without interface data yet has no file, or the empty one made here: its
  // prediction points are the trajectory's.
  if (NothingNamed(path)) {
    online::OpenForOutput(state, path, {});
    DefaultPredictionTimes(state.Displayed(), link.Config);
    return true;
  }
  auto lines = OpenInterfaceFile(state);
  if (!lines) return false;
  if (lines->empty()) {
    DefaultPredictionTimes(state.Displayed(), link.Config);
    return true;
  }
  textio::ListReader reader(*lines);
  const auto version = ReadVersion(state, reader);
  if (!version) return false;
  if (*version != "VERSION 5.6.5") {
    ReadInterfaceFile563(state, link);
    link.Config.WatchdogOption = "ONE ";
    // The older readers open the file again: one that could not be opened was not read.
    return state.Diagnostics.OpenFailed() != -1 &&
           state.Diagnostics.RefusalsSaid() == refusedBefore;
  }
  ReadBody(reader, *lines, state, link, Layout::V565);
  return state.Diagnostics.RefusalsSaid() == refusedBefore;
}

bool ReadInterfaceFileForRewrite(OnlineState& state, LinkState& link, const std::string& setting) {
  if (ReadInterfaceFile(state, link)) return true;
  online::Report(state,
                 setting + InterfaceNotTakenText + common::TrimRight(state.Queue.Name(0)) +
                     InterfaceLeftAsItStandsText,
                 ui::Icon::Stop);
  return false;
}

void ReadInterfaceFile563(OnlineState& state, LinkState& link) {
  ResetForRead(state, link.Config);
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
  for (int j = 1; j <= state.Displayed().Tags.NumCV; ++j) link.Config.CvDcsTags[j][21].clear();
}

void ReadInterfaceFile530(OnlineState& state, LinkState& link) {
  ResetForRead(state, link.Config);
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
  AdaptOldestShape(state.Displayed().Tags, link.Config);
  online::Report(state, UpgradedText, ui::Icon::Exclamation);
  BuildLinkTagNames(state.Displayed().Tags, link.Config);
}

}  // namespace torve::processlink
