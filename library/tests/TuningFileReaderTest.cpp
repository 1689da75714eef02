/*
 * Runs READ_TUNING_FILE against a fixture controller's files and checks the converted values in
 * the common area, the returned status and the number of event log entries. The tag file and the
 * model file are read into the same area first, by ReadTuning or by the test itself. Status 0
 * means the file was taken, 2 that it leaves no variable a move, and 3 that it was refused or is
 * missing. Each test builds its own folder and area, so edits to file lines and log counts do not
 * carry over.
 */
#include <gtest/gtest.h>

#include "ControllerFolder.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::LineChange;
using testing::Log10;
using testing::NewArea;

// The interval goes to the model read alone; READ_TUNING_FILE has no such argument, so its time
// conversion depends on what that earlier read left behind. This order of calls must stay.
std::int32_t ReadTuning(ControllerFolder& folder, ControllerCommon& cc, int interval = 60) {
  // A fatal ASSERT cannot be used in a function that returns a value, so a failure here is
  // recorded and the tuning read still runs.
  EXPECT_EQ(READ_TAG_FILE(folder.Context(), cc, "TEST.tv1"), 0);
  EXPECT_EQ(READ_MODEL_FILE(folder.Context(), cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, interval),
            0);
  return READ_TUNING_FILE(folder.Context(), cc, "TEST.tv3");
}

TEST(ReadTuningFile, ReadsChecksAndConvertsTheFixture) {
  ControllerFolder folder;
  auto cc = NewArea();
  ASSERT_EQ(ReadTuning(folder, *cc), 0);
  // Each of the 15 trajectory lines fills two neighbouring entries with one time: line k sets
  // entries 2k - 1 and 2k, so the third sets 5 and 6.
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(cc->TRAJ_TIME(2 * k - 1), 4 * k);
    EXPECT_EQ(cc->TRAJ_TIME(2 * k), 4 * k);
    EXPECT_EQ(cc->TRAJ_PENALTY(2 * k), 100.0f);
  }
  // CV1 takes the logarithm (scale 1, addend 0); its validity limits stay in plant units.
  EXPECT_EQ(cc->CV_HI(1), Log10(60.0f));
  EXPECT_EQ(cc->CV_LO(1), Log10(40.0f));
  // The logarithm of the file's 1000000 is 6; the floor used below is 0.00001, whose logarithm is
  // -5.
  EXPECT_EQ(cc->CV_HIHI(1), 6.0f);
  EXPECT_EQ(cc->CV_LOLO(1), -5.0f);  // a zero limit takes the floor
  // A negative validity limit has no logarithm, so converting it like the other limits would be
  // impossible.
  EXPECT_EQ(cc->CV_VALID_LO(1), -1000000.0f);
  // CV2: addend -0.5; its zero high penalty becomes 0.00001 beside a high-high penalty.
  EXPECT_EQ(cc->CV_HI(2), 59.5f);
  EXPECT_EQ(cc->CV_PEN_HI(2), 0.00001f);
  EXPECT_EQ(cc->CV_CRITICAL(2), "YES ");
  // A deviation is a distance, so the addend that turns 60 into 59.5 leaves this 5 alone.
  EXPECT_EQ(cc->CV_MAXDEV_HI(2), 5.0f);
  // MV2: equal limits pulled apart, then scaled by 2 with the move size and rest value.
  EXPECT_EQ(cc->MV_HI(2), (50.0f + 0.0001f) * 2.0f);
  // The order matters: separating before scaling leaves the limits about 0.0004 apart, while
  // separating afterwards would leave 0.0002.
  EXPECT_EQ(cc->MV_LO(2), (50.0f - 0.0001f) * 2.0f);
  EXPECT_EQ(cc->MV_MOVE_SIZE(2), 4.0f);
  EXPECT_EQ(cc->MV_REST_VALUE(2), 100.0f);
  // The cost keeps the file's number, unlike the limits, move size and rest value around it.
  EXPECT_EQ(cc->MV_MOVE_COST(2), -1.5f);
  EXPECT_EQ(cc->MV_ACTION(2), -1);
  EXPECT_EQ(cc->MV_REST_POINT(2), "YES ");
  EXPECT_EQ(cc->MV_VALID_HI(1), 200.0f);
  EXPECT_EQ(cc->FF_VALID_HI(1), 1000000.0f);
  EXPECT_EQ(cc->SOLN_PASS, 0);
  EXPECT_EQ(cc->MOVE_SUP_TYPE, -1);
  // Raising the zero penalty and pulling the equal limits apart are silent adjustments and must
  // not add log entries.
  EXPECT_EQ(folder.LogEntries(), 0);
}

