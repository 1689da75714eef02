// The online program torve1: started by the workbench in the online folder with one command line.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "torve/console/OnlineProgramParts.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/ProgramStart.h"
#include "torve/online/StartUp.h"
#include "torve/processlink/InstalledLinkLibrary.h"

namespace {

constexpr torve::sys::ProgramHelp Help{
    "torve1",
    "The online program of the torve controller: runs the controllers of the online queue in the\n"
    "plant, reads and writes the process through its link, keeps their history.",
    "Usage: torve1 'F1!F2!VERSION!F4!OFFLINE-FOLDER!F6!F7!F8!F9!WARM-BOOT'\n"
    "The workbench starts it (Online menu, RUN/VIEW ONLINE Controller) in the online folder, the\n"
    "folder of the online queue torvedbs.que and of one folder per controller, with one argument\n"
    "of ten fields joined by '!':\n"
    "  VERSION        field 3, the workbench's version text\n"
    "  OFFLINE-FOLDER field 5, the workbench's folder\n"
    "  WARM-BOOT      field 10, a whole number: 1 starts the process link at once\n"
    "The other fields are not used and may be empty, as in\n"
    "  torve1 '!!Version 6.1.1!!/home/op/plant!!!!!0'\n"
    "It starts the workbench again when it ends. The libraries it loads lie beside it.\n"
    "  --help     this text\n"
    "  --version  the program's version\n"};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto answered = torve::sys::AnswerCommandLine(Help, arguments, std::cout, std::cerr)) {
    return *answered;
  }
  if (const auto refusal = torve::online::CommandLineRefusal(arguments)) {
    return torve::sys::RefuseCommandLine(Help, *refusal, std::cerr);
  }
  if (const auto refused = torve::forms::RefuseWithoutDisplay(Help, std::cerr)) return *refused;
  torve::forms::DesktopServices desktop(argc, argv);
  torve::processlink::ProgramLinkHostRelease linkLibraryHost;

  // The link program runs as a process of this machine; the cycles call the library installed
  // beside the program.
  torve::console::linkcontrol::SystemLinkProcesses linkProcesses;
  torve::console::OnlineProgramParts online(linkProcesses, torve::console::InstalledSolver());
  // A fault in a handler goes to the banner and the debug list; the cycles go on.
  torve::forms::SetFaultReporter(torve::console::BannerFaultReporter(online));
  std::error_code error;
  const std::filesystem::path startFolder = std::filesystem::current_path(error);
  online.Main(arguments, error ? std::filesystem::path(".") : startFolder);
  if (online.EndedWithoutWindow()) return 0;
  return linkLibraryHost.EndWith(desktop.Run());
}
