#pragma once
// The programs and libraries of the system under their Linux file names. Callers name them by
// their Windows file names (torve1.exe, torventx.dll, ...); this table gives the file to use.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "torve/fs/Result.h"

namespace torve::sys {

struct ProgramName {
  std::string_view windowsName;
  std::string_view linuxName;
};

// Every mapped name.
std::span<const ProgramName> ProgramNames();

// The Linux file name for a Windows file name, the case of its letters ignored
// ("TORVENTX.DLL" -> "libtorventx.so"); nothing for a name the table does not hold.
std::optional<std::string_view> LinuxFileName(std::string_view windowsName);

// The folder that holds the running program (from /proc/self/exe).
fs::Result<std::filesystem::path> ProgramFolder();

}  // namespace torve::sys
