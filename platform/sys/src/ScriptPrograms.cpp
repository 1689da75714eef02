// How a process runs a program file: the file itself, or a script through its interpreter.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "torve/sys/RunningPrograms.h"

namespace torve::sys {
namespace {

// The interpreter of a script and the one argument its first line gives it before the script.
struct Interpreter {
  std::filesystem::path program;
  std::optional<std::string> option;
};

constexpr std::string_view Blanks = " \t";

// The executable file `name` is found as on this program's PATH, as env finds it.
std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string_view folders = path;
  for (std::size_t from = 0; from <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', from), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(from, end - from)) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    from = end + 1;
  }
  return std::nullopt;
}

// The interpreter the first line of `file` names, split as the system splits it: the program up
// to the first blank, the rest of the line (trimmed) as one argument. Through env, the program env
// runs. Nothing for a file that is not a script.
std::optional<Interpreter> ScriptInterpreter(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || !line.starts_with("#!")) return std::nullopt;
  if (line.ends_with('\r')) line.pop_back();
  const std::size_t start = line.find_first_not_of(Blanks, 2);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t end = std::min(line.find_first_of(Blanks, start), line.size());
  Interpreter interpreter{line.substr(start, end - start), std::nullopt};
  const std::size_t rest = line.find_first_not_of(Blanks, end);
  if (rest != std::string::npos) {
    interpreter.option = line.substr(rest, line.find_last_not_of(Blanks) + 1 - rest);
  }
  if (interpreter.program.filename() != "env") return interpreter;
  const std::optional<std::filesystem::path> program = FindOnPath(interpreter.option.value_or(""));
  if (!program) return std::nullopt;
  return Interpreter{*program, std::nullopt};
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
  const std::filesystem::path running = RunningFile(process.program);
  if (arguments.empty() || running.empty()) return std::nullopt;
  if (SamePlace(running, file))
    return std::vector<std::string>(arguments.begin() + 1, arguments.end());

  const std::optional<Interpreter> interpreter = ScriptInterpreter(file);
  if (!interpreter || !SamePlace(running, interpreter->program)) return std::nullopt;
  std::size_t script = 1;
  if (interpreter->option) {
    if (arguments.size() < 2 || arguments[1] != *interpreter->option) return std::nullopt;
    script = 2;
  }
  if (arguments.size() <= script) return std::nullopt;
  std::filesystem::path named = arguments[script];
  if (named.is_relative()) {
    if (process.folder.empty()) return std::nullopt;
    named = process.folder / named;
  }
  if (!SamePlace(named, file)) return std::nullopt;
  return std::vector<std::string>(arguments.begin() + static_cast<std::ptrdiff_t>(script) + 1,
                                  arguments.end());
}

}  // namespace torve::sys
