/*
 * Turns the link program name from a controller's settings into a file path, refusing a name that
 * could lead out of the controller's folder before any path is built.
 */
#include "LinkProgramFile.h"

#include "torve/common/Text.h"
#include "torve/sys/ProgramNames.h"

namespace torve::console::linkcontrol {

bool IsPlainFileName(const std::string& name) {
  // Two dots are refused anywhere, so "a..b" fails as well as "../a".
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string LinkProgramFileName(const std::string& linkProgram) {
  const std::string name = common::TrimRight(linkProgram);
  if (name == "TORVEDDE") return std::string(sys::LinuxFileName("torvedde.exe").value_or(name));
  return name;
}

std::optional<std::filesystem::path> LinkProgramPath(const std::filesystem::path& onlineDir,
                                                     const std::string& name,
                                                     const std::string& linkProgram) {
  const std::string program = common::TrimRight(linkProgram);
  if (!IsPlainFileName(program)) return std::nullopt;
  // The library lies directly in the online folder, so "torvelnk " gives a path without the
  // controller's name in it.
  if (common::ToUpper(program) == "TORVELNK") {
    return onlineDir / sys::LinuxFileName("torvelnk.dll").value_or("libtorvelnk.so");
  }
  return onlineDir / name / LinkProgramFileName(program);
}

}  // namespace torve::console::linkcontrol
