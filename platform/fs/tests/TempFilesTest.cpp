// The temporary files of the replacing writers: a writer's file is locked while it is written and
// survives a removal of left-behind files; one left by a writer that ended part-way is removed;
// nothing else is touched.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "TestFiles.h"
#include "torve/fs/Files.h"
#include "torve/fs/ReplacingFile.h"
#include "torve/fs/TempFiles.h"

namespace torve::fs {
namespace {

using std::filesystem::path;
using testing::TempFolder;

// The writers' form: ".~", 16 lower-case hexadecimal digits, ".tmp".
const std::string kLeft = ".~00000000deadbeef.tmp";

// The temporary files in the folder.
std::set<std::string> TempFilesIn(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (IsTempFileName(name)) names.insert(name);
  }
  return names;
}

TEST(TempFileNames, TheWritersFormOnly) {
  EXPECT_TRUE(IsTempFileName(kLeft));
  EXPECT_TRUE(IsTempFileName(".~0123456789abcdef.tmp"));
  // Each name breaks the form: capital digits, 15 or 17 digits, a missing dot, something after
  // .tmp, a g among the digits, no digits at all, .TMP in capitals, and an empty name.
  for (const char* other :
       {".~0123456789ABCDEF.tmp", ".~0123456789abcde.tmp", ".~0123456789abcdef0.tmp",
        "~0123456789abcdef.tmp", ".~0123456789abcdef.tmp.bak", ".~0123456789abcdeg.tmp", "PU01.tmp",
        ".~0123456789abcdef.TMP", ""}) {
    EXPECT_FALSE(IsTempFileName(other)) << other;
  }
}

TEST(TempFiles, AWriterEndedPartWayLeavesAFileThatIsRemoved) {
  TempFolder folder;
  folder.Put("PU01.tv4", "old");
  // A writer in another process ends without placing its file, as a killed program does.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child reports only through its exit code, since a failed assertion here would be
    // recorded in the child's copy of the test and not in the parent's.
    Result<ReplacingFile> file = ReplacingFile::Create(folder / "PU01.tv4");
    if (!file.ok() || !file.value().Write(std::string(100000, 'x')).ok()) ::_exit(1);
    ::_exit(0);  // no destructor runs: the file stays behind
  }
  int status = 0;
  // Waiting for the end of the child comes first: its locks can last until it ends, and a file
  // still locked would not be removed.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::set<std::string> left = TempFilesIn(folder);
  ASSERT_EQ(left.size(), 1u);

  EXPECT_EQ(RemoveStaleTempFiles(folder.path()), std::vector<path>{folder / *left.begin()});
  EXPECT_EQ(folder.Listing(), std::set<std::string>{"PU01.tv4"});
  EXPECT_EQ(folder.Get("PU01.tv4"), "old");
}

TEST(TempFiles, AFileBeingWrittenStaysAndIsPlacedAfterwards) {
  TempFolder folder;
  folder.Put(kLeft, "left behind");
  std::optional<Result<ReplacingFile>> writing(ReplacingFile::Create(folder / "PU01.tv4"));
  ASSERT_TRUE(writing->ok());
  ASSERT_TRUE(writing->value().Write("new").ok());
  ASSERT_EQ(TempFilesIn(folder).size(), 2u);

  // The writer runs in this very process, so its file has to count as in use even when the caller
  // of the removal holds the lock itself.
  EXPECT_EQ(RemoveStaleTempFiles(folder.path()), std::vector<path>{folder / kLeft});
  EXPECT_EQ(TempFilesIn(folder).size(), 1u);
  EXPECT_TRUE(writing->value().Commit().ok());
  EXPECT_EQ(folder.Get("PU01.tv4"), "new");
  EXPECT_TRUE(TempFilesIn(folder).empty());
}

// A writer in another program, alive: its file stays.
TEST(TempFiles, AFileAnotherRunningProgramWritesStays) {
  TempFolder folder;
  // ready carries a byte from child to parent once the data is written, and finish carries one
  // back once the removal has run, so the child's file is uncommitted and its writer alive during
  // the whole removal.
  int ready[2];
  int finish[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(finish), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Result<ReplacingFile> file = ReplacingFile::Create(folder / "PU01.tv4");
    if (!file.ok() || !file.value().Write(std::string(100000, 'x')).ok()) ::_exit(1);
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(finish[0], &c, 1) != 1) ::_exit(1);
    ::_exit(file.value().Commit().ok() ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_TRUE(RemoveStaleTempFiles(folder.path()).empty());
  EXPECT_EQ(TempFilesIn(folder).size(), 1u);
  ASSERT_EQ(::write(finish[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(folder.Get("PU01.tv4"), std::string(100000, 'x'));
  for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

TEST(TempFiles, OnlyPlainFilesOfTheWritersNamesInTheFolderItselfAreRemoved) {
  TempFolder folder;
  folder.Put(kLeft, "left behind");
  folder.Put("PU01.tmp", "a file of its own");
  folder.Put(".~0123456789ABCDEF.tmp", "another program's");
  folder.Put("PU01/" + kLeft, "in a controller's folder");
  std::filesystem::create_directory(folder / ".~0123456789abcdef.tmp");
  std::filesystem::create_symlink(folder / "PU01.tmp", folder / ".~fedcba9876543210.tmp");
  // Everything but the file left in the folder itself is expected to stay, including the one of
  // the same name below PU01, which a removal that went into subfolders would take.
  std::set<std::string> kept = folder.Listing();
  kept.erase(kLeft);

  EXPECT_EQ(RemoveStaleTempFiles(folder.path()), std::vector<path>{folder / kLeft});
  EXPECT_EQ(folder.Listing(), kept);
  // A folder that does not exist gives an empty list and no exception.
  EXPECT_TRUE(RemoveStaleTempFiles(folder / "missing").empty());
}

}  // namespace
}  // namespace torve::fs
