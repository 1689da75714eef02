// A stop from the system (SIGTERM, SIGINT, SIGHUP) ends the online program as its Exit does,
// without the questions: the plant gets the final status, the queue is left OFF and the program
// ends; it ends nothing at once. A signal the program was started ignoring (nohup) stays ignored.

#include <signal.h>

#include <QCoreApplication>

#include "ShellPlantFixture.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

struct SignalCase {
  int signal;
  bool ignoredAtStart = false;  // as nohup starts a program
};

class StopSignalTest : public ShellPlantFixture, public ::testing::WithParamInterface<SignalCase> {
 protected:
  // The signal is ignored or not as the case says, whatever the test program was started with
  // (a non-interactive shell starts a background program with SIGINT ignored).
  StopSignalTest() {
    struct sigaction atStart {};
    atStart.sa_handler = GetParam().ignoredAtStart ? SIG_IGN : SIG_DFL;
    ::sigemptyset(&atStart.sa_mask);
    ::sigaction(GetParam().signal, &atStart, &before_);
    Build(PeerLinkProgram);
  }
  ~StopSignalTest() override {
    parts.reset();
    ::sigaction(GetParam().signal, &before_, nullptr);
  }

 private:
  struct sigaction before_ {};
};

TEST_P(StopSignalTest, TakesTheExitPathWithoutItsQuestions) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 1);
  StartWarmBoot();
  Run(2 * RunPeriod);
  ASSERT_EQ(textio::SplitLines(temp.Get("online/SHELL/SHELL.out")).at(3), "\"RUN\"");

  ASSERT_EQ(::raise(GetParam().signal), 0);
  for (int turn = 0; turn < 200 && !S().Ended; ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  if (GetParam().ignoredAtStart) {
    EXPECT_FALSE(S().Ended);
    EXPECT_EQ(textio::SplitLines(temp.Get("online/SHELL/SHELL.out")).at(3), "\"RUN\"");
    return;
  }
  EXPECT_TRUE(S().Ended);
  EXPECT_TRUE(env.dialogs.Shown().empty());
  ExpectExitWritten();
  // The system ends its programs: the workbench is not started again.
  EXPECT_TRUE(env.launcher.launches.empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(SignalCase{SIGTERM}, SignalCase{SIGINT},
                                           SignalCase{SIGHUP}, SignalCase{SIGHUP, true}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal)) +
                                  (info.param.ignoredAtStart ? "IgnoredAtStart" : "");
                         });

}  // namespace
}  // namespace torve::console::testing
