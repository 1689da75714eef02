#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>

#include "TestFiles.h"
#include "torve/fs/Copy.h"

namespace torve::fs {
namespace {

using std::filesystem::path;
using testing::RunningSleeper;
using testing::StatOf;
using testing::TempFolder;

TEST(CopyFile, CopiesBytesPermissionsAndDate) {
  TempFolder folder;
  const std::string bytes = std::string("\"SHELL   \"\r\n\0\xff", 14);
  folder.Put("shell.t1v", bytes);
  ::chmod((folder / "shell.t1v").c_str(), 0750);
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
  ::utimensat(AT_FDCWD, (folder / "shell.t1v").c_str(), times, 0);
  std::filesystem::create_directory(folder / "Shell");

  Status status = CopyFile(folder / "SHELL.T1V", folder / "SHELL/SHELL.TV1");
  ASSERT_TRUE(status.ok()) << status.error().Describe();
  EXPECT_EQ(folder.Get("Shell/SHELL.TV1"), bytes);
  const struct stat copied = StatOf(folder / "Shell/SHELL.TV1");
  EXPECT_EQ(copied.st_mode & 0777, 0750u);
  EXPECT_EQ(copied.st_mtim.tv_sec, 1700000000);
  EXPECT_EQ(copied.st_mtim.tv_nsec, 123456789);
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"shell.t1v", "Shell", "Shell/SHELL.TV1"}));
}

TEST(CopyFile, OverwritesTheTargetUnderItsOwnSpelling) {
  TempFolder folder;
  folder.Put("src", "new");
  folder.Put("dst/pu01.tv3", "old and longer");
  ASSERT_TRUE(CopyFile(folder / "src", folder / "DST/PU01.TV3").ok());
  EXPECT_EQ(folder.Get("dst/pu01.tv3"), "new");
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"src", "dst", "dst/pu01.tv3"}));
}

// A running program is replaced for its next start: the copy goes beside it and is renamed over
// it, so the program that runs keeps its own file and the copy does not fail.
TEST(CopyFile, ReplacesARunningProgram) {
  TempFolder folder;
  RunningSleeper sleeper(folder / "link");
  folder.Put("new", "#!/bin/sh\n");
  Status status = CopyFile(folder / "new", folder / "LINK");
  ASSERT_TRUE(status.ok()) << status.error().Describe();
  EXPECT_TRUE(sleeper.IsAlive());
  EXPECT_EQ(folder.Get("link"), "#!/bin/sh\n");
}

// A copy of a file onto itself is refused, however the two names reach it.
struct SelfCopyCase {
  const char* label;
  std::function<void(const TempFolder&)> prepare;  // lays out more than dir/file.tv1
  std::string source;
  std::string target;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const SelfCopyCase& c) {
  return os << c.label;
}

class SelfCopy : public ::testing::TestWithParam<SelfCopyCase> {};

TEST_P(SelfCopy, IsRefused) {
  const SelfCopyCase& c = GetParam();
  TempFolder folder;
  folder.Put("dir/file.tv1", "content");
  if (c.prepare) c.prepare(folder);
  const std::set<std::string> before = folder.Listing();
  const struct stat was = StatOf(folder / "dir/file.tv1");

  Status status = CopyFile(folder / c.source, folder / c.target);

  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, ErrorKind::SameFile) << status.error().Describe();
  EXPECT_EQ(folder.Get("dir/file.tv1"), "content");
  EXPECT_EQ(StatOf(folder / "dir/file.tv1").st_ino, was.st_ino);
  EXPECT_EQ(folder.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SelfCopy,
    ::testing::Values(
        SelfCopyCase{"same_name", nullptr, "dir/file.tv1", "dir/file.tv1"},
        SelfCopyCase{"other_case", nullptr, "dir/file.tv1", "DIR/FILE.TV1"},
        SelfCopyCase{"through_dot_dot", nullptr, "dir/file.tv1", "dir/../dir/file.tv1"},
        SelfCopyCase{"through_a_link",
                     [](const TempFolder& f) {
                       std::filesystem::create_symlink("file.tv1", f / "dir/link.tv1");
                     },
                     "dir/file.tv1", "dir/LINK.TV1"},
        SelfCopyCase{"through_a_hard_link",
                     [](const TempFolder& f) {
                       std::filesystem::create_hard_link(f / "dir/file.tv1", f / "hard.tv1");
                     },
                     "HARD.TV1", "dir/file.tv1"},
        SelfCopyCase{"through_a_linked_folder",
                     [](const TempFolder& f) {
                       std::filesystem::create_directory_symlink("dir", f / "alias");
                     },
                     "Alias/File.tv1", "dir/file.tv1"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::fs
