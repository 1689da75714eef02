#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "torve/common/Limits.h"
#include "torve/link/plant/PlantSimulator.h"
#include "torve/ui/VirtualClock.h"

namespace torve::link::plant {
namespace {

using common::ModelData;
using common::TagTable;
using std::chrono::seconds;

// A table with the MVs, DVs and CVs named, in that order of the model inputs.
TagTable Table(const std::vector<std::string>& mvs, const std::vector<std::string>& dvs,
               const std::vector<std::string>& cvs) {
  TagTable tags;
  tags.NumMV = static_cast<int>(mvs.size());
  tags.NumDV = static_cast<int>(dvs.size());
  tags.NumCV = static_cast<int>(cvs.size());
  int input = 0;
  for (const auto& name : mvs) tags.InputNames[++input] = common::PadName(name);
  for (const auto& name : dvs) tags.InputNames[++input] = common::PadName(name);
  for (int c = 0; c < tags.NumCV; ++c) tags.OutputNames[c + 1] = common::PadName(cvs[c]);
  return tags;
}

void SetPair(ModelData& model, int cv, int input, float gain, float tau, float delay,
             char source = ' ') {
  model.ModelParams[cv][input][common::ModelGain] = gain;
  model.ModelParams[cv][input][common::ModelTau] = tau;
  model.ModelParams[cv][input][common::ModelDelay] = delay;
  model.ModelSource[cv][input] = source;
}

struct PairCase {
  const char* label;
  float gain;
  float tau;    // minutes
  float delay;  // minutes
  char source;
  bool responds;
};

class PlantPairTest : public testing::TestWithParam<PairCase> {};

// One DV of one CV stepped by 2 from a steady state: the CV holds still through the dead time,
// stands near 63 % after one more time constant, and within 1 % of gain times step after five.
TEST_P(PlantPairTest, StepGivesGainAfterDeadTimeAndFiveTimeConstants) {
  const PairCase& pair = GetParam();
  const TagTable tags = Table({}, {"FEED"}, {"OUT"});
  ModelData model;
  SetPair(model, 1, 1, pair.gain, pair.tau, pair.delay, pair.source);
  ui::VirtualClock clock;
  PlantSimulator plant(tags, model, clock);
  plant.SetSteadyState({{"FEED", 100.0}, {"OUT", 50.0}});
  clock.Wait(seconds(30));
  plant.Advance();
  EXPECT_EQ(plant.Read("OUT"), 50.0);

  constexpr double step = 2.0;
  plant.MoveDisturbance("FEED", 102.0);
  EXPECT_EQ(plant.Read("FEED"), 102.0);
  const auto deadSeconds = seconds(static_cast<long>(std::lround(pair.delay * 60.0)));
  const auto tauSeconds = seconds(static_cast<long>(std::lround(pair.tau * 60.0)));
  clock.Wait(deadSeconds);
  plant.Advance();
  EXPECT_EQ(plant.Read("OUT"), 50.0) << "moved before the dead time";

  const double final = pair.responds ? pair.gain * step : 0.0;
  if (pair.tau > 0.0f) {
    clock.Wait(tauSeconds);
    plant.Advance();
    EXPECT_NEAR(plant.Read("OUT") - 50.0, final * (1.0 - std::exp(-1.0)), std::abs(final) * 0.01);
    clock.Wait(4 * tauSeconds);
  } else {
    clock.Wait(seconds(1));
  }
  plant.Advance();
  EXPECT_NEAR(plant.Read("OUT") - 50.0, final, std::abs(final) * 0.01);
  if (pair.responds) {
    EXPECT_NE(plant.Read("OUT"), 50.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PlantPairTest,
    testing::Values(PairCase{"FirstOrderWithDeadTime", 1.5f, 4.0f, 3.0f, ' ', true},
                    PairCase{"NegativeGainNoDeadTime", -0.8f, 2.5f, 0.0f, ' ', true},
                    PairCase{"PureDeadTime", 3.0f, 0.0f, 1.5f, ' ', true},
                    PairCase{"StepResponseSourceUsesItsFirstOrder", 0.5f, 1.0f, 0.5f, '1', true},
                    PairCase{"ZeroModel", 1.5f, 4.0f, 3.0f, 'Z', false},
                    PairCase{"NoModelGain", common::NoModelGain, 4.0f, 3.0f, ' ', false}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.label); });

// Two MVs and a DV on two CVs: a written setpoint moves its MV, every CV gets the sum of its
// pairs' gains times the steps, and an MV without a written setpoint holds.
TEST(PlantSimulatorTest, WrittenSetpointsAndDisturbanceAddUpOnEachCv) {
  const TagTable tags = Table({"FC100", "TC200"}, {"FI500"}, {"AI300", "TI400"});
  ModelData model;
  SetPair(model, 1, 1, 0.02f, 3.0f, 1.0f);
  SetPair(model, 1, 2, -0.01f, 2.0f, 0.0f);
  SetPair(model, 1, 3, 0.005f, 1.0f, 0.5f);
  SetPair(model, 2, 1, 1.2f, 5.0f, 2.0f);
  SetPair(model, 2, 2, 0.0f, 0.0f, 0.0f, 'Z');
  SetPair(model, 2, 3, 0.3f, 2.0f, 1.0f);
  ui::VirtualClock clock;
  PlantSimulator plant(tags, model, clock);
  plant.BindSetpoint("FC100", "FC100.SP");
  plant.BindSetpoint("TC200", "TC200.SP");
  plant.BindMeasurement("FC100", "FC100.PV");
  plant.BindMeasurement("AI300", "AI300.PV");
  plant.SetSteadyState(
      {{"FC100", 30.0}, {"TC200", 20.0}, {"FI500", 100.0}, {"AI300", 0.8}, {"TI400", 122.5}});

  plant.Write("FC100.SP", 32.0);
  plant.MoveDisturbance("FI500", 110.0);
  EXPECT_EQ(plant.Read("FC100"), 32.0);
  EXPECT_EQ(plant.Read("TC200"), 20.0);
  EXPECT_EQ(plant.Read("FC100.SP"), 32.0);

  clock.Wait(seconds(60 * 80));
  plant.Advance();
  EXPECT_NEAR(plant.Read("AI300"), 0.8 + 0.02 * 2.0 + 0.005 * 10.0, 1e-4);
  EXPECT_EQ(plant.Read("AI300.PV"), plant.Read("AI300"));
  EXPECT_EQ(plant.Read("FC100.PV"), 32.0);
  EXPECT_NEAR(plant.Read("TI400"), 122.5 + 1.2 * 2.0 + 0.3 * 10.0, 1e-3);

  plant.Write("TC200.SP", 25.0);  // zero model on TI400, negative gain on AI300
  clock.Wait(seconds(60 * 20));
  plant.Advance();
  EXPECT_EQ(plant.Read("TC200"), 25.0);
  EXPECT_NEAR(plant.Read("AI300"), 0.8 + 0.04 + 0.05 - 0.05, 1e-4);
  EXPECT_NEAR(plant.Read("TI400"), 122.5 + 2.4 + 3.0, 1e-3);
}

// One MV on one CV without dead time, its setpoint written as "MV.SP".
struct OneLoop {
  OneLoop(float gain, float tau) : plant(Table({"MV"}, {}, {"CV"}), Model(gain, tau), clock) {
    plant.BindSetpoint("MV", "MV.SP");
  }
  static ModelData Model(float gain, float tau) {
    ModelData model;
    SetPair(model, 1, 1, gain, tau, 0.0f);
    return model;
  }
  ui::VirtualClock clock;
  PlantSimulator plant;
};

// The clock is followed in whole seconds: two half-second waits make one step.
TEST(PlantSimulatorTest, AdvancesInWholeSeconds) {
  OneLoop loop(1.0f, 0.0f);
  auto& [clock, plant] = loop;
  plant.Write("MV.SP", 1.0);
  clock.Wait(std::chrono::milliseconds(500));
  plant.Advance();
  EXPECT_EQ(plant.Read("CV"), 0.0);
  clock.Wait(std::chrono::milliseconds(500));
  plant.Advance();
  EXPECT_EQ(plant.Read("CV"), 1.0);
}

// Tags the test sets and the watchdog the controller writes read back; a tag the plant does not
// know reads 0; a new steady state puts every response back to rest.
TEST(PlantSimulatorTest, SetTagsAndEchoedWritesReadBack) {
  OneLoop loop(2.0f, 1.0f);
  auto& [clock, plant] = loop;
  plant.Set("MASTER", 1.0);
  plant.Set("CV.QUALITY", 192.0);
  plant.Write("WATCHDOG", 1.0);
  EXPECT_EQ(plant.Read("MASTER"), 1.0);
  EXPECT_EQ(plant.Read("CV.QUALITY"), 192.0);
  EXPECT_EQ(plant.Read("WATCHDOG"), 1.0);
  plant.Write("WATCHDOG", 0.0);
  EXPECT_EQ(plant.Read("WATCHDOG"), 0.0);
  EXPECT_EQ(plant.Read("NOSUCHTAG"), 0.0);

  plant.Write("MV.SP", 3.0);
  clock.Wait(seconds(600));
  plant.Advance();
  EXPECT_NEAR(plant.Read("CV"), 6.0, 1e-3);
  plant.SetSteadyState({{"CV", 7.0}});
  EXPECT_EQ(plant.Read("MV"), 3.0);
  clock.Wait(seconds(600));
  plant.Advance();
  EXPECT_EQ(plant.Read("CV"), 7.0);
}

TEST(PlantSimulatorTest, UnknownNamesAreRefused) {
  const TagTable tags = Table({"MV"}, {"DV"}, {"CV"});
  ModelData model;
  ui::VirtualClock clock;
  PlantSimulator plant(tags, model, clock);
  EXPECT_THROW(plant.SetSteadyState({{"OTHER", 1.0}}), std::invalid_argument);
  EXPECT_THROW(plant.MoveDisturbance("MV", 1.0), std::invalid_argument);
  EXPECT_THROW(plant.MoveDisturbance("CV", 1.0), std::invalid_argument);
  EXPECT_THROW(plant.BindSetpoint("DV", "DV.SP"), std::invalid_argument);
  EXPECT_THROW(plant.BindSetpoint("OTHER", "X"), std::invalid_argument);
  EXPECT_THROW(plant.BindMeasurement("OTHER", "X"), std::invalid_argument);
  EXPECT_NO_THROW(plant.BindMeasurement("DV", "DV.PV"));
}

}  // namespace
}  // namespace torve::link::plant
