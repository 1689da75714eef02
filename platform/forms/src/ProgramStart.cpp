#include "torve/forms/ProgramStart.h"

#include <cstdlib>

namespace torve::forms {
namespace {

constexpr int NoDisplayExitCode = 1;

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayNamed() {
  return Named("QT_QPA_PLATFORM") || Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

std::optional<int> RefuseWithoutDisplay(const sys::ProgramHelp& help, std::ostream& err) {
  if (DisplayNamed()) return std::nullopt;
  err << help.name
      << ": no display to open windows on (DISPLAY and WAYLAND_DISPLAY are not set); start it on "
         "a desktop, or under a virtual display: xvfb-run "
      << help.name << '\n';
  return NoDisplayExitCode;
}

std::optional<int> AnswerBeforeWindows(const sys::ProgramHelp& help,
                                       const std::vector<std::string>& arguments, std::ostream& out,
                                       std::ostream& err) {
  if (auto answered = sys::AnswerCommandLine(help, arguments, out, err)) return answered;
  return RefuseWithoutDisplay(help, err);
}

}  // namespace torve::forms
