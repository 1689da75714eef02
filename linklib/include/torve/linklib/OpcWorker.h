#pragma once
// The thread the link library's calls that wait on an OPC server run on, so that the host's
// thread never waits on one: work runs one piece at a time, in the order it was given.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace torve::linklib {

class OpcWorker {
 public:
  OpcWorker();
  // Runs the piece under way to its end, drops the others and ends the thread.
  ~OpcWorker();
  OpcWorker(const OpcWorker&) = delete;
  OpcWorker& operator=(const OpcWorker&) = delete;

  // Queues `work` behind what was given before. Any thread.
  void Run(std::function<void()> work);
  // Waits until every piece given so far has run (tests).
  void Drain();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;  // a piece is under way
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace torve::linklib
