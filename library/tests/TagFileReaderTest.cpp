#include <gtest/gtest.h>

#include "ControllerFolder.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::LineChange;
using testing::NewArea;

// MV1's tag line: name and description padded to fixed widths, seven flags, the offset, the
// multiplier and the transform word. A row below cuts this text by character position, so the
// padding has to stay as it is.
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
  // A count of 15 points in the file becomes NP 30: the reader stores twice the number.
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
  // Tag numbers run through the MVs, then the CVs, then the feedforward: 1 and 2, 3 and 4, then 5.
  // Tag 3 is therefore CV1 and tag 4 is CV2.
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
    // 0 leaves NM unchecked for the row; it does not demand an NM of 0.
    int nm;
    int logEntries;
  };
  const Row rows[] = {
      {"NM of 1 is raised to 2", {{"tv1", 4, "2,1,2,15,1"}}, 0, 2, 0},
      {"16 points (32) are refused", {{"tv1", 4, "2,1,2,16,10"}}, 1, 0, 1},
      {"11 moves are refused", {{"tv1", 4, "2,1,2,15,11"}}, 1, 0, 1},
      {"a tag more than the file holds is refused", {{"tv1", 4, "2,1,3,15,10"}}, 1, 0, 1},
      {"a zero multiplier is logged and reading goes on",
       {{"tv1", 5,
         "'MV1             ','Reflux flow               ','X',' ',' ',' ','X',' ',' ',0000.000,"
         "-000.000,'NONE',"}},
       1,
       10,
       1},
      {"an MV flagged as a DV is refused for its counts",
       {{"tv1", 5,
         "'MV1             ','Reflux flow               ','X','X',' ',' ','X',' ',' ',0000.000,"
         "0001.000,'NONE',"}},
       1,
       0,
       1},
      {"counts beyond the tables", {{"tv1", 4, "31,1,2,15,10"}}, 1, 0, 1},
      {"negative count", {{"tv1", 4, "2,-1,2,15,10"}}, 1, 0, 1},
      {"huge point and move counts", {{"tv1", 4, "2,1,2,2000000000,2147483647"}}, 1, 0, 1},
      {"too few points for a trajectory", {{"tv1", 4, "2,1,2,1,10"}}, 1, 0, 1},
      {"garbled count line", {{"tv1", 4, "2,x,2,15,10"}}, 1, 0, 1},
      {"garbled scale", {{"tv1", 6, kMv1.substr(0, 90) + "abc,'NONE',"}}, 1, 0, 1},
      {"cut inside the count line", {{"tv1", 0, "", 4, 3}}, 1, 0, 1},
      {"cut inside the header", {{"tv1", 0, "", 2, 4}}, 1, 0, 1},
  };
  for (const Row& r : rows) {
    // A new folder and area for each row keep one row's edit, log entries and filled tables out of
    // the next.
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

// The library takes a tag file as the workbench and the online program do: each item in any form
// they take, and a file they refuse is refused with one event-log entry that names its line.
TEST(ReadTagFile, TakesAndRefusesAsTheOtherReaders) {
  const std::string cv1 =
      "'CV1             ','Top impurity              ',' ',' ',' ','X',' ','X',' ',0000.000,"
      "0001.000,";
  struct Row {
    const char* what;
    LineChange change;
    std::int32_t status;
    const char* logged;  // what the one log entry holds; none for a file taken
  };
  // 15.0 and 1E1 are whole and accepted, 2.5 is not. Cutting cv1 at 75 characters ends the line
  // after its seventh flag, so offset, multiplier and transform are gone.
  const Row rows[] = {
      {"counts as decimals", {"tv1", 4, "2.0,1e0,2,15.0,1E1"}, 0, nullptr},
      {"counts between quotes", {"tv1", 4, "\"2\",\"1\",2,15,10"}, 0, nullptr},
      {"a count that is not whole", {"tv1", 4, "2,1,2.5,15,10"}, 1, "Line 4:"},
      {"a transform word outside the list", {"tv1", 7, cv1 + "'LN  ',"}, 1, "Line 7:"},
      {"a units line without apostrophes", {"tv1", 13, "kg/h"}, 1, "Line 13:"},
      {"an MvAsDv line of another CV", {"tv1", 10, "'CV2             ',"}, 1, "Line 10:"},
      {"a tag line of the previous layout", {"tv1", 7, cv1.substr(0, 75)}, 1, "'CV1"},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    folder.Apply(r.change);
    auto cc = NewArea();
    EXPECT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), r.status) << r.what;
    if (r.logged == nullptr) {
      EXPECT_EQ(folder.LogEntries(), 0) << r.what;
      EXPECT_EQ(cc->NP, 30) << r.what;
      EXPECT_EQ(cc->NM, 10) << r.what;
      EXPECT_EQ(cc->FF_NAMES(1), "DV1") << r.what;
      continue;
    }
    ASSERT_EQ(folder.LogEntries(), 1) << r.what;
    const std::vector<std::string> log = folder.Lines("TEST.log");
    // The message is looked for on the log's second line, so the size is asserted before log[1] is
    // read.
    ASSERT_GE(log.size(), 2u) << r.what;
    EXPECT_NE(log[1].find(r.logged), std::string::npos) << log[1] << " / " << r.what;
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
  // Opening a missing file must not leave an empty one behind, and the reader must fail without
  // waiting for it to appear.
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
