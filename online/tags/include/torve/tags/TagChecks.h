#pragma once
// The checks of the tag set-up screens that need no window: the misc history tag entry, the
// history day count, the prediction times and the DCS codes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torve::tags {

inline constexpr int MaxMiscTagEntries = 50;
inline constexpr int MinHistoryDays = 35;
inline constexpr int MaxHistoryDays = 125;
inline constexpr int MinutesPerDay = 1440;
inline constexpr int NoCode = -99;

// The outcome of CheckMiscTagEntry: whether the entry goes into the list, the text that goes in
// (",R" appended to an entry without read/write mark) and the warning to show (empty for none).
struct MiscTagCheck {
  bool accepted = false;
  std::string text;
  std::string warning;
};

// Checks a typed misc tag entry "column name, DCS tag name, R or W". The column name (before the
// first comma, blanks cut) names a column of the history database, so it must be a plain SQL
// identifier; a "-" in it gets its own message. The tag name (to the last comma, blanks cut)
// must be a DCS tag name. The mark after the last comma, blanks cut, must be R or W in either
// case, and is stored upper-case right after the comma, where the link looks for ",W". An entry
// with one comma is taken as read-only.
MiscTagCheck CheckMiscTagEntry(const std::string& text);

inline constexpr std::size_t MaxDcsTagNameLength = 64;

// Why `name` (as it stands) is no DCS tag name, as one of the texts of TagTexts.h, or nothing
// when it is one: 1 to 64 characters of printable ASCII without blank, double quote or comma
// (which the link's files and the misc entries cannot hold), with a letter or a digit among them.
std::optional<std::string> DcsTagNameFault(std::string_view name);

// Letters, digits and "_" only, 1 to 64 characters.
bool IsHistoryColumnName(std::string_view name);

// The history column an entry names: the text before its first comma, blanks around it cut.
std::string MiscColumnName(const std::string& entry);

// True when `name` is one of `taken`, compared without case as the history database compares
// column names: such a misc column would make the history table impossible to set up.
bool IsTakenHistoryColumn(const std::string& name, const std::vector<std::string>& taken);

enum class DaysVerdict { InRange, OutOfRange, NotNumeric };

struct HistoryDaysCheck {
  DaysVerdict verdict = DaysVerdict::NotNumeric;
  long days = 0;  // the rounded day count of a numeric text
};

// The day box's text: a number rounded to whole days, in 35..125 or not.
HistoryDaysCheck CheckHistoryDays(std::string_view text);

// The stored history length as the day box shows it ("#00").
std::string HistoryDaysText(long historyMinutes);

// A time cell's text as a prediction point time: the number rounded (halves to even) when it
// lies in 1..horizon, nothing otherwise (also for a text that is not a number).
std::optional<int> PredictionTimeOf(std::string_view text, int horizon);

// Whether a typed time is to be refused while editing: a number outside 1..horizon once rounded.
// A text that is not a number passes here (the save refuses it).
bool IsRefusedPredictionTime(std::string_view text, int horizon);

// A code's text: nothing when it is a number that does not fit 16 bits; -99 when it is not a
// number; otherwise the rounded number.
std::optional<int> DcsCodeOf(std::string_view text);

// A code field's text: a number beyond 16 bits counts as not numeric (nullopt), as does a text
// that is not a number.
std::optional<int> CodeFieldValue(std::string_view text);

// A code as the screens show it: "X" for -99, else "###0".
std::string CodeText(int code);

// True when the link program names the link library ("TORVELNK", any case, trailing blanks).
bool IsLinkLibrary(std::string_view linkProgram);

// The blank-padded four-character option texts.
inline constexpr const char* HandshakeOn = "YES ";
inline constexpr const char* HandshakeOff = "NO  ";
inline constexpr const char* WatchdogOne = "ONE ";
inline constexpr const char* WatchdogAlternating = "ALT ";

}  // namespace torve::tags
