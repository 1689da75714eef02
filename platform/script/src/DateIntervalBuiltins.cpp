// DateAdd, DateDiff and DatePart over the intervals "yyyy" year, "q" quarter, "m" month, "y" day
// of year, "d" day, "w" weekday, "ww" week, "h" hour, "n" minute and "s" second (without regard to
// case), with the first day of the week (1 Sunday .. 7 Saturday, 0 the system's: Sunday) and the
// first week of the year (1 the week of January 1, 2 the first with four days of the new year,
// 3 the first full week, 0 the system's: the week of January 1).
#include <cmath>
#include <string>

#include "Builtins.h"
#include "DateSerial.h"
#include "Errors.h"
#include "Names.h"
#include "torve/script/Conversions.h"

namespace torve::script {

namespace {

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval IntervalOf(const Value& v) {
  static constexpr std::pair<std::string_view, Interval> kNames[] = {
      {"yyyy", Interval::Year},   {"q", Interval::Quarter}, {"m", Interval::Month},
      {"y", Interval::DayOfYear}, {"d", Interval::Day},     {"w", Interval::Weekday},
      {"ww", Interval::Week},     {"h", Interval::Hour},    {"n", Interval::Minute},
      {"s", Interval::Second},
  };
  const std::string text = ToText(v);
  for (const auto& [name, interval] : kNames) {
    if (SameName(text, name)) return interval;
  }
  err::Raise(err::kInvalidCall);
}

// The first day of the week argument at `i`: 1 (Sunday) when absent or 0.
int FirstDayOfWeek(std::span<const Value> a, std::size_t i) {
  const int day = HasArgument(a, i) ? WholeArgument(a, i) : 1;
  if (day < 0 || day > 7) err::Raise(err::kInvalidCall);
  return day == 0 ? 1 : day;
}

// The first week of the year argument at `i`: 1 when absent or 0.
int FirstWeekOfYear(std::span<const Value> a, std::size_t i) {
  const int week = HasArgument(a, i) ? WholeArgument(a, i) : 1;
  if (week < 0 || week > 3) err::Raise(err::kInvalidCall);
  return week == 0 ? 1 : week;
}

long SecondsOf(const Moment& m) {
  return m.day * 86400 + m.second;
}

// The days from the beginning of the week to `day`, weeks beginning on `firstDay` (day 0 was a
// Saturday).
long DaysIntoWeek(long day, int firstDay) {
  return ((day + 7 - firstDay) % 7 + 7) % 7;
}

// Weeks counted from a fixed day: two days lie in the same week exactly when they give the same
// number.
long WeekNumber(long day, int firstDay) {
  return (day - DaysIntoWeek(day, firstDay) - firstDay) / 7;
}

// The day week 1 of `year` begins on.
long FirstWeekStart(int year, int firstDay, int firstWeek) {
  const long january1 = static_cast<long>(DaySerial(year, 1, 1));
  const long intoWeek = DaysIntoWeek(january1, firstDay);
  const long weekStart = january1 - intoWeek;
  const bool counts =
      firstWeek == 1 || (firstWeek == 2 && 7 - intoWeek >= 4) || (firstWeek == 3 && intoWeek == 0);
  return counts ? weekStart : weekStart + 7;
}

int WeekOfYear(long day, int year, int firstDay, int firstWeek) {
  long start = FirstWeekStart(year, firstDay, firstWeek);
  if (day < start) start = FirstWeekStart(year - 1, firstDay, firstWeek);
  return static_cast<int>((day - start) / 7 + 1);
}

Value Checked(double serial) {
  if (!(serial >= kFirstDay && serial < kLastDay + 1.0)) err::Raise(err::kInvalidCall);
  return Value::Date(serial);
}

// `months` months later, the day kept or, where the month is shorter, its last day.
Value AddMonths(const Moment& m, long months) {
  const textio::DateTimeFields f = FieldsOf(SerialOf(m.day, 0));
  const long index = static_cast<long>(f.year) * 12 + (f.month - 1) + months;
  if (index < 100 * 12 || index > 9999 * 12 + 11) err::Raise(err::kInvalidCall);
  const int year = static_cast<int>(index / 12), month = static_cast<int>(index % 12) + 1;
  const int day = std::min(f.day, DaysInMonth(year, month));
  return Checked(SerialOf(static_cast<long>(DaySerial(year, month, day)), m.second));
}

Value DateAdd(BuiltinContext&, std::span<const Value> a) {
  const Interval interval = IntervalOf(a[0]);
  if (a[1].IsNull()) err::Raise(err::kInvalidNull);
  const double number = std::nearbyint(ToDouble(a[1]));
  if (a[2].IsNull()) return Value::Null();
  const Moment m = MomentOf(ToDate(a[2]));
  // Beyond these counts any date leaves the range of dates; a count that is no finite number
  // converts to none.
  if (!(std::fabs(number) <= 4e11)) err::Raise(err::kInvalidCall);
  const long n = static_cast<long>(number);
  switch (interval) {
    case Interval::Year:
      return AddMonths(m, n * 12);
    case Interval::Quarter:
      return AddMonths(m, n * 3);
    case Interval::Month:
      return AddMonths(m, n);
    case Interval::Week:
      return Checked(SerialOf(m.day + n * 7, m.second));
    case Interval::Hour:
      return Checked(SerialOf(m.day, m.second + n * 3600));
    case Interval::Minute:
      return Checked(SerialOf(m.day, m.second + n * 60));
    case Interval::Second:
      return Checked(SerialOf(m.day, m.second + n));
    default:  // "y", "d" and "w" all add days
      return Checked(SerialOf(m.day + n, m.second));
  }
}

// The number of interval boundaries from the first date to the second: negative when the second
// comes first.
Value DateDiff(BuiltinContext&, std::span<const Value> a) {
  const Interval interval = IntervalOf(a[0]);
  const int firstDay = FirstDayOfWeek(a, 3);
  FirstWeekOfYear(a, 4);
  if (a[1].IsNull() || a[2].IsNull()) return Value::Null();
  const Moment m1 = MomentOf(ToDate(a[1])), m2 = MomentOf(ToDate(a[2]));
  const textio::DateTimeFields f1 = FieldsOf(SerialOf(m1.day, 0)),
                               f2 = FieldsOf(SerialOf(m2.day, 0));
  const auto floorDiv = [](long x, long d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
  long diff = 0;
  switch (interval) {
    case Interval::Year:
      diff = f2.year - f1.year;
      break;
    case Interval::Quarter:
      diff = (f2.year * 4L + (f2.month - 1) / 3) - (f1.year * 4L + (f1.month - 1) / 3);
      break;
    case Interval::Month:
      diff = (f2.year * 12L + f2.month) - (f1.year * 12L + f1.month);
      break;
    case Interval::Weekday:
      diff = (m2.day - m1.day) / 7;
      break;
    case Interval::Week:
      diff = WeekNumber(m2.day, firstDay) - WeekNumber(m1.day, firstDay);
      break;
    case Interval::Hour:
      diff = floorDiv(SecondsOf(m2), 3600) - floorDiv(SecondsOf(m1), 3600);
      break;
    case Interval::Minute:
      diff = floorDiv(SecondsOf(m2), 60) - floorDiv(SecondsOf(m1), 60);
      break;
    case Interval::Second:
      diff = SecondsOf(m2) - SecondsOf(m1);
      break;
    default:  // "y" and "d"
      diff = m2.day - m1.day;
      break;
  }
  if (diff < INT32_MIN || diff > INT32_MAX) err::Raise(err::kOverflow);
  return Value::Long(static_cast<std::int32_t>(diff));
}

Value DatePart(BuiltinContext&, std::span<const Value> a) {
  const Interval interval = IntervalOf(a[0]);
  const int firstDay = FirstDayOfWeek(a, 2);
  const int firstWeek = FirstWeekOfYear(a, 3);
  if (a[1].IsNull()) return Value::Null();
  const double serial = ToDate(a[1]);
  const Moment m = MomentOf(serial);
  const textio::DateTimeFields f = FieldsOf(serial);
  int part = 0;
  switch (interval) {
    case Interval::Year:
      part = f.year;
      break;
    case Interval::Quarter:
      part = (f.month - 1) / 3 + 1;
      break;
    case Interval::Month:
      part = f.month;
      break;
    case Interval::DayOfYear:
      part = static_cast<int>(m.day - static_cast<long>(DaySerial(f.year, 1, 1))) + 1;
      break;
    case Interval::Day:
      part = f.day;
      break;
    case Interval::Weekday:
      part = (WeekdayOf(serial) - firstDay + 7) % 7 + 1;
      break;
    case Interval::Week:
      part = WeekOfYear(m.day, f.year, firstDay, firstWeek);
      break;
    case Interval::Hour:
      part = f.hour;
      break;
    case Interval::Minute:
      part = f.minute;
      break;
    case Interval::Second:
      part = f.second;
      break;
  }
  return Value::Integer(static_cast<std::int16_t>(part));
}

constexpr Builtin kIntervals[] = {
    {"DateAdd", 3, 3, DateAdd},
    {"DateDiff", 3, 5, DateDiff},
    {"DatePart", 2, 4, DatePart},
    {"vbUseSystemDayOfWeek", 0, 0, IntegerConstant<0>},
    {"vbSunday", 0, 0, IntegerConstant<1>},
    {"vbMonday", 0, 0, IntegerConstant<2>},
    {"vbTuesday", 0, 0, IntegerConstant<3>},
    {"vbWednesday", 0, 0, IntegerConstant<4>},
    {"vbThursday", 0, 0, IntegerConstant<5>},
    {"vbFriday", 0, 0, IntegerConstant<6>},
    {"vbSaturday", 0, 0, IntegerConstant<7>},
    {"vbUseSystem", 0, 0, IntegerConstant<0>},
    {"vbFirstJan1", 0, 0, IntegerConstant<1>},
    {"vbFirstFourDays", 0, 0, IntegerConstant<2>},
    {"vbFirstFullWeek", 0, 0, IntegerConstant<3>},
};

}  // namespace

std::span<const Builtin> DateIntervalBuiltins() {
  return kIntervals;
}

}  // namespace torve::script
