#pragma once
// Writing a file of the controller's folder whole: the new bytes go to a file beside it, which is
// then renamed over the old one, so no reader sees a half-written file. An existing file is found
// whatever the case of its name and keeps its spelling.

#include <filesystem>
#include <string>
#include <string_view>

namespace torve::library {

// False when the file could not be written (the old file, if any, is then unchanged).
bool ReplaceFileInFolder(const std::filesystem::path& folder, std::string_view name,
                         const std::string& bytes);

// Removes the file if it exists.
void RemoveFileInFolder(const std::filesystem::path& folder, std::string_view name);

}  // namespace torve::library
