// torve_wait_for_programs FOLDER PROGRAM [ARGUMENT...]: starts PROGRAM and returns when it and
// every program of FOLDER that it started, directly or through others, have ended, with
// PROGRAM's exit status (128 + the signal's number when a signal ended it). scripts/run starts the
// workbench through it: the workbench hands over to the online program or the wizard by starting
// them on their own and ending, and they start the workbench again the same way.
//
// It becomes the subreaper of everything it starts, so a program whose starter has ended becomes
// its child and is waited for like the first one. Each time one ends, the programs still running
// below it are looked at once: when none of them runs a program file of FOLDER, the run is over.
// What a program's libraries started on their own (a message bus, a sound server) may live on
// after the programs; it is not waited for.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int NotStartedStatus = 127;
constexpr int UsageStatus = 2;

// The parent of every process, from /proc/<pid>/stat (the field after the parenthesised name,
// which may itself hold blanks and parentheses).
std::multimap<pid_t, pid_t> ChildrenOfEveryProcess() {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // ended meanwhile
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + nameEnd + 1, " %c %d", &state, &parent) != 2) continue;
    children.emplace(parent, std::stoi(name));
  }
  return children;
}

bool RunsFileOf(pid_t pid, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error) return false;  // ended, or a zombie
  const auto [folderEnd, programAt] =
      std::mismatch(folder.begin(), folder.end(), program.begin(), program.end());
  return folderEnd == folder.end() && programAt != program.end();
}

// Whether a process below this one runs a program file of `folder`.
bool ProgramOfFolderRuns(const std::filesystem::path& folder) {
  const std::multimap<pid_t, pid_t> children = ChildrenOfEveryProcess();
  std::vector<pid_t> below = {::getpid()};
  while (!below.empty()) {
    const pid_t parent = below.back();
    below.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto child = first; child != last; ++child) {
      if (RunsFileOf(child->second, folder)) return true;
      below.push_back(child->second);
    }
  }
  return false;
}

int ExitStatus(int waitStatus) {
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: torve_wait_for_programs FOLDER PROGRAM [ARGUMENT...]\n");
    return UsageStatus;
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(argv[1], error);
  if (error || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::fprintf(stderr, "torve_wait_for_programs: %s: %s\n", argv[1],
                 error ? error.message().c_str() : std::strerror(errno));
    return NotStartedStatus;
  }
  const pid_t first = ::fork();
  if (first == 0) {
    ::execv(argv[2], argv + 2);
    std::fprintf(stderr, "torve_wait_for_programs: %s: %s\n", argv[2], std::strerror(errno));
    ::_exit(NotStartedStatus);
  }
  if (first < 0) return NotStartedStatus;

  int firstStatus = 0;
  for (;;) {
    int status = 0;
    const pid_t ended = ::wait(&status);
    if (ended < 0) {
      if (errno == EINTR) continue;
      break;  // no process is left below this one
    }
    if (ended == first) firstStatus = ExitStatus(status);
    if (!ProgramOfFolderRuns(folder)) break;
  }
  return firstStatus;
}
