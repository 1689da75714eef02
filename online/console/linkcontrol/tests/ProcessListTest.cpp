// The process list of the link watchdog: every id in ProcessIds, a line per readable program file
// after the time, the error line of a failed listing; the watchdog on the machine's own processes.

#include <signal.h>

#include <optional>

#include "IdleCopy.h"
#include "LinkControlFixture.h"
#include "TestFiles.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Report.h"

namespace torve::console::linkcontrol::testing {
namespace {

// Runs the process listing into the window's list box, with processes.running as the answer to the
// listing, and reads the box back as plain lines.
class ProcessListTest : public LinkControlFixture {
 protected:
  void SetUp() override { StartWith("LINKPRG"); }
  // Copies the whole box, so one comparison checks the texts, their order and that no further line
  // is there.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < W().DestListBox.ListCount(); ++i) lines.push_back(W().DestListBox.List(i));
    return lines;
  }
  // The first line a listing writes. The comparison needs the clock to give the same time here as
  // during the listing.
  std::string Now() const { return online::GeneralDate(env.clock.Now()); }
};

TEST_F(ProcessListTest, EveryIdCountsAndEachReadableProgramGetsALine) {
  // Must be gone afterwards: a listing replaces what the box held.
  W().DestListBox.AddItem("old line");
  processes.running.processes = {{1, ""}, {7, "/usr/bin/sleep"}, {42, "/opt/link/LINKPRG"}};
  // The return value counts the programs with a readable file, here 2 of the 3 processes, while
  // ProcessCount below counts every id.
  EXPECT_EQ(control.FillProcessListNT(W().DestListBox), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Now(), "/usr/bin/sleep", "/opt/link/LINKPRG"}));
  EXPECT_EQ(control.ProcessCount, 3);
  // The ids start at index 1, and index 0 holds 0, so the vector is one longer than ProcessCount.
  EXPECT_EQ(control.ProcessIds, (std::vector<long>{0, 1, 7, 42}));
  forms::testing::ChooseMenu(W().mnuDbgProcessID);
  EXPECT_TRUE(W().DestListBox.Visible());
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_process_list.png"));
}

TEST_F(ProcessListTest, AFailedListingEndsWithItsErrorAndCountsTheIdsTaken) {
  // A longer listing goes first, so that ids or lines left over from it would show up after the
  // second, shorter one.
  processes.running.processes = {{1, ""}, {7, "/usr/bin/sleep"}, {42, "/opt/link/LINKPRG"}};
  (void)control.FillProcessListNT(W().DestListBox);
  processes.running.processes = {{5, "/usr/bin/bash"}, {6, ""}};
  processes.running.error = 13;
  // The error makes the return value 0 although one program was read. The two ids taken before it
  // still count, and the error line names bash, the last program whose file could be read, not the
  // nameless process 6 after it.
  EXPECT_EQ(control.FillProcessListNT(W().DestListBox), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{Now(), "/usr/bin/bash",
                                      "FillProcessListNT Error = 13 Module Name = /usr/bin/bash"}));
  EXPECT_EQ(control.ProcessCount, 2);
  EXPECT_EQ(control.ProcessIds, (std::vector<long>{0, 5, 6}));
}

TEST_F(ProcessListTest, AProcessTreeThatCannotBeReadGivesOnlyTheTimeAndTheError) {
  fs::testing::TempFolder folder;
  // The folder "proc" is never created inside the temporary folder, so the listing itself fails.
  SystemLinkProcesses machine(folder / "proc");
  ProcessLinkControl other(S(), plant, machine, [this] { return window.get(); });
  // A value no listing gave, so the 0 expected below can only come from the failed call.
  other.ProcessCount = 9;
  EXPECT_EQ(other.FillProcessListNT(W().DestListBox), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{Now(), "FillProcessListNT Error = 2 Module Name = "}));
  EXPECT_EQ(other.ProcessCount, 0);
}

TEST_F(ProcessListTest, ListsAFixtureProcessTree) {
  fs::testing::TempFolder proc;
  // Process 1 has no "exe" link, so its id counts but it gets no line. Process 300 has one, and
  // the link's target is the text listed. "self" is not a number and is passed over.
  proc.Put("1/stat", "1 (init) S");
  std::filesystem::create_directories(proc / "300");
  std::filesystem::create_symlink(Folder() / "LINKPRG", proc / "300/exe");
  proc.Put("self/stat", "");
  SystemLinkProcesses machine(proc.path());
  ProcessLinkControl other(S(), plant, machine, [this] { return window.get(); });
  EXPECT_EQ(other.FillProcessListNT(W().DestListBox), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Now(), (Folder() / "LINKPRG").string()}));
  EXPECT_EQ(other.ProcessIds, (std::vector<long>{0, 1, 300}));
}

// Sets up what Check_Link watches: automatic restart is on, link 1 is on and 4000 is noted as the
// id of its process. The base SetUp goes first, as it starts the link setup these lines then
// change.
class WatchdogListTest : public ProcessListTest {
 protected:
  void SetUp() override {
    ProcessListTest::SetUp();
    plant.Config.LinkAutoRestart = true;
    S().LinkControl.TurnOn(1);
    S().LinkControl.NoteProcess(4000);
  }
};

// Without a readable file the list holds the time alone, so the id 4000 is all the watchdog can
// match. Finding it keeps the miss count at 0.
TEST_F(WatchdogListTest, AProgramWhoseFileCannotBeReadIsFoundByItsId) {
  processes.running.processes = {{4000, ""}};
  control.Check_Link(W());
  EXPECT_EQ(control.LinkMissCount, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{Now()});
}

TEST_F(WatchdogListTest, TakesNoListOnAnotherPlatformAndCountsAMiss) {
  {
    auto values = S().StartUp();
    values.PlatformId = 1;
    S().TakeStartUp(values);
  }
  // This process matches by id and by file, so the miss below comes from the platform alone.
  processes.running.processes = {{4000, Folder() / "LINKPRG"}};
  control.Check_Link(W());
  EXPECT_EQ(processes.listings, 0);
  EXPECT_EQ(control.LinkMissCount, 1);
}

// The watchdog over the machine's own processes: a copy of an idle program runs as the link
// program, serving the controller.
TEST_F(WatchdogListTest, FindsTheRunningLinkProgramAndMissesItOnceItEnded) {
  SystemLinkProcesses machine;
  ProcessLinkControl watchdog(S(), plant, machine, [this] { return window.get(); });
  // Held in an optional so that reset() can end the process in the middle of the test.
  std::optional<sys::testing::IdleCopy> linkProgram(std::in_place, Folder() / "LINKPRG",
                                                    std::vector<std::string>{"PU01"}, Folder());
  // Replaces the 4000 noted by SetUp with the id of the process that really runs.
  S().LinkControl.NoteProcess(linkProgram->pid());
  watchdog.Check_Link(W());
  EXPECT_EQ(watchdog.LinkMissCount, 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), (Folder() / "LINKPRG").string()), lines.end());
  // The number of processes on the machine is not known beforehand, so only the relation is
  // checked: one entry more than the count, for the unused index 0.
  EXPECT_EQ(watchdog.ProcessCount, static_cast<int>(watchdog.ProcessIds.size()) - 1);
  // Destroying the copy ends its process, and the next check must then count a miss.
  linkProgram.reset();
  watchdog.Check_Link(W());
  EXPECT_EQ(watchdog.LinkMissCount, 1);
}

}  // namespace
}  // namespace torve::console::linkcontrol::testing
