/*
 * Writes small data files into a temporary folder, loads them with ReadGetFiles and checks the
 * point count, the values, the missing marks and the notes of the load. PutFile gives point p the
 * value p, so a cut or shifted series shows up directly in the number read back. Loaded keeps the
 * folder, the data and the progress record together; a test puts its files first, then calls Load,
 * then looks at the data and the notes. The data outlives a Load, which lets one test load twice
 * and see what the second load leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingProgress.h"
#include "TestFiles.h"
#include "torve/identification/IdentData.h"
#include "torve/identification/TagDataFile.h"

namespace torve::identification {
namespace {

using fs::testing::TempFolder;
using testing::RecordingProgress;

// The name may have at most 16 characters: the subtraction is unsigned, so a longer one would wrap
// round to a huge blank count. "CV1" gets 13 blanks.
std::string Padded(const std::string& name) {
  return name + std::string(16 - name.size(), ' ');
}

// A data file of `count` values: 1, 2, 3, ...
void PutFile(const TempFolder& folder, const std::string& name, int count) {
  std::vector<float> values(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
  // without the file. The date carries a tail, " x", that must not come back: the first test
  // expects FileDate to be just "2026/12/13".
  ASSERT_TRUE(WriteTagDataFile(folder.path(), name, "2026/12/13 x", "10:11:12", values).ok());
}

struct Loaded {
  TempFolder folder;
  IdentData data;
  RecordingProgress progress;

  LoadNotes notes;

  // Takes bare names and pads them to the 16 characters of a tag name. Each call replaces the
  // notes of the call before, while data and progress carry on from it.
  void Load(const std::vector<std::string>& cvs, const std::vector<std::string>& inputs) {
    std::vector<std::string> cvNames, inputNames;
    for (const auto& name : cvs) cvNames.push_back(Padded(name));
    for (const auto& name : inputs) inputNames.push_back(Padded(name));
    notes = ReadGetFiles(data, folder.path(), cvNames, inputNames, progress);
  }
};

// The count starts at CV1's 500, falls to 480 with CV2 and stays there for CV3 and MV1, although
// both hold more.
TEST(ReadGetFilesTest, ShortestFileLowersAndFirstFileLimitsTheCount) {
  Loaded loaded;
  PutFile(loaded.folder, "CV1", 500);
  PutFile(loaded.folder, "CV2", 480);
  PutFile(loaded.folder, "CV3", 500);
  PutFile(loaded.folder, "MV1", 600);
  loaded.Load({"CV1", "CV2", "CV3"}, {"MV1"});
  EXPECT_EQ(loaded.data.PointCount, 480);
  EXPECT_EQ(loaded.data.Input(1, 480), 480.0f);
  // MV1's file has 600 values, so 481 here would mean that it was not cut to the count. The point
  // reads 0, not the missing value, because nothing was stored there.
  EXPECT_EQ(loaded.data.Input(1, 481), 0.0f);
  EXPECT_EQ(loaded.data.Cv(2, 480), 480.0f);
  EXPECT_EQ(loaded.data.FileDate, "2026/12/13");
  EXPECT_EQ(loaded.data.FileTime, "10:11:12");
  EXPECT_EQ(loaded.progress.barValue, 4);
  EXPECT_EQ(loaded.progress.labels.back(), "File: MV1.TET");
  // The pauses for four files add up to 0.30; the tolerance is there because the sum is built in
  // floating point.
  EXPECT_NEAR(loaded.progress.paused, 3 * 0.05 + 0.15, 1e-6);
  EXPECT_TRUE(loaded.progress.hidden);
  // The lengths that differ are said, with every file's own count.
  EXPECT_TRUE(loaded.notes.refused.empty());
  EXPECT_EQ(loaded.notes.lengths,
            (std::vector<std::pair<std::string, int>>{
                {"CV1.TET", 500}, {"CV2.TET", 480}, {"CV3.TET", 500}, {"MV1.TET", 600}}));
  EXPECT_EQ(LoadNotesText(loaded.notes, loaded.data.PointCount),
            "Data Files Hold Different Numbers of Points - Each Tag Keeps Its First 480:\r\n"
            "  CV1.TET - 500\r\n  CV2.TET - 480\r\n  CV3.TET - 500\r\n  MV1.TET - 600");
}

TEST(ReadGetFilesTest, FilesOfOneLengthAreTakenWithoutANote) {
  Loaded loaded;
  PutFile(loaded.folder, "CV1", 30);
  PutFile(loaded.folder, "MV1", 30);
  // MV2 has no file. That neither lowers the count nor gives a note, so the text stays empty.
  loaded.Load({"CV1"}, {"MV1", "MV2"});
  EXPECT_EQ(loaded.data.PointCount, 30);
  EXPECT_EQ(LoadNotesText(loaded.notes, loaded.data.PointCount), "");
}

// The loader reads at most kFileReadLimit values of a file; a file holding more is loaded that
// far and said, even when every file is alike. Blank lines after the last value hold nothing.
TEST(ReadGetFilesTest, AFileHoldingMoreValuesThanTheLoaderReadsIsSaid) {
  struct Case {
    const char* name;
    int cvValues;
    const char* cvTail;  // lines after CV1's values
    int mvValues;
    std::vector<std::string> cut;
  };
  // The limit is tried from both sides: exactly at it nothing is cut, one value more is. In the
  // fourth case the 7 stands after a blank line, so the loader has to look beyond blank lines to
  // know that a value was left behind.
  const std::vector<Case> cases = {
      {"both at the limit", kFileReadLimit, "", kFileReadLimit, {}},
      {"blank lines after the limit", kFileReadLimit, "\r\n  \r\n", kFileReadLimit, {}},
      {"both one past the limit",
       kFileReadLimit + 1,
       "",
       kFileReadLimit + 1,
       {"CV1.TET", "MV1.TET"}},
      {"a value after blank lines past the limit",
       kFileReadLimit,
       "\r\n7\r\n",
       kFileReadLimit,
       {"CV1.TET"}},
      {"the input alone past the limit", 100, "", kFileReadLimit + 500, {"MV1.TET"}},
  };
  for (const Case& c : cases) {
    Loaded loaded;
    PutFile(loaded.folder, "CV1", c.cvValues);
    // PutFile can write numbers only, so the tail is added by reading the finished file and
    // putting it back longer.
    loaded.folder.Put("CV1.tet", loaded.folder.Get("CV1.tet") + c.cvTail);
    PutFile(loaded.folder, "MV1", c.mvValues);
    loaded.Load({"CV1"}, {"MV1"});
    EXPECT_EQ(loaded.notes.cut, c.cut) << c.name;
    // CV1 never holds more values than MV1 in these cases, so CV1 alone sets the count: 100 in the
    // last case, where MV1 has 20505, and 20005 in the others.
    EXPECT_EQ(loaded.data.PointCount, std::min(c.cvValues, kFileReadLimit)) << c.name;
    EXPECT_EQ(loaded.data.Cv(1, std::min(c.cvValues, kFileReadLimit)),
              static_cast<float>(std::min(c.cvValues, kFileReadLimit)))
        << c.name;
    const std::string text = LoadNotesText(loaded.notes, loaded.data.PointCount);
    for (const std::string& file : c.cut) {
      // The limit is spelled out as 20005 here, so a change of kFileReadLimit has to be followed
      // in this text.
      EXPECT_NE(text.find(file + " Holds More Than 20005 Values - Only The First 20005 Are Loaded"),
                std::string::npos)
          << c.name << ": " << text;
    }
    // Files of different lengths bring a note of their own, so the text can be empty only when
    // nothing was cut and the lengths agree.
    if (c.cut.empty() && c.cvValues == c.mvValues) {
      EXPECT_EQ(text, "") << c.name;
    }
  }
}

// A missing first file must not set the count to 0; CV2, the first file found, sets it to 100. The
// missing tag is filled up to kFileReadLimit, not just to the count.
TEST(ReadGetFilesTest, FirstCvMissingHoldsMissingValuesAtEveryReadablePoint) {
  Loaded loaded;
  PutFile(loaded.folder, "CV2", 100);
  loaded.Load({"CV1", "CV2"}, {"DV1"});
  EXPECT_EQ(loaded.data.PointCount, 100);
  EXPECT_EQ(loaded.data.Cv(1, 1), kMissing);
  EXPECT_EQ(loaded.data.Cv(1, kFileReadLimit), kMissing);
  EXPECT_EQ(loaded.data.Cv(2, 100), 100.0f);
  EXPECT_EQ(loaded.data.Input(1, 100), kMissing);
}

// With no file to set it, the count has to end at 0 and not at some starting value such as the
// read limit.
TEST(ReadGetFilesTest, EveryFileMissingLeavesNoPoint) {
  Loaded loaded;
  loaded.Load({"CV1"}, {"MV1"});
  EXPECT_EQ(loaded.data.PointCount, 0);
}

// An empty file differs from a missing one: it was found and has length 0, so it pulls the count
// to 0 even though CV2 holds 50 values.
TEST(ReadGetFilesTest, EmptyFirstFileLeavesNoPointForLaterFiles) {
  Loaded loaded;
  PutFile(loaded.folder, "CV1", 0);
  PutFile(loaded.folder, "CV2", 50);
  loaded.Load({"CV1", "CV2"}, {});
  EXPECT_EQ(loaded.data.PointCount, 0);
}

// A damaged file is not taken: its tag holds the missing value, no other file is cut to its
// length, and the load names the file and the line.
TEST(ReadGetFilesTest, ADamagedFileIsRefusedWithItsLineAndCutsNoOtherFile) {
  Loaded loaded;
  loaded.folder.Put("CV1.tet", "\"CV1\"\r\n\"\"\r\n\"\"\r\n1\r\n2\r\nNA\r\n4\r\n");
  PutFile(loaded.folder, "CV2", 10);
  loaded.Load({"CV1", "CV2"}, {});
  EXPECT_EQ(loaded.data.PointCount, 10);
  EXPECT_EQ(loaded.data.Cv(1, 1), kMissing);
  EXPECT_EQ(loaded.data.Cv(2, 10), 10.0f);
  EXPECT_EQ(LoadNotesText(loaded.notes, loaded.data.PointCount),
            "Data File Not Loaded - " + (loaded.folder / "CV1.tet").string() +
                " Line 6: \"NA\" Is Not One Number");
}

TEST(ReadGetFilesTest, ReloadClearsInPlace) {
  Loaded loaded;
  PutFile(loaded.folder, "CV1", 10);
  loaded.Load({"CV1"}, {});
  // The address is kept to show that a reload reuses the same storage, so a pointer taken earlier
  // still points at the current data. The file is then removed, and point 1 must change from 1 to
  // the missing value instead of keeping its old content.
  const float* storage = loaded.data.CvStorage();
  std::filesystem::remove(loaded.folder / "CV1.tet");
  loaded.Load({"CV1"}, {});
  EXPECT_EQ(loaded.data.CvStorage(), storage);
  EXPECT_EQ(loaded.data.PointCount, 0);
  EXPECT_EQ(loaded.data.Cv(1, 1), kMissing);
}

}  // namespace
}  // namespace torve::identification
