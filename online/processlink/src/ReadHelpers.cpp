/*
 * Reads the parts of the link interface file into DcsTagConfig and reports what it cannot take.
 * ResetForRead sets the defaults first, so a refused or absent item leaves a usable value. The
 * readers share one ListReader whose position is the state between them: each consumes its own
 * lines, even refused ones, so that the next starts in the right place. Line indexes count from 0
 * and reported line numbers from 1. ReadEnd is thrown where the file stops at a marker that is
 * needed.
 */
#include "ReadHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

#include "LinkContext.h"
#include "torve/online/Report.h"
#include "torve/processlink/FileTexts.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/WholeNumber.h"

namespace torve::processlink {

// Separates a number such as 12.5 from text that is no number at all, so that the two can be
// reported differently.
bool IsNumberNotWhole(std::string_view text) {
  return textio::ParseDouble(text).has_value() && !textio::WholeNumber(text).has_value();
}

bool IsWholeNumberNotCode(std::string_view text) {
  return textio::WholeNumber(text).has_value() && !Code(text).has_value();
}

// Takes a whole number that fits 16 bits, -32768 to 32767, because the OPC write narrows codes to
// that size. 40000 is whole but gives nothing here, which is what IsWholeNumberNotCode detects.
std::optional<int> Code(std::string_view text) {
  const auto value = textio::WholeNumber(text);
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

void ResetForRead(online::OnlineState& state, DcsTagConfig& config) {
  for (auto& row : config.InputDcsTags) row.fill(std::string());
  for (auto& row : config.CvDcsTags) row.fill(std::string());
  config.AttributeSuffixes.fill(std::string());
  config.GoodQualityCode = 0;
  config.AtwOption = 0;
  // The fills come before the first pair is set, or they would wipe it. An acknowledgement of -99
  // means nothing is written, so by default just request 1 is answered, with 1. Entry 0 is not
  // used.
  std::fill(config.InitRequestCodes.begin() + 1, config.InitRequestCodes.end(), -99);
  std::fill(config.InitAckCodes.begin() + 1, config.InitAckCodes.end(), -99);
  config.InitRequestCodes[1] = 1;
  config.InitAckCodes[1] = 1;
  config.HandshakeCode = 1;
  // Padded to four characters, as the output set compares this field with "YES " exactly.
  config.LoopHandshake = "NO  ";
  for (std::string* tag :
       {&config.MasterSwitchTag, &config.WatchdogTag, &config.PredControlTag, &config.AbortCodeTag,
        &config.ServiceFactorTag, &config.PredictionTimeTag, &config.StandbyTag,
        &config.ResetPredictionsTag, &config.VersionTags[1], &config.VersionTags[2]})
    tag->clear();
  NoteLinkPeriodRead(state, DefaultLinkPeriod);
}

// The pointers lead into the caller's config, so a tag set through them changes it directly and
// they must not outlive it.
std::array<std::pair<std::string*, const char*>, 6> SwitchTags(DcsTagConfig& config) {
  return {{{&config.MasterSwitchTag, "MasterSwitchTag"},
           {&config.WatchdogTag, "WatchdogTag"},
           {&config.PredControlTag, "PredControlTag"},
           {&config.AbortCodeTag, "AbortCodeTag"},
           {&config.ServiceFactorTag, "ServiceFactorTag"},
           {&config.StandbyTag, "StandbyTag"}}};
}

// Attributes past AttributeCount are trajectory suffixes, numbered from 1: TrajectorySuffixFirst
// itself gives Prediction Point 1.
std::string SuffixItem(int attribute) {
  return "The Suffix Of " +
         (attribute <= AttributeCount
              ? std::string(Attributes()[attribute].name)
              : "Prediction Point " + std::to_string(attribute - TrajectorySuffixFirst + 1));
}

void ReportUnwritable(online::OnlineState& state, const std::string& item, std::size_t line) {
  SayRefusal(state, InterfaceLinePrefix + std::to_string(line) + ": " + item + ItemRefusedSuffix);
}

void ReportCount(online::OnlineState& state, const std::string& item, std::size_t line,
                 const char* countText, std::size_t found, std::size_t written) {
  SayRefusal(state, InterfaceLinePrefix + std::to_string(line) + ": " + item + ": " + countText +
                        std::to_string(found) + CountWrittenText + std::to_string(written) +
                        NotReadText);
}

void ReportRefused(online::OnlineState& state, const std::string& item, std::size_t line,
                   const char* suffix) {
  SayRefusal(state, InterfaceLinePrefix + std::to_string(line) + ": " + item + suffix);
}

bool IsWholeListLine(std::string_view line) {
  return SplitLine(std::string(line), 0).Whole();
}

std::optional<std::vector<std::string>> NeedRecord(textio::ListReader& reader,
                                                   online::OnlineState& state,
                                                   const std::string& item, std::size_t count) {
  // Taken before the line is read, since reading moves the index on. The line is consumed even
  // when it is refused, so the next record is not read out of step.
  const std::size_t at = reader.LineIndex();
  LineItems split = SplitLine(Need(reader.NextLine()), count);
  if (!split.Whole()) {
    ReportUnwritable(state, item, at + 1);
  } else if (split.count != count) {
    ReportCount(state, item, at + 1, ItemCountText, split.count, count);
  } else {
    return std::move(split.items);
  }
  return std::nullopt;
}

std::string NeedLineText(textio::ListReader& reader, online::OnlineState& state,
                         const std::string& item) {
  const std::size_t at = reader.LineIndex();
  const std::string line = Need(reader.NextLine());
  // A blank line holds no text: the writer writes an empty one as "".
  const LineItems split = textio::WithoutListBlanks(line).empty()
                              ? LineItems{{}, 0, std::string::npos}
                              : SplitLine(line, 1);
  if (!split.Whole()) {
    ReportUnwritable(state, item, at + 1);
  } else if (split.count != 1) {
    ReportCount(state, item, at + 1, ItemCountText, split.count, 1);
  } else {
    return split.items.front();
  }
  return std::string();
}

// Looks ahead in lines without moving the reader, and moves it just past the marker when found:
// with the marker at index 12 the reader ends at 13. When other text remains but no marker, the
// reader stays where it was, so a later section can still be found.
MarkerSearch FindMarker(textio::ListReader& reader, const std::vector<std::string>& lines,
                        online::OnlineState& state, std::string_view marker) {
  const std::size_t from = reader.LineIndex();
  for (std::size_t at = from; at < lines.size(); ++at) {
    if (!HasMarker(lines[at], marker)) continue;
    // A line that stands before the marker holds no item of the file's layout: it is said, not
    // passed over without a word (a value written a line late would be lost unseen).
    for (std::size_t passed = from; passed < at; ++passed) {
      if (textio::WithoutListBlanks(lines[passed]).empty()) continue;
      ReportRefused(state, "The Line Before " + std::string(marker), passed + 1, PassedOverSuffix);
      // One report, for the first line with text, stands for the whole stretch passed over.
      break;
    }
    while (reader.LineIndex() <= at) reader.NextLine();
    return MarkerSearch::Found;
  }
  // The start is held to the end of lines, since an iterator beyond it would be invalid. With
  // nothing but blanks left the file simply ends, which is not reported as a missing marker.
  const bool blank = std::all_of(
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end(),
      [](const std::string& line) { return textio::WithoutListBlanks(line).empty(); });
  if (blank) {
    while (reader.NextLine()) {
    }
    return MarkerSearch::FileEnds;
  }
  ReportRefused(state, std::string(marker), from + 1, MarkerMissingSuffix);
  return MarkerSearch::Missing;
}

// False means the marker is missing and has already been reported, so the caller skips its section
// and keeps its defaults.
bool NeedMarker(textio::ListReader& reader, const std::vector<std::string>& lines,
                online::OnlineState& state, std::string_view marker) {
  const MarkerSearch search = FindMarker(reader, lines, state, marker);
  if (search == MarkerSearch::FileEnds) throw ReadEnd{};
  return search == MarkerSearch::Found;
}

std::string NeedText(textio::ListReader& reader, online::OnlineState& state,
                     const std::string& item, std::size_t firstLine) {
  std::string text = Need(reader.NextItem());
  // The raw form belongs to the item just read, so it must be tested before another is taken. A
  // refused item is consumed all the same and becomes an empty text.
  if (ItemSurvivesRewrite(reader.LastRawItem())) return text;
  ReportUnwritable(state, item, firstLine + reader.LastItemLine() + 1);
  return std::string();
}

std::optional<std::string> NeedQuotedLineText(online::OnlineState& state, std::string_view line,
                                              const std::string& item, std::size_t lineNumber) {
  auto text = common::QuotedLineText(line);
  // The result holds either the text or the reason it was refused, and the reason becomes the end
  // of the report.
  if (const auto* why = std::get_if<const char*>(&text)) {
    ReportRefused(state, item, lineNumber, *why);
    return std::nullopt;
  }
  return std::move(std::get<std::string>(text));
}

RecordItems::RecordItems(textio::ListReader& reader, const std::vector<std::string>& lines,
                         std::size_t first, Begins beginsRecord)
    : reader_(reader), lines_(lines), begins_(std::move(beginsRecord)), checked_(first) {
  Check(first);
}

// Counts the items left on the line of the last item taken, and consumes them so that the next
// record begins on its own line.
std::size_t RecordItems::PassRest() {
  std::size_t rest = 0;
  const std::size_t last = reader_.LastItemLine();
  while (!reader_.AtEnd() && reader_.LineIndex() == last) {
    reader_.NextItem();
    ++rest;
  }
  return rest;
}

void RecordItems::Check(std::size_t line) {
  if (line >= lines_.size() || IsWholeListLine(lines_[line])) return;
  // Kept as a line number from 1, so that 0 can mean no damage. The damaged line is passed whole
  // if the reader stands on it, as its items cannot be told apart.
  damaged_ = line + 1;
  if (reader_.LineIndex() == line) reader_.NextLine();
}

// Once the record is damaged or short, each further call gives nothing, so items of the next
// record are not taken for this one.
std::optional<std::string> RecordItems::Next() {
  if (damaged_ != 0 || short_ || reader_.AtEnd()) return std::nullopt;
  if (reader_.LineIndex() != checked_) {
    checked_ = reader_.LineIndex();
    // The first item of a new line is looked at through a separate reader, which leaves the line
    // unread if it begins the next record. This comes before Check, so that damage in the next
    // record's line is not charged to this one.
    const auto firstItem = textio::ListReader({lines_[checked_]}).NextItem();
    if (firstItem && begins_(*firstItem)) {
      short_ = true;
      return std::nullopt;
    }
    Check(checked_);
    if (damaged_ != 0) return std::nullopt;
  }
  return reader_.NextItem();
}

void ReadMiscSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                     online::OnlineState& state, DcsTagConfig& config, common::MiscEntryForm form) {
  // Set before the search, so that a missing section leaves no entries and the default length.
  config.MiscTagCount = 0;
  config.HistoryLength = 50400;
  if (FindMarker(reader, lines, state, common::MiscSectionMarker) != MarkerSearch::Found) return;
  // FindMarker has consumed the marker line, so the index less 1 is the marker itself. The section
  // is parsed from lines, not through the reader, which is therefore brought up to section.next at
  // the end.
  const common::MiscSection section = common::ReadMiscSection(state.Displayed().PathOf(".tvf"),
                                                              lines, reader.LineIndex() - 1, form);
  if (section.endsAtMarker) throw ReadEnd{};
  for (const common::LineRefusal& refusal : section.Refusals())
    SayRefusal(state, InterfaceLinePrefix + std::to_string(refusal.line) + ": " + refusal.reason);
  if (section.historyLength) config.HistoryLength = *section.historyLength;
  for (const std::string& entry : section.entries)
    config.MiscTagList[++config.MiscTagCount] = entry;
  while (reader.LineIndex() < section.next) reader.NextLine();
}

void DefaultPredictionTimes(const online::ControllerContext& context, DcsTagConfig& config) {
  const auto& trajectory = context.Tuning.TrajectoryTime;
  for (int p = 1; p <= PredictionPoints; ++p) config.PredictionTimes[p] = trajectory[p];
}

void ReadPredictionTimes(textio::ListReader& reader, const std::vector<std::string>& lines,
                         online::OnlineState& state, DcsTagConfig& config, bool fileMayEnd) {
  const online::ControllerContext& context = state.Displayed();
  const auto& trajectory = context.Tuning.TrajectoryTime;
  // Every point starts from the tuning's trajectory time, so a missing marker, a short list or a
  // refused value leaves a usable time.
  DefaultPredictionTimes(context, config);
  if (!NeedMarker(reader, lines, state, "TRAJ PRED TIMES")) return;
  for (int p = 1;; ++p) {
    const std::size_t at = reader.LineIndex();
    const auto line = fileMayEnd ? reader.NextLine() : std::optional(Need(reader.NextLine()));
    if (!line || HasMarker(*line, "END PRED TIMES")) return;
    const std::string item = "Prediction Time " + std::to_string(p);
    // Extra lines are reported and passed until the end marker, so they are not mistaken for the
    // next section.
    if (p > PredictionPoints) {
      ReportRefused(state, item, at + 1, OneTooManySuffix);
      continue;
    }
    const auto value = Code(textio::WithoutListBlanks(*line));
    // A refused line still uses up its point, which keeps the later values in their places.
    if (!value) {
      ReportRefused(state, item, at + 1, NotWholeNumberSuffix);
      continue;
    }
    // A time outside 1 to the model horizon falls back to the tuning's time without a report: with
    // a horizon of 60, 75 is replaced and 60 is kept.
    config.PredictionTimes[p] =
        *value < 1 || *value > context.ModelHorizon ? trajectory[p] : *value;
  }
}

}  // namespace torve::processlink
