#pragma once
// How long a test and the programs it started (a server) have waited, ready to run, for a
// processor: on a busy machine that is much of the real time a step takes, and none of it is the
// step's own work.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace torve::link::testing {

// The run-queue time of every thread of process `pid` ("self" for this one), from the kernel's
// scheduler statistics (/proc/<pid>/task/<tid>/schedstat: time on a processor, time waiting for
// one, in nanoseconds); the processes those threads started are added when `withChildren`.
inline std::chrono::nanoseconds ProcessRunQueueWait(const std::string& pid, bool withChildren) {
  std::chrono::nanoseconds waited{};
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", error)) {
    std::ifstream statistics(task.path() / "schedstat");
    long long onProcessor = 0, waiting = 0;
    if (statistics >> onProcessor >> waiting) waited += std::chrono::nanoseconds(waiting);
    if (!withChildren) continue;
    std::ifstream children(task.path() / "children");
    for (std::string child; children >> child;) waited += ProcessRunQueueWait(child, false);
  }
  return waited;
}

// The run-queue time of this process's threads and of the processes it started, summed; zero
// where the kernel keeps no scheduler statistics. A thread that ended takes its time with it.
inline std::chrono::nanoseconds FamilyRunQueueWait() {
  return ProcessRunQueueWait("self", true);
}

}  // namespace torve::link::testing
