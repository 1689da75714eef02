#pragma once
// The boundary between the desktop's event loop and the program's handlers. Everything the
// desktop delivers to a program (a key, a click, a timer tick, a menu command, the close box,
// work queued for later) runs through RunAtBoundary: a fault (an exception) that leaves a handler
// there is reported and the program goes on with the next event.
//
// Handlers running now are counted (Event::Fire holds a HandlerScope), so that work which must not
// run under a handler, such as destroying a window whose code may still be on the stack, waits
// until none is: RunWhenIdle.

#include <exception>
#include <functional>
#include <string>

namespace torve::forms {

class Form;

// Reports a fault that reached the boundary: `where` names the event ("Click of cmdSave"),
// `what` the fault's description.
using FaultReporter = std::function<void(const std::string& where, const std::string& what)>;

// Installs the program's reporter; an empty one restores the default, FaultMessageBox with the
// program's title (ApplicationTitle). Returns the reporter installed before.
FaultReporter SetFaultReporter(FaultReporter reporter);

// A reporter that writes the fault to the program's log (standard error) and shows it in a
// message box titled `title`: "Error Description: " and "Error Location: " lines.
FaultReporter FaultMessageBox(std::string title);

// Passes the exception being handled now to the reporter; a fault of the reporter itself is only
// logged.
void ReportFault(const std::string& where, std::exception_ptr fault);

// Runs `work` as the desktop delivers `event` to `source` (a control, menu, timer or form name).
template <typename F>
void RunAtBoundary(const char* event, const std::string& source, F&& work) {
  try {
    work();
  } catch (...) {
    ReportFault(std::string(event) + " of " + source, std::current_exception());
  }
}

// Held while a handler runs (Event::Fire).
class HandlerScope {
 public:
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// True while any handler of the program is running (also inside the waits it makes).
bool HandlerRunning();

// Held while a loop other than the program's own event loop runs events: a wait of the clock, a
// pass of its ProcessEvents, a modal dialog or form.
class NestedLoopScope {
 public:
  NestedLoopScope();
  ~NestedLoopScope();
  NestedLoopScope(const NestedLoopScope&) = delete;
  NestedLoopScope& operator=(const NestedLoopScope&) = delete;
};

// True while the program's own event loop has control: no handler runs and no other loop
// (NestedLoopScope, or any event loop the desktop runs inside the program's) runs events.
bool InProgramEventLoop();

// Runs `work` once the event loop has control and no handler is running, neither the one running
// now nor one waiting in a nested loop below it. Work queued this way runs in the order queued.
void RunWhenIdle(std::function<void()> work);

// As RunWhenIdle, for work of `owner`'s (work that reaches the form or what the form refers to):
// dropped when the form is destroyed before it runs.
void RunWhenIdle(const Form& owner, std::function<void()> work);

// Drops the work `owner` queued that has not run yet; the form is being destroyed.
void DropQueuedWork(const Form& owner);

}  // namespace torve::forms
