/*
 * Checks a writer that takes a file's new content piece by piece: the target shows its old bytes
 * until Commit, then the complete new ones, and a writer destroyed without Commit leaves the
 * folder as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "TestFiles.h"
#include "torve/fs/ReplacingFile.h"

namespace torve::fs {
namespace {

using testing::TempFolder;

// Enough pieces to pass the writer's buffer several times.
std::string Piece(int k) {
  return "line " + std::to_string(k) + std::string(90, '.') + "\r\n";
}

TEST(ReplacingFileTest, TheTargetKeepsItsOldBytesUntilCommitAndItsSpellingAndMode) {
  TempFolder folder;
  folder.Put("Data.csv", "old\r\n");
  ::chmod((folder / "Data.csv").c_str(), 0640);
  std::string expected;
  {
    Result<ReplacingFile> file = ReplacingFile::Create(folder / "DATA.CSV");
    ASSERT_TRUE(file.ok());
    for (int k = 0; k < 3000; ++k) {
      expected += Piece(k);
      ASSERT_TRUE(file.value().Write(Piece(k)).ok());
    }
    // A writer that wrote straight into the target would already show new bytes here.
    EXPECT_EQ(folder.Get("Data.csv"), "old\r\n");
    ASSERT_TRUE(file.value().Commit().ok());
  }
  EXPECT_EQ(folder.Listing(), std::set<std::string>{"Data.csv"});
  EXPECT_EQ(folder.Get("Data.csv"), expected);
  struct stat st {};
  ASSERT_EQ(::stat((folder / "Data.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReplacingFileTest, AWriterDroppedWithoutCommitLeavesNoFile) {
  TempFolder folder;
  folder.Put("Data.csv", "old\r\n");
  {
    Result<ReplacingFile> file = ReplacingFile::Create(folder / "Data.csv");
    ASSERT_TRUE(file.ok());
    for (int k = 0; k < 3000; ++k) ASSERT_TRUE(file.value().Write(Piece(k)).ok());
  }
  EXPECT_EQ(folder.Listing(), std::set<std::string>{"Data.csv"});
  EXPECT_EQ(folder.Get("Data.csv"), "old\r\n");
}

}  // namespace
}  // namespace torve::fs
