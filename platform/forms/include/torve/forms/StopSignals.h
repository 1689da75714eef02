#pragma once
// A stop from the system (SIGTERM from a shutdown or a service manager, SIGINT from a terminal,
// SIGHUP from a closed session) turned into a call on the window thread, so that a program ends
// through its own exit path instead of at once.

#include <functional>
#include <memory>

namespace torve::forms {

class StopSignals {
 public:
  // From now on SIGTERM, SIGINT and SIGHUP no longer end the program, except one that was ignored
  // before (as nohup starts a program), which stays ignored: the first of them calls `stop` with
  // its number from the program's own event loop (later ones are not passed on). A stop that
  // comes while another loop runs (a handler's wait, a call waited on away from the window
  // thread, a message box, a modal form) is taken once that loop has returned, never inside it;
  // meanwhile every dialog box that asks is closed as its close box would, and every modal
  // window is hidden, which ends its loop (InProgramEventLoop), and the waits of the program's
  // clock end at once until the stop is taken (QtClock::CutWaitsShort), so that the handlers under
  // way end within a fixed time. `waiting`, when given, runs as soon as the stop arrives, inside
  // whatever loop runs then: it lets the work under way end sooner (no new call to a server) and
  // must not wait itself. Needs the windows layer's application. One StopSignals at a time.
  explicit StopSignals(std::function<void(int signal)> stop, std::function<void()> waiting = {});
  // Restores the handling the signals had before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace torve::forms
