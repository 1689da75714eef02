/*
 * Turns clock points into local date and time fields, writes those as header texts and reads them
 * back. The writers all go through Joined and Padded and differ only in separator, padding and
 * first width. The readers take numbers from fixed columns through FieldNumber and give nothing as
 * soon as one of the three is missing.
 */
#include "torve/textio/DateTime.h"

#include <ctime>

#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::textio {
namespace {

// `value` right-aligned in `width` columns, padded with `pad`.
std::string Padded(int value, std::size_t width, char pad) {
  // A number wider than the field is kept whole, never cut.
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), pad);
  return text;
}

std::string Joined(int a, int b, int c, char separator, char pad, std::size_t firstWidth) {
  return Padded(a, firstWidth, pad) + separator + Padded(b, 2, pad) + separator + Padded(c, 2, pad);
}

// A fixed field read the way a formatted integer field is read: blanks do not count.
std::optional<int> FieldNumber(std::string_view line, std::size_t first, std::size_t width) {
  // Checked first because substr throws when its start lies past the end of the line.
  if (first + width > line.size()) return std::nullopt;
  // ParseInteger allows blanks around the digits, so the blank-padded " 3" of FormatLibraryDate
  // reads as 3 just like "03".
  const std::optional<std::int32_t> value = ParseInteger(line.substr(first, width));
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace

DateTimeFields LocalFields(std::chrono::system_clock::time_point when) {
  const auto sinceEpoch = when.time_since_epoch();
  // Floor, not truncation, keeps the remainder below non-negative before 1970 too: -0.25 s gives
  // second -1 and 750 ms left over, so 75 hundredths.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t time = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  localtime_r(&time, &local);
  DateTimeFields fields;
  // The C library counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
  fields.year = local.tm_year + 1900;
  fields.month = local.tm_mon + 1;
  fields.day = local.tm_mday;
  fields.hour = local.tm_hour;
  fields.minute = local.tm_min;
  fields.second = local.tm_sec;
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
  // The division drops the last digit: 999 ms gives 99, so the hundredths never reach 100 and no
  // carry into the seconds is needed.
  fields.hundredths = static_cast<int>(millis.count() / 10);
  return fields;
}

DateTimeFields LocalNow() {
  return LocalFields(std::chrono::system_clock::now());
}

std::string FormatDate(const DateTimeFields& t) {
  return Joined(t.year, t.month, t.day, '/', '0', 4);
}

std::string FormatTime(const DateTimeFields& t) {
  return Joined(t.hour, t.minute, t.second, ':', '0', 2);
}

std::string FormatLibraryDate(const DateTimeFields& t) {
  return Joined(t.year, t.month, t.day, '/', ' ', 4);
}

std::string FormatLibraryTime(const DateTimeFields& t) {
  return Joined(t.hour, t.minute, t.second, ':', ' ', 2);
}

std::vector<std::string> ControllerFileHeader(std::string_view name, const DateTimeFields& t) {
  return {QuotedText(name, 8), QuotedText(FormatDate(t)), QuotedText(FormatTime(t))};
}

std::vector<std::string> LibraryFileHeader(std::string_view name, const DateTimeFields& t) {
  return {QuotedText(name, 8), QuotedText(FormatLibraryDate(t)), QuotedText(FormatLibraryTime(t))};
}

std::optional<DateTimeFields> ReadDateLine(std::string_view line) {
  // Index 0 holds the opening quote of the header line, which puts the year at 1, the month at 6
  // and the day at 9, with one separator skipped between fields.
  const auto year = FieldNumber(line, 1, 4);
  const auto month = FieldNumber(line, 6, 2);
  const auto day = FieldNumber(line, 9, 2);
  if (!year || !month || !day) return std::nullopt;
  DateTimeFields fields;
  fields.year = *year;
  fields.month = *month;
  fields.day = *day;
  return fields;
}

std::optional<DateTimeFields> ReadTimeLine(std::string_view line) {
  const auto hour = FieldNumber(line, 1, 2);
  const auto minute = FieldNumber(line, 4, 2);
  const auto second = FieldNumber(line, 7, 2);
  if (!hour || !minute || !second) return std::nullopt;
  DateTimeFields fields;
  fields.hour = *hour;
  fields.minute = *minute;
  fields.second = *second;
  return fields;
}

}  // namespace torve::textio
