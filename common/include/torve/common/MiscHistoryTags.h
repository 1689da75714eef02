#pragma once
// The one reading of the interface file's section of miscellaneous history tags: after the line
// "MISC MDB TAGS" (in its quotes) a line of two whole numbers, the count of entries and the
// history length in minutes, then one line per entry, "<column>,<plant tag>,<R or W>" in double
// quotes, up to the line "END MDB TAGS". The process link and the history database's set-up both
// read the section through it, so that the link's values and the history's columns are the same
// entries. It reads no file and says nothing itself: each program says a refusal its own way.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/common/LineRefusal.h"

namespace torve::common {

inline constexpr std::string_view MiscSectionMarker = "MISC MDB TAGS";
inline constexpr std::string_view MiscSectionEnd = "END MDB TAGS";
// At most this many entries.
inline constexpr int MaxMiscTags = 51;

// Whether an entry with fewer than two commas gets ",R" appended (the current layout) or is kept
// as it stands (the older layouts).
enum class MiscEntryForm { CompleteEntries, AsStored };

// What the section holds. A refusal names the line and the item (0 for the whole line, 1 the
// count, 2 the history length) and its reason reads "<item name><suffix>" with a suffix of
// InterfaceFileTexts.h ("Misc Entry 2 Is Not In Double Quotes, Not Read").
struct MiscSection {
  // The file ends right after the marker: nothing of the section is read.
  bool endsAtMarker = false;
  // 0-based index of the first line after the section (its end line, or the end of the file).
  std::size_t next = 0;
  // The count line: what is wrong with the line or its count (another number of items than two,
  // or a count that is not a whole number). The count is not used: the entries taken are counted.
  std::optional<LineRefusal> countRefusal;
  // The history length as the file writes it, and the length taken: a whole number of minutes
  // (never rounded) above 0 that a 32-bit count holds; nothing, with its refusal, for any other.
  std::string lengthText;
  std::optional<long> historyLength;
  std::optional<LineRefusal> lengthRefusal;
  // The entries taken, in the file's order: an entry in double quotes (blanks around them aside)
  // that a rewrite gives back the same, at most MaxMiscTags of them.
  std::vector<std::string> entries;
  // Each entry line that was not taken: not in its quotes, holding what no text carries, or past
  // the 51st.
  std::vector<LineRefusal> entryRefusals;

  // Every refusal in the order of the lines: the count line's first.
  std::vector<LineRefusal> Refusals() const;
};

// Reads the section of the interface file `path` whose marker stands on line `marker` (0-based)
// of `lines`.
MiscSection ReadMiscSection(const std::filesystem::path& path,
                            const std::vector<std::string>& lines, std::size_t marker,
                            MiscEntryForm form);

// The 0-based index of the first line at or after `from` that holds the section's marker;
// nothing when no line does.
std::optional<std::size_t> FindMiscSection(const std::vector<std::string>& lines, std::size_t from);

// The history column an entry names: its text before the first comma.
std::string MiscColumnName(std::string_view entry);

}  // namespace torve::common
