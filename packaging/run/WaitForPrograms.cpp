// torve_wait_for_programs FOLDER PROGRAM [ARGUMENT...]: starts PROGRAM and returns when it and
// every program of FOLDER that it started, directly or through others, have ended, with the exit
// status of the program that ended last (128 + the signal's number when a signal ended it; a
// program that a signal ended is named on the standard error). scripts/run starts the workbench
// through it: the workbench hands over to the online program or the wizard by starting them on
// their own and ending, and they start the workbench again the same way.
//
// It becomes the subreaper of everything it starts, so a program whose starter has ended becomes
// its child and is waited for like the first one. Each time one ends, the processes below it are
// looked at: when none of them runs a program file of FOLDER, and no end awaits collection, the
// run is over. What a program's libraries started on their own (a message bus, a sound server)
// may live on after the programs; it is not waited for. Nor is what a program that crashed leaves
// behind of the link programs it started (the online program's, which it kept below itself and
// would have ended on its exit path): a link program and whatever it starts carry the mark of their
// start in their environment, and the processes so marked that become its children when such a
// program ends (whatever other programs end with it) are named, and neither keep the run waiting
// nor set its status, and nor do the processes below them. A program handed over to carries no
// mark: it is waited for however soon after its start the program that started it crashed, whether
// it had become this program's child before the crash (a detached start's program is taken in
// without a word when its short-lived starter ends) or at it (from an online program, which takes
// in what it starts). So the status of a crash stands unless a program handed over to ends after
// it.
//
// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a hang-up, the end of scripts/run) are passed on to the
// programs handed over to: those that are its own children, PROGRAM and the programs whose
// starter ended. Each signal goes on to them every time it comes, so that a program that stays
// after the first Ctrl+C gets the next; one that starts later gets each kind once. The programs
// a running program started and keeps (the online program's link programs, in a subreaper of
// their own) are left to that program's exit path, which may still need them. When the last
// program has ended, it ends by the first such signal itself. One of them that was ignored when
// it started (under nohup; SIGINT as scripts/run had it, which a shell's background job would
// ignore) stays ignored, here and in every program it starts, and is not passed on.
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "torve/sys/Process.h"

namespace {

constexpr int NotStartedStatus = 127;
constexpr int UsageStatus = 2;
constexpr int PassedOnSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A process as /proc/<pid>/stat gives it; the start time tells a process from a later one that
// reuses its id.
struct Process {
  pid_t parent = 0;
  char state = 0;
  unsigned long long startTime = 0;
  bool operator==(const Process& other) const {
    return parent == other.parent && startTime == other.startTime;
  }
};

// Every process, by id, from /proc/<pid>/stat (the fields after the parenthesised name, which may
// itself hold blanks and parentheses).
std::map<pid_t, Process> EveryProcess() {
  std::map<pid_t, Process> processes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // ended meanwhile
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) continue;
    // The state, the parent, then the fields up to the start time (field 22 of the line).
    constexpr const char* Fields =
        " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d"
        " %*d %*d %llu";
    Process process;
    int parent = 0;
    if (std::sscanf(line.c_str() + nameEnd + 1, Fields, &process.state, &parent,
                    &process.startTime) != 3) {
      continue;
    }
    process.parent = parent;
    processes.emplace(std::stoi(name), process);
  }
  return processes;
}

// A process told from a later one that reuses its id: its id and start time.
using Identity = std::pair<pid_t, unsigned long long>;

// The processes below this one, less those of `leftBehind` and the processes below them.
std::map<pid_t, Process> ProcessesBelow(const std::set<Identity>& leftBehind) {
  const std::map<pid_t, Process> every = EveryProcess();
  std::multimap<pid_t, pid_t> children;
  for (const auto& [pid, process] : every) children.emplace(process.parent, pid);
  std::map<pid_t, Process> below;
  std::vector<pid_t> parents = {::getpid()};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto child = first; child != last; ++child) {
      const Process& process = every.at(child->second);
      if (leftBehind.contains({child->second, process.startTime})) continue;
      below.emplace(child->second, process);
      parents.push_back(child->second);
    }
  }
  return below;
}

