#include "torve/common/MiscHistoryTags.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

#include "torve/common/InterfaceFileLines.h"
#include "torve/common/InterfaceFileTexts.h"
#include "torve/textio/WholeNumber.h"

namespace torve::common {
namespace {

constexpr const char* CountLineItem = "MiscTagCount And HistoryLength";

// The count line, 1-based `lineNumber`: the count is checked, the history length taken.
void ReadCountLine(const std::filesystem::path& path, const std::string& line,
                   std::size_t lineNumber, MiscSection& section) {
  const LineItems counts = SplitLine(line, 2);
  if (!counts.Whole()) {
    section.countRefusal = {path, lineNumber, 0, CountLineItem + std::string(ItemRefusedSuffix)};
    return;
  }
  if (counts.count != 2) {
    section.countRefusal = {path, lineNumber, 0,
                            CountLineItem + std::string(": ") + ItemCountText +
                                std::to_string(counts.count) + CountWrittenText + "2" +
                                CountNotReadText};
    return;
  }
  if (!textio::WholeNumber(counts.items[0])) {
    section.countRefusal = {path, lineNumber, 1,
                            "MiscTagCount" + std::string(NotWholeNumberSuffix)};
  }
  section.lengthText = counts.items[1];
  const auto length = textio::WholeNumber(section.lengthText);
  if (!length || *length > std::numeric_limits<std::int32_t>::max()) {
    section.lengthRefusal = {path, lineNumber, 2,
                             "HistoryLength" + std::string(NotWholeNumberSuffix)};
  } else if (*length <= 0) {
    // A history of no minutes would keep no record.
    section.lengthRefusal = {path, lineNumber, 2,
                             "HistoryLength" + std::string(NotAboveZeroSuffix)};
  } else {
    section.historyLength = static_cast<long>(*length);
  }
}

}  // namespace

std::vector<LineRefusal> MiscSection::Refusals() const {
  std::vector<LineRefusal> all;
  if (countRefusal) all.push_back(*countRefusal);
  if (lengthRefusal) all.push_back(*lengthRefusal);
  all.insert(all.end(), entryRefusals.begin(), entryRefusals.end());
  return all;
}

MiscSection ReadMiscSection(const std::filesystem::path& path,
                            const std::vector<std::string>& lines, std::size_t marker,
                            MiscEntryForm form) {
  MiscSection section;
  std::size_t at = marker + 1;
  if (at >= lines.size()) {
    section.endsAtMarker = true;
    section.next = lines.size();
    return section;
  }
  // The count written is checked, not used: the entries found are counted instead, so that an
  // entry line lost or added never shifts what the entries name.
  ReadCountLine(path, lines[at], at + 1, section);
  int entryLines = 0;
  for (++at; at < lines.size() && !HasMarker(lines[at], MiscSectionEnd); ++at) {
    const std::string item = "Misc Entry " + std::to_string(++entryLines);
    if (entryLines > MaxMiscTags) {
      section.entryRefusals.push_back({path, at + 1, 0, item + OneTooManySuffix});
      continue;
    }
    auto text = QuotedLineText(lines[at]);
    if (const auto* why = std::get_if<const char*>(&text)) {
      section.entryRefusals.push_back({path, at + 1, 0, item + *why});
      continue;
    }
    std::string& entry = std::get<std::string>(text);
    if (form == MiscEntryForm::CompleteEntries && std::count(entry.begin(), entry.end(), ',') < 2)
      entry += ",R";
    section.entries.push_back(std::move(entry));
  }
  section.next = std::min(at + 1, lines.size());
  return section;
}

std::optional<std::size_t> FindMiscSection(const std::vector<std::string>& lines,
                                           std::size_t from) {
  for (std::size_t at = from; at < lines.size(); ++at)
    if (HasMarker(lines[at], MiscSectionMarker)) return at;
  return std::nullopt;
}

std::string MiscColumnName(std::string_view entry) {
  return std::string(entry.substr(0, entry.find(',')));
}

}  // namespace torve::common
