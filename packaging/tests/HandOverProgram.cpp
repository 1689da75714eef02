// Stands in for the workbench, the online program and the wizard in the tests of scripts/run: it
// hands over to the next program of a chain the way the real programs do (started on its own
// through the process layer, not as a child), then ends a moment later.
//
// Environment:
//   HANDOVER_CHAIN  the programs of the run in order, ':'-separated ("torve:torve1:torve")
//   HANDOVER_STEP   this program's place in the chain (0 when not set: the first program)
//   HANDOVER_LOG    a file that gets "start <step> <pid>" and "end <step> <seconds>" lines
//   HANDOVER_STATUS the first program's exit status (the others end with 0)
//   HANDOVER_STRAY  when set, the first program also starts `sleep 60` on its own, as a library
//                   starts a message bus or a sound server that outlives the programs; its
//                   process id is logged as "stray <pid>"
//   HANDOVER_PAUSE  "no": every program hands over at once and ends at once after it, with no
//                   pause at all
//   HANDOVER_HOLD   when set, the last program of the chain runs until SIGINT, SIGTERM or SIGHUP
//                   (at most a minute), logs "signal <step> <number>" and ends with 0, as the
//                   online program takes its own exit path on them
// The next program is looked for beside this one, or, for the online program, in
// TORVE_ONLINE_DIR, as the real programs find one another.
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

sigset_t EndingSignals() {
  sigset_t ending;
  ::sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&ending, signal);
  return ending;
}

// Waits for one of the signals that end a program (blocked since the program started); logs it.
void HoldUntilSignalled(int step) {
  const sigset_t ending = EndingSignals();
  const timespec limit{60, 0};
  const int signal = ::sigtimedwait(&ending, nullptr, &limit);
  if (signal > 0) Log("signal " + std::to_string(step) + " " + std::to_string(signal));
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
  const std::vector<std::string> chain = Chain();
  const int step = std::atoi(Variable("HANDOVER_STEP").c_str());
  const bool holds = static_cast<std::size_t>(step) + 1 >= chain.size() &&
                     !Variable("HANDOVER_HOLD").empty();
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
  std::this_thread::sleep_for(Lifetime(step));

  const std::size_t next = static_cast<std::size_t>(step) + 1;
  if (next < chain.size()) {
    const std::filesystem::path folder = FolderOf(chain[next], argv[0]);
    ::setenv("HANDOVER_STEP", std::to_string(next).c_str(), 1);
    if (!torve::sys::StartProgram({{(folder / chain[next]).string()}, folder})) return 70;
    // The real programs end shortly after they have started the next one.
    if (Variable("HANDOVER_PAUSE") != "no") {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else if (holds) {
    HoldUntilSignalled(step);
  }

  std::ostringstream end;
  end << "end " << step << ' ' << std::fixed << std::setprecision(3) << WallSeconds();
  Log(end.str());
  return step == 0 ? std::atoi(Variable("HANDOVER_STATUS").c_str()) : 0;
}
