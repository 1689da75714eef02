#pragma once
// The one way plant-data csv lines are cut into fields, shared by the import and the data viewer.
// Field k is the text up to the next comma (empty when the comma comes first), or the whole rest
// when no comma remains; after a field the line is cut just behind its comma. A line may lack its
// last field: that field is then empty, like a field left empty, never another column's text.
// Fields are cut at every comma; a name or a value wrapped in double quotes, as spreadsheets write
// them, is then read without the quotes.

#include <cstddef>
#include <string_view>
#include <vector>

namespace torve::identification {

// Cuts the header line into its columns: until no comma remains or the next comma is the last
// character of the line (a trailing comma adds no column), at most `maxColumns`.
std::vector<std::string_view> SplitHeaderLine(std::string_view line, int maxColumns);

// Cuts `line` into exactly `count` fields, the last one empty when the line lacks it. When the
// line runs out of commas at field k (from 1) while k is below count - 1, it is too short: the
// result is k + 1, the number its message names, and `fields` holds what was cut. Otherwise 0.
int SplitDataLine(std::string_view line, int count, std::vector<std::string_view>& fields);

// Whether `line` holds a field after its first `count` that is neither empty nor blanks (double
// quotes around it removed): a value the reader of `count` columns leaves behind.
bool HasFilledFieldAfter(std::string_view line, int count);

// Splits file bytes into lines: CR LF, a bare CR and a bare LF each end one.
std::vector<std::string_view> CsvLines(std::string_view bytes);

// The field without the double quotes around it (blanks outside them dropped too); a field not
// wrapped in quotes as it is.
std::string_view CsvUnquoted(std::string_view field);

// The length of `text` cut to at most `limit` bytes; when the text is UTF-8 the cut moves back to
// the start of the character it would split.
std::size_t Utf8CutLength(std::string_view text, std::size_t limit);

}  // namespace torve::identification
