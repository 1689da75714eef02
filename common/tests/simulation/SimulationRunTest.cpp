// A simulation run as the workbench makes it: the installed computation library is loaded and
// called in the controller's folder, the result blocks are unpacked, and the result files are read
// back into the result tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "ResultFolderTest.h"
#include "torve/common/ComputationLibrary.h"
#include "torve/common/SimulationResults.h"

namespace torve::common {
namespace {

// The fixture controller FO11: one MV stepped from 20 to 22 into a first-order CV (gain 2, time
// constant 5 intervals), horizon 30 intervals, three intervals simulated.
double Fo11(int k) {
  const double gain = 2.0 / 1.00001;
  return 50.0 + 2.0 * gain * (1.0 - std::exp(-std::min(k / 5.0, 6.0)));
}

class SimulationRunTest : public ResultFolderTest {
 protected:
  SimulationRunTest() {
    for (const auto& entry : std::filesystem::directory_iterator(TORVENTX_FIXTURE_FO11)) {
      std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
  }
};

TEST_F(SimulationRunTest, RunAndReadBack) {
  const std::filesystem::path before = std::filesystem::current_path();
  const ComputationCall call{.name = "FO11", .command = "CONTROL ", .startMode = "START   "};
  std::int32_t status = -99;
  ASSERT_EQ(InstalledComputationLibrary().Call(folder, call, results->solver.MvBlock(),
                                               results->solver.CvBlock(), status),
            CallOutcome::Ran)
      << InstalledComputationLibrary().LoadError();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::filesystem::current_path(), before);

  RepackSimulationArrays(results->solver);
  EXPECT_EQ(results->solver.Mv(1, 1), 22.0f);
  EXPECT_EQ(results->solver.Mv(1, 2), 0.0f);
  EXPECT_NEAR(results->solver.Cv(1, 3), Fo11(2), 2.0E-4);

  ControllerFiles files{folder, "FO11    ", dialogs, clock};
  ASSERT_EQ(ReadSimulationResults(files, tags, 0, *results), SimulationRead);
  const SimulationResults& r = *results;
  EXPECT_EQ(r.NumCV, 1);
  EXPECT_EQ(r.NumMV, 1);
  EXPECT_EQ(r.NumDV, 0);
  EXPECT_EQ(r.SimRequested, 3);
  EXPECT_EQ(r.ModelHorizon, 30);
  EXPECT_EQ(r.SimVarNames[1], "TI101           ");
  EXPECT_EQ(r.SimVarNames[2], "FC100           ");
  EXPECT_EQ(r.MvMode[1], "COMP");
  EXPECT_EQ(r.SimulationTime, 3);
  EXPECT_EQ(r.SimCvOpenLoop(1, 1), 50.0f);
  for (int k = 1; k <= 30; ++k) EXPECT_NEAR(r.SimCvOpenLoop(1, k + 1), Fo11(k), 2.0E-4) << k;
  EXPECT_NEAR(r.SimCvOpenLoop(1, 61), Fo11(30), 2.0E-4);
  EXPECT_EQ(r.SimCvValue(1, 1), 50.0f);
  for (int s = 2; s <= 61; ++s) {
    EXPECT_NEAR(r.SimCvValue(1, s), Fo11(std::min(s - 1, 30)), 2.0E-4) << "step " << s;
    EXPECT_EQ(r.SimMvValue(1, s), 22.0f) << "step " << s;
  }
  EXPECT_EQ(r.SimCvHighLimit(1, 61), 60.0f);
  EXPECT_EQ(r.SimMvHighLimit(1, 2), 100.0f);
  EXPECT_EQ(r.SimMvLastMove[1], 0.0f);
  EXPECT_NEAR(r.SimCvPredError[1], 0.0f, 2.0E-5f);
  EXPECT_TRUE(dialogs.Shown().empty());
}

// The caller's folder is gone back to by its path, not read from the system at each call: a
// current folder that stopped being reachable (removed, or a mount over it detached) neither
// stops later calls nor keeps the program out of its folder once the path is there again.
TEST_F(SimulationRunTest, GoesBackToItsFolderByPathAfterTheCurrentOneWasLost) {
  const std::filesystem::path started = std::filesystem::current_path();
  const std::filesystem::path home = folder.string() + ".home";
  const std::filesystem::path lost = folder.string() + ".lost";
  std::filesystem::create_directory(home);
  std::filesystem::current_path(home);
  ComputationLibrary library(InstalledComputationLibrary().LibraryFile());
  std::filesystem::create_directory(lost);
  std::filesystem::current_path(lost);
  std::filesystem::remove(lost);
  const ComputationCall call{.name = "FO11", .command = "CONTROL ", .startMode = "START   "};
  const auto run = [&] {
    std::int32_t status = -99;
    EXPECT_EQ(
        library.Call(folder, call, results->solver.MvBlock(), results->solver.CvBlock(), status),
        CallOutcome::Ran);
    EXPECT_EQ(status, 0);
  };
  const auto inHome = [&] {
    std::error_code ec;
    return std::filesystem::equivalent(".", home, ec);
  };

  run();
  EXPECT_TRUE(inHome());
  // The folder is replaced under the same path, as a mount put back: the next call goes there.
  std::filesystem::rename(home, home.string() + ".old");
  std::filesystem::create_directory(home);
  run();
  EXPECT_TRUE(inHome());

  std::filesystem::current_path(started);
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(home.string() + ".old");
}

TEST_F(SimulationRunTest, NothingRunsWithoutTheLibraryOrTheFolder) {
  std::int32_t status = -99;
  float mv[90] = {};
  float cv[120] = {};
  ComputationLibrary missing(folder / "libtorventx.so");
  EXPECT_EQ(missing.Call(folder, {.name = "FO11"}, mv, cv, status), CallOutcome::LibraryMissing);
  EXPECT_FALSE(missing.LoadError().empty());
  EXPECT_EQ(InstalledComputationLibrary().Call(folder / "absent", {.name = "FO11"}, mv, cv, status),
            CallOutcome::FolderMissing);
  EXPECT_EQ(status, -99);
  EXPECT_FALSE(std::filesystem::exists(folder / "FO11.tv8"));
}

}  // namespace
}  // namespace torve::common
