#include "torve/linklib/HostBridge.h"

#include <chrono>
#include <thread>

#include "torve/linklib/LinkConstants.h"

namespace torve::linklib {

void HostBridge::Attach(const TorveLinkHost* host) {
  if (host_) Detach();
  if (host == nullptr) return;
  std::lock_guard lock(mutex_);
  host_ = *host;
  if (!posted_.empty()) ScheduleRunLocked();
}

void HostBridge::Detach() {
  StopTimer();
  {
    std::lock_guard lock(mutex_);
    detaching_ = true;
  }
  // The host's queue may hold the request to run the posted work, which points into the
  // library: it is run now, while the library is there, as the host runs its events: one pass
  // first, which lets no time pass, then waits of 1 ms for a request still on its way.
  const auto giveUpAt =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kDetachRunLimitMs);
  for (std::int32_t wait = 0;; wait = 1) {
    {
      std::lock_guard lock(mutex_);
      if (!runScheduled_) break;
    }
    if (std::chrono::steady_clock::now() >= giveUpAt) break;
    host_->pump_messages(host_->context, wait);
  }
  std::lock_guard lock(mutex_);
  host_.reset();
  runScheduled_ = false;
  detaching_ = false;
}

bool HostBridge::StartTimer(std::int32_t periodMs, std::function<void()> tick) {
  StopTimer();
  if (!host_) return false;
  tick_ = std::move(tick);
  timer_ = host_->start_timer(host_->context, periodMs, &HostBridge::TickThunk, this);
  return timer_ != 0;
}

void HostBridge::StopTimer() {
  if (host_ && timer_ != 0) host_->stop_timer(host_->context, timer_);
  timer_ = 0;
}

void HostBridge::TickThunk(void* bridge) {
  auto* self = static_cast<HostBridge*>(bridge);
  // Copied: the tick may stop or restart the timer.
  std::function<void()> tick = self->tick_;
  if (tick) tick();
}

void HostBridge::PumpMessages(std::int32_t ms) {
  if (host_) {
    host_->pump_messages(host_->context, ms);
  } else {
    RunPosted();
  }
}

void HostBridge::BusyWait(std::int32_t ms) {
  if (host_) {
    host_->busy_wait(host_->context, ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void HostBridge::MessageBox(const char* text, const char* caption) {
  if (host_) host_->message_box(host_->context, text, caption);
}

std::int64_t HostBridge::WallTimeMs() const {
  if (host_) return host_->wall_time_ms(host_->context);
  return SystemWallTimeMs();
}

std::int64_t HostBridge::SystemWallTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void HostBridge::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
  if (host_ && !runScheduled_ && !detaching_) ScheduleRunLocked();
}

void HostBridge::ScheduleRunLocked() {
  runScheduled_ = true;
  host_->post(host_->context, &HostBridge::RunPostedThunk, this);
}

void HostBridge::RunPostedThunk(void* bridge) {
  static_cast<HostBridge*>(bridge)->RunPosted();
}

void HostBridge::RunPosted() {
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    runScheduled_ = false;
    work.swap(posted_);
  }
  for (auto& one : work) one();
}

}  // namespace torve::linklib
