#include "torve/forms/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>

#include "torve/forms/Dispatch.h"
#include "torve/forms/QtClock.h"

namespace torve::forms {
namespace {

constexpr std::array<int, 3> Stops = {SIGTERM, SIGINT, SIGHUP};
// How often a stop that waits for another loop to return looks again.
constexpr int WaitingStopLookMs = 20;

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

// Closes every dialog box shown now with the answer that lets what it asks about not happen
// (Cancel, No, Abort; OK where a box offers nothing else), and an input box as cancelled, so that
// the loop that shows it returns.
void CloseDialogBoxes() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog == nullptr || !dialog->isVisible()) continue;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      for (const QMessageBox::StandardButton kind :
           {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Ok}) {
        if (QAbstractButton* button = box->button(kind)) {
          button->click();
          break;
        }
      }
    }
    if (dialog->isVisible()) dialog->reject();
  }
}

// Hides every modal window shown now that is not a dialog box: the loop that shows it returns as
// it does when the window's own close is done.
void HideModalWindows() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(top) != nullptr || !top->isVisible()) continue;
    if (top->windowModality() != Qt::NonModal) top->hide();
  }
}

}  // namespace

struct StopSignals::Watch {
  int fds[2] = {-1, -1};
  std::array<struct sigaction, Stops.size()> before{};
  std::array<bool, Stops.size()> takenOver{};
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void(int)> stop;
  std::function<void()> noted;  // runs when a stop arrives
  int waiting = 0;              // the signal of a stop not yet taken
  bool stopped = false;
  QTimer lookAgain;

  // Takes the waiting stop while the program's own loop has control; otherwise closes the boxes
  // that hold the loops running now and looks again shortly.
  void TakeWhenInProgramLoop() {
    if (waiting == 0 || stopped) return;
    if (!InProgramEventLoop()) {
      CloseDialogBoxes();
      HideModalWindows();
      lookAgain.start(WaitingStopLookMs);
      return;
    }
    lookAgain.stop();
    stopped = true;
    // The exit path's own waits run in full.
    QtClock::CutWaitsShort(false);
    stop(waiting);
  }
};

StopSignals::StopSignals(std::function<void(int signal)> stop, std::function<void()> waiting)
    : watch_(std::make_unique<Watch>()) {
  if (::pipe2(watch_->fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd = watch_->fds[1];
  Watch* watch = watch_.get();
  watch->stop = std::move(stop);
  watch->noted = std::move(waiting);
  watch->lookAgain.setSingleShot(true);
  QObject::connect(&watch->lookAgain, &QTimer::timeout,
                   [watch] { watch->TakeWhenInProgramLoop(); });
  watch->notifier = std::make_unique<QSocketNotifier>(watch->fds[0], QSocketNotifier::Read);
  QObject::connect(watch->notifier.get(), &QSocketNotifier::activated, [watch] {
    unsigned char number = 0;
    bool arrived = false;
    while (::read(watch->fds[0], &number, 1) == 1) {
      arrived = arrived || watch->waiting == 0;
      if (watch->waiting == 0) watch->waiting = number;
    }
    if (arrived) {
      // The handlers under way end within a fixed time: their waits no longer pause them.
      QtClock::CutWaitsShort(true);
      if (watch->noted) watch->noted();
    }
    watch->TakeWhenInProgramLoop();
  });
  struct sigaction note {};
  note.sa_handler = Note;
  ::sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < Stops.size(); ++i) {
    struct sigaction now {};
    // A signal ignored from the start is left so, as shells and daemons leave it.
    if (::sigaction(Stops[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    watch_->takenOver[i] = ::sigaction(Stops[i], &note, &watch_->before[i]) == 0;
  }
}

StopSignals::~StopSignals() {
  QtClock::CutWaitsShort(false);
  if (watch_->fds[0] < 0) return;
  for (std::size_t i = 0; i < Stops.size(); ++i) {
    if (watch_->takenOver[i]) ::sigaction(Stops[i], &watch_->before[i], nullptr);
  }
  writeEnd = -1;
  watch_->notifier.reset();
  ::close(watch_->fds[0]);
  ::close(watch_->fds[1]);
}

}  // namespace torve::forms