enum class Runs { FileOfFolder, OtherFile, Unknown };

// What a process runs. Unknown when its program file cannot be read because it has ended
// meanwhile (or become a zombie); a process that may not be looked into runs no file of ours.
Runs WhatRuns(pid_t pid, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error) return error == std::errc::no_such_file_or_directory ? Runs::Unknown : Runs::OtherFile;
  const auto [folderEnd, programAt] =
      std::mismatch(folder.begin(), folder.end(), program.begin(), program.end());
  return folderEnd == folder.end() && programAt != program.end() ? Runs::FileOfFolder
                                                                 : Runs::OtherFile;
}

// The processes below this one, apart from those left behind, that run a program file of
// `folder`. Nothing runs only when the processes below were each seen running another file (or a
// zombie already when listed) and the list read after looking at them is the list read before: a
// program that hands over and ends while it is looked at changes the list, and the processes are
// looked at again. Those seen running another file are added to `others`.
std::map<pid_t, Process> ProgramsOfFolder(const std::filesystem::path& folder,
                                          const std::set<Identity>& leftBehind,
                                          std::map<pid_t, Process>& others) {
  for (;;) {
    const std::map<pid_t, Process> below = ProcessesBelow(leftBehind);
    std::map<pid_t, Process> programs;
    bool settled = true;
    for (const auto& [pid, process] : below) {
      const Runs runs = WhatRuns(pid, folder);
      if (runs == Runs::FileOfFolder) programs.emplace(pid, process);
      if (runs == Runs::OtherFile) others.emplace(pid, process);
      if (runs == Runs::Unknown && process.state != 'Z') settled = false;
    }
    if (!programs.empty() || (settled && ProcessesBelow(leftBehind) == below)) return programs;
  }
}

int ExitStatus(int waitStatus) {
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

// The name a process runs under (its file's name, cut to 15 characters), also while it is a
// zombie; empty when it is gone.
std::string NameOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The signals this program waits for, read from a descriptor, and blocked; `blocked` is the mask
// before, for the programs it starts. Those of PassedOnSignals that were ignored when it started
// are neither waited for nor blocked (a blocked signal is kept for the descriptor even when
// ignored): they stay ignored, and the programs it starts inherit that.
int OpenSignals(sigset_t& blocked) {
  sigset_t waited;
  ::sigemptyset(&waited);
  ::sigaddset(&waited, SIGCHLD);
  for (const int signal : PassedOnSignals) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    ::sigaddset(&waited, signal);
  }
  ::sigprocmask(SIG_BLOCK, &waited, &blocked);
  return ::signalfd(-1, &waited, SFD_CLOEXEC);
}

// The signals received and passed on to the programs handed over to.
class SignalsPassedOn {
 public:
  // A signal that came: passed on to every program of `handedOver` now. A Ctrl+C reaches this
  // program twice, from the terminal and through scripts/run, moments apart: the same signal
  // again within a second is that one.
  void Received(int signal, const std::map<pid_t, Process>& handedOver) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const auto last = lastCame_.find(signal);
    const bool again = last != lastCame_.end() && now - last->second < std::chrono::seconds(1);
    lastCame_[signal] = now;
    if (std::find(received_.begin(), received_.end(), signal) == received_.end()) {
      received_.push_back(signal);
    } else if (again) {
      return;
    }
    for (const auto& [pid, process] : handedOver) {
      passed_.emplace(pid, process.startTime, signal);
      ::kill(pid, signal);
    }
  }
  // Each signal received so far, once, to the programs of `handedOver` that have not had it.
  void CatchUp(const std::map<pid_t, Process>& handedOver) {
    for (const auto& [pid, process] : handedOver) {
      for (const int signal : received_) {
        if (passed_.emplace(pid, process.startTime, signal).second) ::kill(pid, signal);
      }
    }
  }
  // The first signal received, or 0.
  int First() const { return received_.empty() ? 0 : received_.front(); }

 private:
  std::vector<int> received_;
  std::map<int, std::chrono::steady_clock::time_point> lastCame_;
  std::set<std::tuple<pid_t, unsigned long long, int>> passed_;
};

