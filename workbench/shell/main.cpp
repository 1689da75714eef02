// The workbench program torve: starts in the current folder, which becomes its offline folder.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "torve/forms/DesktopServices.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/ProgramStart.h"
#include "torve/workbench/ShellState.h"
#include "torve/workbench/StartUp.h"
#include "torve/workbench/Workbench.h"

namespace {

constexpr torve::sys::ProgramHelp Help{
    "torve",
    "The engineering workbench of the torve controller: tags and their roles, dynamic models,\n"
    "tuning, offline simulation and identification.",
    "Usage: torve [HAND-OVER]\n"
    "Start it in the workbench folder: the folder of the controller database torvedbs.tvx, the\n"
    "shipped files and one folder per controller. The online folder is $TORVE_ONLINE_DIR, else\n"
    "~/torveon. The programs it starts (torve1, torvewiz, torveid) and the libraries it loads\n"
    "(libtorventx.so, libtorvelnk.so) lie beside it.\n"
    "  HAND-OVER  empty for a normal start; -1 is given by the online program after a warm boot\n"
    "  --help     this text\n"
    "  --version  the program's version\n"};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto answered = torve::forms::AnswerBeforeWindows(
          Help, arguments, torve::workbench::IsWorkbenchCommandLine,
          "the command line is not a hand-over code", std::cout, std::cerr)) {
    return *answered;
  }
  torve::forms::DesktopServices desktop(argc, argv);
  // A fault in a handler is shown in a message box; the workbench goes on.
  torve::forms::SetFaultReporter(torve::forms::FaultMessageBox(torve::workbench::InstanceTitle));

  torve::workbench::Workbench workbench;
  workbench.state.ProgramName = std::filesystem::path(argv[0]).stem().string();
  std::error_code error;
  const std::filesystem::path startFolder = std::filesystem::current_path(error);
  if (Main(workbench, arguments, error ? std::filesystem::path(".") : startFolder) ==
      torve::workbench::StartOutcome::Ended) {
    return workbench.state.ExitCode;
  }
  return desktop.Run();
}
