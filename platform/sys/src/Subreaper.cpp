#include "torve/sys/Subreaper.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Launch.h"
#include "ProcFiles.h"

namespace torve::sys {
namespace {

std::mutex startedLock;

// The programs StartProgram started here that have not been collected, by id: their start times.
std::map<pid_t, std::uint64_t>& Started() {
  static std::map<pid_t, std::uint64_t> started;
  return started;
}

std::optional<Stat> StatOf(pid_t pid) {
  return ReadStat("/proc/" + std::to_string(pid));
}

// Whether `stat` is that of this program's child that ended and waits to be collected.
bool EndedChild(const std::optional<Stat>& stat) {
  return stat && stat->state == 'Z' && stat->parent == ::getpid();
}

// A process seen below a program StartProgram started here while another process was its parent:
// its start time and the started program it was seen below.
struct SeenBelow {
  std::uint64_t startTime = 0;
  StartedProgram origin;
};

// The processes seen below a program StartProgram started here while another process was their
// parent, by id.
std::map<pid_t, SeenBelow>& SeenBelowStarted() {
  static std::map<pid_t, SeenBelow> seen;
  return seen;
}

}  // namespace

void NoteStartedProgram(pid_t pid) {
  // A program that ended at once and was collected by the system has no stat: nothing is owed.
  const std::optional<Stat> stat = StatOf(pid);
  if (!stat) return;
  const std::lock_guard<std::mutex> hold(startedLock);
  Started()[pid] = stat->startTime;
}

bool TakeInLeftProcesses() {
  return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

bool StartedHere(pid_t pid, std::uint64_t startTime) {
  const std::lock_guard<std::mutex> hold(startedLock);
  const auto found = Started().find(pid);
  return found != Started().end() && found->second == startTime;
}

void CollectEndedStartedPrograms() {
  const std::lock_guard<std::mutex> hold(startedLock);
  for (auto it = Started().begin(); it != Started().end();) {
    const std::optional<Stat> stat = StatOf(it->first);
    const bool same = stat && stat->startTime == it->second;
    if (same && EndedChild(stat)) (void)::waitpid(it->first, nullptr, WNOHANG);
    // Gone, collected now, or the id now names a later process: the entry is done with.
    if (!same || EndedChild(stat)) {
      it = Started().erase(it);
    } else {
      ++it;
    }
  }
}

void NoteDescendants(const ProcessListing& listing) {
  std::map<pid_t, std::vector<const ProcessEntry*>> children;
  for (const ProcessEntry& process : listing.processes)
    children[process.parent].push_back(&process);
  // Each process below a started program, with the started program it is below.
  std::map<pid_t, std::pair<const ProcessEntry*, StartedProgram>> below;
  std::vector<std::pair<const ProcessEntry*, StartedProgram>> open;
  for (const ProcessEntry& process : listing.processes) {
    if (StartedHere(process.pid, process.startTime))
      open.emplace_back(&process, StartedProgram{process.pid, process.startTime});
  }
  while (!open.empty()) {
    const auto [parent, origin] = open.back();
    open.pop_back();
    for (const ProcessEntry* child : children[parent->pid]) {
      if (child->pid == parent->pid || below.contains(child->pid)) continue;
      below.emplace(child->pid, std::pair{child, origin});
      open.emplace_back(child, origin);
    }
  }
  const std::lock_guard<std::mutex> hold(startedLock);
  std::map<pid_t, SeenBelow>& seen = SeenBelowStarted();
  // A process no longer listed has been collected: its id may name another process next.
  std::erase_if(seen, [&](const auto& entry) {
    return std::none_of(listing.processes.begin(), listing.processes.end(),
                        [&](const ProcessEntry& p) { return p.pid == entry.first; });
  });
  for (const auto& [pid, found] : below) {
    // Seen while another program was its parent: if it is this program's child later, it was
    // taken in.
    const auto& [process, origin] = found;
    if (process->parent != ::getpid()) seen[pid] = SeenBelow{process->startTime, origin};
  }
}

std::optional<StartedProgram> TakenInFrom(const ProcessEntry& process) {
  if (process.parent != ::getpid() || StartedHere(process.pid, process.startTime))
    return std::nullopt;
  const std::lock_guard<std::mutex> hold(startedLock);
  const auto found = SeenBelowStarted().find(process.pid);
  if (found == SeenBelowStarted().end() || found->second.startTime != process.startTime)
    return std::nullopt;
  return found->second.origin;
}

void CollectEndedTakenIn() {
  std::error_code ec;
  // Each thread's children are listed apart.
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
       it.increment(ec)) {
    std::ifstream children(it->path() / "children");
    for (pid_t child = 0; children >> child;) {
      const std::optional<Stat> stat = StatOf(child);
      if (!EndedChild(stat)) continue;
      ProcessEntry process;
      process.pid = child;
      process.parent = stat->parent;
      process.session = stat->session;
      process.startTime = stat->startTime;
      if (TakenInFrom(process)) (void)::waitpid(child, nullptr, WNOHANG);
    }
  }
}

bool CollectEnded(pid_t pid, std::uint64_t startTime) {
  const std::optional<Stat> stat = StatOf(pid);
  if (pid < 2 || !EndedChild(stat) || stat->startTime != startTime) return false;
  return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

}  // namespace torve::sys
