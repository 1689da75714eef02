// A stop from the system (SIGTERM, SIGINT, SIGHUP) ends the online program as its Exit does,
// without the questions: the plant gets the final status, the queue is left OFF and the program
// ends; it ends nothing at once.

#include <signal.h>

#include <QCoreApplication>

#include "ShellPlantFixture.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

class StopSignalTest : public ShellPlantFixture, public ::testing::WithParamInterface<int> {
 protected:
  StopSignalTest() { Build(PeerLinkProgram); }
};

TEST_P(StopSignalTest, TakesTheExitPathWithoutItsQuestions) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 1);
  StartWarmBoot();
  Run(2 * RunPeriod);
  ASSERT_EQ(textio::SplitLines(temp.Get("online/SHELL/SHELL.out")).at(3), "\"RUN\"");

  ASSERT_EQ(::raise(GetParam()), 0);
  for (int turn = 0; turn < 200 && !S().Ended; ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  EXPECT_TRUE(S().Ended);
  EXPECT_TRUE(env.dialogs.Shown().empty());
  ExpectExitWritten();
  // The system ends its programs: the workbench is not started again.
  EXPECT_TRUE(env.launcher.launches.empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace torve::console::testing
