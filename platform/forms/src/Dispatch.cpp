#include "torve/forms/Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iostream>
#include <stdexcept>

#include "torve/forms/Form.h"
#include "torve/forms/Services.h"

namespace torve::forms {
namespace {

int handlersRunning = 0;
int nestedLoopsRunning = 0;
bool drainPosted = false;

struct QueuedWork {
  std::uint64_t number;
  const Form* owner;  // null: the work outlives every form
  std::function<void()> work;
};
std::uint64_t lastQueued = 0;

std::deque<QueuedWork>& Pending() {
  static std::deque<QueuedWork> pending;
  return pending;
}

FaultReporter& InstalledFaultReporter() {
  static FaultReporter reporter;
  return reporter;
}

std::string Describe(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown fault";
  }
}

void Drain();

void PostDrain() {
  if (drainPosted || QCoreApplication::instance() == nullptr) return;
  drainPosted = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), Drain, Qt::QueuedConnection);
}

// Runs the queued work unless a handler is still on the stack (a nested loop of one of its waits
// delivered this call); the handler's scope posts the drain again when it ends.
void Drain() {
  drainPosted = false;
  if (handlersRunning > 0) return;
  // Work queued while this drain runs waits for the next one. Each item leaves the queue before it
  // runs, so a form it destroys can still drop its own items queued behind it.
  const std::uint64_t last = lastQueued;
  while (!Pending().empty() && Pending().front().number <= last) {
    std::function<void()> work = std::move(Pending().front().work);
    Pending().pop_front();
    RunAtBoundary("queued work", "the program", work);
  }
}

void Queue(const Form* owner, std::function<void()> work) {
  Pending().push_back({++lastQueued, owner, std::move(work)});
  PostDrain();
}

}  // namespace

FaultReporter SetFaultReporter(FaultReporter reporter) {
  FaultReporter before = std::move(InstalledFaultReporter());
  InstalledFaultReporter() = std::move(reporter);
  return before;
}

FaultReporter FaultMessageBox(std::string title) {
  return [title = std::move(title)](const std::string& where, const std::string& what) {
    std::clog << title << ": " << what << " (" << where << ")" << std::endl;
    ui::MsgBox(Env().Dialogs(), "Error Description: " + what + "\r\nError Location: " + where,
               ui::Buttons::OK, ui::Icon::Stop, title);
  };
}

void ReportFault(const std::string& where, std::exception_ptr fault) {
  const std::string what = Describe(fault);
  try {
    if (InstalledFaultReporter()) {
      FaultReporter reporter = InstalledFaultReporter();
      reporter(where, what);
    } else {
      FaultMessageBox(ApplicationTitle())(where, what);
    }
  } catch (...) {
    std::clog << "fault while reporting a fault (" << where << "): " << what << "; "
              << Describe(std::current_exception()) << std::endl;
  }
}

HandlerScope::HandlerScope() {
  ++handlersRunning;
}

HandlerScope::~HandlerScope() {
  if (--handlersRunning == 0 && !Pending().empty()) PostDrain();
}

bool HandlerRunning() {
  return handlersRunning > 0;
}

NestedLoopScope::NestedLoopScope() {
  ++nestedLoopsRunning;
}

NestedLoopScope::~NestedLoopScope() {
  --nestedLoopsRunning;
}

bool InProgramEventLoop() {
  // The program's own loop is the first the thread runs (none while events are taken by hand).
  return handlersRunning == 0 && nestedLoopsRunning == 0 &&
         QThread::currentThread()->loopLevel() <= 1;
}

void RunWhenIdle(std::function<void()> work) {
  Queue(nullptr, std::move(work));
}

void RunWhenIdle(const Form& owner, std::function<void()> work) {
  Queue(&owner, std::move(work));
}

void DropQueuedWork(const Form& owner) {
  auto& pending = Pending();
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [&](const QueuedWork& item) { return item.owner == &owner; }),
                pending.end());
}

}  // namespace torve::forms
