#pragma once
// Dates and times as the files write them, and the three-line headers of the files.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torve::textio {

struct DateTimeFields {
  int year = 0;
  int month = 0;       // 1..12
  int day = 0;         // 1..31
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..59
  int hundredths = 0;  // 0..99, the milliseconds divided by 10
};

// The local date and time of `when` in the process's time zone.
DateTimeFields LocalFields(std::chrono::system_clock::time_point when);

// The local date and time now (hundredths are the milliseconds divided by 10).
DateTimeFields LocalNow();

// "2026/05/07" and "09:05:03" (zero-padded).
std::string FormatDate(const DateTimeFields& t);
std::string FormatTime(const DateTimeFields& t);
// The library's blank-padded forms: "2026/ 5/ 7" and " 9: 5: 3".
std::string FormatLibraryDate(const DateTimeFields& t);
std::string FormatLibraryTime(const DateTimeFields& t);

// The three header lines of a controller file: the name in double quotes blank-padded or cut to
// 8 characters, the date "yyyy/mm/dd" and the time "hh:mm:ss", each in double quotes.
std::vector<std::string> ControllerFileHeader(std::string_view name, const DateTimeFields& t);
// The three header lines of the library's output and state files: the name in double quotes at
// 8 characters, the date "yyyy/ m/ d" and the time "hh: m: s" blank-padded, in double quotes.
std::vector<std::string> LibraryFileHeader(std::string_view name, const DateTimeFields& t);

// Reads a date or time line of either header kind by position, after one leading character:
// a 4-digit year, one separator, 2-digit month, one separator, 2-digit day; or 2-digit hour,
// minute and second each after one separator. A field may be blank-padded (" 5") or zero-padded
// ("05"). Nothing when a field is not a number or the line is too short; the values are not
// checked for range.
std::optional<DateTimeFields> ReadDateLine(std::string_view line);
std::optional<DateTimeFields> ReadTimeLine(std::string_view line);

}  // namespace torve::textio
