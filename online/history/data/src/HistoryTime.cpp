/*
 * Converts between wall times, Date_Time texts and LocalSeconds, which counts the local clock's
 * reading from 1970-01-01 00:00:00 as if each day had 86400 seconds. Differences are therefore
 * between clock readings, not elapsed time across a change of local time.
 */
#include "torve/history/HistoryTime.h"

#include <chrono>
#include <cstdio>

#include "torve/textio/DateTime.h"

namespace torve::history {
namespace {

constexpr long long SecondsPerDay = 86400;

// Rounds down for a positive divisor, where C++ division rounds toward zero: -1 / 86400 is 0, and
// 0 > -1 makes it -1.
long long FloorDiv(long long value, long long divisor) {
  const long long quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

LocalSeconds FromFields(int year, int month, int day, int hour, int minute, int second) {
  const std::chrono::sys_days date{std::chrono::year{year} / month / day};
  return static_cast<LocalSeconds>(date.time_since_epoch().count()) * SecondsPerDay +
         hour * 3600LL + minute * 60LL + second;
}

}  // namespace

LocalSeconds LocalSecondsOf(ui::WallTime when) {
  const textio::DateTimeFields t = textio::LocalFields(when);
  return FromFields(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<LocalSeconds> ParseStamp(const std::string& stamp) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char end = 0;
  // Exactly six conversions are wanted: fewer means a field is missing, and a seventh, into `end`,
  // means text follows the seconds.
  if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                  &second, &end) != 6) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{year} / month / day};
  // ok() refuses days such as February 30. The lower bounds matter because %2d also reads "-1".
  if (!date.ok() || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 ||
      second < 0) {
    return std::nullopt;
  }
  return FromFields(year, month, day, hour, minute, second);
}

std::string StampText(LocalSeconds seconds) {
  const long long days = FloorDiv(seconds, SecondsPerDay);
  // Rounding down keeps this within 0 to 86399: -1 gives day -1 and 86399, shown as 23:59:59.
  const int inDay = static_cast<int>(seconds - days * SecondsPerDay);
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), inDay / 3600, inDay / 60 % 60,
                inDay % 60);
  return text;
}

// Counts the minute boundaries passed, so 08:00:59 to 08:01:00 is 1; negative when `to` lies in an
// earlier minute.
long long MinutesBetween(LocalSeconds from, LocalSeconds to) {
  return FloorDiv(to, 60) - FloorDiv(from, 60);
}

long long DaysBetween(LocalSeconds from, LocalSeconds to) {
  return FloorDiv(to, SecondsPerDay) - FloorDiv(from, SecondsPerDay);
}

}  // namespace torve::history
