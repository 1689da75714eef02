/*
 * Sets up scratch folders for SHELL and runs the online program on them as a real child process.
 * The folders must be there first, since the child takes its working folder and environment from
 * them. The child's end is noticed only by polling Running, which collects its exit status;
 * AwaitEnd and the destructor both go through it.
 */
#include "OnlineProgramProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "torve/textio/Lines.h"
#include "torve/workbench/OnlineStart.h"

namespace torve::console::testing {

OnlineFolders::OnlineFolders() {
  std::filesystem::create_directories(online / "SHELL");
  std::filesystem::create_directories(offline);
  std::filesystem::create_directories(locks);
  // The program gets this folder as XDG_RUNTIME_DIR, which by the XDG rules only its owner may
  // enter.
  std::filesystem::permissions(locks, std::filesystem::perms::owner_all);
  // The digit changes places: SHELL.T1V is copied as SHELL.TV1.
  for (int n = 1; n <= 4; ++n) {
    const std::string suffix = std::to_string(n);
    std::filesystem::copy_file(
        std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + suffix + "V"),
        online / "SHELL" / ("SHELL.TV" + suffix));
  }
  temp.Put("online/torvedbs.que",
           textio::JoinLines(
               {"0", "\"SHELL\"", "\"SHELL\",-1,0,1," + std::to_string(QueuedShellRunPeriod)}));
}

// True only after a rewrite: the entry put by the constructor has -1 and an unpadded name, this
// one 0 and the name padded to eight characters.
bool OnlineFolders::QueueStopped() const {
  const auto lines = textio::SplitLines(Queue());
  return lines.size() == 3 &&
         lines[2] == "\"SHELL   \",0,0,1," + std::to_string(QueuedShellRunPeriod);
}

std::string OnlineFolders::Queue() const {
  return temp.Get("online/torvedbs.que");
}

OnlineProgramProcess::OnlineProgramProcess(const OnlineFolders& folders) {
  const std::string program = TORVE1_FILE;
  const std::string fields = workbench::OnlineCommandFields(folders.offline, 1);
  std::vector<std::string> environment{"TORVE_ONLINE_DIR=" + folders.online.string(),
                                       "XDG_RUNTIME_DIR=" + folders.locks.string()};
  // Inherited entries of these two names are dropped, so each occurs once.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!text.starts_with("TORVE_ONLINE_DIR=") && !text.starts_with("XDG_RUNTIME_DIR="))
      environment.push_back(text);
  }
  // Holds pointers into the strings of `environment`, which must not change from here on.
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ != 0) return;
  // The child starts in the online folder, as the workbench starts it.
  if (::chdir(folders.online.c_str()) != 0) ::_exit(127);
  ::execle(program.c_str(), program.c_str(), fields.c_str(), static_cast<char*>(nullptr),
           envp.data());
  ::_exit(127);
}

OnlineProgramProcess::~OnlineProgramProcess() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

bool OnlineProgramProcess::Running() {
  if (ended_ || pid_ <= 0) return false;
  int status = 0;
  // 0 means still running. A collected child can't be waited for again, hence `ended_`.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  ended_ = true;
  // An end by a signal gives -1.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

bool OnlineProgramProcess::Signal(int signal) const {
  return ::kill(pid_, signal) == 0;
}

// On nullopt the program is still running.
std::optional<std::chrono::steady_clock::duration> OnlineProgramProcess::AwaitEnd(
    std::chrono::steady_clock::duration limit) {
  const auto start = std::chrono::steady_clock::now();
  while (Running()) {
    if (std::chrono::steady_clock::now() - start > limit) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::chrono::steady_clock::now() - start;
}

}  // namespace torve::console::testing
