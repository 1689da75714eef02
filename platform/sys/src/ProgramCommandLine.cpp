/*
 * Answers the options shared by command-line programs and refuses unknown ones. AnswerCommandLine
 * returns an exit code when the program should stop, or nothing when it should go on with its
 * arguments.
 */
#include "torve/sys/ProgramCommandLine.h"

#include "torve/ProductVersion.h"

namespace torve::sys {
namespace {

constexpr int RefusedExitCode = 2;

void WriteNameAndVersion(const ProgramHelp& help, std::ostream& out) {
  out << help.name << ' ' << ProductVersion << '\n';
}

}  // namespace

std::optional<int> AnswerCommandLine(const ProgramHelp& help,
                                     const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& err) {
  // The first option decides: "--version --help" prints only the version.
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      WriteNameAndVersion(help, out);
      out << help.summary << "\n\n" << help.usage;
      return 0;
    }
    if (argument == "--version") {
      WriteNameAndVersion(help, out);
      return 0;
    }
    // Arguments such as "-x" or "file" pass through for the program to judge; a bare "--" is
    // refused.
    if (argument.starts_with("--")) {
      return RefuseCommandLine(help, "unknown option " + argument, err);
    }
  }
  return std::nullopt;
}

int RefuseCommandLine(const ProgramHelp& help, std::string_view reason, std::ostream& err) {
  err << help.name << ": " << reason << '\n' << help.usage;
  return RefusedExitCode;
}

}  // namespace torve::sys
