#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ControllerFolder.h"
#include "torve/library/StepResponses.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::LineChange;
using testing::NewArea;

std::int32_t ReadModel(ControllerFolder& folder, ControllerCommon& cc, int interval,
                       int mode = -1) {
  EXPECT_EQ(READ_TAG_FILE(folder.Context(), cc, "TEST.tv1"), 0);
  return READ_MODEL_FILE(folder.Context(), cc, "TEST.tv2", "TEST.tvk", "TEST.tw ", mode, interval);
}

TEST(ReadModelFile, ReadsTheFixture) {
  ControllerFolder folder;
  auto cc = NewArea();
  ASSERT_EQ(ReadModel(folder, *cc, 60), 0);
  EXPECT_EQ(cc->STEPS_PER_MIN, 1.0f);
  EXPECT_EQ(cc->MAXSS, 60);
  // CV1-MV1: first order, gain 2, time constant 5 min, dead time 1 min.
  auto reference = NewArea();
  reference->NMV = 2;
  reference->NCV = 2;
  reference->NFF = 1;
  reference->MAXSS = 60;
  reference->TAG_SCALE.Fill(1.0f);
  FirstOrderResponse(*reference, 1, 1, 2.0f, 5.0f, 1.0f, 60);
  for (int k = 1; k <= 60; ++k) {
    EXPECT_EQ(cc->STEP_RESPONSES(1, 1, k), reference->STEP_RESPONSES(1, 1, k)) << k;
  }
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 1), 0.0f);
  // CV1-MV2 from TEST.tw1: ordinates 0.1 .. 1.0 scaled by 1 / 2, then flat.
  EXPECT_EQ(cc->STEP_RESPONSES(1, 2, 1), 0.1f * 0.5f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 2, 10), 1.0f * 0.5f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 2, 60), 1.0f * 0.5f);
  // CV1-DV1 "Z", CV2-MV2 gain 0: no response.
  for (int k = 1; k <= 60; ++k) {
    EXPECT_EQ(cc->STEP_RESPONSES(1, 3, k), 0.0f);
    EXPECT_EQ(cc->STEP_RESPONSES(2, 2, k), 0.0f);
  }
  // CV2 is a ramp: gain 0.5 after two steps of dead time.
  const float ks = ScaledGain(*cc, 2, 1, 0.5f);
  EXPECT_EQ(cc->STEP_RESPONSES(2, 1, 2), 0.0f);
  EXPECT_EQ(cc->STEP_RESPONSES(2, 1, 12), 10.0f * ks * 1.0f);
  // Nothing beyond the horizon, no pair left marked.
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 61), 0.0f);
  for (char mark : cc->PAIR_SOURCE.v) EXPECT_EQ(mark, ' ');
  EXPECT_EQ(cc->NM, 10);
  const int moves[] = {1, 2, 3, 4, 5, 6, 7, 12, 19, 31};
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(cc->MOVE_TIMES(j), moves[j - 1]) << j;
  EXPECT_EQ(cc->TRAJEC(1, 2), 2);
  EXPECT_EQ(cc->TRAJEC(1, 30), 60);
}

TEST(ReadModelFile, ClearsTheResponsesOfTheCallBefore) {
  ControllerFolder folder;
  auto cc = NewArea();
  cc->STEP_RESPONSES(40, 40, 2880) = 3.0f;
  cc->PAIR_SOURCE(40, 40) = '2';
  ASSERT_EQ(ReadModel(folder, *cc, 60), 0);
  EXPECT_EQ(cc->STEP_RESPONSES(40, 40, 2880), 0.0f);
  EXPECT_EQ(cc->PAIR_SOURCE(40, 40), ' ');
}

const std::string kOrdinatesOneToFive =
    "  1.000000E-01  2.000000E-01  3.000000E-01  4.000000E-01  5.000000E-01";
const std::string kOrdinatesSixToTen =
    "  6.000000E-01  7.000000E-01  8.000000E-01  9.000000E-01  1.000000E+00";

// The event-log entry of a refused ordinate line names the file, its line and the item.
TEST(ReadModelFile, AnOrdinateMoreIsRefusedNamingTheLineAndItem) {
  ControllerFolder folder;
  folder.Apply({"tw1", 7, kOrdinatesOneToFive + "  5.500000E-01"});
  auto cc = NewArea();
  EXPECT_EQ(ReadModel(folder, *cc, 60), 1);
  const std::vector<std::string> log = folder.Lines("TEST.log");
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(log[1].find("TEST.tw1, Line 8: Item 5 Is An Ordinate Beyond"), std::string::npos)
      << log[1];
}

