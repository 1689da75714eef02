// The shared helpers of the controller-file layer, run on the desktop implementations of the
// clock and the dialogs rather than on test doubles.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "torve/common/Helpers.h"
#include "torve/forms/Form.h"
#include "torve/forms/QtClock.h"
#include "torve/forms/QtDialogs.h"
#include "torve/forms/Timer.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

using common::CopyFileChecked;
using common::WaitSeconds;
using namespace std::chrono_literals;

class TickingForm : public forms::Form {
 public:
  TickingForm() : Form("TICKS") { TORVE_BIND(Timer1, Timer); }
  forms::Timer Timer1{*this, "Timer1", 25};
  void Timer1_Timer() { ++ticks; }
  int ticks = 0;
};

TEST(DesktopHelpers, WaitSecondsLetsQueuedEventsAndFormTimersRun) {
  forms::testing::EnsureApplication();
  forms::QtClock clock;
  forms::Services services;
  services.clock = &clock;
  forms::ScopedServices scope(services);
  TickingForm form;
  form.Load();

  // Queued calls die with `guard`, so none can reach this test's locals after it has ended.
  QObject guard;
  bool queued = false;
  QTimer::singleShot(0, &guard, [&] { queued = true; });
  const auto start = clock.Monotonic();
  WaitSeconds(clock, 0.2f);
  EXPECT_TRUE(queued);
  EXPECT_GE(form.ticks, 4);
  // The wait reads the wall time in hundredths of a second, so it may end up to 0.01 s early.
  EXPECT_GE(clock.Monotonic() - start, 190ms);

  bool later = false;
  QTimer::singleShot(0, &guard, [&] { later = true; });
  WaitSeconds(clock, -1);  // returns at once, running nothing
  EXPECT_FALSE(later);
  form.Unload();
}

TEST(DesktopHelpers, CopyFileCheckedReportsThroughTheDesktopMessageBox) {
  forms::testing::EnsureApplication();
  QPrinter printer;
  forms::QtDialogs dialogs(printer);
  std::string shown;
  // Answers the message box once it is up, as a user would.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = (box->windowTitle() + "|" + box->text()).toStdString();
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start(20);
  const std::filesystem::path source = "/nonexistent/A.tv1";
  const fs::testing::TempFolder temp;
  const std::filesystem::path target = temp / "B.tv1";
  EXPECT_FALSE(CopyFileChecked(dialogs, source, target));
  EXPECT_EQ(shown, "TORVE|Incorrect File Name(s): " + source.string() + " & " + target.string());
}

}  // namespace
}  // namespace torve::screens
