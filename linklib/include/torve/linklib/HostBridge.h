#pragma once
// The link library's side of the host services: the timer, event pumping, waits, the message box
// and the wall time go to the attached host; without one there is no timer, no message box, the
// system clock, and work posted from other threads waits for the next export (RunPosted).
// Nothing of the library stays with a host after its detach: the request to run the posted work
// that the host still holds is run before the detach returns.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "torve/linklib/LinkHost.h"

namespace torve::linklib {

class HostBridge {
 public:
  // Takes `host`; null detaches the host: its timer is stopped, and its events are run (at most
  // kDetachRunLimitMs) until the request to run the posted work it holds has run, so that the
  // host's queue holds nothing of the library; work posted afterwards waits for RunPosted.
  void Attach(const TorveLinkHost* host);
  bool Attached() const { return host_.has_value(); }

  // Starts the one timer; false without a host or when the host could not set it.
  bool StartTimer(std::int32_t periodMs, std::function<void()> tick);
  void StopTimer();

  void PumpMessages(std::int32_t ms);
  void BusyWait(std::int32_t ms);
  void MessageBox(const char* text, const char* caption);
  std::int64_t WallTimeMs() const;
  // The system's wall time in milliseconds since 1970-01-01 UTC, without asking the host.
  static std::int64_t SystemWallTimeMs();

  // Queues work for the host's thread. Any thread.
  void Post(std::function<void()> work);
  // Runs the queued work (on the library's thread).
  void RunPosted();

 private:
  static void RunPostedThunk(void* bridge);
  static void TickThunk(void* bridge);
  // Asks the host to run the queue, once until it has run; needs `mutex_` held.
  void ScheduleRunLocked();
  void Detach();

  std::optional<TorveLinkHost> host_;
  std::uint64_t timer_ = 0;
  std::function<void()> tick_;

  std::mutex mutex_;  // guards the queue, the run request and the host as `Post` sees it
  std::deque<std::function<void()>> posted_;
  bool runScheduled_ = false;
  bool detaching_ = false;  // no run is asked of the host any more
};

}  // namespace torve::linklib
