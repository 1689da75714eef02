/*
 * Adapts the program's clock and dialogs to the C function table in host_. The table's `context`
 * is `this`, so the object must stay at its address while the table is in use. Timers are recorded
 * in timers_ and posted work shares the live_ flag, which lets Revoke stop the former and disarm
 * the latter; nothing here sets the flag again, so a revoked host starts no more timers.
 */
#include "torve/linklib/ClockHost.h"

#include <chrono>
#include <thread>

namespace torve::linklib {
namespace {

ClockHost& Self(void* context) {
  return *static_cast<ClockHost*>(context);
}

}  // namespace

ClockHost::ClockHost(ui::Clock& clock, ui::Dialogs& dialogs)
    : clock_(clock),
      dialogs_(dialogs),
      host_{this,
            &ClockHost::StartTimer,
            &ClockHost::StopTimer,
            &ClockHost::PumpMessages,
            &ClockHost::BusyWait,
            &ClockHost::Post,
            &ClockHost::MessageBox,
            &ClockHost::WallTimeMs} {}

ClockHost::~ClockHost() {
  Revoke();
}

void ClockHost::Revoke() {
  live_->store(false);
  for (ui::Clock::TimerId id : timers_) clock_.StopTimer(id);
  timers_.clear();
}

std::uint64_t ClockHost::StartTimer(void* context, std::int32_t periodMs, TorveLinkWork tick,
                                    void* argument) {
  ClockHost& self = Self(context);
  // 0 is the table's "could not be set" result, so the caller sees no timer running.
  if (!self.live_->load() || periodMs <= 0) return 0;
  const ui::Clock::TimerId id =
      self.clock_.StartTimer(ui::Milliseconds(periodMs), [tick, argument] { tick(argument); });
  self.timers_.insert(id);
  return id;
}

void ClockHost::StopTimer(void* context, std::uint64_t timer) {
  ClockHost& self = Self(context);
  // An id not held here, such as 0 or one Revoke has stopped, erases nothing and never reaches the
  // clock.
  if (self.timers_.erase(timer) != 0) self.clock_.StopTimer(timer);
}

void ClockHost::PumpMessages(void* context, std::int32_t ms) {
  ClockHost& self = Self(context);
  self.clock_.ProcessEvents();  // one pass at least, also for a wait too short to run anything
  self.clock_.Wait(ui::Milliseconds(ms));
}

// A wait that runs nothing: the calling thread sleeps.
void ClockHost::BusyWait(void*, std::int32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ClockHost::Post(void* context, TorveLinkWork work, void* argument) {
  ClockHost& self = Self(context);
  // Captures the flag itself rather than `self`: work still queued after this object is destroyed
  // finds false and is dropped.
  self.clock_.Post([live = self.live_, work, argument] {
    if (live->load()) work(argument);
  });
}

void ClockHost::MessageBox(void* context, const char* text, const char* caption) {
  ui::MsgBox(Self(context).dialogs_, text, ui::Buttons::OK, ui::Icon::Information, caption);
}

std::int64_t ClockHost::WallTimeMs(void* context) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             Self(context).clock_.Now().time_since_epoch())
      .count();
}

}  // namespace torve::linklib
