#pragma once
// Names without case: a name finds a file whatever the case of its letters. Every component of a
// path is matched: first with the exact spelling, else with any entry of that folder whose name
// equals it when ASCII letters are compared without case. Among several such entries the one
// whose name sorts first byte by byte wins. Letters outside ASCII are compared exactly.

#include <filesystem>
#include <optional>
#include <string_view>

namespace torve::fs {

// The existing file (anything but a folder; links followed) that `path` names, spelled as it is
// on disk; nothing when there is none or the path holds a NUL.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& path);

// The existing folder that `path` names, spelled as it is on disk; nothing when there is none.
std::optional<std::filesystem::path> FindFolder(const std::filesystem::path& path);

// The name a writer of `path` uses: its folders as they are spelled on disk, and the last
// component spelled as the existing entry of that name (file or folder), else as given. A
// missing folder keeps the given spelling from there on.
std::filesystem::path NameForWriting(const std::filesystem::path& path);

bool FileExists(const std::filesystem::path& path);
bool FolderExists(const std::filesystem::path& path);

// True when the two names equal each other with ASCII letters compared without case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace torve::fs
