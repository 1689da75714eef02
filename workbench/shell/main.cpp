// The workbench program torve: starts in the current folder, which becomes its offline folder.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/forms/DesktopServices.h"
#include "torve/workbench/Workbench.h"

int main(int argc, char** argv) {
  torve::forms::DesktopServices desktop(argc, argv);

  torve::workbench::Workbench workbench;
  workbench.state.ProgramName = std::filesystem::path(argv[0]).stem().string();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::error_code error;
  const std::filesystem::path startFolder = std::filesystem::current_path(error);
  if (Main(workbench, arguments, error ? std::filesystem::path(".") : startFolder) ==
      torve::workbench::StartOutcome::Ended) {
    return workbench.state.ExitCode;
  }
  return desktop.Run();
}
