#include "torve/sys/Subreaper.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace torve::sys {
namespace {

// The state and group of a process from /proc/<pid>/stat: "<pid> (<name>) <state> <parent>
// <group> ..."; the name may hold blanks and parentheses, so it ends at the last ')'.
bool EndedInAnotherGroup(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  std::istringstream fields(line.substr(close + 2));
  char state = 0;
  pid_t parent = 0, group = 0;
  if (!(fields >> state >> parent >> group)) return false;
  return state == 'Z' && group != ::getpgrp();
}

}  // namespace

bool TakeInLeftProcesses() {
  return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

void CollectEndedChildren() {
  // Each thread's children are listed apart.
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
       it.increment(ec)) {
    std::ifstream children(it->path() / "children");
    for (pid_t child = 0; children >> child;) {
      if (EndedInAnotherGroup(child)) (void)::waitpid(child, nullptr, WNOHANG);
    }
  }
}

}  // namespace torve::sys
