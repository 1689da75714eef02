/*
 * Builds one ordered list of link tags, read part before write part, and uses it for the tag list
 * file, for LinkTagList and for registration with the link library. Positions carry the meaning:
 * Link_Values finds a value by its index in the read part, so a blank tag keeps its place there
 * and a changed order must be matched in that mapping. WriteLinkTagList checks the topic and the
 * tag texts before it writes, and updates the link state and registers tags only after the file
 * has been written.
 */
#include "torve/processlink/LinkTagList.h"

#include <algorithm>

#include "LinkContext.h"
#include "LinkKind.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/ListLine.h"

namespace torve::processlink {
namespace {

// One tag of the link order: as the tag list file and the library take it, and as LinkTagList
// holds it. The interface version tag goes to the file only.
struct LinkTag {
  std::string fileName;
  std::string listName;
  // False keeps the tag out of LinkTagList and out of the library's indices, though it still takes
  // a line in the file.
  bool listed = true;
};

struct LinkOrder {
  std::vector<LinkTag> read, write;
  LinkTagCounts counts;
};

bool Blank(const std::string& text) {
  return common::TrimRight(text).empty();
}

bool IsSeparateLinkProgram(const DcsTagConfig& config) {
  const std::string program = config.LinkProgram;
  return program != "TORVELNK" && program != "TORVEOPC" && program != "RTPOPC";
}

// The misc entry's DCS tag name in the read part: after the first comma up to the next one, or
// all the rest when no further comma follows or the next follows at once.
std::string MiscReadName(const std::string& entry) {
  const std::size_t first = entry.find(',');
  // "A,B,W" and "A,B" both give "B", and "A" without a comma gives "A".
  const std::size_t start = first == std::string::npos ? 0 : first + 1;
  const std::size_t next = entry.find(',', start);
  if (next == std::string::npos || next == start) return entry.substr(start);
  return entry.substr(start, next - start);
}

// The misc entry's DCS tag name in the write part: between the first and last comma, trimmed.
std::string MiscWriteName(const std::string& entry) {
  const std::size_t first = entry.find(',');
  const std::size_t last = entry.rfind(',');
  // "A,B,W" gives "B"; "A,W" has a single comma, so nothing lies between and the name is empty.
  if (first == std::string::npos || last <= first) return std::string();
  return common::Trim(entry.substr(first + 1, last - first - 1));
}

LinkOrder BuildLinkOrder(const common::TagTable& tags, const DcsTagConfig& c) {
  const int n = tags.NumMV, nc = tags.NumCV, d = tags.NumDV;
  const auto& names = c.LinkTagNames;
  // Names count from 1, as BuildLinkTagNames leaves slot 0 empty; an index past the end gives an
  // empty tag instead of reading outside the list.
  const auto name = [&names](int index) {
    return index < static_cast<int>(names.size()) ? names[index] : std::string();
  };
  LinkOrder order;
  const auto read = [&order](const std::string& tag) { order.read.push_back({tag, tag}); };
  const auto write = [&order](const std::string& tag) { order.write.push_back({tag, tag}); };
  // These five take positions 1 to 5, which is why Link_Values starts the first MV block at 6.
  for (const std::string* tag :
       {&c.MasterSwitchTag, &c.WatchdogTag, &c.PredControlTag, &c.AbortCodeTag, &c.StandbyTag})
    read(*tag);
  const int attributeTags = MvColumns * n + CvColumns * nc + DvColumns * d;
  for (int k = 1; k <= attributeTags; ++k) read(name(k));
  read(c.ResetPredictionsTag);
  // A blank entry still takes a place, since the lab switch and lab times behind are found by
  // counting the misc entries.
  for (int m = 1; m <= c.MiscTagCount; ++m) {
    const std::string misc = MiscReadName(c.MiscTagList[m]);
    order.read.push_back({misc, common::Trim(misc)});
  }
  read(c.LabUpdateSwitchTag);
  for (int j = 1; j <= nc; ++j) {
    read(c.CvLabYearTag[j]);
    read(c.CvLabDateTag[j]);
    read(c.CvLabTimeTag[j]);
  }

  write(c.WatchdogTag);
  write(c.AbortCodeTag);
  write(c.ServiceFactorTag);
  // The flag is compared four characters wide, so the trailing blank is part of the match. Columns
  // 14 and 18 are written only under the handshake, 15 to 17 for each MV.
  const bool handshake = c.LoopHandshake == "YES ";
  for (int i = 1; i <= n; ++i) {
    const int base = (i - 1) * MvColumns;
    if (handshake) write(name(base + 14));
    for (int column : {15, 16, 17}) write(name(base + column));
    if (handshake) write(name(base + 18));
  }
  for (int j = 1; j <= nc; ++j) {
    // CV blocks lie behind all MV blocks: with 2 MVs, column 18 of CV 1 is name 2 * MvColumns +
    // 18.
    const int base = MvColumns * n + (j - 1) * CvColumns;
    for (int column : {18, 19, 20}) write(name(base + column));
  }
  // Without a prediction time tag no trajectory points are written; with it, the time tag, each MV
  // and each CV add one tag per point suffix, all points of one stem together.
  if (!Blank(c.PredictionTimeTag)) {
    const auto points = [&](const std::string& stem) {
      for (int p = TrajectorySuffixFirst; p <= SuffixCount; ++p)
        write(stem + c.AttributeSuffixes[p]);
    };
    points(c.PredictionTimeTag);
    for (int i = 1; i <= n; ++i) points(c.InputDcsTags[i][MvBaseColumn]);
    for (int j = 1; j <= nc; ++j) points(c.CvDcsTags[j][CvBaseColumn]);
  }
  if (!Blank(c.VersionTags[1])) write(c.VersionTags[1]);
  if (!Blank(c.VersionTags[2])) order.write.push_back({c.VersionTags[2], "", false});
  if (!Blank(c.LabUpdateSwitchTag)) write(c.LabUpdateSwitchTag);
  for (int m = 1; m <= c.MiscTagCount; ++m) {
    const std::string& entry = c.MiscTagList[m];
    // The length test comes first because size() - 2 would wrap on a shorter entry and compare
    // would throw.
    if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, ",W") == 0)
      write(MiscWriteName(entry));
  }

