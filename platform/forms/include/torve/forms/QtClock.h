#pragma once
// The program's clock: system time, waits that run the Qt event loop until the time has passed,
// and timers on QTimer. A wait inside a handler nests: the outer wait returns only after the
// inner one. A timer whose handler is still running (because it waits) skips its ticks until the
// handler returns.

#include <map>
#include <memory>

#include "torve/ui/Clock.h"

namespace torve::forms {

class QtClock : public ui::Clock {
 public:
  QtClock();
  ~QtClock() override;

  ui::WallTime Now() const override;
  std::chrono::steady_clock::time_point Monotonic() const override;
  void Wait(ui::Milliseconds duration) override;
  void ProcessEvents() override;
  bool WaitsCutShort() const override;
  TimerId StartTimer(ui::Milliseconds interval, std::function<void()> onTick) override;
  void StopTimer(TimerId id) override;
  // Queued to the application object's thread; runs in the event loop of any wait there.
  void Post(std::function<void()> work) override;

  // While `cut` holds, every wait of the program's clocks ends at once, the ones running now
  // included, after letting the events that came run once: the handlers under way run to their
  // end without pausing (a stop from the system waits for them).
  static void CutWaitsShort(bool cut);

 private:
  struct TimerState;
  std::map<TimerId, std::shared_ptr<TimerState>> timers_;
  TimerId nextId_ = 1;
};

}  // namespace torve::forms
