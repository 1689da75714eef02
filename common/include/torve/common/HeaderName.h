#pragma once
// The controller name a controller file's header gives, and the one rule by which every program
// takes a file as its controller's own: a file that names another controller, or none (a cut or
// marked first line), is refused by all of them with the same words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torve::common {

// True when the two names are equal once both are in upper case and stripped of leading and
// trailing blanks ("ABC" matches "abc     ").
bool ControllerNamesMatch(std::string_view expected, std::string_view found);

// The first item of the file's first line; empty for a file without lines.
std::string HeaderControllerName(const std::vector<std::string>& lines);

// The refusal of a file whose header names `found` for the controller `expected`: the words the
// workbench shows followed by `file` (a path, or the bare name the library opens); nothing when the
// names match.
std::optional<std::string> ForeignFileRefusal(std::string_view expected, std::string_view found,
                                              const std::string& file);

}  // namespace torve::common