  order.counts.ReadCount = static_cast<int>(order.read.size());
  // With 9 listed write tags and the file-only version tag, a separate link program gets the count
  // 10 and the three named programs get 9, although the file holds the tag's line in both cases.
  const bool countVersion = IsSeparateLinkProgram(c);
  order.counts.WriteCount = static_cast<int>(
      std::count_if(order.write.begin(), order.write.end(),
                    [countVersion](const LinkTag& t) { return t.listed || countVersion; }));
  return order;
}

std::vector<std::string> TagFileLines(online::OnlineState& state, const DcsTagConfig& c,
                                      const LinkOrder& order) {
  // The stamp comes before the lines are built, so the file carries the new date and time.
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  online::StampDisplayedFile(state, textio::FormatDate(now), textio::FormatTime(now));
  const online::ControllerContext& ctx = state.Displayed();
  const auto text = [](const std::string& t) { return textio::QuotedText(t); };
  std::vector<std::string> lines{textio::QuotedText(ctx.Name, common::ControllerNameWidth),
                                 text(ctx.FileDate), text(ctx.FileTime)};
  textio::ListLineBuilder counts;
  counts.Integer(order.counts.ReadCount).Integer(order.counts.WriteCount);
  if (c.InterfaceKind == "OPC" || c.InterfaceKind == "API") counts.Text(c.InterfaceKind);
  lines.push_back(counts.Str());
  lines.push_back(textio::ListLineBuilder().Text(c.LinkServer1).Text(c.LinkServer2).Str());
  lines.push_back(text(c.LinkTopic));
  for (const auto* part : {&order.read, &order.write})
    for (const LinkTag& tag : *part) lines.push_back(text(tag.fileName));
  return lines;
}

// The first text of the tag list that no quoted item can hold, as its refusal names it; empty
// when every text can be written.
std::string UnquotableText(const DcsTagConfig& c, const LinkOrder& order) {
  for (const auto& [text, field] :
       {std::pair{&c.LinkServer1, "LinkServer1"}, std::pair{&c.LinkServer2, "LinkServer2"},
        std::pair{&c.LinkTopic, "LinkTopic"}})
    if (HoldsWhatNoTextCarries(*text)) return QuoteOrLineEndText(field);
  for (const auto* part : {&order.read, &order.write})
    for (const LinkTag& tag : *part)
      if (HoldsWhatNoTextCarries(tag.fileName)) return QuoteOrLineEndText("tag " + tag.fileName);
  return {};
}

