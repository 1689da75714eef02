#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/fs/Retry.h"

namespace torve::fs {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using testing::TempFolder;

enum class Operation { Read, Replace };

struct RetryCase {
  const char* label;
  Operation operation;
  RetryPlan plan;
  int availableAfterWaits;  // the file (for a read) or its folder (for a replace) appears during
                            // this wait; 0 = there from the start, -1 = never
  bool succeeds;
  int waits;  // how many waits, each of plan.pause
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const RetryCase& c) {
  return os << c.label;
}

class Retries : public ::testing::TestWithParam<RetryCase> {};

TEST_P(Retries, TryAgainAfterEachWait) {
  const RetryCase& c = GetParam();
  TempFolder folder;
  const auto makeAvailable = [&] {
    if (c.operation == Operation::Read) {
      folder.Put("pu01.tv4", "bytes");
    } else {
      std::filesystem::create_directory(folder / "pu01");
    }
  };
  if (c.availableAfterWaits == 0) makeAvailable();
  std::vector<milliseconds> waits;
  const WaitFunction wait = [&](milliseconds pause) {
    waits.push_back(pause);
    if (static_cast<int>(waits.size()) == c.availableAfterWaits) makeAvailable();
  };

  bool ok = false;
  ErrorKind kind = ErrorKind::Other;
  if (c.operation == Operation::Read) {
    Result<std::string> read = ReadFileWithRetries(folder / "PU01.TV4", c.plan, wait);
    ok = read.ok();
    if (ok) {
      EXPECT_EQ(read.value(), "bytes");
    } else {
      kind = read.error().kind;
    }
  } else {
    Status written = ReplaceFileWithRetries(folder / "PU01/PU01.TV4", "new", c.plan, wait);
    ok = written.ok();
    if (ok) {
      EXPECT_EQ(folder.Get("pu01/PU01.TV4"), "new");
    } else {
      kind = written.error().kind;
    }
  }

  EXPECT_EQ(ok, c.succeeds);
  if (!ok) {
    EXPECT_EQ(kind, ErrorKind::NotFound);
  }
  EXPECT_EQ(waits, std::vector<milliseconds>(static_cast<std::size_t>(c.waits), c.plan.pause));
}

// Plans of the programs: the online program's input opens (6 tries 2 s apart, a wait after the last
// failure too), its output opens (21 tries 0.5 s apart, likewise), the library's (15 tries 0.1 s
// apart, no wait after the last).
constexpr RetryPlan kInput{6, 2000ms, true};
constexpr RetryPlan kOutput{21, 500ms, true};
constexpr RetryPlan kLibrary{15, 100ms, false};

INSTANTIATE_TEST_SUITE_P(
    Plans, Retries,
    ::testing::Values(
        RetryCase{"at_once", Operation::Read, kInput, 0, true, 0},
        RetryCase{"locked_for_5s_opens_at_fourth_try", Operation::Read, kInput, 3, true, 3},
        RetryCase{"input_gives_up_after_12s", Operation::Read, kInput, -1, false, 6},
        RetryCase{"library_gives_up_after_14_waits", Operation::Read, kLibrary, -1, false, 14},
        RetryCase{"library_last_try_succeeds", Operation::Read, kLibrary, 14, true, 14},
        RetryCase{"no_plan_tries_once", Operation::Read, RetryPlan{0, 100ms, false}, -1, false, 0},
        RetryCase{"output_gives_up_after_10_5s", Operation::Replace, kOutput, -1, false, 21},
        RetryCase{"output_after_folder_appears", Operation::Replace, kOutput, 2, true, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// A plan that stops where waiting cannot mend the failure: a read-only folder, a full disk (a
// write that runs out of room midway) and a bad name end the tries at once, with no wait; a
// missing folder is still waited for.
struct MendCase {
  const char* label;
  std::function<void(TempFolder&)> arrange;  // under PermissionChecks, with "pu01" made
  std::filesystem::path target;              // below the folder
  std::optional<rlim_t> fileSizeLimit;
  bool mayMend;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const MendCase& c) {
  return os << c.label;
}

class StopWhenWaitingCannotMend : public ::testing::TestWithParam<MendCase> {};

TEST_P(StopWhenWaitingCannotMend, GivesUpAtOnceOnlyWhereWaitingCannotHelp) {
  const MendCase& c = GetParam();
  TempFolder folder;
  std::filesystem::create_directory(folder / "pu01");
  const testing::PermissionChecks checks;
  c.arrange(folder);
  const std::set<std::string> before = folder.Listing();
  RetryPlan plan = kOutput;
  plan.stopWhenWaitingCannotMend = true;
  int waits = 0;
  const Status written = [&] {
    std::optional<testing::FileSizeLimit> limit;
    if (c.fileSizeLimit) limit.emplace(*c.fileSizeLimit);
    return ReplaceFileWithRetries(folder / c.target, std::string(100, 'x'), plan,
                                  [&](milliseconds) { ++waits; });
  }();
  ::chmod((folder / "pu01").c_str(), 0755);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(WaitingMayMend(written.error()), c.mayMend) << written.error().Describe();
  EXPECT_EQ(waits, c.mayMend ? kOutput.attempts : 0) << written.error().Describe();
  EXPECT_EQ(folder.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StopWhenWaitingCannotMend,
    ::testing::Values(
        MendCase{"read_only_folder", [](TempFolder& f) { ::chmod((f / "pu01").c_str(), 0555); },
                 "pu01/PU01.TV4", std::nullopt, false},
        MendCase{"full_disk", [](TempFolder&) {}, "pu01/PU01.TV4", 10, false},
        MendCase{"name_through_a_file", [](TempFolder& f) { f.Put("pu01/file", ""); },
                 "pu01/file/PU01.TV4", std::nullopt, false},
        MendCase{"missing_folder", [](TempFolder&) {}, "pu02/PU01.TV4", std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Several files replaced together: the one whose folder is missing is tried again after each wait,
// the others are placed by the first try and left alone afterwards.
TEST(ReplaceFilesWithRetries, OnlyTheFailedFilesAreTriedAgain) {
  struct Case {
    int folderAfterWaits;  // -1: never
    bool succeeds;
    int waits;
  };
  for (const Case& c : {Case{0, true, 0}, Case{3, true, 3}, Case{-1, false, 14}}) {
    TempFolder folder;
    folder.Put("a.tv9", "old a");
    if (c.folderAfterWaits == 0) std::filesystem::create_directory(folder / "sub");
    int waits = 0;
    const WaitFunction wait = [&](milliseconds pause) {
      EXPECT_EQ(pause, kLibrary.pause);
      // Placed by the first try and not written again by the later ones.
      EXPECT_EQ(folder.Get("a.tv9"), waits == 0 ? "new a" : "changed meanwhile");
      folder.Put("a.tv9", "changed meanwhile");
      if (++waits == c.folderAfterWaits) std::filesystem::create_directory(folder / "sub");
    };
    const FileReplacement files[] = {{folder / "A.TV9", "new a"}, {folder / "sub/b.tvo", "b"}};

    const std::vector<Status> results = ReplaceFilesWithRetries(files, kLibrary, wait);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(results[1].ok(), c.succeeds) << c.folderAfterWaits;
    if (!c.succeeds) {
      EXPECT_EQ(results[1].error().kind, ErrorKind::NotFound);
    }
    EXPECT_EQ(waits, c.waits) << c.folderAfterWaits;
    EXPECT_EQ(folder.Get("a.tv9"), c.waits == 0 ? "new a" : "changed meanwhile");
    if (c.succeeds) {
      EXPECT_EQ(folder.Get("sub/b.tvo"), "b");
    }
  }
}

}  // namespace
}  // namespace torve::fs
