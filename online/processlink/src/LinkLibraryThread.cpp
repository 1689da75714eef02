/*
 * Runs queued calls, posted work and timer ticks one after another on a single thread of its own.
 * The two queues and the ending flags are shared under mutex_, and changed_ is notified whenever
 * one of them gains something to act on. The timer table is used without the lock, so timers must
 * be started and stopped on this thread. A call may itself wait or process events: posted work and
 * ticks then run inside it, but further calls stay queued until it returns.
 */
#include "torve/processlink/LinkLibraryThread.h"

#include <algorithm>
#include <vector>

namespace torve::processlink {

using std::chrono::steady_clock;

// Run may start at once, so the members it uses must be declared ahead of thread_.
LinkLibraryThread::LinkLibraryThread() : thread_([this] { Run(); }) {}

LinkLibraryThread::~LinkLibraryThread() {
  EndBy(steady_clock::time_point::max());
}

void LinkLibraryThread::QueueWork(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  calls_.push_back(std::move(work));
  changed_.notify_all();
}

// Calls already queued still run before the thread ends. On false the thread is not joined but
// stays told to end, so a later EndBy can wait for it again.
bool LinkLibraryThread::EndBy(steady_clock::time_point deadline) {
  {
    std::unique_lock lock(mutex_);
    ending_ = true;
    changed_.notify_all();
    const auto ended = [this] { return ended_; };
    if (deadline == steady_clock::time_point::max()) {
      changed_.wait(lock, ended);
    } else if (!changed_.wait_until(lock, deadline, ended)) {
      return false;
    }
  }
  if (thread_.joinable()) thread_.join();
  return true;
}

void LinkLibraryThread::Run() {
  for (;;) {
    RunEvents();
    std::function<void()> call;
    {
      const std::lock_guard lock(mutex_);
      if (!calls_.empty()) {
        call = std::move(calls_.front());
        calls_.pop_front();
      } else if (ending_) {
        // Work the library posted after its host was taken back is dropped with the thread.
        posted_.clear();
        ended_ = true;
        changed_.notify_all();
        return;
      }
    }
    if (call) {
      // Run without the lock, so that the call can queue or post more work without blocking
      // itself.
      call();
      continue;
    }
    Sleep(steady_clock::time_point::max(), true);
  }
}

void LinkLibraryThread::RunEvents() {
  std::deque<std::function<void()>> posted;
  {
    const std::lock_guard lock(mutex_);
    // Taking the whole batch lets the work run unlocked; what it posts in turn waits for the next
    // pass, so one pass always has an end to its list.
    posted.swap(posted_);
  }
  for (std::function<void()>& work : posted) work();
  const steady_clock::time_point now = steady_clock::now();
  // The ids are gathered first because a tick may start or stop timers, which would upset a walk
  // over the table.
  std::vector<TimerId> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.due <= now && !timer.running) due.push_back(id);
  }
  for (const TimerId id : due) {
    // An earlier tick may have stopped this timer, or be running it further up the stack.
    auto found = timers_.find(id);
    if (found == timers_.end() || found->second.running) continue;
    found->second.running = true;
    // Counted from this pass, so missed ticks are not made up: a 100 ms timer served 350 ms late
    // ticks once, then is due 100 ms after this pass.
    found->second.due = now + found->second.interval;
    // This copy keeps the function alive when the tick stops its own timer.
    const std::shared_ptr<std::function<void()>> onTick = found->second.onTick;
    (*onTick)();
    found = timers_.find(id);
    if (found != timers_.end()) found->second.running = false;
  }
}

void LinkLibraryThread::Sleep(steady_clock::time_point until, bool forCalls) {
  for (const auto& [id, timer] : timers_) {
    // A running timer cannot tick again yet; counting its past due time would make a wait inside
    // its tick spin.
    if (!timer.running) until = std::min(until, timer.due);
  }
  std::unique_lock lock(mutex_);
  // Wait passes false for forCalls, since it cannot take calls: a queued one would wake it over
  // and over.
  const auto woken = [&] { return !posted_.empty() || (forCalls && (!calls_.empty() || ending_)); };
  if (until == steady_clock::time_point::max()) {
    changed_.wait(lock, woken);
  } else {
    changed_.wait_until(lock, until, woken);
  }
}

ui::WallTime LinkLibraryThread::Now() const {
  return std::chrono::system_clock::now();
}

steady_clock::time_point LinkLibraryThread::Monotonic() const {
  return steady_clock::now();
}

void LinkLibraryThread::Wait(ui::Milliseconds duration) {
  if (duration <= ui::Milliseconds::zero()) return;
  const steady_clock::time_point until = steady_clock::now() + duration;
  for (;;) {
    RunEvents();
    if (steady_clock::now() >= until) return;
    Sleep(until, false);
  }
}

void LinkLibraryThread::ProcessEvents() {
  RunEvents();
}

ui::Clock::TimerId LinkLibraryThread::StartTimer(ui::Milliseconds interval,
                                                 std::function<void()> onTick) {
  // A zero interval would be due at every pass and never let the thread sleep.
  interval = std::max(interval, ui::Milliseconds(1));
  const TimerId id = nextTimer_++;
  timers_[id] = Timer{interval, steady_clock::now() + interval,
                      std::make_shared<std::function<void()>>(std::move(onTick))};
  return id;
}

void LinkLibraryThread::StopTimer(TimerId id) {
  timers_.erase(id);
}

void LinkLibraryThread::Post(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
  changed_.notify_all();
}

}  // namespace torve::processlink
