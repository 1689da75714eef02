#include <gtest/gtest.h>

#include "ControllerFolder.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::LineChange;
using testing::NewArea;

const std::string kMv1 =
    "'MV1             ','Reflux flow               ','X',' ',' ',' ','X',' ',' ',0000.000,"
    "0001.000,'NONE',";

TEST(ReadTagFile, ReadsTheFixture) {
  ControllerFolder folder;
  auto cc = NewArea();
  ASSERT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 0);
  EXPECT_EQ(cc->NMV, 2);
  EXPECT_EQ(cc->NFF, 1);
  EXPECT_EQ(cc->NCV, 2);
  EXPECT_EQ(cc->NP, 30);
  EXPECT_EQ(cc->NM, 10);
  EXPECT_EQ(cc->MV_NAMES(1), "MV1");
  EXPECT_EQ(cc->MV_NAMES(2), "MV2");
  EXPECT_EQ(cc->CV_NAMES(1), "CV1");
  EXPECT_EQ(cc->CV_NAMES(2), "CV2");
  EXPECT_EQ(cc->FF_NAMES(1), "DV1");
  EXPECT_EQ(cc->CV_ANALYZER(1), 1);
  EXPECT_EQ(cc->CV_ANALYZER(2), 0);
  EXPECT_EQ(cc->CV_RAMP(1), 0);
  EXPECT_EQ(cc->CV_RAMP(2), 1);
  EXPECT_EQ(cc->TAG_SCALE(2), 2.0f);
  EXPECT_EQ(cc->TAG_OFFSET(4), -0.5f);
  EXPECT_EQ(cc->TAG_XFORM(3), "LOG ");
  EXPECT_EQ(cc->TAG_XFORM(1), "NONE");
  // MV2 acts on CV1 only as a disturbance.
  EXPECT_EQ(cc->MV_ACTS_ON(1, 2), 0);
  EXPECT_EQ(cc->MV_ACTS_ON(1, 1), 1);
  EXPECT_EQ(cc->MV_ACTS_ON(2, 1), 1);
  EXPECT_EQ(cc->MV_ACTS_ON(2, 2), 1);
  EXPECT_EQ(folder.LogEntries(), 0);
}

TEST(ReadTagFile, CountsAndRecords) {
  struct Row {
    const char* what;
    std::vector<LineChange> changes;
    std::int32_t status;
    int nm;
    int logEntries;
  };
  const Row rows[] = {
      {"NM of 1 is raised to 2", {{"tv1", 4, "2,1,2,15,1"}}, 0, 2, 0},
      {"16 points (32) fail", {{"tv1", 4, "2,1,2,16,10"}}, 1, 10, 0},
      {"11 moves fail", {{"tv1", 4, "2,1,2,15,11"}}, 1, 11, 0},
      {"a tag more than the file holds fails the counts", {{"tv1", 4, "2,1,3,15,10"}}, 1, 10, 0},
      {"a zero multiplier is logged and reading goes on",
       {{"tv1", 5,
         "'MV1             ','Reflux flow               ','X',' ',' ',' ','X',' ',' ',0000.000,"
         "-000.000,'NONE',"}},
       1,
       10,
       1},
      {"an MV flagged as a DV changes the counts",
       {{"tv1", 5,
         "'MV1             ','Reflux flow               ','X','X',' ',' ','X',' ',' ',0000.000,"
         "0001.000,'NONE',"}},
       1,
       10,
       0},
      {"counts beyond the tables", {{"tv1", 4, "31,1,2,15,10"}}, 1, 10, 0},
      {"negative count", {{"tv1", 4, "2,-1,2,15,10"}}, 1, 10, 0},
      {"huge point and move counts", {{"tv1", 4, "2,1,2,2000000000,2147483647"}}, 1, 2147483647,
       0},
      {"too few points for a trajectory", {{"tv1", 4, "2,1,2,1,10"}}, 1, 10, 0},
      {"garbled count line", {{"tv1", 4, "2,x,2,15,10"}}, 1, 0, 1},
      {"garbled scale", {{"tv1", 6, kMv1.substr(0, 90) + "abc,'NONE',"}}, 1, 10, 1},
      {"cut inside the count line", {{"tv1", 0, "", 4, 3}}, 1, 0, 1},
      {"cut inside the header", {{"tv1", 0, "", 2, 4}}, 1, 0, 1},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    folder.Apply(r.changes);
    auto cc = NewArea();
    EXPECT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), r.status) << r.what;
    if (r.nm != 0) {
      EXPECT_EQ(cc->NM, r.nm) << r.what;
    }
    EXPECT_EQ(folder.LogEntries(), r.logEntries) << r.what;
  }
}

TEST(ReadTagFile, ZeroMultiplierStillReadsTheRest) {
  ControllerFolder folder;
  folder.Apply({"tv1", 6,
                "'MV2             ','Reboiler steam            ','X',' ',' ',' ','X',' ','X',"
                "0000.000,0000.000,'NONE',"});
  auto cc = NewArea();
  EXPECT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 1);
  EXPECT_EQ(cc->CV_NAMES(2), "CV2");
  EXPECT_EQ(cc->FF_NAMES(1), "DV1");
  EXPECT_EQ(cc->MV_ACTS_ON(1, 2), 0);
}

TEST(ReadTagFile, MvAsDvItemsThatNameNoMvChangeNothing) {
  ControllerFolder folder;
  folder.Apply({"tv1", 10, "'CV1             ','DV1             ','NOTATAG         ',"});
  auto cc = NewArea();
  ASSERT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 0);
  for (int c = 1; c <= 2; ++c) {
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(cc->MV_ACTS_ON(c, i), 1) << c << "," << i;
  }
}

TEST(ReadTagFile, MissingFileFailsAndIsNotCreated) {
  ControllerFolder folder;
  folder.Remove("tv1");
  auto cc = NewArea();
  EXPECT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("tv1")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TEST.tv1"));
  EXPECT_EQ(folder.waits(), 0);
}

TEST(ReadTagFile, NameWithAFolderPartIsRefused) {
  ControllerFolder folder;
  auto cc = NewArea();
  EXPECT_EQ(READ_TAG_FILE(folder.Context(), *cc, "../TEST.tv1"), 1);
}

}  // namespace
}  // namespace torve::library
