#pragma once
// Access keys of menu captions: "&" marks the key ("&&" is a plain "&").

#include <string>
#include <string_view>
#include <vector>

namespace torve::forms {

// The access key of `caption` in upper case, or 0 when it has none.
char AccessKeyOf(std::string_view caption);

// The captions of one menu's items as the desktop shows them: a caption that marks no access key
// gets one, before its first letter or digit whose key no other caption uses (the keys the
// captions mark come first, then those given, in order), so that every item can be chosen by a
// key of its own. Separators ("-") and captions without a free letter or digit stay as they are.
std::vector<std::string> WithOwnAccessKeys(const std::vector<std::string>& captions);

}  // namespace torve::forms
