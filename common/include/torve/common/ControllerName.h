#pragma once
// Controller names: the check every controller-file reader runs on the name in a file's first line,
// and the rule a name must follow before it names a folder or a file.

#include <filesystem>
#include <string>
#include <string_view>

#include "torve/common/HeaderName.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {

// Compares as ControllerNamesMatch. On a mismatch it shows the critical message "CONTROLLER Name
// Does Not Match Controller Name in File <file>" (title "TORVE", OK) and returns false: the caller
// then stops using the file, and the screen that asked for it stays where it was.
bool CheckControllerName(::torve::ui::Dialogs& dialogs, std::string_view expected,
                         std::string_view found, const std::filesystem::path& file);

// True for a character no controller name may hold: a blank, a dot, a slash, a backslash, a
// control character, or one of `" * ? < > | :`, which the controller files (the name stands in
// double quotes there) and the file names on other systems cannot carry.
bool IsRefusedInControllerName(char c);

// True when `name`, without trailing blanks, is 1 to 8 characters, begins with a letter A to Z (in
// either case) and holds no character IsRefusedInControllerName refuses, so that it can name a
// controller's folder and files without leaving the folder it is put in.
bool IsUsableControllerName(std::string_view name);

// The name a new controller takes from the text a user typed for it: the first 8 characters, in
// upper case. The controller database keeps names in upper case and every program finds a
// controller's folder and files under that name, so a folder or file named in another case would
// not be found where names have case.
std::string TakeControllerName(std::string_view typed);

// The 8-character form of a controller name: upper case, blank-padded on the right, cut at 8.
std::string ControllerNameField(std::string_view name);

// The file name of one of the controller's files: the name without trailing blanks followed by
// `extension` (".tv1").
std::string ControllerFileName(std::string_view name, std::string_view extension);

}  // namespace torve::common
