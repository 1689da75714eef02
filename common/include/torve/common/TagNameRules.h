#pragma once
// The rules a new tag name and a tag description follow wherever a user types them: the tag
// editor of the workbench and the wizard's template screen.

#include <string>
#include <string_view>
#include <vector>

namespace torve::common {

// The messages refusing a tag name as given, in order (empty: accepted): only A-Z, a-z, 0-9, "_",
// "-" and ":" are allowed (a blank is not), and it may not start with ":", "-" or "_".
std::vector<std::string> TagNameCharacterProblems(const std::string& name);

inline constexpr const char* DuplicateTagNameText = "Duplicate Tag Name - Please Retry";

// A description may hold no double quote or apostrophe: either would end its quoted field in the
// tag file.
bool DescriptionHasQuote(std::string_view description);
inline constexpr const char* DescriptionQuoteText =
    "Tag Description Cannot Have a \" or '  - Please Retry";

}  // namespace torve::common
