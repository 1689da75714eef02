// The cycle passes as the main window's timers run them on the virtual clock.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <map>
#include <set>
#include <string>

#include "CycleFixture.h"
#include "torve/common/Helpers.h"
#include "torve/console/ControllerModes.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/ServiceNotes.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

class CycleWindowTest : public CycleFixture {
 protected:
  CycleWindowTest() { InstallCycles(hooks, solver); }
};

struct WindowPeriodCase {
  int period;
  double secondsApart;
};

class WindowScheduleTest : public CycleWindowTest,
                           public ::testing::WithParamInterface<WindowPeriodCase> {};

TEST_P(WindowScheduleTest, CallsARunningControllerEveryPeriodInWholeTicks) {
  PutRunnable("PU01");
  const std::string entry = "\"PU01\",1,0,0," + std::to_string(GetParam().period);
  Start("PU01", {entry});
  // The start-up stops every entry; the start request comes in through the queue file.
  PutQueue({"0", "\"PU01\"", entry});
  env.Advance(70s);
  ASSERT_GE(solver.calls.size(), 3u);
  EXPECT_EQ(solver.calls[0].call.startMode, "START   ");
  for (std::size_t k = 1; k < solver.calls.size(); ++k) {
    EXPECT_EQ(solver.calls[k].call.startMode, "CONTINUE");
    EXPECT_NEAR(solver.calls[k].at - solver.calls[k - 1].at, GetParam().secondsApart, 0.1) << k;
  }
  EXPECT_EQ(W().ControlCycleBusy, 0);
  EXPECT_EQ(W().ActivityLog[1].activity, "NONE");
  EXPECT_TRUE(W().modeButtonsFrame.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowScheduleTest,
                         ::testing::Values(WindowPeriodCase{20, 20.0}, WindowPeriodCase{12, 15.0}));

struct WindowRefreshCase {
  bool minimised;
  bool refreshed;
};

class WindowRefreshTest : public CycleWindowTest,
                          public ::testing::WithParamInterface<WindowRefreshCase> {};

TEST_P(WindowRefreshTest, AMinimisedWindowIsNotRefreshedButItsFilesAreWritten) {
  PutRunnable("PU01");
  int refreshes = 0;
  hooks.UpdateDisplay = [&](OnlineMainWindow&) { ++refreshes; };
  InstallCycles(hooks, solver);
  Start("PU01", {"\"PU01\",0,0,1,60"});
  if (GetParam().minimised) W().SetState(forms::WindowState::Minimized);
  refreshes = 0;
  const auto written = std::filesystem::last_write_time(FileOf("PU01", ".tv4"));
  env.Advance(25s);
  EXPECT_EQ(refreshes > 0, GetParam().refreshed);
  EXPECT_NE(std::filesystem::last_write_time(FileOf("PU01", ".tv4")), written);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRefreshTest,
                         ::testing::Values(WindowRefreshCase{true, false},
                                           WindowRefreshCase{false, true}));

TEST_F(CycleWindowTest, AWarmBootLinkStartShowsTheLibrarysPercentOnTheLabelAndTheSplash) {
  PutRunnable("PU01");
  link.program = "TORVELNK";
  hooks.LinkLibraryPercent = [] { return 37.6f; };
  InstallCycles(hooks, solver);
  int bar = -1;
  std::string label;
  bool cyclesHeld = false;
  link.onStart = [&] {
    W().linkStartTimer.SetEnabled(true);
    common::WaitSeconds(env.clock, 1.0f);
    W().linkStartTimer.SetEnabled(false);
    bar = program.splash->warmBootBar.Value();
    label = W().linkStateLabel.Caption();
    cyclesHeld = !W().linkDisplayTimer.Enabled() && !W().controlTimer.Enabled();
  };
  Start("PU01", {"\"PU01\",0,0,1,60"}, "1");
  EXPECT_EQ(bar, 38);
  EXPECT_EQ(label, "Link 38%");
  EXPECT_TRUE(cyclesHeld);
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
}

// A controller just transferred has no process-data file until the first display pass writes one:
// PREDICT pressed before that is dropped, and the banner says why at every refresh until the
// controller runs; pressed again once the file is there, it runs.
TEST_F(CycleWindowTest, AStartWithoutProcessDataSaysWhyUntilTheControllerRuns) {
  PutRunnable("PU01");
  std::filesystem::remove(FileOf("PU01", ".tv4"));
  std::vector<std::string> banners;
  hooks.UpdateDisplay = [&](OnlineMainWindow& w) {
    banners.push_back(w.state.Diagnostics.AlarmMessage());
  };
  InstallCycles(hooks, solver);
  Start("PU01", {"\"PU01\",0,0,1,60"});
  forms::testing::Click(W().cmdPredict);
  env.Advance(45s);

  const std::string reason =
      "2026/03/05 08:00:15 Process Input File - PU01.TV4 Not Found.  Cannot Turn Controller ON";
  EXPECT_TRUE(solver.calls.empty());
  EXPECT_EQ(ModeOf(S(), 1), "OFF");
  ASSERT_FALSE(banners.empty());
  EXPECT_EQ(banners.back(), reason);
  EXPECT_EQ(online::ServiceNoteLines(S()), std::vector<std::string>{reason});

  forms::testing::Click(W().cmdPredict);
  env.Advance(10s);
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(ModeOf(S(), 1), "PREDICT");
  EXPECT_TRUE(online::ServiceNoteLines(S()).empty());
  env.Advance(20s);
  EXPECT_EQ(banners.back(), "");
}

// Counts the palette and style changes of every widget while it lives: each one draws the widget
// anew, and a button drawn with a palette it had not before is a new image in Qt's pixmap cache.
class RepaintCounter : public QObject {
 public:
  RepaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~RepaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
      changed[object->objectName().toStdString() + " " + object->metaObject()->className()]++;
    }
    return false;
  }
  std::map<std::string, int> changed;
};

