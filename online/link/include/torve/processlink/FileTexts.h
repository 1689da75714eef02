#pragma once
// What a text of the link's files (the interface file and the tag list) may hold: those files
// quote every text and have no escape inside the quotes. The set-up screens, the writers and the
// readers ask this of every text before it is kept or written.

#include <string_view>

namespace torve::processlink {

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

}  // namespace torve::processlink
