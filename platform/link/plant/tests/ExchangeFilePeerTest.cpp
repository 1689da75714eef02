/*
 * Runs the peer against a real PlantSimulator, a temporary folder and a virtual clock, so that
 * file contents, plant values and file dates have exact expected values. The fixture sets up a
 * plant of one MV and one CV at a steady state. Tests put .TAG and .out files in the folder, call
 * Exchange or let the timer do so, and then check the .in file or the plant's tags.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestFiles.h"
#include "torve/fs/Files.h"
#include "torve/link/plant/ExchangeFilePeer.h"
#include "torve/ui/VirtualClock.h"

namespace torve::link::plant {
namespace {

using std::chrono::seconds;

// 2026/05/07 09:05:03 UTC.
const ui::WallTime Start = std::chrono::sys_days{std::chrono::year{2026} / 5 / 7} +
                           std::chrono::hours{9} + std::chrono::minutes{5} + seconds{3};

// Read tags: the master switch, the watchdog echo, the CV, the MV and a tag the plant lacks;
// write tags: the watchdog, the status and the MV's new setpoint.
const char* const TagListFile =
    "\"PLANT   \"\n\"2026/05/07\"\n\"09:00:00\"\n5,3\n\"\",\"\"\n\"\"\n"
    "\"MASTER\"\n\"WDOG\"\n\"AI300\"\n\"FC100\"\n\"UNKNOWN\"\n"
    "\"WDOG\"\n\"STATUS\"\n\"FC100.SP\"\n";

std::string OutputFile(const std::string& run, const std::vector<std::string>& slots) {
  std::string text = "\"PLANT   \"\r\n\"2026/05/07\"\r\n\"09:05:00\"\r\n\"" + run + "\"\r\n60\r\n";
  for (const auto& slot : slots) text += slot + "\r\n";
  return text;
}

class ExchangeFilePeerTest : public testing::Test {
 protected:
  ExchangeFilePeerTest() : clock(Start), plant(Tags(), Model(), clock) {
    plant.BindSetpoint("FC100", "FC100.SP");
    plant.SetSteadyState({{"FC100", 30.0}, {"AI300", 0.8}});
    plant.Set("MASTER", 1.0);
    // The -5 tells a skipped slot from one that wrote 0.
    plant.Set("STATUS", -5.0);
  }

  static common::TagTable Tags() {
    common::TagTable tags;
    tags.NumMV = 1;
    tags.NumCV = 1;
    tags.InputNames[1] = common::PadName("FC100");
    tags.OutputNames[1] = common::PadName("AI300");
    return tags;
  }
  static common::ModelData Model() {
    common::ModelData model;
    // The gain turns the MV's step from 30 to 32 into a CV change of 0.5 * 2 = 1.0.
    model.ModelParams[1][1][common::ModelGain] = 0.5f;
    return model;
  }

  fs::testing::TempFolder folder;
  // The clock comes before the plant and both before the peer, since the later members are built
  // from the earlier ones.
  ui::VirtualClock clock;
  PlantSimulator plant;
  ExchangeFilePeer peer{folder.path(), "PLANT   ", plant, clock};
};

// The values of a "RUN" output file reach the plant, the input file carries the plant's values in
// read order dated by the clock, and the next period keeps the previous input file as .in0.
TEST_F(ExchangeFilePeerTest, RoundTripOnTheVirtualClock) {
  folder.Put("PLANT.TAG", TagListFile);
  folder.Put("PLANT.out", OutputFile("RUN", {"1", "0", "32.0", "7.0"}));
  clock.Wait(seconds(20));
  peer.Exchange();
  EXPECT_TRUE(peer.Running());
  EXPECT_EQ(plant.Read("FC100"), 32.0);
  EXPECT_EQ(plant.Read("STATUS"), 0.0);
  // The CV still reads 0.8, as the plant advanced before the new setpoint was taken.
  const std::string first =
      "PLANT\r\n\"2026/05/07\"\r\n\"09:05:23\"\r\n"
      "  1.0000\r\n  1.0000\r\n  0.8000\r\n 32.0000\r\n  0.0000\r\n";
  EXPECT_EQ(folder.Get("PLANT.in"), first);
  EXPECT_FALSE(std::filesystem::exists(folder / "PLANT.in0"));
  EXPECT_EQ(fs::ModificationTime(folder / "PLANT.in").value(), clock.Now());

  folder.Put("PLANT.out", OutputFile("RUN", {"0", "0", "32.0"}));
  peer.Start(std::chrono::milliseconds(20000));
  clock.Wait(seconds(20));
  EXPECT_EQ(folder.Get("PLANT.in0"), first);
  // After 20 steps at the new setpoint the CV stands at 0.8 + 1.0 = 1.8.
  EXPECT_EQ(folder.Get("PLANT.in"),
            "PLANT\r\n\"2026/05/07\"\r\n\"09:05:43\"\r\n"
            "  1.0000\r\n  0.0000\r\n  1.8000\r\n 32.0000\r\n  0.0000\r\n");
  EXPECT_EQ(fs::ModificationTime(folder / "PLANT.in").value(), clock.Now());

  peer.Stop();
  clock.Wait(seconds(60));
  // The exchanges fell at 20 and 40 seconds; the 60 seconds after Stop brought none.
  EXPECT_EQ(fs::ModificationTime(folder / "PLANT.in").value(), Start + seconds(40));
}

struct OutputCase {
  const char* label;
  bool present;
  const char* run;
  std::vector<std::string> slots;
  bool running;
  double watchdog, status, setpoint;
};

class ExchangeFilePeerOutputTest : public ExchangeFilePeerTest,
                                   public testing::WithParamInterface<OutputCase> {};

TEST_P(ExchangeFilePeerOutputTest, WritesOnlyWhatARunFileSends) {
  const OutputCase& out = GetParam();
  folder.Put("PLANT.TAG", TagListFile);
  if (out.present) folder.Put("PLANT.out", OutputFile(out.run, out.slots));
  peer.Exchange();
  EXPECT_EQ(peer.Running(), out.running);
  EXPECT_EQ(plant.Read("WDOG"), out.watchdog);
  EXPECT_EQ(plant.Read("STATUS"), out.status);
  EXPECT_EQ(plant.Read("FC100"), out.setpoint);
  // The input file is written even when the output file says STOP or is absent.
  EXPECT_TRUE(std::filesystem::exists(folder / "PLANT.in"));
}

// SkippedSlots and Standby both leave the status at -5 and the MV at 30, one by X and the other by
// a file that ends early. Without RUN the watchdog reads 0, as a tag never written does. Labels
// become test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ExchangeFilePeerOutputTest,
    testing::Values(OutputCase{"FullSet", true, "RUN", {"1", "0", "31.5"}, true, 1, 0, 31.5},
                    OutputCase{"SkippedSlots", true, "RUN", {"1", "X", "X"}, true, 1, -5, 30},
                    OutputCase{"Standby", true, "RUN", {"1"}, true, 1, -5, 30},
                    OutputCase{"Stop", true, "STOP", {}, false, 0, -5, 30},
                    OutputCase{"NoOutputFile", false, "", {}, false, 0, -5, 30}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.label); });

TEST_F(ExchangeFilePeerTest, WithoutTagListNothingIsWritten) {
  peer.Exchange();
  EXPECT_TRUE(folder.Listing().empty());
}

TEST_F(ExchangeFilePeerTest, BadCountsLineIsRefused) {
  folder.Put("PLANT.TAG", "\"PLANT   \"\n\"2026/05/07\"\n\"09:00:00\"\nfive,3\n");
  EXPECT_THROW(peer.Exchange(), std::runtime_error);
  // This list ends before the counts line, while the one above has a count that is not a number.
  folder.Put("PLANT.TAG", "\"PLANT   \"\n\"2026/05/07\"\n");
  EXPECT_THROW(peer.Exchange(), std::runtime_error);
}

}  // namespace
}  // namespace torve::link::plant
