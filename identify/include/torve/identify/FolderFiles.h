#pragma once
// Files of the run, named by a bare name in the controller's folder and matched without regard to
// the case of their letters.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torve::identify {

// "<name up to its first blank, at most maxLength characters>.<extension>".
std::string file_name(std::string_view name, int maxLength, std::string_view extension);

// True when the name can only mean a file directly inside the folder (no separator, not "." or
// "..", not empty).
bool plain_file_name(std::string_view name);

// The existing file of that name in the folder, in whatever case it was written; nothing when
// there is none or the name is not a plain file name.
std::optional<std::filesystem::path> find_file(const std::filesystem::path& folder,
                                               std::string_view name);

// The path a writer uses: an existing file's spelling, else the name as given.
std::filesystem::path output_path(const std::filesystem::path& folder, std::string_view name);

// Removes the file of that name (in whatever case); no error when there is none.
void remove_file(const std::filesystem::path& folder, std::string_view name);

}  // namespace torve::identify
