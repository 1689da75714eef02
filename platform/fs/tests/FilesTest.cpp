#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "TestFiles.h"
#include "torve/fs/Files.h"

namespace torve::fs {
namespace {

using std::filesystem::path;
using testing::RunningSleeper;
using testing::StatOf;
using testing::TempFolder;

// Bytes of every value, with CR LF and a NUL inside.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes + "\r\nlast";
}

TEST(ReadFile, ReturnsEveryByteFoundWithoutCase) {
  TempFolder folder;
  folder.Put("pu01.tv1", AllBytes());
  Result<std::string> read = ReadFile(folder / "PU01.TV1");
  ASSERT_TRUE(read.ok()) << read.error().Describe();
  EXPECT_EQ(read.value(), AllBytes());
}

TEST(ReadFile, EmptyFileReadsEmpty) {
  TempFolder folder;
  folder.Put("empty", "");
  Result<std::string> read = ReadFile(folder / "EMPTY");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), "");
}

TEST(ReplaceFile, CreatesANewFileUnderTheGivenName) {
  TempFolder folder;
  ASSERT_TRUE(ReplaceFile(folder / "PU01.TV3", AllBytes()).ok());
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"PU01.TV3"}));
  EXPECT_EQ(folder.Get("PU01.TV3"), AllBytes());
}

TEST(ReplaceFile, ReplacesTheExistingSpellingAndKeepsItsPermissions) {
  TempFolder folder;
  folder.Put("Sub/pu01.tv3", "old content that is longer than the new");
  ::chmod((folder / "Sub/pu01.tv3").c_str(), 0640);
  ASSERT_TRUE(ReplaceFile(folder / "SUB/PU01.TV3", "new").ok());
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"Sub", "Sub/pu01.tv3"}));
  EXPECT_EQ(folder.Get("Sub/pu01.tv3"), "new");
  EXPECT_EQ(StatOf(folder / "Sub/pu01.tv3").st_mode & 0777, 0640u);
}

TEST(ReplaceFile, ReplacesTheFileALinkPointsTo) {
  TempFolder folder;
  folder.Put("real.tv4", "old");
  std::filesystem::create_symlink("real.tv4", folder / "link.tv4");
  ASSERT_TRUE(ReplaceFile(folder / "LINK.TV4", "new").ok());
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.tv4"));
  EXPECT_EQ(folder.Get("real.tv4"), "new");
}

struct PatchCase {
  const char* label;
  std::string content;
  std::uint64_t offset;
  std::string patch;
  std::optional<std::string> expected;  // nothing: refused with BeyondEnd, file unchanged
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const PatchCase& c) {
  return os << c.label;
}

class Patch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(Patch, OverwritesInPlaceKeepingTheLength) {
  const PatchCase& c = GetParam();
  TempFolder folder;
  folder.Put("ab.tv1", c.content);
  Status status = PatchBytes(folder / "AB.TV1", c.offset, c.patch);
  if (c.expected) {
    ASSERT_TRUE(status.ok()) << status.error().Describe();
    EXPECT_EQ(folder.Get("ab.tv1"), *c.expected);
  } else {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind, ErrorKind::BeyondEnd);
    EXPECT_EQ(folder.Get("ab.tv1"), c.content);
  }
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"ab.tv1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, Patch,
    ::testing::Values(PatchCase{"name_at_start", "\"SHELL   \"\r\n\"x\"\r\n", 0, "\"AB      \"",
                                "\"AB      \"\r\n\"x\"\r\n"},
                      PatchCase{"name_after_version_line", "\"VERSION 5.6.3 \"\r\n\"SHELL   \"\r\n",
                                18, "\"AB      \"", "\"VERSION 5.6.3 \"\r\n\"AB      \"\r\n"},
                      PatchCase{"up_to_the_last_byte", "0123456789", 6, "WXYZ", "012345WXYZ"},
                      PatchCase{"nothing_at_the_end", "0123", 4, "", "0123"},
                      PatchCase{"one_byte_past_the_end", "0123456789", 7, "WXYZ", std::nullopt},
                      PatchCase{"offset_past_the_end", "0123", 5, "", std::nullopt},
                      PatchCase{"empty_file", "", 0, "\"AB      \"", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PatchBytes, ARunningProgramIsInUse) {
  TempFolder folder;
  RunningSleeper sleeper(folder / "sleeper");
  const std::string before = folder.Get("sleeper");
  Status status = PatchBytes(folder / "SLEEPER", 0, "XX");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, ErrorKind::InUse) << status.error().Describe();
  EXPECT_EQ(folder.Get("sleeper"), before);
}

