// Files replaced together: every target gets its new bytes, a failed file keeps its old ones,
// nothing is left beside them, and an uncommitted batch changes nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>

#include "TestFiles.h"
#include "torve/fs/ReplaceBatch.h"

namespace torve::fs {
namespace {

using testing::FileSizeLimit;
using testing::StatOf;
using testing::TempFolder;

TEST(ReplaceBatch, PlacesEveryFileAndKeepsExistingSpellingAndPermissions) {
  TempFolder folder;
  folder.Put("Sub/OLD.TET", "old");
  ::chmod((folder / "Sub/OLD.TET").c_str(), 0640);
  ReplaceBatch batch;
  ASSERT_TRUE(batch.Add(folder / "sub/old.tet", "new old").ok());
  // Sub exists under another case and fresh.tet does not exist yet, so the new file goes into Sub
  // under the name given here.
  ASSERT_TRUE(batch.Add(folder / "sub/fresh.tet", "fresh").ok());
  EXPECT_EQ(folder.Get("Sub/OLD.TET"), "old");  // nothing is placed before Commit

  const std::vector<Status> results = batch.Commit();

  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].ok());
  EXPECT_TRUE(results[1].ok());
  EXPECT_EQ(folder.Get("Sub/OLD.TET"), "new old");
  EXPECT_EQ(folder.Get("Sub/fresh.tet"), "fresh");
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(StatOf(folder / "Sub/OLD.TET").st_mode & 0777, 0640u);
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"Sub", "Sub/OLD.TET", "Sub/fresh.tet"}));
}

TEST(ReplaceBatch, NamesThatDifferOnlyInCaseReplaceEachOtherInOrder) {
  TempFolder folder;
  ReplaceBatch batch;
  ASSERT_TRUE(batch.Add(folder / "Tag.tet", "first").ok());
  // Neither name is on disk before Commit. The first one placed creates Tag.tet, and the second
  // must then find that spelling and replace its bytes, so one file holding "second" remains
  // instead of two.
  ASSERT_TRUE(batch.Add(folder / "TAG.TET", "second").ok());
  EXPECT_EQ(batch.Commit().size(), 2u);
  EXPECT_EQ(folder.Listing(), std::set<std::string>{"Tag.tet"});
  EXPECT_EQ(folder.Get("Tag.tet"), "second");
}

TEST(ReplaceBatch, AFailedWriteKeepsThatFileAndPlacesTheOthers) {
  TempFolder folder;
  folder.Put("big.tet", "old big");
  folder.Put("small.tet", "old small");
  ReplaceBatch batch;
  {
    // The 8192 bytes go past the limit of 4096, so that write fails, while the 9 bytes of "new
    // small" fit. The limit ends with this block and no longer holds during Commit.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(batch.Add(folder / "big.tet", std::string(8192, 'x')).ok());
    ASSERT_TRUE(batch.Add(folder / "small.tet", "new small").ok());
  }
  EXPECT_FALSE(batch.Add(folder / "gone/x.tet", "x").ok());

  const std::vector<Status> results = batch.Commit();

  // A file that Add refused still has its place in the results, which follow the order of the Add
  // calls: big, small, gone.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[0].ok());
  EXPECT_TRUE(results[1].ok());
  ASSERT_FALSE(results[2].ok());
  EXPECT_EQ(results[2].error().kind, ErrorKind::NotFound);
  EXPECT_EQ(folder.Get("big.tet"), "old big");
  EXPECT_EQ(folder.Get("small.tet"), "new small");
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"big.tet", "small.tet"}));
}

TEST(ReplaceBatch, ABatchNeverCommittedChangesNothing) {
  TempFolder folder;
  folder.Put("a.tet", "old");
  {
    // The batch must be destroyed before the folder is listed, because the check covers whatever
    // its destructor leaves behind.
    ReplaceBatch batch;
    ASSERT_TRUE(batch.Add(folder / "a.tet", "new").ok());
    ASSERT_TRUE(batch.Add(folder / "b.tet", "new").ok());
  }
  EXPECT_EQ(folder.Listing(), std::set<std::string>{"a.tet"});
  EXPECT_EQ(folder.Get("a.tet"), "old");
}

}  // namespace
}  // namespace torve::fs
