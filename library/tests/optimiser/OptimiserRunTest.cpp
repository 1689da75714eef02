// End-to-end runs of the export with optimiser code 2 on hand-made fixture controllers: the plan
// is optimised within the limits and brings the CVs toward their targets, the same files give the
// same bytes, and a closed loop of several intervals settles a 2 x 2 controller after a change
// of target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "Torventx.h"
#include "torve/textio/NumberText.h"

namespace torve::library {
namespace {

using testing::CallArguments;
using testing::CallResult;
using testing::FixtureFolder;

CallResult RunFixture(const FixtureFolder& folder, const std::string& name, int interval = 60) {
  CallArguments args;
  args.name = name;
  args.interval = interval;
  return testing::CallIn(&TORVENTX, folder.path(), args);
}

// The values of a line of F12.4 fields.
std::vector<double> Fields12(const std::string& line) {
  std::vector<double> values;
  for (std::size_t pos = 0; pos + 12 <= line.size(); pos += 12) {
    values.push_back(textio::ParseDouble(line.substr(pos, 12)).value_or(NAN));
  }
  return values;
}

// Lines of a file from line `from` (1-based) on: what a run writes after the date and time.
std::vector<std::string> Body(const FixtureFolder& folder, const std::string& file,
                              std::size_t from) {
  const std::vector<std::string> lines = folder.Lines(file);
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from - 1),
                                  lines.end());
}

TEST(OptimiserRun, OneCvIsBroughtToANewTargetWithinTheMoveSize) {
  FixtureFolder folder("FO11");
  // Targets 60..62 where the open loop settles at 54 (the MV's last move of 2 at gain 2); one
  // pass with optimiser code 2.
  folder.ReplaceLine("FO11.tv3", 21,
                     "1000000,-1000000,1000000,-1000000,62,60,0,0,1,1,0,1000000,1000000");
  folder.ReplaceLine("FO11.tv4", 4, "1,1,3,0,2");
  const CallResult r = RunFixture(folder, "FO11");
  ASSERT_EQ(r.status, 0);
  EXPECT_LE(std::abs(r.Mv(2, 1)), 5.0f);  // the first move
  EXPECT_GE(r.Mv(1, 1), 0.0f);            // the set-point after it, within 0..100
  EXPECT_LE(r.Mv(1, 1), 100.0f);
  EXPECT_GT(r.Mv(2, 1), 0.0f);           // up, toward the target
  EXPECT_GE(r.Cv(2, 1), 60.0f - 0.05f);  // the forecast at the horizon
  EXPECT_LE(r.Cv(2, 1), 62.0f + 0.05f);
}

TEST(OptimiserRun, TwoByTwoWithDisturbanceRampAndDeadTimeKeepsItsLimits) {
  FixtureFolder openLoop("MIX22");
  testing::RaiseMix22TemperatureBand(openLoop);
  openLoop.ReplaceLine("MIX22.tv4", 4, "1,1,3,0,3");
  const CallResult stored = RunFixture(openLoop, "MIX22");
  ASSERT_EQ(stored.status, 0);
  ASSERT_LT(stored.Cv(2, 2), 64.0f - 1.0f) << "the open loop must break the low limit";

  FixtureFolder folder("MIX22");
  testing::RaiseMix22TemperatureBand(folder);
  folder.ReplaceLine("MIX22.tv4", 4, "1,1,3,0,2");
  const CallResult r = RunFixture(folder, "MIX22");
  ASSERT_EQ(r.status, 0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_LE(std::abs(r.Mv(2, i)), 5.0f) << "MV " << i;
    EXPECT_GE(r.Mv(1, i), 0.0f) << "MV " << i;
    EXPECT_LE(r.Mv(1, i), 100.0f) << "MV " << i;
    EXPECT_GE(r.Mv(3, i), 0.0f) << "MV " << i;  // after its last planned move
    EXPECT_LE(r.Mv(3, i), 100.0f) << "MV " << i;
  }
  // The temperature's forecast at the horizon is brought into 64..70.
  EXPECT_GE(r.Cv(2, 2), 64.0f - 0.05f);
  EXPECT_LE(r.Cv(2, 2), 70.0f + 0.05f);
}

TEST(OptimiserRun, RepeatedStartRunsGiveIdenticalBytes) {
  std::vector<std::vector<std::string>> runs;
  for (int n = 0; n < 2; ++n) {
    FixtureFolder folder("CL22");
    folder.ReplaceLine("CL22.tv4", 4, "0,5,3,0,2");
    ASSERT_EQ(RunFixture(folder, "CL22").status, 0);
    std::vector<std::string> all;
    for (const char* file : {"CL22.tv9", "CL22.tvo", "CL22.tvs"}) {
      const std::vector<std::string> body = Body(folder, file, 4);  // after name, date, time
      all.insert(all.end(), body.begin(), body.end());
    }
    runs.push_back(all);
  }
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

// CL22: two MVs at 50 (limits 20..80, move size 2) on two first-order CVs at 50 and 60. The
// target of the first CV moves from around 50 to 54..56; the second must stay within 55..65.
// 25 intervals in one run.
TEST(OptimiserRun, ClosedLoopSettlesBothCvsAfterATargetChange) {
  FixtureFolder folder("CL22");
  const CallResult r = RunFixture(folder, "CL22");
  ASSERT_EQ(r.status, 0);

  const std::vector<std::string> lines = folder.Lines("CL22.tv9");
  std::size_t at = 0;
  while (at < lines.size() && lines[at].find("SIMULATION RESULTS:") == std::string::npos) ++at;
  ASSERT_LT(at + 2 + 4 * 30, lines.size() + 1) << "closing block of the solution file";
  // Rows r = 1..60 of the CV trajectories (one line each, two CVs), then of the MV trajectories.
  auto cv = [&](int row) { return Fields12(lines[at + 1 + static_cast<std::size_t>(row)]); };
  auto mv = [&](int row) { return Fields12(lines[at + 1 + 60 + static_cast<std::size_t>(row)]); };

  std::vector<double> previous = {50.0, 50.0};
  for (int row = 1; row <= 25; ++row) {  // the set-points each interval implemented
    const std::vector<double> sp = mv(row);
    ASSERT_EQ(sp.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_GE(sp[i], 20.0 - 1e-4) << "interval " << row << " MV " << i + 1;
      EXPECT_LE(sp[i], 80.0 + 1e-4) << "interval " << row << " MV " << i + 1;
      EXPECT_LE(std::abs(sp[i] - previous[i]), 2.0 + 1e-4) << "interval " << row << " MV " << i + 1;
    }
    previous = sp;
  }
  for (int row = 20; row <= 24; ++row) {  // the CV values of the last intervals
    const std::vector<double> values = cv(row);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_GE(values[0], 54.0 - 0.05) << "interval " << row;
    EXPECT_LE(values[0], 56.0 + 0.05) << "interval " << row;
    EXPECT_GE(values[1], 55.0 - 0.05) << "interval " << row;
    EXPECT_LE(values[1], 65.0 + 0.05) << "interval " << row;
  }
}

}  // namespace
}  // namespace torve::library
