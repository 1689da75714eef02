/*
 * Holds the work the library posts in a mutex-guarded queue and its timers in a map, and runs
 * either of them only when the test calls in. The static functions go into the host table with the
 * object as context, and those that need its state cast that context back. Posts may come from
 * other threads, but the timer map is used without the lock, so timers must be started, stopped
 * and ticked on one thread.
 */
#include "QueueHost.h"

#include <chrono>
#include <thread>
#include <vector>

namespace torve::linklib::testing {
namespace {

QueueHost& Self(void* context) {
  return *static_cast<QueueHost*>(context);
}

}  // namespace

QueueHost::QueueHost()
    : host_{this,
            &QueueHost::StartTimer,
            &QueueHost::StopTimer,
            &QueueHost::PumpMessages,
            &QueueHost::BusyWait,
            &QueueHost::Post,
            &QueueHost::MessageBox,
            &QueueHost::WallTimeMs} {}

void QueueHost::RunEvents() {
  for (;;) {
    Work work;
    {
      // The lock ends before the work runs: work may post again, and Post takes the same
      // non-recursive mutex.
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return;
      work = posted_.front();
      posted_.pop_front();
    }
    work.first(work.second);
  }
}

void QueueHost::TickTimers() {
  // The ticks are copied first because a tick may start or stop timers, which changes the map.
  std::vector<Work> ticks;
  for (const auto& [id, tick] : timers_) ticks.push_back(tick);
  for (const Work& tick : ticks) tick.first(tick.second);
}

std::size_t QueueHost::Waiting() const {
  std::lock_guard lock(mutex_);
  return posted_.size();
}

int QueueHost::Posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

std::uint64_t QueueHost::StartTimer(void* context, std::int32_t, TorveLinkWork tick,
                                    void* argument) {
  QueueHost& self = Self(context);
  const std::uint64_t id = self.nextTimer_++;
  self.timers_[id] = {tick, argument};
  return id;
}

void QueueHost::StopTimer(void* context, std::uint64_t timer) {
  Self(context).timers_.erase(timer);
}

void QueueHost::PumpMessages(void* context, std::int32_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Events run at least once, even when ms is 0.
  do {
    Self(context).RunEvents();
  } while (std::chrono::steady_clock::now() < until);
}

void QueueHost::BusyWait(void*, std::int32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void QueueHost::Post(void* context, TorveLinkWork work, void* argument) {
  QueueHost& self = Self(context);
  std::lock_guard lock(self.mutex_);
  self.posted_.emplace_back(work, argument);
  ++self.posts_;
}

void QueueHost::MessageBox(void*, const char*, const char*) {}

std::int64_t QueueHost::WallTimeMs(void*) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace torve::linklib::testing
