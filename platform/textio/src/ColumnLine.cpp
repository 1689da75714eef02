/*
 * Builds single fixed-column fields for output and cuts fields back out of a line by columns
 * counted from 1. The functions share no state.
 */
#include "torve/textio/ColumnLine.h"

#include "torve/textio/FormatPattern.h"

namespace torve::textio {

std::string ApostropheText(std::string_view text, std::size_t width) {
  std::string field = "'";
  field.append(text.substr(0, width));
  // The extra 1 counts the opening apostrophe, so "AB" at width 4 gives 'AB  ' with both marks
  // outside the width.
  field.resize(width + 1, ' ');
  field.push_back('\'');
  return field;
}

std::string ApostropheText(std::string_view text) {
  std::string field = "'";
  field.append(text);
  field.push_back('\'');
  return field;
}

std::string ColumnInteger(std::int64_t value) {
  std::string field = value < 0 ? "-" : " ";
  const std::string digits = std::to_string(value);
  // Dropping the minus from the text, not negating the value, also works for the smallest 64-bit
  // integer.
  field += value < 0 ? digits.substr(1) : digits;
  field.push_back(' ');
  return field;
}

std::string ScaleField(float value) {
  if (value < 0) {
    std::string negative = FormatNumber(value, "000.000");
    if (negative.front() == '-') return negative;
  }
  return FormatNumber(value, "0000.000");
}

std::string_view ColumnField(std::string_view line, std::size_t first, std::size_t last) {
  if (first == 0) first = 1;
  if (last < first || first > line.size()) return {};
  // A range past the line's end is cut short: columns 3 to 9 of "ABCDE" give "CDE".
  return line.substr(first - 1, last - first + 1);
}

std::string_view ColumnRest(std::string_view line, std::size_t first) {
  if (first == 0) first = 1;
  if (first > line.size()) return {};
  return line.substr(first - 1);
}

}  // namespace torve::textio
