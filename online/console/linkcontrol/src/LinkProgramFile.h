#pragma once
// Where a separate link program lives and how its name is judged.

#include <filesystem>
#include <string>

namespace torve::console::linkcontrol {

// A name that stays inside the controller's folder: not empty, no "/", no "..", no NUL.
bool IsPlainFileName(const std::string& name);

// The program file of the link program `linkProgram` (trailing blanks removed): "TORVEDDE" by
// its Linux name, any other name as it is.
std::string LinkProgramFileName(const std::string& linkProgram);

}  // namespace torve::console::linkcontrol