TEST(DeleteFile, RemovesTheFileFoundWithoutCase) {
  TempFolder folder;
  folder.Put("shell.t1v", "x");
  folder.Put("other", "y");
  ASSERT_TRUE(DeleteFile(folder / "SHELL.T1V").ok());
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"other"}));
  Status again = DeleteFile(folder / "SHELL.T1V");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind, ErrorKind::NotFound);
}

TEST(ModificationTime, ReadsTheTimeSetOnTheFile) {
  TempFolder folder;
  folder.Put("torveid", "x");
  const timespec times[2] = {{0, UTIME_OMIT}, {1778144703, 250000000}};  // 2026-05-07 09:05:03.25
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "torveid").c_str(), times, 0), 0);
  Result<FileTime> time = ModificationTime(folder / "TORVEID");
  ASSERT_TRUE(time.ok()) << time.error().Describe();
  EXPECT_EQ(time.value().time_since_epoch(),
            std::chrono::seconds(1778144703) + std::chrono::milliseconds(250));
  EXPECT_EQ(ModificationTime(folder / "missing").error().kind, ErrorKind::NotFound);
}

TEST(CreateFolder, RefusesANameThatExistsInAnyCase) {
  TempFolder folder;
  ASSERT_TRUE(CreateFolder(folder / "SHELL").ok());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "SHELL"));
  Status again = CreateFolder(folder / "shell");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind, ErrorKind::AlreadyExists);
  Status noParent = CreateFolder(folder / "missing/SHELL");
  ASSERT_FALSE(noParent.ok());
  EXPECT_EQ(noParent.error().kind, ErrorKind::NotFound);
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"SHELL"}));
}

// Names that cannot name a file are refused before any system call.
struct BadNameCase {
  const char* label;
  std::function<Status(const path&)> operation;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const BadNameCase& c) {
  return os << c.label;
}

class BadNames : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(BadNames, AreRefusedAndTouchNothing) {
  TempFolder folder;
  folder.Put("abc", "old");
  const path withNul = (folder / "abc").string() + std::string(1, '\0') + "x";
  for (const path& name : {path(), withNul}) {
    Status status = GetParam().operation(name);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind, ErrorKind::BadName) << status.error().Describe();
  }
  EXPECT_EQ(folder.Get("abc"), "old");
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"abc"}));
}

Status AsStatus(const Result<std::string>& r) {
  return r.ok() ? Status() : Status(r.error());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BadNames,
    ::testing::Values(BadNameCase{"read", [](const path& p) { return AsStatus(ReadFile(p)); }},
                      BadNameCase{"replace", [](const path& p) { return ReplaceFile(p, "new"); }},
                      BadNameCase{"patch", [](const path& p) { return PatchBytes(p, 0, "n"); }},
                      BadNameCase{"delete", [](const path& p) { return DeleteFile(p); }},
                      BadNameCase{"create_folder", [](const path& p) { return CreateFolder(p); }}),
    [](const auto& info) { return std::string(info.param.label); });

struct ErrnoCase {
  int value;
  ErrorKind kind;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const ErrnoCase& c) {
  return os << "errno " << c.value;
}

class ErrnoKinds : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoKinds, MapToTheKindCallersTellApart) {
  EXPECT_EQ(KindOfErrno(GetParam().value), GetParam().kind);
  const Error error = ErrorFromErrno(GetParam().value, "copying a to b");
  EXPECT_EQ(error.kind, GetParam().kind);
  EXPECT_EQ(error.code, GetParam().value);
  EXPECT_EQ(error.Describe().rfind("copying a to b: ", 0), 0u) << error.Describe();
}

INSTANTIATE_TEST_SUITE_P(Values, ErrnoKinds,
                         ::testing::Values(ErrnoCase{ENOENT, ErrorKind::NotFound},
                                           ErrnoCase{EACCES, ErrorKind::PermissionDenied},
                                           ErrnoCase{EPERM, ErrorKind::PermissionDenied},
                                           ErrnoCase{EROFS, ErrorKind::PermissionDenied},
                                           ErrnoCase{EISDIR, ErrorKind::PermissionDenied},
                                           ErrnoCase{ETXTBSY, ErrorKind::InUse},
                                           ErrnoCase{EBUSY, ErrorKind::InUse},
                                           ErrnoCase{ENAMETOOLONG, ErrorKind::BadName},
                                           ErrnoCase{ENOTDIR, ErrorKind::BadName},
                                           ErrnoCase{EEXIST, ErrorKind::AlreadyExists},
                                           ErrnoCase{ENOSPC, ErrorKind::Other},
                                           ErrnoCase{EIO, ErrorKind::Other}));

}  // namespace
}  // namespace torve::fs
