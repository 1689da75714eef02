#pragma once
// The start of a windowed program, before the window system is touched: the command line's own
// answers (--help, --version, an unknown option) and the check that there is a display to open
// windows on. Without one, the window system's own start would abort the program.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "torve/sys/ProgramCommandLine.h"

namespace torve::forms {

// Whether the environment gives the window system somewhere to draw: a platform chosen through
// QT_QPA_PLATFORM, or an X or Wayland display (DISPLAY, WAYLAND_DISPLAY).
bool DisplayNamed();

// Without a display: one line on `err` that says so, and the exit code 1. Nothing with one.
std::optional<int> RefuseWithoutDisplay(const sys::ProgramHelp& help, std::ostream& err);

// The command line's answer (sys::AnswerCommandLine), else RefuseWithoutDisplay. Nothing when the
// program is to open its windows.
std::optional<int> AnswerBeforeWindows(const sys::ProgramHelp& help,
                                       const std::vector<std::string>& arguments, std::ostream& out,
                                       std::ostream& err);

}  // namespace torve::forms
