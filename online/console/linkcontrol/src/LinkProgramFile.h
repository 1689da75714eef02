#pragma once
// Where a separate link program or the link library lives and how a link program's name is judged.

#include <filesystem>
#include <optional>
#include <string>

namespace torve::console::linkcontrol {

// A name that stays inside the controller's folder: not empty, no "/", no "..", no NUL.
bool IsPlainFileName(const std::string& name);

// The program file of the link program `linkProgram` (trailing blanks removed): "TORVEDDE" by
// its Linux name, any other name as it is.
std::string LinkProgramFileName(const std::string& linkProgram);

// The file behind the link of controller `name`: for "TORVELNK" in any case the link library
// <onlineDir>/libtorvelnk.so, for any other link program <onlineDir>/<name>/<its program file>.
// Nothing when the link program (trailing blanks removed) is not a plain file name.
std::optional<std::filesystem::path> LinkProgramPath(const std::filesystem::path& onlineDir,
                                                     const std::string& name,
                                                     const std::string& linkProgram);

}  // namespace torve::console::linkcontrol