// The programs of `programs` that this program's own children are: those handed over to.
std::map<pid_t, Process> HandedOver(const std::map<pid_t, Process>& programs) {
  std::map<pid_t, Process> handedOver;
  for (const auto& [pid, process] : programs) {
    if (process.parent == ::getpid()) handedOver.emplace(pid, process);
  }
  return handedOver;
}

// The program that ended last, as far as it was one: the processes seen running another file
// (a message bus a library started) and those a program that crashed left behind do not count.
// PROGRAM, `first`, always counts: before its start it runs this program's file.
class LastEnded {
 public:
  explicit LastEnded(pid_t first) : first_(first) {}
  void Seen(const std::map<pid_t, Process>& others) {
    for (const auto& [pid, process] : others) {
      if (pid != first_) others_.emplace(pid, process.startTime);
    }
  }
  void LeftBehind(const Identity& process) { others_.insert(process); }
  // `pid` ended with `waitStatus` under `name`; `startTime` tells it from a later one of its id.
  // True when it was a program and a signal ended it: it crashed, and is named.
  bool Ended(pid_t pid, unsigned long long startTime, const std::string& name, int waitStatus) {
    if (others_.contains({pid, startTime})) return false;
    status_ = ExitStatus(waitStatus);
    if (!WIFSIGNALED(waitStatus)) return false;
    std::fprintf(stderr, "torve_wait_for_programs: %s (process %d) ended by signal %d (%s)\n",
                 name.c_str(), static_cast<int>(pid), WTERMSIG(waitStatus),
                 strsignal(WTERMSIG(waitStatus)));
    return true;
  }
  int Status() const { return status_; }

 private:
  pid_t first_;
  std::set<Identity> others_;
  int status_ = 0;
};

// Whether the environment `pid` started with holds the mark of a link program's start (and of
// whatever a link program starts); false when it cannot be read, as when the process has ended.
bool CarriesStartMark(pid_t pid) {
  std::ifstream environment("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const std::string markEntry = std::string(torve::sys::StartMarkVariable) + "=";
  for (std::string entry; std::getline(environment, entry, '\0');) {
    if (entry.starts_with(markEntry)) return true;
  }
  return false;
}

// This program's own children, as far as they are not left behind.
class Children {
 public:
  explicit Children(const Identity& first) : known_{first} {}
  // The children of `processes` (a listing of the processes below) are known from now on.
  void Know(const std::map<pid_t, Process>& processes) {
    for (const auto& [pid, process] : processes) {
      if (process.parent == ::getpid()) known_.emplace(pid, process.startTime);
    }
  }
  // After ends among which a program crashed, whatever other programs ended with it: the children
  // not known before that carry a link program's mark were left behind by a program that crashed
  // (one that does not crash ends its link programs on its exit path), and are named and added to
  // `leftBehind`. The others not known before are programs handed over to.
  void LeaveBehindNewOnes(std::set<Identity>& leftBehind, LastEnded& last) {
    for (const auto& [pid, process] : ProcessesBelow(leftBehind)) {
      const Identity identity{pid, process.startTime};
      if (process.parent != ::getpid() || known_.contains(identity)) continue;
      if (!CarriesStartMark(pid)) continue;
      leftBehind.insert(identity);
      last.LeftBehind(identity);
      std::fprintf(stderr,
                   "torve_wait_for_programs: %s (process %d), left behind by a program that "
                   "crashed, still runs; the run does not wait for it\n",
                   NameOf(pid).c_str(), static_cast<int>(pid));
    }
  }

 private:
  std::set<Identity> known_;
};

// A child of this program that has ended and not been collected yet, left a zombie so that its
// name and start time can still be read; 0 when there is none. The processes it started are this
// program's children from its end on, before that end is collected.
pid_t EndedChild() {
  siginfo_t ended{};
  if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0) return 0;
  return ended.si_pid;
}

