/*
 * Runs pieces of work one after another on a single thread, in the order given, with the queue and
 * both flags guarded by one mutex.
 */
#include "torve/linklib/OpcWorker.h"

namespace torve::linklib {

OpcWorker::OpcWorker() : thread_([this] { Serve(); }) {}

OpcWorker::~OpcWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    // Pieces not yet started are dropped; one already running is waited for by the join.
    queue_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void OpcWorker::Run(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (ending_) return;
    queue_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void OpcWorker::Drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ending_ || (queue_.empty() && !running_); });
}

void OpcWorker::Serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return ending_ || !queue_.empty(); });
    if (ending_) return;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    // Released so that a piece can itself call Run.
    lock.unlock();
    work();
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace torve::linklib
