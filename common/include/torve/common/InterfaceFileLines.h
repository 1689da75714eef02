#pragma once
// The interface file <NAME>.tvf line by line, as the process link writes it: every text in double
// quotes without an escape inside them, items separated as a list reader separates them, sections
// opened by a quoted marker line. The link's readers and the history database's set-up read the
// file through these, so that both take a line alike.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace torve::common {

// Whether a text holds what no quoted item of the link's files can: a double quote (the files
// have no escape for it), a line end (it would split the record), a NUL (the link library and the
// OPC modules take tag names as C strings, which end there) or a Ctrl-Z (it ends a text file for
// the link programs that read the tag list). The writers refuse such a text, and the readers
// refuse every item that would not come back the same (ItemSurvivesRewrite).
bool HoldsWhatNoTextCarries(std::string_view text);

// Whether `raw`, an item as it stands on its line (textio::ListReader::LastRawItem), reads as a
// text that the writers write back the same: a text in double quotes, or an item without quotes,
// that holds nothing HoldsWhatNoTextCarries refuses. A stray quote would cut a quoted text where it
// stands ("MAS"TER" reads as MAS) or run on past its item; a comma inside the quotes is kept.
bool ItemSurvivesRewrite(std::string_view raw);

// True when characters 2.. of `line` begin with `marker` (the marker inside its quotes).
bool HasMarker(std::string_view line, std::string_view marker);
// The line less its first and last character (its quotes).
std::string Unquoted(std::string_view line);

// One line as a list reader splits it: the count of its items, the first `keep` of them (a
// record needs no more, and an overlong line costs no more than its reading), and the index of
// the first item that would not survive a rewrite (npos when every item would).
struct LineItems {
  std::vector<std::string> items;
  std::size_t count = 0;
  std::size_t firstBroken = std::string::npos;
  bool Whole() const { return firstBroken == std::string::npos; }
};
LineItems SplitLine(std::string line, std::size_t keep);

// The text of a line that holds one quoted text (a misc entry, a version tag), blanks around the
// quotes aside as around every item (textio::WithoutListBlanks): the text between the quotes when
// it survives a rewrite. Otherwise why the line gives none, as the suffix of a refusal that names
// the line's item: NotQuotedSuffix for a text that is not in quotes as such, ItemRefusedSuffix for
// one that no quoted item of the file can carry.
std::variant<std::string, const char*> QuotedLineText(std::string_view line);

}  // namespace torve::common
