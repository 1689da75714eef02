#pragma once
// The version texts of a link program's or the link library's file, from its version note.

#include <filesystem>
#include <string>

namespace torve::console::linkcontrol {

struct LinkVersionTexts {
  // Product name, "; v" and product version ("-1" for a text the file lacks), or "Not Available"
  // (no file, or no version note), "Attempt Failed" (a note that cannot be read) or "Query Failed"
  // (no translation).
  std::string info;
  // NumberLikeVersion of the product version; "0.00" when the texts could not be read.
  std::string version;
};

LinkVersionTexts ReadLinkVersion(const std::filesystem::path& file);

// Major, ".", minor and the rest of a dotted version without the dot between minor and rest
// (5.6.3 gives 5.63, 1.0.0.5 gives 1.00.5); a part the version lacks is "0" (2.1 gives 2.00).
std::string NumberLikeVersion(const std::string& productVersion);

}  // namespace torve::console::linkcontrol
