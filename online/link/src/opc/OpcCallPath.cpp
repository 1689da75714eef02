#include "torve/processlink/OpcCallPath.h"

#include "torve/forms/Services.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;

// How often a waiting caller lets window events run.
constexpr std::chrono::milliseconds EventStep = 10ms;

}  // namespace

OpcCallPath::~OpcCallPath() {
  if (inFlight_.valid()) inFlight_.wait();
}

bool OpcCallPath::Busy() const {
  return inFlight_.valid() && inFlight_.wait_for(0s) != std::future_status::ready;
}

void OpcCallPath::Settle() {
  SettleBy(std::chrono::steady_clock::time_point::max());
}

bool OpcCallPath::SettleBy(std::chrono::steady_clock::time_point deadline) {
  while (Busy()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (inFlight_.wait_for(EventStep) != std::future_status::ready)
      forms::Env().Clock().ProcessEvents();
  }
  return true;
}

bool OpcCallPath::Begin(std::function<void()> call) {
  if (Busy()) return false;
  inFlight_ = std::async(std::launch::async, std::move(call));
  return true;
}

}  // namespace torve::processlink
