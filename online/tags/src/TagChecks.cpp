/*
 * Checks tag set-up texts and turns them into values or display texts. Numeric fields share one
 * path: parse as a double, round, then test whether the result fits. CheckMiscTagEntry combines
 * the column-name and tag-name checks and returns a verdict, the text to keep and a message.
 * Nothing here holds state, so calls may come in any order.
 */
#include "torve/tags/TagChecks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "torve/common/Text.h"
#include "torve/tags/TagTexts.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::tags {
namespace {

constexpr std::size_t MaxColumnNameLength = 64;

}  // namespace

bool IsHistoryColumnName(std::string_view name) {
  if (name.empty() || name.size() > MaxColumnNameLength) return false;
  for (const char c : name) {
    // A negative char is undefined input for isalnum, and the 127 limit keeps a locale's further
    // letters out.
    const auto u = static_cast<unsigned char>(c);
    if (u > 127 || !(std::isalnum(u) || c == '_')) return false;
  }
  return true;
}

std::string MiscColumnName(const std::string& entry) {
  return common::Trim(entry.substr(0, entry.find(',')));
}

bool IsTakenHistoryColumn(const std::string& name, const std::vector<std::string>& taken) {
  const std::string wanted = common::ToUpper(name);
  return std::any_of(taken.begin(), taken.end(),
                     [&](const std::string& column) { return common::ToUpper(column) == wanted; });
}

// The first fault found decides the message, and the text then comes back unchanged. "PV1, TI-7"
// passes as "PV1, TI-7,R", and "PV1,TI-7, w" as "PV1,TI-7,W".
MiscTagCheck CheckMiscTagEntry(const std::string& text) {
  const std::size_t firstComma = text.find(',');
  if (firstComma == std::string::npos) return {false, text, NoCommaText};
  const std::size_t dash = text.find('-');
  if (dash != std::string::npos && dash < firstComma) return {false, text, DashInColumnText};
  if (!IsHistoryColumnName(common::Trim(text.substr(0, firstComma)))) {
    return {false, text, BadColumnText};
  }
  const std::size_t lastComma = text.rfind(',');
  // Extra commas fall inside the tag, where DcsTagNameFault reports them: "A,B,C,R" gives the tag
  // "B,C".
  const std::size_t tagEnd = lastComma == firstComma ? text.size() : lastComma;
  const std::string tag = common::Trim(text.substr(firstComma + 1, tagEnd - firstComma - 1));
  if (const auto fault = DcsTagNameFault(tag)) return {false, text, MiscTagNameText + *fault};
  if (lastComma == firstComma) return {true, text + ",R", ReadOnlyText};
  const std::string mark = common::ToUpper(common::Trim(text.substr(lastComma + 1)));
  if (mark != "R" && mark != "W") return {false, text, ReadWriteMarkText};
  return {true, text.substr(0, lastComma + 1) + mark, ""};
}

// No value means no fault. Characters are judged before length, and an empty name ends at the
// letter-or-digit fault.
std::optional<std::string> DcsTagNameFault(std::string_view name) {
  bool letterOrDigit = false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ') return BlankInTagText;
    if (c == '"' || c == ',') return QuoteOrCommaText;
    if (u < 33 || u > 126) return OtherCharacterText;
    letterOrDigit = letterOrDigit || std::isalnum(u);
  }
  if (name.size() > MaxDcsTagNameLength) return TagTooLongText;
  if (!letterOrDigit) return NoLetterOrDigitText;
  return std::nullopt;
}

HistoryDaysCheck CheckHistoryDays(std::string_view text) {
  const std::optional<double> value = textio::ParseDouble(text);
  if (!value) return {};
  // Rounding comes before the range test, so the cast to long sees only values in range.
  const double rounded = std::nearbyint(*value);
  const bool inRange = rounded >= MinHistoryDays && rounded <= MaxHistoryDays;
  return {inRange ? DaysVerdict::InRange : DaysVerdict::OutOfRange,
          inRange ? static_cast<long>(rounded) : 0};
}

std::string HistoryDaysText(long historyMinutes) {
  return textio::FormatNumber(
      static_cast<long long>(std::lround(static_cast<double>(historyMinutes) / MinutesPerDay)),
      "#00");
}

std::optional<int> PredictionTimeOf(std::string_view text, int horizon) {
  const std::optional<double> value = textio::ParseDouble(text);
  if (!value) return std::nullopt;
  const std::optional<std::int16_t> time = textio::RoundHalfEvenToInt16(*value);
  // With a horizon of 60, "60.5" rounds to the even 60 and passes, while "0.5" rounds to 0 and is
  // refused.
  if (!time || *time < 1 || *time > horizon) return std::nullopt;
  return *time;
}

// Tells a number outside the horizon from text that is no number; PredictionTimeOf gives nothing
// for both.
bool IsRefusedPredictionTime(std::string_view text, int horizon) {
  return textio::ParseDouble(text) && !PredictionTimeOf(text, horizon);
}

// Text that is no number means NoCode here, whereas CodeFieldValue gives nothing for it.
std::optional<int> DcsCodeOf(std::string_view text) {
  const std::optional<double> value = textio::ParseDouble(text);
  if (!value) return NoCode;
  const std::optional<std::int16_t> code = textio::RoundHalfEvenToInt16(*value);
  if (!code) return std::nullopt;
  return *code;
}

std::optional<int> CodeFieldValue(std::string_view text) {
  const std::optional<double> value = textio::ParseDouble(text);
  if (!value) return std::nullopt;
  const std::optional<std::int16_t> code = textio::RoundHalfEvenToInt16(*value);
  if (!code) return std::nullopt;
  return *code;
}

std::string CodeText(int code) {
  return code == NoCode ? "X" : textio::FormatNumber(code, "###0");
}

bool IsLinkLibrary(std::string_view linkProgram) {
  return common::ToUpper(common::TrimRight(linkProgram)) == "TORVELNK";
}

}  // namespace torve::tags
