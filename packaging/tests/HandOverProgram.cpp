// Stands in for the workbench, the online program and the wizard in the tests of scripts/run: it
// hands over to the next program of a chain the way the real programs do (started on its own
// through the process layer, not as a child), then ends a moment later.
//
// Environment:
//   HANDOVER_CHAIN  the programs of the run in order, ':'-separated ("torve:torve1:torve")
//   HANDOVER_STEP   this program's place in the chain (0 when not set: the first program)
//   HANDOVER_LOG    a file that gets "start <step> <pid>" and "end <step> <seconds>" lines
//   HANDOVER_STATUS every program's exit status; or "abort": the last program aborts, a second
//                   after the others have ended (with 0), however late a busy machine lets them
//   HANDOVER_CRASH  "after-handover": every program but the last aborts 0.2 s after it has
//                   started the next one; the last ends with HANDOVER_STATUS half a second after
//                   the one before it has ended and been collected. "at-stray-end": the same,
//                   but the second program, once the first has been collected and a tenth of a
//                   second more, ends the first one's stray process (HANDOVER_STRAY) with SIGTERM
//                   and aborts the moment that end has been collected, while scripts/run still
//                   looks at it (as a busy machine may let a crash meet another process's end).
//                   "at-go": every program but the last waits after its hand-over until the file
//                   HANDOVER_GO exists (at most a minute), then the first ends (with
//                   HANDOVER_STATUS) and the others abort; the last ends as with after-handover.
//                   A test that holds scripts/run stopped until they have all ended has it collect
//                   a normal end and crashes at once
//   HANDOVER_GO     the file that the programs wait for with HANDOVER_CRASH=at-go
//   HANDOVER_LAST   "at-collection": the last program ends (with HANDOVER_STATUS; "abort":
//                   it aborts) the moment the one before it has ended and been collected, while
//                   scripts/run still looks at that end; the one before it ends 0.2 s after its
//                   hand-over (with 0, or aborting with HANDOVER_CRASH=after-handover)
//   HANDOVER_STRAY  when set, the first program also starts `sleep 60` on its own, as a library
//                   starts a message bus or a sound server that outlives the programs; its
//                   process id is logged as "stray <pid>"
//   HANDOVER_PAUSE  "no": every program hands over at once and ends at once after it, with no
//                   pause at all
//   HANDOVER_HOLD   when set, the last program of the chain runs until SIGINT, SIGTERM or SIGHUP
//                   (at most a minute), logs "signal <step> <number>" and ends, as the online
//                   program takes its own exit path on them; "second": it stays after the first
//                   of them, and ends on the next. A signal ignored when it started stays ignored,
//                   as in the real programs.
//   HANDOVER_LINK   when set, the online program (torve1) starts a link program at its start as
//                   the real one does (a copy of its own file, in a subreaper of its own, its
//                   environment marked as a link program's) that logs "start link <pid>", runs
//                   until SIGUSR1 (at most a minute) and logs "link-signal <number>" for each
//                   signal it gets; the exit path of a program that holds, hands over or ends
//                   ends it with SIGUSR1 and waits for it, one that aborts leaves it
// The next program is looked for beside this one, or, for the online program, in
// TORVE_ONLINE_DIR, as the real programs find one another.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "torve/sys/Process.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::vector<std::string> Chain() {
  std::vector<std::string> programs;
  std::istringstream text(Variable("HANDOVER_CHAIN"));
  for (std::string program; std::getline(text, program, ':');) programs.push_back(program);
  return programs;
}

// One line appended whole, so lines of programs that overlap do not mix.
void Log(const std::string& line) {
  std::ofstream(Variable("HANDOVER_LOG"), std::ios::app) << line + "\n" << std::flush;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each program of the chain lives a little differently long, so that hand-overs meet a waiting
// scripts/run at every point of its wait; with no pause, they live no time at all.
std::chrono::milliseconds Lifetime(int step) {
  if (Variable("HANDOVER_PAUSE") == "no") return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(40 + (step * 37 + ::getpid()) % 120);
}

// SIGINT, SIGTERM and SIGHUP, less those ignored when the program started.
sigset_t EndingSignals() {
  sigset_t ending;
  ::sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    ::sigaddset(&ending, signal);
  }
  return ending;
}

