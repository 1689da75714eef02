#pragma once
// Access keys of menu captions: "&" marks the key ("&&" is a plain "&").

#include <string>
#include <string_view>
#include <vector>

namespace torve::forms {

// The access key of `caption` in upper case, or 0 when it has none.
char AccessKeyOf(std::string_view caption);

// The captions of one menu's items as the desktop shows them, each with an access key of its own,
// so that every item can be chosen by its key and no key only moves between items. A key that a
// caption marks stays with the first caption that marks it; a caption that marks a key an earlier
// one took, or a character that cannot be a key (a blank, a sign), loses its mark. A caption
// without a mark then gets one before its first letter or digit whose key no other caption uses,
// in order. Separators ("-") and captions without a free letter or digit stay without a key.
std::vector<std::string> WithOwnAccessKeys(const std::vector<std::string>& captions);

}  // namespace torve::forms