TEST(ReadModelFile, Failures) {
  struct Row {
    const char* what;
    std::vector<LineChange> changes;
    int interval;
    std::int32_t status;
    int logEntries;
  };
  const Row rows[] = {
      {"480 minutes at 10 s is the largest horizon", {{"tv2", 5, "480,0,60"}}, 10, 0, 0},
      {"480 minutes at 9 s is too long", {{"tv2", 5, "480,0,60"}}, 9, 2, 0},
      {"no horizon", {{"tv2", 5, "0,0,60"}}, 60, 2, 0},
      {"negative horizon", {{"tv2", 5, "-60,0,60"}}, 60, 1, 1},
      {"horizon beyond any step count", {{"tv2", 5, "2147483647,0,60"}}, 1, 1, 1},
      {"32767 minutes at 1 s is beyond the tables", {{"tv2", 5, "32767,0,60"}}, 1, 2, 0},
      {"no interval", {}, 0, 2, 0},
      {"garbled pair values", {{"tv2", 7, "2,x,1"}}, 60, 1, 1},
      {"a blank after a comma on a names line",
       {{"tv2", 6, "'CV1             ', 'MV1             ',' '"}},
       60,
       1,
       1},
      {"garbled horizon", {{"tv2", 5, "sixty,0,60"}}, 60, 1, 1},
      {"cut after a names line", {{"tv2", 0, "", 17, 0}}, 60, 1, 1},
      {"cut inside a values line", {{"tv2", 0, "", 7, 2}}, 60, 1, 1},
      {"cut inside the ordinates", {{"tw1", 0, "", 8, 20}}, 60, 1, 1},
      {"garbled ordinate", {{"tw1", 7, "  1.000000E-01  x"}}, 60, 1, 1},
      {"no ordinates", {{"tw1", 4, "0,0,60"}}, 60, 1, 1},
      {"more ordinates than the tables hold", {{"tw1", 4, "2881,0,60"}}, 60, 1, 1},
      {"an ordinate more on a line, which would shift the later steps",
       {{"tw1", 7, kOrdinatesOneToFive + "  5.500000E-01"}},
       60,
       1,
       1},
      {"an ordinate more on the last line", {{"tw1", 8, kOrdinatesSixToTen + "  1.0"}}, 60, 1, 1},
      {"a pair whose step-response file is missing",
       {{"tv2", 14, "'CV2             ','MV2             ','2'"}},
       60,
       1,
       0},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    folder.Apply(r.changes);
    auto cc = NewArea();
    EXPECT_EQ(ReadModel(folder, *cc, r.interval), r.status) << r.what;
    EXPECT_EQ(folder.LogEntries(), r.logEntries) << r.what;
    if (r.status == 2) {
      EXPECT_EQ(cc->MAXSS, 0) << r.what << ": no horizon beyond the tables is kept";
    }
  }
}

// A horizon above 480 minutes runs as 480 minutes, the horizon the workbench cuts it to.
TEST(ReadModelFile, TakesAHorizonAbove480MinutesAs480) {
  for (const char* horizon : {"480", "481", "600"}) {
    ControllerFolder folder;
    folder.Apply({"tv2", 5, std::string(horizon) + ",0,60"});
    auto cc = NewArea();
    ASSERT_EQ(ReadModel(folder, *cc, 60), 0) << horizon;
    EXPECT_EQ(cc->MAXSS, 480) << horizon;
  }
}

TEST(ReadModelFile, MissingStepResponseFile) {
  ControllerFolder folder;
  folder.Remove("tw1");
  auto cc = NewArea();
  EXPECT_EQ(ReadModel(folder, *cc, 60), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("tw1")));
}

TEST(ReadModelFile, PairMissingFromItsFileHasNoResponse) {
  ControllerFolder folder;
  // CV2-MV2 from TEST.tw1, which holds no record for it.
  folder.Apply({"tv2", 14, "'CV2             ','MV2             ','1'"});
  auto cc = NewArea();
  ASSERT_EQ(ReadModel(folder, *cc, 60), 0);
  for (int k = 1; k <= 60; ++k) EXPECT_EQ(cc->STEP_RESPONSES(2, 2, k), 0.0f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 2, 10), 0.5f);
}

TEST(ReadModelFile, DefaultSourceAppliesToBlankPairs) {
  ControllerFolder folder;
  // Every pair with a blank source now comes from TEST.tw0, which holds CV1-MV1 only.
  folder.Apply({"tv2", 4, "'0'"});
  std::filesystem::copy_file(folder.File("tw1"), folder.File("tw0"));
  folder.Apply({"tw0", 6, "'MV1             '"});
  auto cc = NewArea();
  ASSERT_EQ(ReadModel(folder, *cc, 60), 0);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 1), 0.1f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 60), 1.0f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 2, 10), 0.5f);  // its own source "1" still holds
  for (int k = 1; k <= 60; ++k) {
    EXPECT_EQ(cc->STEP_RESPONSES(1, 3, k), 0.0f);  // "Z"
    EXPECT_EQ(cc->STEP_RESPONSES(2, 1, k), 0.0f);  // not in TEST.tw0
  }
}

TEST(ReadModelFile, WorkFileOnlineKeepsTheResponses) {
  ControllerFolder folder;
  auto cc = NewArea();
  ASSERT_EQ(ReadModel(folder, *cc, 60), 0);
  cc->STEP_RESPONSES(1, 1, 5) = 42.0f;
  { std::ofstream(folder.path() / "TEST.tvk") << "x"; }
  EXPECT_EQ(ReadModel(folder, *cc, 60, 1), 0);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 5), 42.0f);
  EXPECT_EQ(ReadModel(folder, *cc, 60, -1), 0);  // a workbench run reads them again
  EXPECT_NE(cc->STEP_RESPONSES(1, 1, 5), 42.0f);
}

}  // namespace
}  // namespace torve::library
