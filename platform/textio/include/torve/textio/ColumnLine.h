#pragma once
// Column lines: fields at fixed character positions counted from 1, texts between apostrophes at
// their full width, fields separated by commas. Writers build the line from these pieces; readers
// take fields by position.

#include <cstdint>
#include <string>
#include <string_view>

namespace torve::textio {

// A text between apostrophes, padded with blanks on the right or cut to exactly `width`
// characters ("FIC101" at width 16 gives "'FIC101          '").
std::string ApostropheText(std::string_view text, std::size_t width);
// A text between apostrophes at its own length ("kg/h" gives "'kg/h'", "" gives "''").
std::string ApostropheText(std::string_view text);

// An integer on a column line: a sign position (a blank, or "-"), the digits and one trailing
// blank: 0 gives " 0 ", -1 gives "-1 ", 120 gives " 120 ".
std::string ColumnInteger(std::int64_t value);

// A scale addend or multiplier field: rounded to 3 decimals (halves away from zero), a value of
// zero or more as 4 integer digits with leading zeros, a point and 3 decimals ("0012.250"), a
// negative one as "-", 3 integer digits, a point and 3 decimals ("-000.500"). A negative value
// that rounds to zero is written "0000.000". Values from -999.999 to 9999.999 give 8 characters;
// a value outside needs more digits and gives a longer field with all its integer digits.
std::string ScaleField(float value);

// Characters `first` to `last` of `line`, counted from 1 and both included. A part beyond the end
// of the line is missing from the result (a field wholly beyond it is empty); `last` < `first`
// gives an empty text.
std::string_view ColumnField(std::string_view line, std::size_t first, std::size_t last);

// Characters from `first` (counted from 1) to the end of the line; empty beyond the end.
std::string_view ColumnRest(std::string_view line, std::size_t first);

}  // namespace torve::textio
