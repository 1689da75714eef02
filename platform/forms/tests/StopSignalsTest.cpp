// A stop from the system is taken from the program's own event loop, never from inside another
// one that a handler runs (a message box, a modal window, a wait, the loop that waits on a call
// made away from the window thread): it is taken once that loop has returned, and a box still
// asking is closed and a modal window hidden by the stop so that nothing holds it up. A stop signal
// the program was started ignoring stays ignored.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPrinter>
#include <QTimer>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "torve/forms/Dispatch.h"
#include "torve/forms/QtClock.h"
#include "torve/forms/QtDialogs.h"
#include "torve/forms/StopSignals.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using namespace std::chrono_literals;

// Gives the event loop control until `done` holds, for at most `limit`.
void TakeEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

// A loop of a handler's: it runs events until its work is done, and says what it ended with.
struct LoopCase {
  std::string name;
  std::function<std::string()> run;
  std::string ending;  // what the loop ends with when the stop waits for it
};

void PrintTo(const LoopCase& loop, std::ostream* out) {
  *out << loop.name;
}

// A question nobody answers; the test closes it after 3 s when nothing else has.
std::string UnansweredBox() {
  QPrinter printer;
  QtDialogs dialogs(printer);
  bool closedByTheTest = false;
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [&closedByTheTest] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QDialog*>(top); box != nullptr && box->isVisible()) {
        closedByTheTest = true;
        box->reject();
      }
    }
  });
  fallback.start(3000);
  QTimer::singleShot(50, [] { ::raise(SIGTERM); });
  const ui::Answer answer =
      dialogs.ShowMessage({"Title", "Go on?", ui::Icon::Question, ui::Buttons::YesNo});
  if (closedByTheTest) return "box closed by the test";
  return answer == ui::Answer::No ? "box answered No" : "box answered otherwise";
}

// A call of about a second made away from the window thread, its caller running events meanwhile.
std::string SlowCallAwayFromTheWindowThread() {
  QtClock clock;
  auto call = std::async(std::launch::async, [] {
    std::this_thread::sleep_for(1s);
    return 42;
  });
  ::raise(SIGTERM);
  while (call.wait_for(10ms) != std::future_status::ready) clock.ProcessEvents();
  return "call returned " + std::to_string(call.get());
}

// A modal window nobody closes, its loop run as a modal form's is; the test hides it after 3 s
// when nothing else has.
std::string UnclosedModalWindow() {
  QWidget window;
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  bool hiddenByTheTest = false;
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [&] {
    hiddenByTheTest = true;
    window.hide();
  });
  fallback.start(3000);
  QTimer::singleShot(50, [] { ::raise(SIGTERM); });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!window.isVisible()) loop.quit();
  });
  poll.start(20);
  const NestedLoopScope nested;
  loop.exec();
  return hiddenByTheTest ? "window hidden by the test" : "window hidden";
}

std::string WaitOfTheClock() {
  QtClock clock;
  QTimer::singleShot(50, [] { ::raise(SIGTERM); });
  clock.Wait(300ms);
  return "wait returned";
}

class StopInsideAnotherLoop : public ::testing::TestWithParam<LoopCase> {
 protected:
  StopInsideAnotherLoop() { testing::EnsureApplication(); }
  std::vector<std::string> events;
};

TEST_P(StopInsideAnotherLoop, IsTakenOnceThatLoopHasReturned) {
  {
    const StopSignals stops([this](int signal) { events.push_back(sigabbrev_np(signal)); });
    events.push_back(GetParam().run());
    TakeEventsUntil([this] { return events.size() > 1; }, 2000ms);
  }
  EXPECT_EQ(events, (std::vector<std::string>{GetParam().ending, "TERM"}));
}

INSTANTIATE_TEST_SUITE_P(
    Loops, StopInsideAnotherLoop,
    ::testing::Values(LoopCase{"Box", UnansweredBox, "box answered No"},
                      LoopCase{"SlowCall", SlowCallAwayFromTheWindowThread, "call returned 42"},
                      LoopCase{"Wait", WaitOfTheClock, "wait returned"},
                      LoopCase{"ModalWindow", UnclosedModalWindow, "window hidden"}),
    [](const auto& info) { return info.param.name; });

// The work under way hears of the stop at once, inside the loop that runs, so that it begins no
// new call; the stop itself still waits for that loop.
TEST(StopSignalsTest, TheWaitingStopIsSaidInsideTheLoopThatRuns) {
  testing::EnsureApplication();
  std::vector<std::string> events;
  {
    const StopSignals stops([&](int) { events.push_back("stop"); },
                            [&] { events.push_back("waiting"); });
    events.push_back(SlowCallAwayFromTheWindowThread());
    TakeEventsUntil([&] { return events.size() > 2; }, 2000ms);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"waiting", "call returned 42", "stop"}));
}

// While the stop waits, the handler under way runs to its end without pausing: the wait running
// when the stop came ends, and a later one returns at once; the exit path's own waits last.
TEST(StopSignalsTest, WaitsEndAtOnceWhileTheStopWaitsAndLastAgainOnItsExitPath) {
  testing::EnsureApplication();
  QtClock clock;
  const auto timed = [&clock](std::chrono::milliseconds wait) {
    const auto start = std::chrono::steady_clock::now();
    clock.Wait(wait);
    return std::chrono::steady_clock::now() - start;
  };
  std::chrono::steady_clock::duration running{}, later{}, onTheExitPath{};
  bool taken = false;
  {
    const StopSignals stops([&](int) {
      onTheExitPath = timed(200ms);
      taken = true;
    });
    QTimer::singleShot(50, [] { ::raise(SIGTERM); });
    running = timed(10s);
    later = timed(10s);
    TakeEventsUntil([&] { return taken; }, 2000ms);
  }
  EXPECT_LT(running, 2s);
  EXPECT_LT(later, 500ms);
  EXPECT_TRUE(taken);
  EXPECT_GE(onTheExitPath, 200ms);
  EXPECT_FALSE(clock.WaitsCutShort());
}

TEST(StopSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  testing::EnsureApplication();
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
  // SIGINT must not be ignored from the start here, as it is in a program a non-interactive
  // shell started in the background.
  struct sigaction standard {
  }, interruptBefore{};
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &standard, &interruptBefore), 0);
  std::vector<int> stops;
  {
    const StopSignals watch([&stops](int signal) { stops.push_back(signal); });
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ASSERT_EQ(::raise(SIGHUP), 0);
    TakeEventsUntil([] { return false; }, 200ms);
    // The signals that were not ignored are still taken over.
    ASSERT_EQ(::raise(SIGINT), 0);
    TakeEventsUntil([&stops] { return !stops.empty(); }, 1000ms);
  }
  ::sigaction(SIGHUP, &before, nullptr);
  ::sigaction(SIGINT, &interruptBefore, nullptr);
  EXPECT_EQ(stops, std::vector<int>{SIGINT});
}

}  // namespace
}  // namespace torve::forms