TEST(ReadTuningFile, TrajectoryTimesAtThirtySeconds) {
  ControllerFolder folder;
  for (int k = 1; k <= 15; ++k) folder.Apply({"tv3", 4 + k, std::to_string(k) + ",100"});
  auto cc = NewArea();
  ASSERT_EQ(ReadTuning(folder, *cc, 30), 0);
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(cc->TRAJ_TIME(2 * k - 1), 2 * k);
    EXPECT_EQ(cc->TRAJ_TIME(2 * k), 2 * k);
  }
}

// A refusal gives status 3 with one log entry, even when two lines are bad, because reading stops
// at the first. Having no move size above zero gives status 2 and logs nothing.
TEST(ReadTuningFile, Statuses) {
  struct Row {
    const char* what;
    std::vector<LineChange> changes;
    std::int32_t status;
    int logEntries;
  };
  const Row rows[] = {
      {"targets 10 and 10.00005 pass",
       {{"tv3", 23, "100,0,90,10,10,10.00005,5,5,0,1,0,5,5"}},
       0,
       0},
      // The limits' order and signs are the one reading's rules: a file breaking them is refused
      // whole, its line in the event log.
      {"targets 10 and 10.001 fail", {{"tv3", 23, "100,0,90,10,10,10.001,5,5,0,1,0,5,5"}}, 3, 1},
      {"maximum deviation -0.0 passes", {{"tv3", 23, "100,0,90,10,60,40,5,5,0,1,0,-0.0,5"}}, 0, 0},
      {"maximum deviation -0.001 fails",
       {{"tv3", 23, "100,0,90,10,60,40,5,5,0,1,0,-0.001,5"}},
       3,
       1},
      {"two variables failing: the first refuses the file",
       {{"tv3", 23, "100,0,90,10,60,40,5,5,0,1,-1,5,5"}, {"tv3", 25, "200,0,150,50,-5,1,0,0,1"}},
       3,
       1},
      {"feedforward validity reversed", {{"tv3", 29, "-1,1"}}, 3, 1},
      {"all move sizes 0",
       {{"tv3", 25, "200,0,150,50,0,1,0,0,1"},
        {"tv3", 27, "1000000,-1000000,50,50,0,0,-1.5,50,-1"}},
       2,
       0},
      {"a negative move penalty refuses the file before the moves are counted",
       {{"tv3", 25, "200,0,150,50,0,-1,0,0,1"},
        {"tv3", 27, "1000000,-1000000,50,50,0,0,-1.5,50,-1"}},
       3,
       1},
      {"negative limit of a log CV",
       {{"tv3", 21, "1000000,-1000000,1000000,0,60,-40,0,0,1,1,0,1000000,1000000"}},
       3,
       1},
      {"garbled CV values",
       {{"tv3", 21, "1000000,abc,1000000,0,60,40,0,0,1,1,0,1000000,1000000"}},
       3,
       1},
      {"garbled trajectory", {{"tv3", 7, "x,100"}}, 3, 1},
      {"cut after a name line", {{"tv3", 0, "", 25, 0}}, 3, 1},
      {"cut inside the version line", {{"tv3", 0, "", 1, 5}}, 3, 1},
      {"settings lines cut", {{"tv3", 0, "", 30, 0}}, 0, 0},
      // A file the workbench and the online program refuse is refused here too, naming the line
      // in the event log, and nothing of it is taken.
      {"move suppression line unreadable", {{"tv3", 31, "'MOVE SUP TYPE = ',x"}}, 3, 1},
      {"move suppression type 65", {{"tv3", 31, "'MOVE SUP TYPE = ',65"}}, 3, 1},
      {"solution pass 99", {{"tv3", 30, "'SOLUTION PASS = ',99"}}, 3, 1},
      {"MV action 5", {{"tv3", 25, "200,0,150,50,5,1,0,0,5"}}, 3, 1},
      {"MV action 70000", {{"tv3", 25, "200,0,150,50,5,1,0,0,70000"}}, 3, 1},
      {"CV reset 7", {{"tv3", 20, "'CV1             ','NO  ', 7 "}}, 3, 1},
      {"CV critical flag MAYB", {{"tv3", 22, "'CV2             ','MAYB', 0 "}}, 3, 1},
      {"trajectory time 70000", {{"tv3", 5, "70000,100"}}, 3, 1},
      {"CV blocks out of order",
       {{"tv3", 20, "'CV2             ','YES ', 0 "},
        {"tv3", 21, "100,0,90,10,60,40,5,5,0,1,0,5,5"},
        {"tv3", 22, "'CV1             ','NO  ', 0 "},
        {"tv3", 23, "1000000,-1000000,1000000,0,60,40,0,0,1,1,0,1000000,1000000"}},
       3,
       1},
      {"unknown block in place of MV1", {{"tv3", 24, "'GONE            ','NO  ','NO  '"}}, 3, 1},
      {"an item more on a values line", {{"tv3", 29, "1000000,-1000000,0"}}, 3, 1},
      {"option lines 0.0 and -1.0 are whole numbers",
       {{"tv3", 30, "'SOLUTION PASS = ',0.0"}, {"tv3", 31, "'MOVE SUP TYPE = ',-1.0"}},
       0,
       0},
  };
  // A fresh folder and area for each row keep one row's edits and log entries out of the next, and
  // the non-fatal checks let the remaining rows run after a failure.
  for (const Row& r : rows) {
    ControllerFolder folder;
    folder.Apply(r.changes);
    auto cc = NewArea();
    EXPECT_EQ(ReadTuning(folder, *cc), r.status) << r.what;
    EXPECT_EQ(folder.LogEntries(), r.logEntries) << r.what;
  }
}

