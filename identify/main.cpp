// torveid: identifies the models of a controller from plant data. Started in the controller's
// folder with the controller name as its argument; "--answer=Y" or "--answer=N" answers the
// console question without asking.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "torve/identify/CommandLine.h"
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

}  // namespace

int main(int argc, char** argv) {
  const torve::identify::IdentCommandLine line =
      torve::identify::ReadIdentCommandLine({argv + 1, argv + argc});
  if (const auto answered =
          torve::sys::AnswerCommandLine(Help, line.options, std::cout, std::cerr)) {
    return *answered;
  }
  if (!line.refusal.empty()) return torve::sys::RefuseCommandLine(Help, line.refusal, std::cerr);
  torve::identify::StreamConsole console(std::cout, std::cin, isatty(STDIN_FILENO) == 1,
                                         line.answer);
  // Without a name the run says that it cannot retrieve one and pauses; the usage comes first.
  if (line.name.empty()) {
    std::ostringstream usage;
    torve::sys::RefuseCommandLine(Help, "no controller name", usage);
    console.setPauseNote(usage.str());
  }
  torve::identify::RunEnvironment env{std::filesystem::current_path(), console,
                                      torve::textio::LocalNow};
  return torve::identify::IDENT_MAIN(line.name, env);
}
