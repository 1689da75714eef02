// End-to-end runs of the export on hand-made fixture controllers (optimiser code 3: the stored move
// plan is implemented, nothing is optimised). Expected trajectories come from the models of the
// fixtures, computed here independently of the library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "Torventx.h"
#include "torve/textio/FreeFormatReader.h"
#include "torve/textio/NumberText.h"

namespace torve::library {
namespace {

using testing::CallArguments;
using testing::CallResult;
using testing::FixtureFolder;

CallResult RunFixture(const FixtureFolder& folder, CallArguments args) {
  return testing::CallIn(&TORVENTX, folder.path(), args);
}

// The numbers of a block of lines written 8 to a line (F12.4 fields).
std::vector<double> Numbers(const std::vector<std::string>& lines, std::size_t first,
                            std::size_t count) {
  std::vector<double> values;
  for (std::size_t n = first; n < first + count; ++n) {
    const std::string& line = lines.at(n);
    for (std::size_t pos = 0; pos + 12 <= line.size(); pos += 12) {
      values.push_back(textio::ParseDouble(line.substr(pos, 12)).value_or(NAN));
    }
  }
  return values;
}

std::vector<double> Fields(const std::string& line) {
  std::vector<double> values;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(line.find(' ', start), line.size());
    values.push_back(textio::ParseDouble(line.substr(start, end - start)).value_or(NAN));
    pos = end;
  }
  return values;
}

// First-order response (plant units per unit step) with dead time, in control steps.
double FirstOrder(double gain, double tau, double theta, int k) {
  if (k <= theta) return 0.0;
  if (tau <= 0.0) return gain;
  return gain * (1.0 - std::exp(-std::min((k - theta) / tau, 6.0)));
}

// The scaled gain as the model reader forms it: K x f(CV) / (f(input) + 0.00001), here in plant
// units again (divided by the CV's multiplier).
double PlantGain(double gain, double inputScale) {
  return gain / (inputScale + 0.00001);
}

// ---- FO11: one MV stepped from 20 to 22 into a first-order CV (gain 2, 5 min), horizon 30 steps.

double Fo11(int k) {
  return 50.0 + 2.0 * FirstOrder(PlantGain(2.0, 1.0), 5.0, 0.0, k);
}

TEST(ExportRun, FirstOrderStepOverThreePasses) {
  FixtureFolder folder("FO11");
  const CallResult r = RunFixture(folder, {.name = "FO11"});
  ASSERT_EQ(r.status, 0);

  EXPECT_EQ(r.Mv(1, 1), 22.0f);
  EXPECT_EQ(r.Mv(2, 1), 0.0f);
  EXPECT_EQ(r.Mv(3, 1), 22.0f);
  EXPECT_NEAR(r.Cv(1, 1), 0.0f, 2.0E-5f);
  EXPECT_NEAR(r.Cv(2, 1), Fo11(30), 2.0E-4);
  EXPECT_NEAR(r.Cv(3, 1), Fo11(2), 2.0E-4);
  for (int i = 2; i <= 30; ++i) EXPECT_EQ(r.Mv(1, i), 0.0f) << "MV " << i;
  for (int c = 2; c <= 40; ++c) EXPECT_EQ(r.Cv(2, c), 0.0f) << "CV " << c;

  const std::vector<std::string> tvo = folder.Lines("FO11.tvo");
  ASSERT_EQ(tvo.size(), 5u);
  EXPECT_EQ(tvo[0], "\"FO11    \"");
  EXPECT_EQ(tvo[3], "       22.000000        0.000000       22.000000");
  const std::vector<double> cvLine = Fields(tvo[4]);
  ASSERT_EQ(cvLine.size(), 3u);
  EXPECT_NEAR(cvLine[1], Fo11(30), 2.0E-4);
  EXPECT_NEAR(cvLine[2], Fo11(2), 2.0E-4);
  EXPECT_EQ(tvo[4].size(), 48u);

  // The solution file: header, SIMNUM, MAXSS, the opening block (held CV, free prediction of 30
  // steps, MV setpoint), three pass sections, and the closing block of 2 x 30 rows per table.
  const std::vector<std::string> tv9 = folder.Lines("FO11.tv9");
  ASSERT_EQ(tv9.size(), 3u + 2u + 1u + 30u + 1u + 3u * 3u + 2u + 60u + 60u);
  EXPECT_EQ(tv9[3], "   1");
  EXPECT_EQ(tv9[4], "  30");
  EXPECT_EQ(tv9[5], "     50.0000");
  const std::vector<double> free = Numbers(tv9, 6, 30);
  for (int k = 1; k <= 30; ++k) EXPECT_NEAR(free[k - 1], Fo11(k), 2.0E-4) << "step " << k;
  EXPECT_EQ(tv9[36], "     22.0000");
  for (int pass = 0; pass < 3; ++pass) {
    const std::size_t at = 37 + 3 * static_cast<std::size_t>(pass);
    EXPECT_EQ(tv9[at], "  MV: FC100" + std::string(18, ' ') + "0.0000");
    EXPECT_EQ(tv9[at + 1], "     60.0000     40.0000");
    EXPECT_EQ(tv9[at + 2], "    100.0000      0.0000");
  }
  EXPECT_EQ(tv9[46], "SIMULATION RESULTS:");
  EXPECT_EQ(tv9[47], "     4");
  // The CV trajectory is the open-loop step response: the implemented steps of passes 1 and 2,
  // then the last pass's forecast, held beyond the horizon.
  const std::vector<double> cv = Numbers(tv9, 48, 60);
  for (int row = 1; row <= 60; ++row) {
    EXPECT_NEAR(cv[row - 1], Fo11(std::min(row, 30)), 2.0E-4) << "row " << row;
  }
  for (std::size_t n = 108; n < 168; ++n) EXPECT_EQ(tv9[n], "     22.0000");
}

TEST(ExportRun, InputEchoOfTheFirstOrderFixture) {
  FixtureFolder folder("FO11");
  ASSERT_EQ(RunFixture(folder, {.name = "FO11"}).status, 0);
  std::vector<std::string> tv8 = folder.Lines("FO11.tv8");
  ASSERT_GE(tv8.size(), 3u);
  tv8.erase(tv8.begin() + 1, tv8.begin() + 3);  // date and time of the run
  std::vector<std::string> expected = {"\"FO11    \"",
                                       "  NCV  NMV  NFF SIMTIMSIMNUM MAXSS",
                                       "    1    1    0    3      1    30",
                                       "TI101              0   0",
                                       "FC100           ",
                                       "TUNING DATA FOR TRAJECTORY, CV AND MV"};
  for (int k = 1; k <= 15; ++k) {
    const std::string t = std::to_string(2 * k);
    expected.push_back(std::string(5 - t.size(), ' ') + t + "    100.00");
  }
  expected.push_back(
      "       60.000       40.000        0.000        1.000        0.000        1.000"
      "        0.000  1000000.000 -1000000.000  1000000.000 -1000000.000  1000000.000"
      "  1000000.000");
  expected.push_back(
      "      100.000        0.000        5.000        1.000        0.000        0.000   1"
      "  1000000.000 -1000000.000");
  expected.push_back("  SOLN PASS =   1;   MOVE SUP TYPE =  -1");
  expected.push_back("PROCESS DATA FOR CVs,MVs AND FFs");
  expected.push_back("       50.000       50.000   GOOD   ON     NO  ");
  expected.push_back("       22.000       20.000   GOOD   ON     NO     COMP    0");
  expected.push_back("SIMULATION DATA - NUMBER,TIME,PRINT,PLOT,OPT:    1    3    3    0    3");
  expected.push_back("    0.0000    0.0000");
  EXPECT_EQ(tv8, expected);
}

// A second call continues the run: with "6.1.1   " the CV continues from its own prediction, with
// "6.1.1_H " the value of the process-data file (still 50) stays and its bias against the
// prediction applies.
TEST(ExportRun, ContinueKeepsOrReplacesTheMeasuredValue) {
  struct Row {
    const char* version;
    double startValue;
    double bias;
  };
  for (const Row& row : {Row{"6.1.1   ", Fo11(3), 0.0}, Row{"6.1.1_H ", 50.0, 50.0 - Fo11(3)}}) {
    FixtureFolder folder("FO11");
    ASSERT_EQ(RunFixture(folder, {.name = "FO11"}).status, 0);
    folder.ReplaceLine("FO11.tv4", 4, "2,1,3,0,3");
    const CallResult r =
        RunFixture(folder, {.name = "FO11", .startMode = "CONTINUE", .version = row.version});
    ASSERT_EQ(r.status, 0) << row.version;
    EXPECT_NEAR(r.Cv(3, 1), row.startValue, 2.0E-4) << row.version;
    EXPECT_NEAR(r.Cv(1, 1), row.bias, 2.0E-4) << row.version;
    const std::vector<std::string> tv9 = folder.Lines("FO11.tv9");
    EXPECT_EQ(tv9[3], "   2");
    // The held CV value is restored from the state file: the value at the start of pass 3.
    EXPECT_NEAR(Numbers(tv9, 5, 1).at(0), Fo11(2), 2.0E-4);
  }
}

// Sets the first planned move of the first MV in the state file `file` of a controller with
// `variables` variables and `cvs` CVs predicted over `steps` steps, and `moves` plan entries.
void SetStoredFirstMove(const FixtureFolder& folder, const std::string& file, int variables,
                        int cvs, int steps, int moves, const std::string& first) {
  std::vector<std::string> state = folder.Lines(file);
  textio::FreeFormatReader in(state);
  for (int n = 0; n < 3 + 2 * variables; ++n) in.SkipRecord();
  std::vector<float> values(static_cast<std::size_t>(cvs * steps));
  ASSERT_EQ(in.ReadAll(values), textio::ReadResult::kOk);
  const std::size_t start = in.RecordIndex();
  values.assign(static_cast<std::size_t>(moves), 0.0f);
  ASSERT_EQ(in.ReadAll(values), textio::ReadResult::kOk);
  const std::size_t end = in.RecordIndex();
  std::string plan = first;
  for (int n = 1; n < moves; ++n) plan += " 0";
  state.erase(state.begin() + static_cast<long>(start), state.begin() + static_cast<long>(end));
  state.insert(state.begin() + static_cast<long>(start), plan);
  folder.Write(file, state);
}

// OPT 3 implements the plan restored from the state file: a first move of 0.5 is made every pass.
TEST(ExportRun, StoredMovePlanIsImplemented) {
  FixtureFolder folder("FO11");
  ASSERT_EQ(RunFixture(folder, {.name = "FO11"}).status, 0);
  SetStoredFirstMove(folder, "FO11.tvs", 2, 1, 30, 10, "0.5");
  folder.ReplaceLine("FO11.tv4", 4, "2,2,3,0,3");
  const CallResult r = RunFixture(folder, {.name = "FO11", .startMode = "CONTINUE"});
  ASSERT_EQ(r.status, 0);
  EXPECT_FLOAT_EQ(r.Mv(1, 1), 23.0f);
  EXPECT_FLOAT_EQ(r.Mv(2, 1), 0.5f);
}

// Online, a predict call returns the MV before the move it would have made; a control call
// returns it after the move.
TEST(ExportRun, OnlineCallsImplementOrOnlyReportTheMove) {
  struct Row {
    const char* command;
    float value;
  };
  for (const Row& row : {Row{"PREDICT ", 22.0f}, Row{"CONTROL ", 22.5f}}) {
    FixtureFolder folder("FO11");
    folder.ReplaceLine("FO11.tv4", 4, "0,-1,3,0,3");
    ASSERT_EQ(RunFixture(folder, {.name = "FO11", .command = row.command, .mode = 1}).status, 0);
    SetStoredFirstMove(folder, "FO11.tvs", 2, 1, 30, 10, "0.5");
    const CallResult r = RunFixture(folder, {.name = "FO11", .command = row.command, .mode = 1});
    ASSERT_EQ(r.status, 0) << row.command;
    EXPECT_FLOAT_EQ(r.Mv(1, 1), row.value) << row.command;
    EXPECT_FLOAT_EQ(r.Mv(2, 1), 0.5f) << row.command;
  }
}

// ---- MIX22: a ramp level with dead time, a scaled temperature, a feedforward; MV 1 steps by 1,
// the feedforward by 1; MV 2 acts on the temperature only as a disturbance.

double Level(int k) {
  return 50.0 + PlantGain(0.05, 1.0) * std::max(0, k - 3);
}
double Temperature(int k) {
  const int s = std::min(k, 60);
  return 60.0 + FirstOrder(PlantGain(1.5, 1.0), 4.0, 2.0, s) +
         FirstOrder(PlantGain(0.5, 1.0), 3.0, 1.0, s);
}

// Rows r = 1..2 x MAXSS of the closing CV block: (level, temperature) pairs.
std::vector<double> CvTrajectory(const FixtureFolder& folder) {
  const std::vector<std::string> tv9 = folder.Lines("MIX22.tv9");
  const auto marker = std::find(tv9.begin(), tv9.end(), "SIMULATION RESULTS:");
  if (marker == tv9.end()) return {};
  return Numbers(tv9, static_cast<std::size_t>(marker - tv9.begin()) + 2, 120);
}

TEST(ExportRun, RampDeadTimeAndFeedforward) {
  FixtureFolder folder("MIX22");
  const CallResult r = RunFixture(folder, {.name = "MIX22"});
  ASSERT_EQ(r.status, 0);
  const std::vector<double> cv = CvTrajectory(folder);
  ASSERT_EQ(cv.size(), 240u);
  for (int row = 1; row <= 120; ++row) {
    // Beyond the horizon the level climbs by the slope of two rounded steps, row after row.
    EXPECT_NEAR(cv[2 * (row - 1)], Level(row), 5.0E-4) << "level, row " << row;
    EXPECT_NEAR(cv[2 * (row - 1) + 1], Temperature(row), 2.0E-4) << "temperature, row " << row;
  }
  EXPECT_EQ(r.Mv(1, 1), 41.0f);
  EXPECT_EQ(r.Mv(1, 2), 30.0f);
  EXPECT_NEAR(r.Cv(2, 1), Level(4 + 59), 2.0E-4);
  EXPECT_NEAR(r.Cv(2, 2), Temperature(60), 2.0E-4);

  const std::vector<std::string> tv9 = folder.Lines("MIX22.tv9");
  // Each pass ends with the feedforward's value.
  EXPECT_EQ(std::count(tv9.begin(), tv9.end(), "     31.0000"), 4);
}

// Noise of the simulated process, in plant units of the scaled temperature: bias 0.1 added once,
// variance 0.2 the width of a uniform disturbance. Draws: one per CV, then one per feedforward,
// each pass, from the generator reseeded with 1 by the starting call.
TEST(ExportRun, NoiseFromTheOneGenerator) {
  FixtureFolder quiet("MIX22");
  FixtureFolder noisy("MIX22");
  noisy.ReplaceLine("MIX22.tv4", 8, "60,0.1,0.2,60");
  ASSERT_EQ(RunFixture(quiet, {.name = "MIX22"}).status, 0);
  ASSERT_EQ(RunFixture(noisy, {.name = "MIX22"}).status, 0);
  std::vector<double> draws;
  for (long long s = 1, n = 0; n < 12; ++n) {
    s = s * 48271 % 2147483647;
    draws.push_back(static_cast<float>(static_cast<double>(s) / 2147483648.0));
  }
  const double first = 0.1 + (0.5 - draws[1]) * 0.2;  // pass 1, CV 2
  const double second = (0.5 - draws[4]) * 0.2;       // pass 2, CV 2
  const std::vector<double> a = CvTrajectory(quiet);
  const std::vector<double> b = CvTrajectory(noisy);
  ASSERT_EQ(a.size(), 240u);
  ASSERT_EQ(b.size(), 240u);
  EXPECT_NEAR(b[1] - a[1], 0.0, 2.0E-5) << "the first forecast is made before any noise";
  EXPECT_NEAR(b[3] - a[3], first, 2.0E-5);
  EXPECT_NEAR(b[5] - a[5], first + second, 2.0E-5);
  for (int row = 1; row <= 120; ++row) {
    EXPECT_NEAR(b[2 * (row - 1)], a[2 * (row - 1)], 1.0E-6) << "the level has no noise";
  }
}

// Optimiser code 2 on the 2 x 2 fixture over two intervals: every first move within its move size
// and the MV limits, and the temperature, whose open loop stays below its raised band, forecast
// inside it.
TEST(ExportRun, OptimisedMovesStayWithinTheirLimits) {
  FixtureFolder openLoop("MIX22");
  testing::RaiseMix22TemperatureBand(openLoop);
  openLoop.ReplaceLine("MIX22.tv4", 4, "1,2,3,0,3");
  const CallResult stored = RunFixture(openLoop, {.name = "MIX22"});
  ASSERT_EQ(stored.status, 0);
  ASSERT_LT(stored.Cv(2, 2), 64.0f - 1.0f) << "the open loop must break the low limit";

  FixtureFolder folder("MIX22");
  testing::RaiseMix22TemperatureBand(folder);
  folder.ReplaceLine("MIX22.tv4", 4, "1,2,3,0,2");
  const CallResult r = RunFixture(folder, {.name = "MIX22"});
  ASSERT_EQ(r.status, 0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_LE(std::fabs(r.Mv(2, i)), 5.0f + 1.0E-4f) << "MV " << i;
    EXPECT_GE(r.Mv(1, i), 0.0f) << "MV " << i;
    EXPECT_LE(r.Mv(1, i), 100.0f) << "MV " << i;
  }
  EXPECT_GE(r.Cv(2, 2), 64.0f - 0.05f);
  EXPECT_LE(r.Cv(2, 2), 70.0f + 0.05f);
}

}  // namespace
}  // namespace torve::library
