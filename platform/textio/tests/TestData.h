#pragma once
// The folder of hand-made fixtures, named by TORVE_TEST_DATA; an empty path when it is not set,
// so that reading a fixture fails the test instead of crashing it.

#include <cstdlib>
#include <filesystem>

namespace torve::textio {

inline std::filesystem::path TestDataFile(const char* name) {
  const char* folder = std::getenv("TORVE_TEST_DATA");
  return folder == nullptr ? std::filesystem::path() : std::filesystem::path(folder) / name;
}

}  // namespace torve::textio
