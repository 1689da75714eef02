/*
 * Reads a fixture folder of controller files, with lines replaced where a case needs it, and
 * checks the returned status, the values left in the controller area and the number of log
 * entries. Changes go into the folder before ReadControllerFiles runs, as the readers work from
 * the files on disk. A fresh folder and area serve each reading, so no case sees another's edits
 * or log.
 */
#include <gtest/gtest.h>

#include "ControllerFolder.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::LineChange;
using testing::Log10;
using testing::NewArea;
using testing::ReadControllerFiles;

TEST(ReadProcessFile, ReadsAndConvertsTheFixture) {
  ControllerFolder folder;
  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "START   "), 0);
  EXPECT_EQ(cc->SIMNUM, 1);
  EXPECT_EQ(cc->SIMTIM, 5);
  EXPECT_EQ(cc->PRINT, 3);
  EXPECT_EQ(cc->PLOT, 0);
  EXPECT_EQ(cc->OPT, 3);
  EXPECT_EQ(cc->CV_PV(1), Log10(20.0f));
  EXPECT_EQ(cc->CV_HOLD(1), Log10(20.0f));
  // In a workbench run (-1) the second and third items of a CV's values line are noise bias and
  // variance, and for CV1 they take the logarithm as its value does.
  EXPECT_EQ(cc->CV_NOISE_BIAS(1), Log10(0.5f));
  EXPECT_EQ(cc->CV_NOISE_VAR(1), Log10(2.0f));
  EXPECT_EQ(cc->CV_PV(2), 49.5f);
  EXPECT_EQ(cc->CV_NOISE_VAR(2), 1.0f);
  EXPECT_EQ(cc->MV_SP(1), 100.0f);
  EXPECT_EQ(cc->MV_HOLD(1), 99.5f);
  EXPECT_EQ(cc->MV_SP(2), 80.0f);
  EXPECT_EQ(cc->MV_MODE(2), "MAN ");
  EXPECT_EQ(cc->MV_ATW(1), 0);
  EXPECT_EQ(cc->FF_PV(1), 7.0f);
  EXPECT_EQ(cc->FF_HOLD(1), 6.0f);
  EXPECT_EQ(cc->CV_LAB_BIAS(1), 0.0);  // noise, not lab data, in a workbench run
  for (int c = 1; c <= 2; ++c) {
    for (int k = 1; k <= 60; ++k) EXPECT_EQ(cc->FREE_PRED(c, k), -1.0E6f);
  }
  for (int v = 1; v <= 20; ++v) EXPECT_EQ(cc->MOVE_PLAN(v), 0.0f);
  EXPECT_EQ(folder.LogEntries(), 0);
}

TEST(ReadProcessFile, ValuesAreRoundedToFiveDecimals) {
  ControllerFolder folder;
  folder.Apply({{"tv4", 8, "12.345678,0,0,50"}, {"tv4", 10, "100.000004,0,0,99.5"}});
  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "START   "), 0);
  // Rounding comes before the tag's addend: 12.345678 becomes 12.34568, then 11.84568. Unrounded
  // it would be 11.845678, outside the tolerance of the next check.
  EXPECT_EQ(cc->CV_PV(2), textio::RoundTo1e5(12.345678f) - 0.5f);
  EXPECT_NEAR(cc->CV_PV(2), 11.84568f, 1e-6f);
  // Floats near 100 lie about 7.6e-6 apart and this literal already lands one step above 100, so
  // the expected value goes through the same rounding.
  EXPECT_EQ(cc->MV_SP(1), textio::RoundTo1e5(100.000004f));
}

