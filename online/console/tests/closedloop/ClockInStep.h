#pragma once
// Keeps a test's virtual clock in step with the real one, for a test whose files the file system
// dates by the real clock while the program spaces its looks by the virtual one: a look half a
// second after another must come half a second later on the file system's clock too.

#include <chrono>

#include "torve/ui/Clock.h"

namespace torve::console::testing {

class ClockInStep {
 public:
  explicit ClockInStep(const ui::Clock& clock) : clock_(clock) {}
  // The clocks are in step from now on.
  void Start();
  // Waits out the time the virtual clock ran ahead of the real one since Start; nothing before.
  void Keep() const;
  // Waits for the first twentieth of a real second and starts again there: a look now and one
  // half a second later fall in one second of the file system's clock.
  void StartSecond();

 private:
  const ui::Clock& clock_;
  bool started_ = false;
  std::chrono::steady_clock::time_point realFrom_, virtualFrom_;
};

}  // namespace torve::console::testing