// A controller that runs on unchanged: after the first passes, its passes change the look of no
// control, so they draw no new image.
TEST_F(CycleWindowTest, PassesWithNothingChangedRepaintNothing) {
  PutRunnable("PU01");
  const std::string entry = "\"PU01\",1,0,0,20";
  Start("PU01", {entry});
  PutQueue({"0", "\"PU01\"", entry});
  env.Advance(70s);
  ASSERT_GE(solver.calls.size(), 3u);
  const std::size_t calls = solver.calls.size();
  RepaintCounter counter;
  env.Advance(60s);
  EXPECT_GE(solver.calls.size(), calls + 3);
  EXPECT_EQ(counter.changed, (std::map<std::string, int>{}));
}

// The control passes, one every 5 s while a controller runs, hold the mode buttons and the
// controller list while they serve the queue. The control the user left the focus on keeps it
// through every pass, and Tab between passes reaches every control it can reach between them.
class FocusAcrossPasses : public CycleWindowTest {
 protected:
  FocusAcrossPasses() {
    hooks.ControlPass = [this, pass = hooks.ControlPass](OnlineMainWindow& w) {
      ++passes;
      pass(w);
    };
  }
  void StartRunning() {
    PutRunnable("PU01");
    const std::string entry = "\"PU01\",1,0,0,20";
    Start("PU01", {entry});
    PutQueue({"0", "\"PU01\"", entry});
    env.Advance(12s);
    for (forms::Control* control : W().TabOrder()) {
      if (control->TabStop() && control->CanFocus() && control->IsReachable()) {
        focusable.push_back(control);
      }
    }
  }
  // Lets passes run and returns how many ran.
  int PassesOver(ui::Milliseconds duration) {
    const int before = passes;
    env.Advance(duration);
    return passes - before;
  }
  // The controls one round of Tab from `start` reaches, `between` passing before each press.
  std::set<forms::Control*> TabRound(forms::Control& start, ui::Milliseconds between) {
    start.SetFocus();
    std::set<forms::Control*> reached{&start};
    for (int press = 1; press <= 1000; ++press) {
      env.Advance(between);
      if (W().ActiveControl() == nullptr) {
        ADD_FAILURE() << "the focus was lost before Tab " << press;
        return reached;
      }
      forms::testing::Key(W(), forms::key::Tab);
      if (W().ActiveControl() == &start) return reached;
      reached.insert(W().ActiveControl());
    }
    ADD_FAILURE() << "Tab never came back to " << start.DesktopName();
    return reached;
  }
  std::vector<forms::Control*> focusable;
  int passes = 0;
};

TEST_F(FocusAcrossPasses, EachControlKeepsTheFocusThroughThePasses) {
  StartRunning();
  ASSERT_FALSE(focusable.empty());
  for (forms::Control* control : focusable) {
    control->SetFocus();
    ASSERT_TRUE(control->HasFocus()) << control->DesktopName();
    EXPECT_GE(PassesOver(12s), 2);
    EXPECT_TRUE(control->HasFocus())
        << control->DesktopName() << " lost the focus to "
        << (W().ActiveControl() != nullptr ? W().ActiveControl()->DesktopName()
                                           : std::string("nothing"));
  }
  EXPECT_TRUE(W().modeButtonsFrame.Enabled());
  EXPECT_TRUE(W().controllerList.Enabled());
  EXPECT_GE(solver.calls.size(), 3u);  // the controller ran meanwhile
}

TEST_F(FocusAcrossPasses, TabReachesEveryControlWhilePassesRun) {
  StartRunning();
  ASSERT_FALSE(focusable.empty());
  forms::Control& start = *focusable.front();
  const std::set<forms::Control*> still = TabRound(start, 0s);
  const int before = passes;
  const std::set<forms::Control*> running = TabRound(start, 1s);
  EXPECT_GE(passes - before, 2);
  for (forms::Control* control : still) {
    EXPECT_EQ(running.count(control), 1u) << control->DesktopName() << " never had the focus";
  }
  EXPECT_EQ(running.size(), still.size());
}

}  // namespace
}  // namespace torve::console::testing
