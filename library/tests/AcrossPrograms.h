#pragma once
// What the tests share that hold the three programs' readings of a controller file to one another.

#include <chrono>
#include <filesystem>
#include <string>

#include "torve/ui/Clock.h"

namespace torve::library::testing {

// The workbench's clock reading in these tests.
inline ui::WallTime AnyTime() {
  using namespace std::chrono;
  return sys_days{year{2026} / May / 7} + hours{9};
}

// The refusal as the library's event log and error report hold it: the workbench's text without
// its folder.
inline std::string WithoutFolder(const std::string& refusal, const std::filesystem::path& folder) {
  const std::string prefix = "File " + (folder / "").string();
  return refusal.rfind(prefix, 0) == 0 ? "File " + refusal.substr(prefix.size()) : refusal;
}

// The refusal from its line on: the workbench names the file by its path, the library by its name.
inline std::string FromLine(const std::string& refusal) {
  const auto at = refusal.find(", Line ");
  return at == std::string::npos ? refusal : refusal.substr(at);
}

}  // namespace torve::library::testing
