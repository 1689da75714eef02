#pragma once
// A host lent to the library as a plain C program lends it: the work the library posts waits in
// the host's queue and runs, whoever posted it, whenever the host runs its events (it never drops
// any, before or after a detach); its timers tick when the test says; no message box.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "torve/linklib/LinkHost.h"

namespace torve::linklib::testing {

class QueueHost {
 public:
  QueueHost();
  QueueHost(const QueueHost&) = delete;
  QueueHost& operator=(const QueueHost&) = delete;

  const TorveLinkHost* Host() const { return &host_; }
  // Runs the posted work waiting, in the order posted, and what it posts meanwhile.
  void RunEvents();
  // Calls the tick of every timer set once.
  void TickTimers();
  // How much posted work waits, and how often `post` was called so far.
  std::size_t Waiting() const;
  int Posts() const;
  // How many timers are set.
  std::size_t Timers() const { return timers_.size(); }

 private:
  using Work = std::pair<TorveLinkWork, void*>;

  static std::uint64_t StartTimer(void* context, std::int32_t periodMs, TorveLinkWork tick,
                                  void* argument);
  static void StopTimer(void* context, std::uint64_t timer);
  static void PumpMessages(void* context, std::int32_t ms);
  static void BusyWait(void* context, std::int32_t ms);
  static void Post(void* context, TorveLinkWork work, void* argument);
  static void MessageBox(void* context, const char* text, const char* caption);
  static std::int64_t WallTimeMs(void* context);

  TorveLinkHost host_;
  mutable std::mutex mutex_;  // guards posted_ and posts_: `post` comes from any thread
  std::deque<Work> posted_;
  int posts_ = 0;
  std::map<std::uint64_t, Work> timers_;
  std::uint64_t nextTimer_ = 1;
};

}  // namespace torve::linklib::testing
