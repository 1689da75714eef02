// The wizard program torvewiz: started by the workbench with its version and folder, it makes new
// controllers and starts the workbench again when it closes.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "torve/forms/DesktopServices.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/ProgramStart.h"
#include "torve/wizard/Cloning.h"
#include "torve/wizard/CommandLine.h"
#include "torve/wizard/Wizard.h"

namespace {

constexpr torve::sys::ProgramHelp Help{
    "torvewiz",
    "The controller wizard of torve: makes a new controller from a template or a DMC model file.",
    "Usage: torvewiz ['F1!F2!VERSION!F4!WORKBENCH-FOLDER']\n"
    "The workbench starts it (Controller Name screen, WIZARD) with one argument of five fields\n"
    "joined by '!':\n"
    "  VERSION           field 3, the workbench's version text, shown on the splash\n"
    "  WORKBENCH-FOLDER  field 5, the folder the new controllers are written to; the current\n"
    "                    folder when the argument is left out\n"
    "It starts the workbench beside it again when it closes.\n"
    "  --help     this text\n"
    "  --version  the program's version\n"};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto answered = torve::forms::AnswerBeforeWindows(
          Help, arguments, torve::wizard::IsWizardCommandLine,
          "the command line does not hold the five fields", std::cout, std::cerr)) {
    return *answered;
  }
  torve::forms::DesktopServices desktop(argc, argv);
  // A fault in a handler is shown in a message box; the wizard goes on.
  torve::forms::SetFaultReporter(torve::forms::FaultMessageBox(torve::wizard::kWizardTitle));
  torve::wizard::Wizard wizard;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (!Main(wizard, arguments, error ? std::filesystem::path(".") : folder)) return 1;
  return desktop.Run();
}
