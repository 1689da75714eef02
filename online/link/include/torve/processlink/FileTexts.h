#pragma once
// What a text of the link's files (the interface file and the tag list) may hold: those files
// quote every text and have no escape inside the quotes. The set-up screens and the readers ask
// this of every suffix and tag before it is kept.

#include <string_view>

namespace torve::processlink {

// Whether a text holds what no quoted item of the link's files can: a double quote (the files
// have no escape for it) or a line end (it would split the record).
bool HoldsQuoteOrLineEnd(std::string_view text);

}  // namespace torve::processlink
