#include "torve/processlink/OpcCallPath.h"

#include "torve/forms/Services.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;

// How often a waiting caller lets window events run.
constexpr std::chrono::milliseconds EventStep = 10ms;

}  // namespace

OpcCallPath::~OpcCallPath() {
  if (thread_.valid()) thread_.wait();
}

bool OpcCallPath::Busy() const {
  return endsWithin_ && !endsWithin_(0ms);
}

void OpcCallPath::Settle() {
  if (Busy()) WaitUntil(endsWithin_, std::chrono::steady_clock::time_point::max());
}

bool OpcCallPath::WaitUntil(const std::function<bool(std::chrono::milliseconds)>& ended,
                            std::chrono::steady_clock::time_point deadline) {
  while (!ended(0ms)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!ended(EventStep)) forms::Env().Clock().ProcessEvents();
  }
  return true;
}

void OpcCallPath::Start(std::function<void()> run,
                        std::function<bool(std::chrono::milliseconds)> endsWithin) {
  // The thread of the call before has ended or is waited for by the new one: one call at a time.
  // Each lets go of the call before once it has ended, and of its own once made: the thread's
  // state lives until the next call, and would otherwise hold every call before it, their answers
  // with them.
  thread_ =
      std::async(std::launch::async, [before = std::move(thread_), run = std::move(run)]() mutable {
        if (before.valid()) before.wait();
        before = {};
        run();
        run = nullptr;
      });
  endsWithin_ = std::move(endsWithin);
}

}  // namespace torve::processlink