// The readers are called directly here because ReadTuning does not pass on the refusal text.
TEST(ReadTuningFile, ARefusalNamesFileLineAndItemAndTakesNothing) {
  ControllerFolder folder;
  // The bad item comes after the variable blocks, so values read from sound lines above it must
  // also be held back.
  folder.Apply({"tv3", 31, "'MOVE SUP TYPE = ',65"});
  auto cc = NewArea();
  ASSERT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 0);
  ASSERT_EQ(READ_MODEL_FILE(folder.Context(), *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60), 0);
  std::string refusal;
  EXPECT_EQ(READ_TUNING_FILE(folder.Context(), *cc, "TEST.tv3", &refusal), 3);
  EXPECT_EQ(refusal,
            "File TEST.tv3, Line 31: Item 2 Of The Option Line MOVE SUP TYPE, 65, Is Not -1 Or 1 "
            "- Not Read");
  // A new area that no file was read into gives the expected values; the tag and model reads must
  // leave these three fields alone too.
  const auto untouched = NewArea();
  EXPECT_EQ(cc->MOVE_SUP_TYPE, untouched->MOVE_SUP_TYPE);
  EXPECT_EQ(cc->MV_MOVE_SIZE(1), untouched->MV_MOVE_SIZE(1));
  EXPECT_EQ(cc->CV_HI(1), untouched->CV_HI(1));
}

TEST(ReadTuningFile, OptionLinesInAnyFormOfAWholeNumber) {
  ControllerFolder folder;
  // The 1E0 differs from the fixture's own -1, so the check shows that the exponent form was
  // really taken.
  folder.Apply({{"tv3", 30, "'SOLUTION PASS = ',0.0"}, {"tv3", 31, "'MOVE SUP TYPE = ',1E0"}});
  auto cc = NewArea();
  ASSERT_EQ(ReadTuning(folder, *cc), 0);
  EXPECT_EQ(cc->SOLN_PASS, 0);
  EXPECT_EQ(cc->MOVE_SUP_TYPE, 1);
}

TEST(ReadTuningFile, MissingSettingsKeepTheirDefaults) {
  ControllerFolder folder;
  folder.Apply({"tv3", 0, "", 30, 0});
  auto cc = NewArea();
  // 7 is neither a default nor an accepted option, so finding 1 and -1 afterwards proves that the
  // reading wrote them.
  cc->SOLN_PASS = 7;
  cc->MOVE_SUP_TYPE = 7;
  ASSERT_EQ(ReadTuning(folder, *cc), 0);
  EXPECT_EQ(cc->SOLN_PASS, 1);
  EXPECT_EQ(cc->MOVE_SUP_TYPE, -1);
}

TEST(ReadTuningFile, MissingFileGivesStatus3) {
  ControllerFolder folder;
  folder.Remove("tv3");
  auto cc = NewArea();
  EXPECT_EQ(ReadTuning(folder, *cc), 3);
  // A failed read must not create the file it was looking for.
  EXPECT_FALSE(std::filesystem::exists(folder.File("tv3")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TEST.tv3"));
}

}  // namespace
}  // namespace torve::library