// Waits for one of the signals that end a program (blocked since the program started), or for
// two with HANDOVER_HOLD=second; logs each.
void HoldUntilSignalled(int step) {
  const sigset_t ending = EndingSignals();
  const int wanted = Variable("HANDOVER_HOLD") == "second" ? 2 : 1;
  for (int got = 0; got < wanted; ++got) {
    const timespec limit{60, 0};
    const int signal = ::sigtimedwait(&ending, nullptr, &limit);
    if (signal <= 0) return;
    Log("signal " + std::to_string(step) + " " + std::to_string(signal));
  }
}

// A link program: logs every signal it gets until SIGUSR1, its online program's word to end.
int RunAsLinkProgram() {
  sigset_t all = EndingSignals();
  ::sigaddset(&all, SIGUSR1);
  Log("start link " + std::to_string(::getpid()));
  for (;;) {
    const timespec limit{60, 0};
    const int signal = ::sigtimedwait(&all, nullptr, &limit);
    if (signal <= 0) return 1;
    Log("link-signal " + std::to_string(signal));
    if (signal == SIGUSR1) return 0;
  }
}

// Starts a link program from this program's own file, as a child of this one (a subreaper, as
// the online program is); -1 when it cannot.
pid_t StartLinkProgram(const std::filesystem::path& self) {
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return -1;
  ::setenv("HANDOVER_ROLE", "link", 1);
  const auto started = torve::sys::StartProgram({{self.string()}, {}, "HANDOVER.lnkpid"});
  ::unsetenv("HANDOVER_ROLE");
  return started ? started.value() : -1;
}

// The online program's exit path: the link program is told to end, and waited for.
void EndLinkProgram(pid_t link) {
  ::kill(link, SIGUSR1);
  int status = 0;
  ::waitpid(link, &status, 0);
  Log("link-ended");
}

using Clock = std::chrono::steady_clock;

