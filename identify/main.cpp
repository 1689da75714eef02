// torveid: identifies the models of a controller from plant data. Started in the controller's
// folder with the controller name as its argument; "--answer=Y" or "--answer=N" answers the
// console question without asking.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "torve/identify/IdentRun.h"
#include "torve/textio/DateTime.h"

int main(int argc, char** argv) {
  std::string name;
  std::optional<char> answer;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--answer=", 0) == 0 && arg.size() == 10) {
      answer = arg[9];
    } else if (name.empty()) {
      name = arg;
    }
  }
  torve::identify::StreamConsole console(std::cout, std::cin, isatty(STDIN_FILENO) == 1, answer);
  torve::identify::RunEnvironment env{std::filesystem::current_path(), console,
                                      torve::textio::LocalNow};
  return torve::identify::IDENT_MAIN(name, env);
}
