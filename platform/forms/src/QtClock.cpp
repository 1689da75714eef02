#include "torve/forms/QtClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "torve/forms/Dispatch.h"

namespace torve::forms {
namespace {

// The loops of the waits running now, innermost last; all on the window thread.
std::vector<QEventLoop*> waitLoops;
bool waitsCutShort = false;

}  // namespace

struct QtClock::TimerState {
  std::unique_ptr<QTimer> timer;
  std::function<void()> onTick;
  bool running = false;
};

QtClock::QtClock() = default;

QtClock::~QtClock() {
  for (auto& [id, state] : timers_) state->timer->stop();
}

ui::WallTime QtClock::Now() const {
  return std::chrono::system_clock::now();
}

std::chrono::steady_clock::time_point QtClock::Monotonic() const {
  return std::chrono::steady_clock::now();
}

void QtClock::Wait(ui::Milliseconds duration) {
  if (duration <= ui::Milliseconds::zero()) return;
  if (waitsCutShort) {
    // The events that came meanwhile still run: a handler that waits for one goes on.
    ProcessEvents();
    return;
  }
  const NestedLoopScope nested;
  const auto until = std::chrono::steady_clock::now() + duration;
  // A nested loop per wait: a handler that waits inside it nests its own loop, and this wait
  // returns only once that inner wait has returned, so waits end innermost first.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left <= ui::Milliseconds::zero() || waitsCutShort) return;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(left.count()) + 1, &loop, &QEventLoop::quit);
    waitLoops.push_back(&loop);
    loop.exec();
    waitLoops.pop_back();
  }
}

bool QtClock::WaitsCutShort() const {
  return waitsCutShort;
}

void QtClock::CutWaitsShort(bool cut) {
  waitsCutShort = cut;
  if (!cut) return;
  for (QEventLoop* loop : waitLoops) loop->quit();
}

void QtClock::ProcessEvents() {
  const NestedLoopScope nested;
  QCoreApplication::processEvents();
}

ui::Clock::TimerId QtClock::StartTimer(ui::Milliseconds interval, std::function<void()> onTick) {
  const TimerId id = nextId_++;
  if (interval <= ui::Milliseconds::zero()) return id;  // an interval of 0 leaves the timer off
  auto state = std::make_shared<TimerState>();
  state->timer = std::make_unique<QTimer>();
  state->onTick = std::move(onTick);
  state->timer->setInterval(static_cast<int>(interval.count()));
  std::weak_ptr<TimerState> weak = state;
  QObject::connect(state->timer.get(), &QTimer::timeout, [weak] {
    const auto self = weak.lock();
    if (!self || self->running) return;  // never re-enter a handler that is still running
    self->running = true;
    std::function<void()> onTick = self->onTick;
    RunAtBoundary("Timer", "a timer", onTick);
    self->running = false;
  });
  state->timer->start();
  timers_[id] = std::move(state);
  return id;
}

void QtClock::StopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->timer->stop();
  // The timer may be stopped from inside its own handler: its QTimer goes once control is back in
  // the event loop.
  it->second->timer.release()->deleteLater();
  timers_.erase(it);
}

void QtClock::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [work = std::move(work)] { RunAtBoundary("posted work", "the program", work); },
      Qt::QueuedConnection);
}

}  // namespace torve::forms
