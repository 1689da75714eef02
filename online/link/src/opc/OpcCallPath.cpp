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
  SettleBy(std::chrono::steady_clock::time_point::max());
}

bool OpcCallPath::SettleBy(std::chrono::steady_clock::time_point deadline) {
  while (Busy()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!endsWithin_(EventStep)) forms::Env().Clock().ProcessEvents();
  }
  return true;
}

void OpcCallPath::Start(std::function<void()> run,
                        std::function<bool(std::chrono::milliseconds)> endsWithin) {
  // The thread of the call before has set its answer: it ends at once.
  thread_ = std::async(std::launch::async, std::move(run));
  endsWithin_ = std::move(endsWithin);
}

}  // namespace torve::processlink
