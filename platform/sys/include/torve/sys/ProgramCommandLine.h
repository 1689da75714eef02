#pragma once
// What a program answers on its command line before anything else runs: --help and --version,
// and the refusal of an option it does not know. The windowed programs ask this before they touch
// the window system, so the answers come with or without a display.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace torve::sys {

struct ProgramHelp {
  std::string_view name;     // the program's file name, "torve1"
  std::string_view summary;  // what the program is, one line
  std::string_view usage;    // how it is started and what its arguments are, whole lines
};

// "--help" writes the program's name and version, the summary and the usage to `out`; "--version"
// writes the name and the version: both end the program with 0. Any other argument that starts
// with "--" is refused (RefuseCommandLine). Nothing when the program is to run.
std::optional<int> AnswerCommandLine(const ProgramHelp& help,
                                     const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& err);

// Writes "<name>: <reason>" and the usage to `err`; returns the exit code of a refused command
// line, 2.
int RefuseCommandLine(const ProgramHelp& help, std::string_view reason, std::ostream& err);

}  // namespace torve::sys
