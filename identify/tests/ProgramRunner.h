#pragma once
// Runs the identification program as a process in a folder, with standard input not a terminal
// and the console output captured; a run that does not end within the time limit is killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace torve::identify::testing {

struct ProgramResult {
  int exitStatus = -1;  // -1 when killed or not started
  std::string console;
};

inline ProgramResult run_program(const std::filesystem::path& folder,
                                 const std::vector<std::string>& args,
                                 std::chrono::seconds limit = std::chrono::seconds(300)) {
  const std::filesystem::path out = folder / "console.out";
  std::vector<std::string> all = {TORVEID_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0) _exit(127);
    dup2(in, 0);
    dup2(o, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramResult r;
  if (pid < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
  FILE* f = fopen(out.c_str(), "rb");
  if (f) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.console.append(buf, n);
    fclose(f);
  }
  return r;
}

}  // namespace torve::identify::testing
