#pragma once
// The items of one line of a controller file as the computation library reads it (free format:
// items separated by commas or blanks, texts between apostrophes or double quotes), so that the
// workbench's and the online program's column readers can be checked against it.

#include <string>
#include <string_view>
#include <vector>

namespace torve::common {

// The items of `line` as texts, quotes removed, in order; at most 64 (a line holding more gives
// its first 65, which is more than any line of these files holds).
std::vector<std::string> FreeFormatItems(std::string_view line);

}  // namespace torve::common
