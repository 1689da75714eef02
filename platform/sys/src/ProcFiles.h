#pragma once
// Reading the files the system keeps of each process under /proc (internal).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace torve::sys {

// The whole of a small file of /proc; empty when it cannot be read.
std::string ReadProcFile(const std::filesystem::path& file);

// What /proc/<pid>/stat says of a process.
struct Stat {
  std::string name;
  char state = 0;  // 'Z' for a process that ended and waits to be collected
  pid_t parent = 0;
  pid_t group = 0;
  pid_t session = 0;
  std::uint64_t startTime = 0;  // clock ticks after the system started
};

// The stat of the process whose /proc folder is `folder`; nothing when it cannot be read.
std::optional<Stat> ReadStat(const std::filesystem::path& folder);

// The value of the variable `name` in the environment the process whose /proc folder is `folder`
// started with; empty when it has none or it cannot be read.
std::string EnvironmentValue(const std::filesystem::path& folder, const std::string& name);

}  // namespace torve::sys
