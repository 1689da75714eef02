#pragma once
// A stop from the system (SIGTERM from a shutdown or a service manager, SIGINT from a terminal,
// SIGHUP from a closed session) turned into a call on the window thread, so that a program ends
// through its own exit path instead of at once.

#include <functional>
#include <memory>

namespace torve::forms {

class StopSignals {
 public:
  // From now on SIGTERM, SIGINT and SIGHUP no longer end the program: the first of them calls
  // `stop` with its number from the event loop (later ones are not passed on). Needs the
  // windows layer's application. One StopSignals at a time.
  explicit StopSignals(std::function<void(int signal)> stop);
  // Restores the handling the signals had before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace torve::forms
