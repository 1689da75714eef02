// The online program closing the loop around a simulated plant: started by the online menu with
// the warm boot, it predicts, then controls through a feed step, stops on the master switch and
// exits to the workbench.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/ControllerModes.h"
#include "torve/online/Messages.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

// A value line of the output file: a number, or "X" for a slot not written.
bool IsSlotLine(const std::string& line) {
  if (line == "X") return true;
  char* end = nullptr;
  std::strtod(line.c_str(), &end);
  return !line.empty() && end == line.c_str() + line.size();
}

double Number(const std::string& line) {
  return std::strtod(line.c_str(), nullptr);
}

class ClosedLoopTest : public ShellPlantFixture {
 protected:
  ClosedLoopTest() { Build(PeerLinkProgram); }

  // Takes the output file when the program wrote a new one.
  void WatchOutput() {
    if (!std::filesystem::exists(File(".out"))) return;
    const std::string bytes = temp.Get("online/SHELL/SHELL.out");
    if (!outputs.empty() && bytes == lastOutput) return;
    lastOutput = bytes;
    outputs.push_back(textio::SplitLines(bytes));
  }
  // The write count of the link's tag list.
  int WriteCount() const {
    const auto lines = textio::SplitLines(temp.Get("online/SHELL/SHELL.TAG"));
    const std::string counts = lines.at(3);
    return std::stoi(counts.substr(counts.find(',') + 1));
  }

  std::string lastOutput;
  std::vector<std::vector<std::string>> outputs;
};

TEST_F(ClosedLoopTest, PredictsControlsThroughAFeedStepStopsOnTheMasterAndExits) {
  std::vector<std::int64_t> serviceRecords, cvRecords;
  const std::vector<std::string> modes =
      RunFeedStep([&] { WatchOutput(); },
                  [&] {
                    serviceRecords.push_back(Records("Service_Factors"));
                    cvRecords.push_back(Records("CV_Factors"));
                  });
  ExpectPredictedThenControlled(modes);
  // The watchdog found the link program in every pass: it was started once, by the warm boot.
  EXPECT_EQ(processes->Starts().size(), 1u);

  // Every output file: the header, then in a running link one line per write slot.
  const int writeCount = WriteCount();
  const int numMv = shell.Tags.NumMV;
  std::vector<double> setpoints(numMv + 1);
  for (int i = 1; i <= numMv; ++i) setpoints[i] = steady.at(MvName(i));
  int watchdog = -1, controlled = 0;
  ASSERT_FALSE(outputs.empty());
  for (const auto& lines : outputs) {
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\"SHELL   \"");
    ASSERT_EQ(lines[3], "\"RUN\"");
    ASSERT_EQ(lines.size(), 5u + writeCount);
    EXPECT_EQ(lines[4], std::to_string(LinkPeriod));
    for (std::size_t n = 5; n < lines.size(); ++n) EXPECT_TRUE(IsSlotLine(lines[n])) << lines[n];
    const int written = std::stoi(lines[5]);
    if (watchdog >= 0) {
      EXPECT_EQ(written, 1 - watchdog);
    }
    watchdog = written;
    for (int i = 1; i <= numMv; ++i) {
      const std::string& line = lines[8 + 3 * (i - 1) + 2];
      if (line == "X") continue;
      ++controlled;
      const double setpoint = Number(line);
      const common::MvTuning& mv = shell.Tuning.Mv[i];
      EXPECT_LE(setpoint, mv.MvLimitHigh + 1e-4) << MvName(i);
      EXPECT_GE(setpoint, mv.MvLimitLow - 1e-4) << MvName(i);
      EXPECT_LE(std::abs(setpoint - setpoints[i]), mv.MvMoveSize + 1e-4) << MvName(i);
      setpoints[i] = setpoint;
    }
  }
  EXPECT_GT(controlled, 0);

  // The history: both tables gain alike, one record for each run: with a run period of 60 s,
  // the header and the first run's record after the first minute, then one every minute.
  EXPECT_EQ(serviceRecords, cvRecords);
  EXPECT_GE(serviceRecords.front(), 2);
  for (std::size_t minute = 2; minute < serviceRecords.size(); ++minute) {
    EXPECT_EQ(serviceRecords[minute] - serviceRecords[minute - 1], 1) << "minute " << minute;
  }

  ExpectMasterOffStops();

  // STOP, past the warning of the running link, with the exit confirmed.
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, StopWarningText, ui::Icon::Exclamation, ui::Buttons::OKCancel},
      ui::Answer::OK);
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, online::ExitQuestionText, ui::Icon::None, ui::Buttons::YesNo},
      ui::Answer::Yes);
  forms::testing::Click(W().cmdStop);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  ExpectExitWritten();
  ASSERT_EQ(env.launcher.launches.size(), 1u);
  EXPECT_EQ(env.launcher.launches[0].argv,
            (std::vector<std::string>{(offlineDir / "torve").string(), "-1"}));
  EXPECT_TRUE(S().Ended);
}

// A library call that holds the window for 3 s: the controller still runs every run period,
// give or take one scheduler tick.
TEST_F(ClosedLoopTest, ASlowLibraryCallKeepsTheRunPeriodWithinOneTick) {
  library.hold = std::chrono::seconds(3);
  library.clock = &env.clock;
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 1);
  StartWarmBoot();
  Run(5 * 60);
  plant->Set("PREDCTL", 0);
  Run(10 * 60);
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  EXPECT_TRUE(env.dialogs.Shown().empty());
  EXPECT_EQ(mostPassesAtOnce, 1);
  ASSERT_GE(library.calls.size(), 14u);
  for (std::size_t k = 1; k < library.calls.size(); ++k) {
    if (library.calls[k].startMode != "CONTINUE") continue;
    const double apart =
        std::chrono::duration<double>(library.calls[k].at - library.calls[k - 1].at).count();
    EXPECT_GE(apart, RunPeriod) << k;
    EXPECT_LE(apart, RunPeriod + W().SchedulerTick) << k;
  }
}

TEST_F(ClosedLoopTest, AFaultInAHandlerGoesToTheBannerAndTheDebugListAndTheCyclesGoOn) {
  StartWarmBoot();
  Run(60);
  const std::size_t shown = env.dialogs.Shown().size();
  const forms::FaultReporter test = forms::SetFaultReporter(BannerFaultReporter(*parts));
  forms::RunAtBoundary("Click", "mnuDebug", [] { throw std::runtime_error("no such entry"); });
  forms::SetFaultReporter(test);
  const std::string text = "Error: no such entry (Click of mnuDebug)";
  EXPECT_EQ(S().Diagnostics.AlarmMessage(), text);
  EXPECT_TRUE(W().operatorGrids.alarmBanner.Visible());
  EXPECT_EQ(W().operatorGrids.alarmBanner.Caption(), text);
  parts->hooks.DebugList(W());
  std::vector<std::string> listed;
  for (int i = 0; i < W().debugList.ListCount(); ++i) listed.push_back(W().debugList.List(i));
  EXPECT_NE(std::find_if(listed.begin(), listed.end(),
                         [&](const std::string& line) { return line.ends_with(" - " + text); }),
            listed.end());
  const int before = passes;
  Run(60);
  EXPECT_GT(passes, before);  // no box held the cycles up
  EXPECT_EQ(env.dialogs.Shown().size(), shown);
}

}  // namespace
}  // namespace torve::console::testing
