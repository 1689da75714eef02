#include "torve/common/InterfaceFileLines.h"

#include "torve/common/InterfaceFileTexts.h"
#include "torve/textio/ListLine.h"

namespace torve::common {

bool HoldsWhatNoTextCarries(std::string_view text) {
  static constexpr std::string_view uncarried("\"\r\n\0\x1a", 5);
  return text.find_first_of(uncarried) != std::string_view::npos;
}

bool ItemSurvivesRewrite(std::string_view raw) {
  if (raw.empty() || raw.front() != '"') return !HoldsWhatNoTextCarries(raw);
  return raw.size() >= 2 && raw.back() == '"' &&
         !HoldsWhatNoTextCarries(raw.substr(1, raw.size() - 2));
}

bool HasMarker(std::string_view line, std::string_view marker) {
  return line.size() > marker.size() && line.substr(1, marker.size()) == marker;
}

std::string Unquoted(std::string_view line) {
  if (line.size() < 2) return std::string();
  return std::string(line.substr(1, line.size() - 2));
}

LineItems SplitLine(std::string line, std::size_t keep) {
  textio::ListReader reader({std::move(line)});
  LineItems split;
  for (; auto item = reader.NextItem(); ++split.count) {
    if (split.Whole() && !ItemSurvivesRewrite(reader.LastRawItem()))
      split.firstBroken = split.count;
    if (split.count < keep) split.items.push_back(std::move(*item));
  }
  return split;
}

std::variant<std::string, const char*> QuotedLineText(std::string_view line) {
  const std::string_view text = textio::WithoutListBlanks(line);
  if (text.empty() || text.front() != '"') return NotQuotedSuffix;
  if (!ItemSurvivesRewrite(text)) return ItemRefusedSuffix;
  return Unquoted(text);
}

}  // namespace torve::common
