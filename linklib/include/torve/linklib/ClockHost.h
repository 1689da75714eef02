#pragma once
// The host services of a program lent to the link library over its ui::Clock and ui::Dialogs:
// timers are the clock's timers, pumping is a clock wait, posted work goes through Clock::Post,
// the message box through the dialogs. Revoke() stops the timers it set and drops the work still
// queued for the library, so nothing reaches the library after it has been detached.

#include <atomic>
#include <memory>
#include <set>

#include "torve/linklib/LinkHost.h"
#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"

namespace torve::linklib {

class ClockHost {
 public:
  ClockHost(ui::Clock& clock, ui::Dialogs& dialogs);
  ~ClockHost();
  ClockHost(const ClockHost&) = delete;
  ClockHost& operator=(const ClockHost&) = delete;

  // The table to hand to ATTACH_HOST.
  const TorveLinkHost* Host() const { return &host_; }
  // Call after the library has been detached from this host.
  void Revoke();

 private:
  static std::uint64_t StartTimer(void* context, std::int32_t periodMs, TorveLinkWork tick,
                                  void* argument);
  static void StopTimer(void* context, std::uint64_t timer);
  static void PumpMessages(void* context, std::int32_t ms);
  static void BusyWait(void* context, std::int32_t ms);
  static void Post(void* context, TorveLinkWork work, void* argument);
  static void MessageBox(void* context, const char* text, const char* caption);
  static std::int64_t WallTimeMs(void* context);

  ui::Clock& clock_;
  ui::Dialogs& dialogs_;
  TorveLinkHost host_;
  std::set<ui::Clock::TimerId> timers_;
  // Cleared by Revoke; posted work checks it before it runs.
  std::shared_ptr<std::atomic<bool>> live_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace torve::linklib
