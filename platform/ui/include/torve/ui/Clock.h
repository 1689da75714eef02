#pragma once
// Time as the programs see it: wall time, monotonic time, waits that let window events run, and
// repeating timers. Window code gets a clock that pumps the Qt event loop; tests get VirtualClock,
// which runs timer-driven flows instantly and deterministically.

#include <chrono>
#include <cstdint>
#include <functional>

namespace torve::ui {

using WallTime = std::chrono::system_clock::time_point;
using Milliseconds = std::chrono::milliseconds;

class Clock {
 public:
  using TimerId = std::uint64_t;

  virtual ~Clock() = default;

  // The wall time now (system clock; local-time conversion is the caller's).
  virtual WallTime Now() const = 0;
  // A time that only moves forward, for measuring how long something took.
  virtual std::chrono::steady_clock::time_point Monotonic() const = 0;

  // Returns after `duration` has passed, letting window events and due timers run meanwhile. A
  // zero or negative duration returns at once and runs nothing.
  virtual void Wait(Milliseconds duration) = 0;
  // Lets pending window events run once, without waiting.
  virtual void ProcessEvents() = 0;
  // True while every wait ends at once (a stop from the system waits for the handlers under way
  // to end): a wait made of many short ones ends with the first.
  virtual bool WaitsCutShort() const { return false; }

  // Starts a repeating timer that calls `onTick` every `interval` while waits or the event loop
  // run. A timer never re-enters its own handler while that handler runs.
  virtual TimerId StartTimer(Milliseconds interval, std::function<void()> onTick) = 0;
  virtual void StopTimer(TimerId id) = 0;

  // Queues `work` to run on the clock's own thread inside its next wait or event processing, in
  // the order posted. Safe to call from any thread.
  virtual void Post(std::function<void()> work) = 0;
};

}  // namespace torve::ui
