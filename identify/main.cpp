// torveid: identifies the models of a controller from plant data. Started in the controller's
// folder with the controller name as its argument; "--answer=Y" or "--answer=N" answers the
// console question without asking.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "torve/identify/IdentRun.h"
#include "torve/sys/ProgramCommandLine.h"
#include "torve/textio/DateTime.h"

namespace {

constexpr torve::sys::ProgramHelp Help{
    "torveid",
    "The identification program of torve: full and first-order models of a controller from plant\n"
    "data.",
    "Usage: torveid NAME [--answer=Y|--answer=N]\n"
    "The workbench's identification screen starts it in the controller's folder, which holds the\n"
    "job file NAME.tid (NAME cut to 8 characters) and the tag data files; the report NAME.tdd and\n"
    "the result files are written there.\n"
    "  NAME           the controller's name\n"
    "  --answer=Y|N   answers the console's question to go on without asking\n"
    "  --help         this text\n"
    "  --version      the program's version\n"};

bool IsAnswerOption(const std::string& argument) {
  return argument.size() == 10 && argument.starts_with("--answer=");
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  std::optional<char> answer;
  std::vector<std::string> options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (IsAnswerOption(arg)) {
      answer = arg[9];
    } else if (arg.starts_with("--")) {
      options.push_back(arg);
    } else if (name.empty()) {
      name = arg;
    }
  }
  if (const auto answered = torve::sys::AnswerCommandLine(Help, options, std::cout, std::cerr)) {
    return *answered;
  }
  torve::identify::StreamConsole console(std::cout, std::cin, isatty(STDIN_FILENO) == 1, answer);
  torve::identify::RunEnvironment env{std::filesystem::current_path(), console,
                                      torve::textio::LocalNow};
  return torve::identify::IDENT_MAIN(name, env);
}
