// torve_test_launcher <command> [arguments...]
// Runs a test's command as its child and ends as it ends (its exit status, or the signal that
// ended it). A test that a signal ends says which signal; when the signal came to the test's own
// process (the launcher, which CTest started: sent to it or to its process group), it also says
// which process sent it, with that process's command line, and passes the signal on to the
// command. A signal sent to the command's process alone is seen only by its end: its sender is
// not known.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCaught[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t child = 0;
volatile sig_atomic_t received = 0;
volatile sig_atomic_t sender = 0;
// The sender's command line, read when its signal comes: the sender may be gone by the end.
char senderCommand[512];

void ReadCommandLine(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/cmdline", static_cast<int>(pid));
  senderCommand[0] = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t got = ::read(fd, senderCommand, sizeof senderCommand - 1);
  ::close(fd);
  if (got <= 0) return;
  for (ssize_t i = 0; i < got; ++i) {
    if (senderCommand[i] == '\0') senderCommand[i] = ' ';
  }
  senderCommand[got] = '\0';
}

void PassOn(int signal, siginfo_t* info, void*) {
  if (received == 0) {
    received = signal;
    sender = info->si_pid;
    if (info->si_pid > 0) ReadCommandLine(info->si_pid);
  }
  if (child > 0) ::kill(child, signal);
}

const char* Name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// What this launcher received, if anything, for the report.
void SayWhatCame() {
  if (received == 0) return;
  std::fprintf(stderr, "torve_test_launcher: signal %d (%s) came to the test from ",
               static_cast<int>(received), ::strsignal(received));
  if (sender > 0) {
    std::fprintf(stderr, "process %d (%s)\n", static_cast<int>(sender),
                 senderCommand[0] != '\0' ? senderCommand : "ended before it could be named");
  } else {
    std::fprintf(stderr, "the kernel or an unknown process\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: torve_test_launcher <command> [arguments...]\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_sigaction = PassOn;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kCaught) {
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    // A signal the launcher was started ignoring stays ignored, for the command too.
    if (before.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
  }

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("torve_test_launcher: fork");
    return 127;
  }
  if (pid == 0) {
    // The command ends with the launcher, which CTest ends at a time limit with SIGKILL.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "torve_test_launcher: %s: %s\n", argv[1], std::strerror(errno));
    ::_exit(127);
  }
  child = pid;
  if (received != 0) ::kill(pid, received);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  SayWhatCame();
  if (WIFEXITED(status)) return WEXITSTATUS(status);

  const int signal = WTERMSIG(status);
  std::fprintf(stderr, "torve_test_launcher: %s ended by signal %d (%s)%s\n", Name(argv[1]), signal,
               ::strsignal(signal),
               received != 0 ? ""
                             : "; it was sent to the test's command alone, whose sender is not "
                               "known");
  // Ends by the same signal, without a core file of its own, so that CTest reports it as before.
  const struct rlimit noCore {};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::signal(signal, SIG_DFL);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  ::raise(signal);
  return 128 + signal;
}
