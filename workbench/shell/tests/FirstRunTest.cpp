/*
 * Checks how a fresh installation is recognised in a start folder and how its shipped files are
 * moved into place. PutInstallation fills a temporary folder with files whose content is made from
 * their own names, so a later read shows which source a target came from. The installation tests
 * run InstallShippedFiles and then look at the folder, often through IsFirstRun again, because the
 * shipped files still lying in the start folder are what makes a run the first. Messages go to
 * ScriptedDialogs, so an expected one has to be announced before the call that raises it. The last
 * test holds the agreement text to its line count and line length.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "torve/common/Messages.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/workbench/FirstRun.h"

namespace torve::workbench {
namespace {

using fs::testing::TempFolder;

// The six files the first-run test looks for.
std::vector<std::string> TestedFiles() {
  return {"SHELL.T1V", "SHELL.T2V",         "SHELL.T3V",
          "SHELL.T4V", OnlineProgramFile(), ComputationLibraryFile()};
}

// A start folder holding every shipped file, each with content of its own.
void PutInstallation(const TempFolder& folder) {
  // SHELL.T1V gets the text "bytes of SHELL.T1V", so a copy that took the wrong source shows up as
  // wrong content and not only as a wrong name.
  for (const std::string& name : TestedFiles()) folder.Put("start/" + name, "bytes of " + name);
  // The database template lies beside the six files but does not count for the first run:
  // FindsShippedNamesWhateverTheirCase leaves it out and still expects true. Names in it are
  // padded with blanks to eight characters.
  folder.Put("start/torvedbs.tvy", "0\r\n'SHELL   '\r\n'SHELL   '\r\n");
}

TEST(FirstRun, NeedsAllSixShippedFiles) {
  TempFolder folder;
  PutInstallation(folder);
  EXPECT_TRUE(IsFirstRun(folder / "start"));
  // Each pass builds a complete folder of its own and takes one file away, so that name alone can
  // be the reason for the false.
  for (const std::string& missing : TestedFiles()) {
    TempFolder partial;
    PutInstallation(partial);
    std::filesystem::remove(partial / "start" / missing);
    EXPECT_FALSE(IsFirstRun(partial / "start")) << "without " << missing;
  }
}

TEST(FirstRun, FindsShippedNamesWhateverTheirCase) {
  TempFolder folder;
  // Only the four template names vary in case; the two deliverables are put below under the exact
  // names their functions return.
  for (const char* name : {"shell.t1v", "Shell.T2v", "SHELL.t3V", "shell.T4V"}) {
    folder.Put("start/" + std::string(name), "x");
  }
  folder.Put("start/" + OnlineProgramFile(), "x");
  folder.Put("start/" + ComputationLibraryFile(), "x");
  EXPECT_TRUE(IsFirstRun(folder / "start"));
}

TEST(FirstRun, TheDeliverablesAreLookedForUnderTheirLinuxNames) {
  // TestedFiles takes both names from these functions and would follow a change silently, so the
  // literals are pinned here.
  EXPECT_EQ(OnlineProgramFile(), "torve1");
  EXPECT_EQ(ComputationLibraryFile(), "libtorventx.so");
}

TEST(Installation, MovesTheShippedFilesIntoPlace) {
  TempFolder folder;
  PutInstallation(folder);
  ui::ScriptedDialogs dialogs;
  ASSERT_EQ(InstallShippedFiles(folder / "start", folder / "home/torveon", dialogs),
            InstallResult::Installed);
  // The digit changes place on the way: SHELL.T1V becomes SHELL/SHELL.TV1, SHELL.T2V becomes
  // SHELL/SHELL.TV2.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(folder.Get("start/SHELL/SHELL.TV" + std::to_string(n)),
              "bytes of SHELL.T" + std::to_string(n) + "V");
  }
  EXPECT_EQ(folder.Get("home/torveon/" + OnlineProgramFile()), "bytes of " + OnlineProgramFile());
  // With no database present, the template turns into it under the extension tvx, byte for byte.
  EXPECT_EQ(folder.Get("start/torvedbs.tvx"), "0\r\n'SHELL   '\r\n'SHELL   '\r\n");
  // The complete listing also proves what is gone: the four templates, the online program and
  // torvedbs.tvy have left the start folder, while the computation library stays where it was
  // shipped.
  EXPECT_EQ(folder.Listing(),
            (std::set<std::string>{"home", "home/torveon", "home/torveon/torve1", "start",
                                   "start/SHELL", "start/SHELL/SHELL.TV1", "start/SHELL/SHELL.TV2",
                                   "start/SHELL/SHELL.TV3", "start/SHELL/SHELL.TV4",
                                   "start/libtorventx.so", "start/torvedbs.tvx"}));
  EXPECT_TRUE(dialogs.Shown().empty());
  // One of the six files, the library, is still there; the five that moved are enough to end the
  // first-run state.
  EXPECT_FALSE(IsFirstRun(folder / "start"));
}

TEST(Installation, KeepsAnExistingDatabaseAndUsesExistingFolders) {
  TempFolder folder;
  PutInstallation(folder);
  // This database names PU01 where the template names SHELL, so the check below can tell which of
  // the two survived.
  folder.Put("start/torvedbs.tvx", "0\r\n'PU01    '\r\n'PU01    '\r\n");
  folder.Put("start/SHELL/notes.txt", "kept");
  folder.Put("home/torveon/torvedbs.que", "0\r\n");
  ui::ScriptedDialogs dialogs;
  ASSERT_EQ(InstallShippedFiles(folder / "start", folder / "home/torveon", dialogs),
            InstallResult::Installed);
  EXPECT_EQ(folder.Get("start/torvedbs.tvx"), "0\r\n'PU01    '\r\n'PU01    '\r\n");
  // The template is removed even though it was not used.
  EXPECT_FALSE(std::filesystem::exists(folder / "start/torvedbs.tvy"));
  EXPECT_EQ(folder.Get("start/SHELL/notes.txt"), "kept");
  EXPECT_EQ(folder.Get("start/SHELL/SHELL.TV1"), "bytes of SHELL.T1V");
  EXPECT_EQ(folder.Get("home/torveon/torvedbs.que"), "0\r\n");
}

TEST(Installation, AFailedCopyKeepsEveryShippedFileUntilAWholeInstallation) {
  TempFolder folder;
  PutInstallation(folder);
  // A folder where the copy of SHELL.T2V should go: the copy cannot replace it.
  std::filesystem::create_directories(folder / "start/SHELL/SHELL.TV2");
  ui::ScriptedDialogs dialogs;
  dialogs.ExpectMessage(
      {common::WorkbenchTitle, common::CopyPermissionText, ui::Icon::Stop, ui::Buttons::OK});
  // A copy that fails is told to the user in a message, yet the result is still Installed; the
  // cases of AFolderThatCannotBeMadeStopsIt give FolderFailed.
  ASSERT_EQ(InstallShippedFiles(folder / "start", folder / "home/torveon", dialogs),
            InstallResult::Installed);
  EXPECT_TRUE(dialogs.AllAnswered());
  // One failed copy keeps all six sources, including those whose own copy worked, because a partly
  // emptied start folder would no longer pass as a first run and the installation could not be
  // repeated.
  for (const std::string& name : TestedFiles()) {
    EXPECT_EQ(folder.Get("start/" + name), "bytes of " + name) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "start/torvedbs.tvy"));
  // The other copies are made in spite of the failure.
  EXPECT_EQ(folder.Get("start/SHELL/SHELL.TV3"), "bytes of SHELL.T3V");
  EXPECT_TRUE(IsFirstRun(folder / "start"));

  // With the obstacle gone, the next installation completes and removes the shipped files.
  std::filesystem::remove(folder / "start/SHELL/SHELL.TV2");
  // No new message is announced, so this round has to finish without one; the count of 1 at the
  // end is the message of the first round.
  ASSERT_EQ(InstallShippedFiles(folder / "start", folder / "home/torveon", dialogs),
            InstallResult::Installed);
  EXPECT_EQ(folder.Get("start/SHELL/SHELL.TV2"), "bytes of SHELL.T2V");
  EXPECT_EQ(folder.Get("start/torvedbs.tvx"), "0\r\n'SHELL   '\r\n'SHELL   '\r\n");
  for (const char* gone :
       {"SHELL.T1V", "SHELL.T2V", "SHELL.T3V", "SHELL.T4V", "torve1", "torvedbs.tvy"}) {
    EXPECT_FALSE(std::filesystem::exists(folder / "start" / gone)) << gone;
  }
  EXPECT_FALSE(IsFirstRun(folder / "start"));
  EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST(Installation, AFolderThatCannotBeMadeStopsIt) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> block;
    // Whether the templates had reached the SHELL folder before the failure. A blocked SHELL
    // folder stops the work ahead of them, a blocked online folder only after them.
    bool templateCopied;
  };
  const std::vector<Case> cases = {
      {"a file named SHELL", [](const TempFolder& f) { f.Put("start/SHELL", "file"); }, false},
      {"a file where the online folder's parent goes",
       [](const TempFolder& f) { f.Put("home", "file"); }, true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    PutInstallation(folder);
    c.block(folder);
    ui::ScriptedDialogs dialogs;
    dialogs.ExpectMessage(
        {common::WorkbenchTitle, FolderCreationFailedText, ui::Icon::Stop, ui::Buttons::OK});
    EXPECT_EQ(InstallShippedFiles(folder / "start", folder / "home/torveon", dialogs),
              InstallResult::FolderFailed)
        << c.name;
    // Every shipped file stays, so the next start installs again.
    EXPECT_TRUE(IsFirstRun(folder / "start")) << c.name;
    EXPECT_TRUE(std::filesystem::exists(folder / "start/torvedbs.tvy")) << c.name;
    // No database is left behind in either case, even where the templates were copied.
    EXPECT_FALSE(std::filesystem::exists(folder / "start/torvedbs.tvx")) << c.name;
    EXPECT_EQ(std::filesystem::exists(folder / "start/SHELL/SHELL.TV1"), c.templateCopied)
        << c.name;
    EXPECT_TRUE(dialogs.AllAnswered()) << c.name;
  }
}

TEST(Agreement, Has56LinesThatFitTheList) {
  const std::vector<std::string>& lines = AgreementLines();
  // The size is asserted, not just expected, because lines[14] and lines[15] are read below and a
  // shorter list would be read past its end.
  ASSERT_EQ(lines.size(), 56u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 110u) << line;
  // The terms begin after the 15 lines of heading.
  EXPECT_EQ(lines[15].substr(0, 3), "1. ");
  EXPECT_NE(lines[14].substr(0, 3), "1. ");
}

}  // namespace
}  // namespace torve::workbench
