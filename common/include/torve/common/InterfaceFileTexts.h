#pragma once
// Texts of the refusals the readers of the interface file say, each after the file, the line and
// the item it names.

namespace torve::common {

// A text that would not survive a rewrite (a double quote inside its quotes or after them, a line
// end, a NUL, a Ctrl-Z).
inline constexpr const char* ItemRefusedSuffix =
    " Holds a Double Quote, a Line End, a NUL or a Ctrl-Z, Not Read";
// A record (one line) that holds more or fewer items than its layout gives it, or a section of
// another number of lines: the item, ": ", the count text and the count found, the second text
// and the count written, then the end.
inline constexpr const char* ItemCountText = "Item Count ";
inline constexpr const char* LineCountText = "Line Count ";
inline constexpr const char* CountWrittenText = ", Not ";
inline constexpr const char* CountNotReadText = ", Not Read";
// An item that is not a whole number; a length of no minutes; a text not in double quotes; an
// entry past the last one the section keeps.
inline constexpr const char* NotWholeNumberSuffix = " Is Not a Whole Number, Not Read";
inline constexpr const char* NotAboveZeroSuffix = " Is Not Above 0, Not Read";
inline constexpr const char* NotQuotedSuffix = " Is Not In Double Quotes, Not Read";
inline constexpr const char* OneTooManySuffix = " Is One Too Many, Not Read";

}  // namespace torve::common
