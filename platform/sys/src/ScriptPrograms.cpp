// How a process runs a program file: the file itself, or as a script, whatever runs it.

#include <fstream>
#include <system_error>

#include "torve/sys/RunningPrograms.h"

namespace torve::sys {
namespace {

// Whether `file` is a script: its first line names its interpreter ("#!").
bool IsScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char mark[2] = {};
  return in.read(mark, 2) && mark[0] == '#' && mark[1] == '!';
}

}  // namespace

bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ea, eb;
  const std::filesystem::path first = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path second = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && !first.empty() && first == second;
}

std::optional<std::vector<std::string>> ProgramFileArguments(const ProcessEntry& process,
                                                             const std::filesystem::path& file) {
  const std::vector<std::string>& arguments = process.arguments;
  if (arguments.empty()) return std::nullopt;
  const std::filesystem::path running = RunningFile(process.program);
  if (!running.empty() && SamePlace(running, file)) {
    return std::vector<std::string>(arguments.begin() + 1, arguments.end());
  }
  // A script: its interpreter, reached directly, through env or through any wrapper that gave its
  // place to it, takes the file among its arguments; what follows the file is the script's.
  if (!IsScript(file)) return std::nullopt;
  const std::string name = file.filename().string();
  for (std::size_t k = 1; k < arguments.size(); ++k) {
    std::filesystem::path named = arguments[k];
    if (named.empty() || named.filename() != name) continue;
    if (named.is_relative()) {
      if (process.folder.empty()) continue;
      named = process.folder / named;
    }
    if (SamePlace(named, file)) {
      return std::vector<std::string>(arguments.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                      arguments.end());
    }
  }
  return std::nullopt;
}

}  // namespace torve::sys
