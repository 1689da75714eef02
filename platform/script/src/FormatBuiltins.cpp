// FormatNumber, FormatPercent, FormatDateTime, MonthName and WeekdayName with the regional
// settings this system keeps: two decimals, a leading zero, a minus sign in front of a negative
// number, digits grouped by three with ",", "." as the decimal point, dates "yyyy/mm/dd", times
// "hh:mm:ss", long dates "Thursday, May 7, 2026", English names of months and days.
#include <cmath>
#include <string>

#include "Builtins.h"
#include "DateSerial.h"
#include "Errors.h"
#include "torve/script/Conversions.h"
#include "torve/textio/FormatPattern.h"

namespace torve::script {

namespace {

constexpr int kTristateTrue = -1;
constexpr int kTristateUseDefault = -2;

// A Tristate argument at `i` (-1 true, 0 false, -2 or absent `regional`).
bool Tristate(std::span<const Value> a, std::size_t i, bool regional) {
  if (!HasArgument(a, i)) return regional;
  const int value = WholeArgument(a, i);
  if (value == kTristateUseDefault) return regional;
  return value != 0;
}

std::string Grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// `x` with the arguments of FormatNumber from `first` on: decimals, leading digit, brackets for
// negative numbers, grouping. Decimals are rounded halves away from zero, after the number is taken
// to the 15 digits a Double holds.
std::string NumberForm(double x, std::span<const Value> a, std::size_t first) {
  int digits = HasArgument(a, first) ? WholeArgument(a, first) : -1;
  if (digits == -1) digits = 2;
  if (digits < 0 || digits > 255) err::Raise(err::kInvalidCall);
  const bool leading = Tristate(a, first + 1, true);
  const bool brackets = Tristate(a, first + 2, false);
  const bool group = Tristate(a, first + 3, true);
  std::string pattern = digits == 0 || leading ? "0" : "#";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  if (digits > 0) pattern += "." + std::string(static_cast<std::size_t>(digits), '0');
#pragma GCC diagnostic pop
  std::string text = textio::FormatNumber(std::fabs(x), pattern);
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  if (group) text = Grouped(whole) + (point == std::string::npos ? "" : text.substr(point));
  const bool negative = x < 0 && text.find_first_of("123456789") != std::string::npos;
  if (!negative) return text;
  return brackets ? "(" + text + ")" : "-" + text;
}

Value FormatNumberOf(BuiltinContext&, std::span<const Value> a) {
  return Value::String(NumberForm(ToDouble(a[0]), a, 1));
}

Value FormatPercent(BuiltinContext&, std::span<const Value> a) {
  return Value::String(NumberForm(ToDouble(a[0]) * 100.0, a, 1) + "%");
}

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

std::string LongDate(double serial) {
  const textio::DateTimeFields f = FieldsOf(serial);
  return std::string(kDayNames[WeekdayOf(serial) - 1]) + ", " + kMonthNames[f.month - 1] + " " +
         std::to_string(f.day) + ", " + std::to_string(f.year);
}

// FormatDateTime(date[, form]): 0 general (as CStr), 1 long date, 2 short date, 3 long time,
// 4 short time "hh:mm".
Value FormatDateTime(BuiltinContext&, std::span<const Value> a) {
  const double serial = ToDate(a[0]);
  const int form = HasArgument(a, 1) ? WholeArgument(a, 1) : 0;
  const textio::DateTimeFields f = FieldsOf(serial);
  switch (form) {
    case 0:
      return Value::String(DateText(serial));
    case 1:
      return Value::String(LongDate(serial));
    case 2:
      return Value::String(textio::FormatDate(f));
    case 3:
      return Value::String(textio::FormatTime(f));
    case 4:
      return Value::String(textio::FormatTime(f).substr(0, 5));
    default:
      err::Raise(err::kInvalidCall);
  }
}

// MonthName(month[, abbreviate]).
Value MonthName(BuiltinContext&, std::span<const Value> a) {
  const int month = WholeArgument(a, 0);
  if (month < 1 || month > 12) err::Raise(err::kInvalidCall);
  const std::string name = kMonthNames[month - 1];
  const bool shortName = HasArgument(a, 1) && ToBoolean(a[1]);
  return Value::String(shortName ? name.substr(0, 3) : name);
}

// WeekdayName(weekday[, abbreviate[, firstdayofweek]]): `weekday` counts from the first day of
// the week (Sunday when absent or 0).
Value WeekdayName(BuiltinContext&, std::span<const Value> a) {
  const int weekday = WholeArgument(a, 0);
  const int firstDay = HasArgument(a, 2) ? WholeArgument(a, 2) : 1;
  if (weekday < 1 || weekday > 7 || firstDay < 0 || firstDay > 7) err::Raise(err::kInvalidCall);
  const int sundayFirst = (weekday - 1 + (firstDay == 0 ? 1 : firstDay) - 1) % 7;
  const std::string name = kDayNames[sundayFirst];
  const bool shortName = HasArgument(a, 1) && ToBoolean(a[1]);
  return Value::String(shortName ? name.substr(0, 3) : name);
}

constexpr Builtin kFormats[] = {
    {"FormatNumber", 1, 5, FormatNumberOf},
    {"FormatPercent", 1, 5, FormatPercent},
    {"FormatDateTime", 1, 2, FormatDateTime},
    {"MonthName", 1, 2, MonthName},
    {"WeekdayName", 1, 3, WeekdayName},
    {"vbUseDefault", 0, 0, IntegerConstant<kTristateUseDefault>},
    {"vbTrue", 0, 0, IntegerConstant<kTristateTrue>},
    {"vbFalse", 0, 0, IntegerConstant<0>},
    {"vbGeneralDate", 0, 0, IntegerConstant<0>},
    {"vbLongDate", 0, 0, IntegerConstant<1>},
    {"vbShortDate", 0, 0, IntegerConstant<2>},
    {"vbLongTime", 0, 0, IntegerConstant<3>},
    {"vbShortTime", 0, 0, IntegerConstant<4>},
};

}  // namespace

std::span<const Builtin> FormatBuiltins() {
  return kFormats;
}

}  // namespace torve::script