TEST(ReadProcessFile, StatusPrecedence) {
  // The 'NO  ' makes CV2 non-critical, despite the constant's name.
  const std::string cv2Critical = "'CV2             ','NO  ', 0 ";
  struct Row {
    const char* what;
    std::vector<LineChange> changes;
    std::int32_t status;
    // Counted exactly, since some statuses come without a log entry: optimiser code 1 gives 4 and
    // logs nothing.
    int logEntries;
  };
  const Row rows[] = {
      {"optimiser code 1", {{"tv4", 4, "5,7,1,1,1"}}, 4, 0},
      {"all MVs in manual", {{"tv4", 9, "'MV1             ','GOOD','ON  ','MAN '"}}, 1, 0},
      {"an MV off in computer mode", {{"tv4", 9, "'MV1             ','GOOD','OFF ','COMP'"}}, 1, 1},
      {"critical CV above its validity", {{"tv4", 8, "120,0,0,50"}}, 2, 1},
      {"critical CV bad", {{"tv4", 7, "'CV2             ','BAD ','ON  '"}}, 2, 1},
      {"critical CV off", {{"tv4", 7, "'CV2             ','GOOD','OFF '"}}, 2, 1},
      {"non-critical CV above its validity is clamped",
       {{"tv4", 8, "120,0,0,50"}, {"tv3", 22, cv2Critical}},
       0,
       0},
      {"critical MV bad", {{"tv4", 11, "'MV2             ','BAD ','ON  ','MAN '"}}, 2, 1},
      {"MV setpoint outside its validity", {{"tv4", 10, "250,0,0,99.5"}}, 2, 1},
      {"a CV finding, then an MV off in computer mode: the later",
       {{"tv4", 8, "120,0,0,50"}, {"tv4", 9, "'MV1             ','GOOD','OFF ','COMP'"}},
       1,
       2},
      {"an MV finding, then a critical feedforward: the later",
       {{"tv4", 9, "'MV1             ','GOOD','OFF ','COMP'"},
        {"tv4", 13, "'DV1             ','BAD ','ON  '"},
        {"tv3", 28, "'DV1             ','YES '"}},
       2,
       2},
      {"negative value of a log CV", {{"tv4", 6, "-1,0.5,2,20"}}, 6, 0},
      {"garbled MV values", {{"tv4", 10, "100,x,0,99.5"}}, 7, 1},
      {"cut inside a feedforward line", {{"tv4", 0, "", 14, 3}}, 7, 1},
      {"cut inside the count line", {{"tv4", 0, "", 4, 4}}, 7, 1},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    folder.Apply(r.changes);
    auto cc = NewArea();
    EXPECT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "START   "), r.status) << r.what;
    EXPECT_EQ(folder.LogEntries(), r.logEntries) << r.what;
  }
}

// The limit applies to the value as filed, before conversion: 120 becomes 100, then 99.5. Limiting
// after the addend would give 100 instead.
TEST(ReadProcessFile, NonCriticalCvIsClampedIntoItsValidity) {
  ControllerFolder folder;
  folder.Apply({{"tv4", 8, "120,0,0,50"}, {"tv3", 22, "'CV2             ','NO  ', 0 "}});
  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "START   "), 0);
  EXPECT_EQ(cc->CV_PV(2), 99.5f);  // 100, with the addend -0.5
}

TEST(ReadProcessFile, MissingFileGivesStatus7) {
  ControllerFolder folder;
  folder.Remove("tv4");
  auto cc = NewArea();
  EXPECT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "START   "), 7);
  // A failed read must not create the file, under either spelling of its name; these are two files
  // where names are case-sensitive.
  EXPECT_FALSE(std::filesystem::exists(folder.File("tv4")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TEST.tv4"));
}

TEST(ReadProcessFile, OnlineCallsReadLabData) {
  ControllerFolder folder;
  folder.Apply({"tv4", 6, "20,0.3,260507.0905,20"});
  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, 1, "START   "), 0);
  // The items that held noise in a workbench run are lab bias and lab time here. The bias is kept
  // as filed, without CV1's logarithm.
  EXPECT_EQ(cc->CV_LAB_BIAS(1), 0.3);
  // An exact match needs a double, as floats of this size are about 0.016 apart.
  EXPECT_EQ(cc->CV_LAB_TIME(1), 260507.0905);
  EXPECT_EQ(cc->CV_NOISE_BIAS(1), -5.0f);          // no noise read online: the floor of a log CV
  EXPECT_EQ(cc->CV_LAB_TIME_OLD(1), 260507.0905);  // no state file: held as present
}

}  // namespace
}  // namespace torve::library
