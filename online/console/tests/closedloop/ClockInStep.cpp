#include "ClockInStep.h"

#include <thread>

namespace torve::console::testing {

using namespace std::chrono_literals;

void ClockInStep::Start() {
  started_ = true;
  realFrom_ = std::chrono::steady_clock::now();
  virtualFrom_ = clock_.Monotonic();
}

void ClockInStep::Keep() const {
  if (started_) std::this_thread::sleep_until(realFrom_ + (clock_.Monotonic() - virtualFrom_));
}

void ClockInStep::StartSecond() {
  const auto now = std::chrono::system_clock::now();
  const auto into = now - std::chrono::floor<std::chrono::seconds>(now);
  if (into > 50ms) std::this_thread::sleep_for(1s - into + 50ms);
  Start();
}

}  // namespace torve::console::testing