// The OPC topic split into the group for the library and the computer name; nothing for an
// empty topic, which names no group.
std::optional<std::pair<std::string, std::string>> SplitTopic(const DcsTagConfig& c) {
  // Only an OPC topic is split, at its first dot: "G1.PC2" gives group "G1" and computer "PC2".
  // Other kinds pass the topic whole, even when empty.
  if (c.InterfaceKind != "OPC") return std::pair(c.LinkTopic, std::string());
  const std::string trimmed = common::TrimRight(c.LinkTopic);
  if (trimmed.empty()) return std::nullopt;
  const std::size_t dot = trimmed.find('.');
  if (dot == std::string::npos) return std::pair(c.LinkTopic, std::string());
  return std::pair(trimmed.substr(0, dot), trimmed.substr(dot + 1));
}

// Announces the counts to the library, then adds the listed tags in link order. LinkTagList must
// already be filled, as the total in the refusal message comes from its size.
void Register(online::OnlineState& state, LinkState& link, const LinkOrder& order,
              const std::pair<std::string, std::string>& topic) {
  const DcsTagConfig& c = link.Config;
  if (!link.Library) {
    ReportFailure(state, RegistrationFailedText, LibraryMissingError,
                  "The link library is not available; no tag was registered");
    return;
  }
  link.RegisteredReadCount = order.counts.ReadCount;
  link.RegisteredWriteCount = order.counts.WriteCount;
  link.OpcMachineName = topic.second;
  link.RegisteredName = state.Displayed().Name;
  link.Library->Initialize(common::FixedWidth(state.Displayed().Name, common::ControllerNameWidth),
                           link.RegisteredReadCount, link.RegisteredWriteCount,
                           c.InterfaceKind == "OPC" ? -1 : 0, c.LinkServer1, c.LinkServer2,
                           topic.first, topic.second);
  // Indices count from 0 here and from 1 in LinkTagList, so index 0 is entry 1. Only listed tags
  // advance the index, which leaves no gap.
  long index = 0;
  const long total = static_cast<long>(link.LinkTagList.size()) - 1;
  for (const auto* part : {&order.read, &order.write})
    for (const LinkTag& tag : *part) {
      if (!tag.listed) continue;
      // A return of 0 ends the registration: a refusal at index 12 means that 0 to 11 were taken,
      // hence 12 registered. The registered counts keep the full numbers.
      if (link.Library->AddTag(index, tag.fileName, static_cast<long>(tag.fileName.size())) == 0) {
        ReportFailure(state, RegistrationFailedText, LibraryRefusedError,
                      "The link library refused tag index " + std::to_string(index) + "; " +
                          std::to_string(index) + " of " + std::to_string(total) +
                          " tags registered");
        return;
      }
      ++index;
    }
}

}  // namespace

void WriteLinkTagList(online::OnlineState& state, LinkState& link) {
  const DcsTagConfig& c = link.Config;
  const std::filesystem::path path = ControllerFile(state, ".TAG");
  if (path.empty()) return;
  const LinkOrder order = BuildLinkOrder(state.Displayed().Tags, c);
  const bool library = LinkKindOf(c.LinkProgram) == LinkKind::Library;
  const auto topic = SplitTopic(c);
  // Only the library needs the group, so another link program with an empty OPC topic still gets
  // its file. Past this point topic holds a value whenever library is true.
  if (library && !topic) {
    ReportFailure(state, RegistrationFailedText, InvalidArgumentError,
                  "The OPC topic is empty; it names no group");
    return;
  }
  // A text the tag list cannot quote would shift every later tag of the list.
  if (const std::string refusal = UnquotableText(c, order); !refusal.empty()) {
    ReportFailure(state, RegistrationFailedText, InvalidArgumentError, refusal);
    return;
  }
  // On failure the counts, LinkTagList and the registration stay as they were; the date stamp is
  // already set, as TagFileLines runs before the write.
  if (!online::OpenForOutput(state, path, TagFileLines(state, c, order))) return;
  link.Counts = order.counts;
  link.LinkTagList.assign(1, std::string());
  for (const auto* part : {&order.read, &order.write})
    for (const LinkTag& tag : *part)
      if (tag.listed) link.LinkTagList.push_back(tag.listName);
  if (library) Register(state, link, order, *topic);
}

}  // namespace torve::processlink