// The start time of `pid` from /proc/<pid>/stat, also while it is a zombie; 0 when it is gone.
unsigned long long StartTimeOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const std::size_t nameEnd = line.rfind(')');
  unsigned long long startTime = 0;
  constexpr const char* Fields =
      " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d"
      " %*d %*d %llu";
  if (nameEnd == std::string::npos ||
      std::sscanf(line.c_str() + nameEnd + 1, Fields, &startTime) != 1) {
    return 0;
  }
  return startTime;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: torve_wait_for_programs FOLDER PROGRAM [ARGUMENT...]\n");
    return UsageStatus;
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(argv[1], error);
  sigset_t startMask;
  const int signals = error ? -1 : OpenSignals(startMask);
  if (error || signals < 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::fprintf(stderr, "torve_wait_for_programs: %s: %s\n", argv[1],
                 error ? error.message().c_str() : std::strerror(errno));
    return NotStartedStatus;
  }
  const pid_t first = ::fork();
  if (first == 0) {
    ::sigprocmask(SIG_SETMASK, &startMask, nullptr);
    ::execv(argv[2], argv + 2);
    std::fprintf(stderr, "torve_wait_for_programs: %s: %s\n", argv[2], std::strerror(errno));
    ::_exit(NotStartedStatus);
  }
  if (first < 0) return NotStartedStatus;

  // PROGRAM counts as one of the programs until it has ended, whatever it runs.
  bool firstEnded = false;
  SignalsPassedOn passed;
  LastEnded last(first);
  Children children({first, StartTimeOf(first)});
  std::set<Identity> leftBehind;
  for (;;) {
    signalfd_siginfo info{};
    const ssize_t got = ::read(signals, &info, sizeof info);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof info)) break;
    // Each child that ended: its name and start time are read while it is a zombie.
    bool crashed = false;
    for (pid_t pid; (pid = EndedChild()) > 0;) {
      const std::string name = NameOf(pid);
      const unsigned long long startTime = StartTimeOf(pid);
      int status = 0;
      if (::waitpid(pid, &status, 0) != pid) break;
      firstEnded = firstEnded || pid == first;
      if (last.Ended(pid, startTime, name, status)) crashed = true;
    }
    if (crashed) children.LeaveBehindNewOnes(leftBehind, last);
    std::map<pid_t, Process> others;
    std::map<pid_t, Process> programs = ProgramsOfFolder(folder, leftBehind, others);
    // A child that ended after the ends collected above has passed the processes it started to
    // this program already, and the look may hold them: they are known only once its end is
    // collected, so that what a crashed one left behind is still new then. When no child awaits
    // collection, each child in the look came from an end collected before, or from a starter
    // that was no child of this program.
    const bool childAwaitsCollection = EndedChild() > 0;
    if (!childAwaitsCollection) {
      children.Know(programs);
      children.Know(others);
    }
    last.Seen(others);
    if (!firstEnded) programs.try_emplace(first, Process{::getpid(), 0, 0});
    const std::map<pid_t, Process> handedOver = HandedOver(programs);
    // A signal is kept even when the programs it was meant for have ended by the time it is
    // read (a busy machine may let them end first): this program then ends by it.
    if (info.ssi_signo != SIGCHLD) passed.Received(static_cast<int>(info.ssi_signo), handedOver);
    // A program that ended while the processes were looked at is missing from the look: the run
    // is over only once its end, which may set the status, has been collected too (its SIGCHLD
    // comes at once).
    if (programs.empty() && !childAwaitsCollection) break;
    passed.CatchUp(handedOver);
  }
  if (const int signal = passed.First(); signal != 0) {
    ::sigprocmask(SIG_SETMASK, &startMask, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
  }
  return last.Status();
}
