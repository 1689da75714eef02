// A pass that fails part-way (a value no file can hold, a link or library that faults) ends that
// pass only: the files keep their last good contents, the failure shows in the banner and the debug
// list, the record is freed and the timer armed again, and the next pass works as before.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "CycleFixture.h"
#include "torve/console/CycleTexts.h"

namespace torve::console::testing {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

std::string BytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class CycleFailureTest : public CycleFixture {
 protected:
  CycleFailureTest() {
    PutRunnable("PU01");
    Queue("PU01", {"\"PU01\",1,0,0,20"});
    Display("PU01");
    state.LinkControl.SetPeriod(1, 20);
    state.LinkControl.TurnOn(1);
    tuning = BytesOf(FileOf("PU01", ".tv3"));
    process = BytesOf(FileOf("PU01", ".tv4"));
  }

  // The files as the last good pass left them, the record free, the failure reported.
  void ExpectReportedAndFilesKept(const char* note) {
    EXPECT_EQ(BytesOf(FileOf("PU01", ".tv3")), tuning);
    EXPECT_EQ(BytesOf(FileOf("PU01", ".tv4")), process);
    EXPECT_EQ(host.log[1].activity, "NONE");
    EXPECT_NE(state.Diagnostics.AlarmMessage().find(note), std::string::npos)
        << state.Diagnostics.AlarmMessage();
    EXPECT_EQ(state.Diagnostics.CycleErrorText(), state.Diagnostics.AlarmMessage());
    EXPECT_FALSE(host.waitTextsListed.empty());
  }

  std::string tuning, process;
};

// What a case arranges before the pass.
struct Doubles {
  RecordingHost& host;
  RecordingSolver& solver;
  RecordingProcessLink& plant;
  online::OnlineState& state;
};

struct FailureCase {
  const char* name;
  std::function<void(Doubles)> arrange;
};

class FailureCaseTest : public CycleFailureTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  void Arrange() { GetParam().arrange({host, solver, plant, state}); }
};

class DisplayFailureTest : public FailureCaseTest {};

TEST_P(DisplayFailureTest, EndsThePassAndReArmsItsTimer) {
  Arrange();
  EXPECT_NO_THROW(DisplayPass());
  ExpectReportedAndFilesKept(DisplayFailedNote);
  EXPECT_EQ(host.armedDisplay, std::vector<int>{20000});
  EXPECT_TRUE(host.enabled[0]);
  EXPECT_EQ(host.debugPoints.back(), "Exit Timer1");
  EXPECT_EQ(host.refreshes, 1);  // the banner is shown

  // Once the value is good again the next pass writes the files.
  plant.onRead = nullptr;
  host.onPreScript = nullptr;
  state.CvDcsValue[1] = 3.0f;
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Process.Mv[1].MvSetpointInitial = 50.0f;
  });
  DisplayPass();
  EXPECT_EQ(host.armedDisplay.size(), 2u);
  EXPECT_NE(BytesOf(FileOf("PU01", ".tv4")), process);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFailureTest,
    ::testing::Values(
        FailureCase{"NaNFromThePlant",
                    [](Doubles d) { d.plant.onRead = [&s = d.state] { s.CvDcsValue[1] = NaN; }; }},
        FailureCase{"InfinityFromTheScript",
                    [](Doubles d) {
                      d.host.onPreScript = [&s = d.state] {
                        online::testing::EditDisplayed(s, [&](online::ControllerContext& shown) {
                          shown.Process.Mv[1].MvSetpointInitial = Inf;
                        });
                      };
                    }},
        FailureCase{
            "ALinkReadThatFaults",
            [](Doubles d) { d.plant.onRead = [] { throw std::runtime_error("link fault"); }; }}),
    [](const auto& info) { return std::string(info.param.name); });

class ControlFailureTest : public FailureCaseTest {};

TEST_P(ControlFailureTest, EndsThePassAndReArmsItsTimer) {
  Arrange();
  EXPECT_NO_THROW(ControlPass());
  ExpectReportedAndFilesKept(ControlFailedNote);
  EXPECT_EQ(host.armedControl, std::vector<int>{5000});
  EXPECT_TRUE(host.enabled[1]);
  EXPECT_EQ(host.busy, 0);
  EXPECT_EQ(host.debugPoints.back(), "Exit Timer2");
  // Nothing stays disabled by the interrupted pass.
  EXPECT_TRUE(host.controlsEnabled.empty() || host.controlsEnabled.back());
  EXPECT_TRUE(host.serviceFactorItem.empty() || host.serviceFactorItem.back());

  // The display cycle is not held out by the failed pass (once the value is good again).
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.Process.Cv[1].CvProcessValue = 1.0f; });
  DisplayPass();
  EXPECT_EQ(plant.reads, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlFailureTest,
    ::testing::Values(FailureCase{"NaNInAGridEdit",
                                  [](Doubles d) {
                                    d.host.gridEditPending = -1;
                                    online::testing::EditDisplayed(
                                        d.state, [&](online::ControllerContext& shown) {
                                          shown.Process.Cv[1].CvProcessValue = NaN;
                                        });
                                  }},
                      FailureCase{"ALibraryCallThatFaults",
                                  [](Doubles d) {
                                    {
                                      common::QueueEntry line = d.state.Queue.Entry(1);
                                      line.QueueStartFlag = 1;
                                      d.state.Queue.HoldEntry(1, line);
                                    }
                                    d.solver.onCall = [] {
                                      throw std::runtime_error("library fault");
                                    };
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