// The process id that the log gives in the line that starts with `prefix` ("start 1 ", "stray "),
// waiting for that line until `limit`; 0 when it has not come by then.
pid_t LoggedProcess(const std::string& prefix, Clock::time_point limit) {
  for (;;) {
    std::ifstream log(Variable("HANDOVER_LOG"));
    for (std::string line; std::getline(log, line);) {
      if (line.starts_with(prefix)) return std::atoi(line.c_str() + prefix.size());
    }
    if (Clock::now() >= limit) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Waits until the process that the log gives after `prefix` has ended and been collected (it is
// gone), at most a minute. It looks every tenth of a millisecond, so that what follows meets
// scripts/run still looking at that end.
void WaitUntilCollected(const std::string& prefix) {
  const Clock::time_point limit = Clock::now() + std::chrono::minutes(1);
  const pid_t pid = LoggedProcess(prefix, limit);
  while (pid > 0 && ::kill(pid, 0) == 0 && Clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Waits until the file HANDOVER_GO exists, at most a minute.
void WaitForGo() {
  const Clock::time_point limit = Clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(Variable("HANDOVER_GO")) && Clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The online program lies in the online folder, the workbench and the wizard in the workbench's
// folder, the online folder's parent.
std::filesystem::path FolderOf(const std::string& program, const std::filesystem::path& self) {
  if (program == "torve1") return Variable("TORVE_ONLINE_DIR");
  const std::filesystem::path here = self.parent_path();
  return here.filename() == "online" ? here.parent_path() : here;
}

}  // namespace

int main(int, char** argv) {
  if (Variable("HANDOVER_ROLE") == "link") {
    // Blocked before the start is logged, so that no signal a test sends after it is missed.
    sigset_t all = EndingSignals();
    ::sigaddset(&all, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);
    return RunAsLinkProgram();
  }
  const std::vector<std::string> chain = Chain();
  const int step = std::atoi(Variable("HANDOVER_STEP").c_str());
  const std::size_t next = static_cast<std::size_t>(step) + 1;
  const bool last = next >= chain.size();
  const bool holds = last && !Variable("HANDOVER_HOLD").empty();
  const bool aborts = Variable("HANDOVER_STATUS") == "abort";
  const std::string crash = Variable("HANDOVER_CRASH");
  const bool endsAtGo = crash == "at-go";
  // Every program of the chain but the last crashes after its hand-over; at the go, the first
  // ends normally.
  const bool chainCrashes = crash == "after-handover" || crash == "at-stray-end" || endsAtGo;
  const bool crashesAfterHandOver = !last && chainCrashes && !(endsAtGo && step == 0);
  const bool lastEndsAtCollection = Variable("HANDOVER_LAST") == "at-collection";
  // A program that holds takes the signals from its start on: a test signals it once it has
  // logged its start, which must not end it before it waits for them.
  if (holds) {
    const sigset_t ending = EndingSignals();
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  }
  Log("start " + std::to_string(step) + " " + std::to_string(::getpid()));
  if (step == 0 && !Variable("HANDOVER_STRAY").empty()) {
    const auto stray = torve::sys::StartProgram({{"sleep", "60"}, {}});
    if (!stray) return 70;
    Log("stray " + std::to_string(stray.value()));
  }
  const pid_t link = Variable("HANDOVER_LINK").empty() || chain[step] != "torve1"
                         ? 0
                         : StartLinkProgram(std::filesystem::read_symlink("/proc/self/exe"));
  if (link < 0) return 70;
  if (last && step > 0 && lastEndsAtCollection) {
    WaitUntilCollected("start " + std::to_string(step - 1) + " ");
  } else {
    std::this_thread::sleep_for(Lifetime(step));
    if (last && aborts) std::this_thread::sleep_for(std::chrono::seconds(1));
    if (last && step > 0 && chainCrashes) {
      WaitUntilCollected("start " + std::to_string(step - 1) + " ");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  if (!last) {
    // The exit path ends the link program, then hands over; a program that crashes after its
    // hand-over leaves it running, as a crash between the two would.
    if (link > 0 && !crashesAfterHandOver) EndLinkProgram(link);
    const std::filesystem::path folder = FolderOf(chain[next], argv[0]);
    ::setenv("HANDOVER_STEP", std::to_string(next).c_str(), 1);
    if (!torve::sys::StartProgram({{(folder / chain[next]).string()}, folder})) return 70;
    // The real programs end shortly after they have started the next one.
    if (crash == "at-stray-end" && step == 1) {
      // The stray ends a tenth of a second after the first program has been collected: by then
      // scripts/run has looked at that crash, and seen the stray for a process that is no program.
      WaitUntilCollected("start 0 ");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const pid_t stray = LoggedProcess("stray ", Clock::now());
      if (stray <= 0 || ::kill(stray, SIGTERM) != 0) return 70;
      WaitUntilCollected("stray ");
    } else if (endsAtGo) {
      WaitForGo();
    } else if (crashesAfterHandOver || (lastEndsAtCollection && next + 1 == chain.size())) {
      // By then a last program that ends at this one's collection has started to look for it.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } else if (Variable("HANDOVER_PAUSE") != "no") {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else if (holds) {
    HoldUntilSignalled(step);
    if (link > 0) EndLinkProgram(link);
  } else if (link > 0 && !aborts) {
    EndLinkProgram(link);
  }

  std::ostringstream end;
  end << "end " << step << ' ' << std::fixed << std::setprecision(3) << WallSeconds();
  Log(end.str());
  if (crashesAfterHandOver) std::abort();
  if (!aborts) return std::atoi(Variable("HANDOVER_STATUS").c_str());
  if (!last) return 0;
  std::abort();
}
