#include "IdleCopy.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

extern char** environ;

namespace torve::sys::testing {

IdleCopy::IdleCopy(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder) {
  if (!std::filesystem::exists(program)) std::filesystem::copy_file(TORVE_IDLE_PROGRAM, program);
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const int started =
      ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) throw std::runtime_error("cannot start " + program.string());
  // posix_spawn returns a moment before the child runs the program; wait until it does. The
  // system names the new program a moment before it shows its arguments, so both are waited for.
  // A script runs as its interpreter, with the script and its arguments after the interpreter's.
  std::string commandLine;
  for (const std::string& text : texts) commandLine += text + '\0';
  std::ifstream file(program, std::ios::binary);
  char mark[2] = {};
  const bool script = file.read(mark, 2) && mark[0] == '#' && mark[1] == '!';
  const std::filesystem::path proc = "/proc/" + std::to_string(pid_);
  for (int attempt = 0; attempt < 500; ++attempt) {
    std::error_code ec;
    std::ifstream cmdline(proc / "cmdline", std::ios::binary);
    const std::string shown{std::istreambuf_iterator<char>(cmdline), {}};
    const bool runsProgram =
        std::filesystem::equivalent(std::filesystem::read_symlink(proc / "exe", ec), program, ec) &&
        !ec;
    if (script ? !runsProgram && shown.size() > commandLine.size() && shown.ends_with(commandLine)
               : runsProgram && shown == commandLine) {
      return;
    }
    ::usleep(10000);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  throw std::runtime_error(program.string() + " did not start");
}

IdleCopy::~IdleCopy() {
  if (ended_) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

bool IdleCopy::Running() {
  if (ended_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  ended_ = true;
  endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return false;
}

}  // namespace torve::sys::testing
