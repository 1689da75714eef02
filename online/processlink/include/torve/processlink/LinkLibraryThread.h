#pragma once
// The one thread on which the program calls the link library: its exports, the ticks of the timer
// the library sets and the work it posts all run there, one at a time, as the library asks of its
// host. The window thread queues calls, which run in the order queued; a call of the library that
// waits (a start, a stop) keeps only this thread, never the window's. The thread is also the
// clock lent to the library: its timers tick and its posted work runs between calls and inside
// the library's own waits.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "torve/ui/Clock.h"

namespace torve::processlink {

class LinkLibraryThread final : public ui::Clock {
 public:
  // Starts the thread.
  LinkLibraryThread();
  // Ends the thread once the calls queued have run, and joins it.
  ~LinkLibraryThread() override;
  LinkLibraryThread(const LinkLibraryThread&) = delete;
  LinkLibraryThread& operator=(const LinkLibraryThread&) = delete;

  // Runs `call` on the thread after the calls queued before it; its answer, there once it has
  // run. Any thread.
  template <class Call>
  auto Queue(Call call) -> std::shared_future<decltype(call())> {
    using Answer = decltype(call());
    auto task = std::make_shared<std::packaged_task<Answer()>>(std::move(call));
    std::shared_future<Answer> answer = task->get_future().share();
    QueueWork([task] { (*task)(); });
    return answer;
  }

  // Ends the thread once the calls queued have run, waiting for that until `deadline`: true when
  // it has ended and been joined, false while a call still runs (the thread then ends after it).
  bool EndBy(std::chrono::steady_clock::time_point deadline);

  // The clock lent to the library; its waits, timers and event processing are for the thread
  // itself (Post from any thread). A wait runs the timers and posted work, never a queued call.
  ui::WallTime Now() const override;
  std::chrono::steady_clock::time_point Monotonic() const override;
  void Wait(ui::Milliseconds duration) override;
  void ProcessEvents() override;
  TimerId StartTimer(ui::Milliseconds interval, std::function<void()> onTick) override;
  void StopTimer(TimerId id) override;
  void Post(std::function<void()> work) override;

 private:
  struct Timer {
    ui::Milliseconds interval;
    std::chrono::steady_clock::time_point due;
    std::shared_ptr<std::function<void()>> onTick;
    bool running = false;
  };

  void QueueWork(std::function<void()> work);
  void Run();
  // Runs the work posted so far and the timers due now.
  void RunEvents();
  // Sleeps until `until`, a post, a queued call (when `forCalls`) or the end comes, at most until
  // the next timer is due.
  void Sleep(std::chrono::steady_clock::time_point until, bool forCalls);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> calls_;
  std::deque<std::function<void()>> posted_;
  bool ending_ = false;
  bool ended_ = false;
  // Touched on the thread only.
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  std::thread thread_;
};

}  // namespace torve::processlink
