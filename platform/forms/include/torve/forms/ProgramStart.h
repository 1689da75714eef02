#pragma once
// The start of a windowed program, before the window system is touched: the command line's own
// answers (--help, --version, an unknown option) and the check that there is a display to open
// windows on and that it answers. Without one, the window system's own start would abort the
// program.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "torve/sys/ProgramCommandLine.h"

namespace torve::forms {

// Whether the window system has somewhere to draw: the X display (DISPLAY) or the Wayland display
// (WAYLAND_DISPLAY) it may open must be named and answer; a platform that QT_QPA_PLATFORM chooses
// limits the check to its display, and one that needs no display server (offscreen) passes.
// Without a display, or when none of those named answers: one line on `err` that says which, and
// the exit code 1. Nothing when the windows can be opened: the displays are asked in the order
// the window system would try them, and QT_QPA_PLATFORM is set to the platform of the first that
// answered, so that the window system opens that one and waits on no other.
std::optional<int> RefuseWithoutDisplay(const sys::ProgramHelp& help, std::ostream& err);

// What a program decides before it opens its windows, in this order: the command line's own
// answer (sys::AnswerCommandLine: --help, --version, an unknown option); the refusal of arguments
// that `takes` does not take, with `refusal` and the usage (sys::RefuseCommandLine, exit code 2);
// RefuseWithoutDisplay. Nothing when the program is to open its windows.
std::optional<int> AnswerBeforeWindows(const sys::ProgramHelp& help,
                                       const std::vector<std::string>& arguments,
                                       bool (*takes)(const std::vector<std::string>&),
                                       std::string_view refusal, std::ostream& out,
                                       std::ostream& err);

}  // namespace torve::forms
