/*
 * Runs the system services against the real file system and real processes, inside temporary
 * folders. The lock tests claim program titles through separate owners and compare the counts
 * after each claim and release. The launcher test starts a shell to see exit code and working
 * folder, then a missing program to see the error.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "torve/workbench/SystemServices.h"

namespace torve::workbench {
namespace {

// The count includes the asker's own claim, so 1 means alone and 2 means that another holder came
// first.
TEST(SystemInstanceLocks, ASecondClaimOfATitleCountsTwo) {
  fs::testing::TempFolder locks;
  // Two owners stand for two programs: a lock is refused to a second holder, also in one process.
  SystemInstanceLocks first(locks.path());
  SystemInstanceLocks second(locks.path());
  EXPECT_EQ(first.CountRunning("TORVE"), 0);
  auto held = first.ClaimTitle("TORVE");
  EXPECT_EQ(first.CountRunning("TORVE"), 1);
  EXPECT_EQ(second.CountRunning("TORVE"), 1);
  // The refused claim must be kept in a variable: it raises the count only while it lives, as the
  // reset below shows.
  auto refused = second.ClaimTitle("TORVE");
  EXPECT_EQ(second.CountRunning("TORVE"), 2);
  EXPECT_EQ(second.CountRunning("TORVEON - PU01"), 0);
  refused.reset();
  EXPECT_EQ(second.CountRunning("TORVE"), 1);
  held.reset();
  EXPECT_EQ(second.CountRunning("TORVE"), 0);
  // Once the first is gone, the title is free for the next program.
  auto next = second.ClaimTitle("TORVE");
  EXPECT_EQ(second.CountRunning("TORVE"), 1);
}

TEST(SystemInstanceLocks, AnUnusableLockFolderRefusesNoOne) {
  fs::testing::TempFolder folder;
  // A plain file at this path means no lock file can be created beneath it. The count must then
  // stay below 2, the value a second running program would give.
  folder.Put("locks", "a file where the lock folder should be");
  SystemInstanceLocks instances(folder / "locks");
  auto claim = instances.ClaimTitle("TORVE");
  EXPECT_LT(instances.CountRunning("TORVE"), 2);
}

TEST(SystemLauncher, StartsByArgumentListAndReportsWhatCannotStart) {
  fs::testing::TempFolder folder;
  SystemLauncher launcher;
  EXPECT_EQ(launcher.StartAndWait({"/bin/sh", "-c", "exit 3"}, {}, forms::WindowStyle::Normal), 3);
  EXPECT_EQ(launcher.StartAndWait({"/bin/sh", "-c", "pwd > here"}, folder.path(),
                                  forms::WindowStyle::Normal),
            0);
  // The canonical path resolves symbolic links, so that it matches what the shell prints; pwd adds
  // the line end.
  EXPECT_EQ(folder.Get("here"), std::filesystem::canonical(folder.path()).string() + "\n");
  const std::string missing = (folder / "torvewiz").string();
  for (bool wait : {false, true}) {
    try {
      if (wait) {
        launcher.StartAndWait({missing}, {}, forms::WindowStyle::Maximized);
      } else {
        launcher.Start({missing}, {}, forms::WindowStyle::Maximized);
      }
      // This failure does not end the test, so the waiting start is still tried after the other
      // one.
      ADD_FAILURE() << "started a missing program";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace torve::workbench
