#pragma once
// The build installed into a scratch prefix of the build tree (cmake --install, once for all test
// processes), and the programs run from there as a user runs them: with the environment of the
// test less any display, unless one is asked for.

#include <filesystem>
#include <string>
#include <vector>

namespace torve::packaging::testing {

// The installed folder of the programs, libraries and shipped files; installs on the first call.
const std::filesystem::path& InstalledFolder();

struct ProgramRun {
  int exitCode = -1;  // -1 when a signal ended the program or it did not end within a minute
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs the installed program `name` with `arguments` in `folder`, without a display (DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM removed) unless `environment` ("NAME=value" each, added to
// the test's own) names one.
ProgramRun RunInstalled(const std::string& name, const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder,
                        const std::vector<std::string>& environment = {});

}  // namespace torve::packaging::testing
