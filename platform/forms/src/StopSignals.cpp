#include "torve/forms/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace torve::forms {
namespace {

constexpr std::array<int, 3> Stops = {SIGTERM, SIGINT, SIGHUP};

// The end of the pipe the handler writes the signal's number to; -1 while no watch lives.
volatile sig_atomic_t writeEnd = -1;

void Note(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (writeEnd >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(writeEnd, &number, 1);
  }
  errno = saved;
}

}  // namespace

struct StopSignals::Watch {
  int fds[2] = {-1, -1};
  std::array<struct sigaction, Stops.size()> before{};
  std::unique_ptr<QSocketNotifier> notifier;
  bool stopped = false;
};

StopSignals::StopSignals(std::function<void(int signal)> stop) : watch_(std::make_unique<Watch>()) {
  if (::pipe2(watch_->fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd = watch_->fds[1];
  watch_->notifier = std::make_unique<QSocketNotifier>(watch_->fds[0], QSocketNotifier::Read);
  Watch* watch = watch_.get();
  QObject::connect(watch->notifier.get(), &QSocketNotifier::activated,
                   [watch, stop = std::move(stop)] {
                     unsigned char number = 0;
                     int last = 0;
                     while (::read(watch->fds[0], &number, 1) == 1) last = number;
                     if (last == 0 || watch->stopped) return;
                     watch->stopped = true;
                     stop(last);
                   });
  struct sigaction note {};
  note.sa_handler = Note;
  ::sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < Stops.size(); ++i) ::sigaction(Stops[i], &note, &watch_->before[i]);
}

StopSignals::~StopSignals() {
  if (watch_->fds[0] < 0) return;
  for (std::size_t i = 0; i < Stops.size(); ++i) ::sigaction(Stops[i], &watch_->before[i], nullptr);
  writeEnd = -1;
  watch_->notifier.reset();
  ::close(watch_->fds[0]);
  ::close(watch_->fds[1]);
}

}  // namespace torve::forms
