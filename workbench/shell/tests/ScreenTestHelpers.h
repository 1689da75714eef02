#pragma once
// Helpers of the tests of the controllers list and the online menu: small controller files (each
// begins with the lines a controller file of its kind begins with, then a line of its own), the
// workbench's message boxes and the fields of a command line.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/ui/Dialogs.h"

namespace torve::workbench::testing {

// The bytes of `<name>.<extension>` (extension without its dot): the quoted 8-character name at
// byte 1, or behind a quoted version line for "tv3" and "tvf" unless `oldLayout`, then a date,
// a time and a line naming the extension.
std::string ControllerFileBytes(const std::string& name, const std::string& extension,
                                bool oldLayout = false);

// Writes `<folder>/<name>.<extension>` for each extension, creating the folder.
void PutControllerFiles(const std::filesystem::path& folder, const std::string& name,
                        const std::vector<std::string>& extensions);

// The whole file, byte for byte.
std::string Bytes(const std::filesystem::path& file);

// The names of the entries directly in `folder`, sorted; empty when there is no folder.
std::vector<std::string> Entries(const std::filesystem::path& folder);

// A message box of the workbench, titled "TORVE".
::torve::ui::Message Msg(const std::string& text, ::torve::ui::Icon icon,
                         ::torve::ui::Buttons buttons = ::torve::ui::Buttons::OK);

// The fields of a text joined by "!".
std::vector<std::string> SplitFields(const std::string& joined);

}  // namespace torve::workbench::testing
