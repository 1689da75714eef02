// SHELL's tuning file replaced, while SHELL runs under control, by one whose name line names
// another controller: the online program says the file is not taken, calls the library for SHELL no
// more, holds every due run back with the cause in the banner and the debug list, and counts the
// time as not controlled (service factor 0). Once SHELL's own file is back, the runs go on. The
// same for a tuning file the program takes but the library would not run on (no MV free to move):
// the run is held back with the finding every program says.

#include <fstream>
#include <sstream>
#include <string>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/common/TuningLines.h"
#include "torve/fs/Resolve.h"
#include "torve/online/Messages.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

constexpr int kForeignFileRunPeriod = 5;

class ForeignFileTest : public ShellPlantFixture {
 protected:
  ForeignFileTest() : ShellPlantFixture(kForeignFileRunPeriod) { Build(PeerLinkProgram); }

  std::filesystem::path TuningFile() const {
    return fs::FindFile(File(".tv3")).value_or(File(".tv3"));
  }
  std::string Read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void Write(const std::filesystem::path& file, const std::string& bytes) const {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  // SHELL started under control; a minute on, its runs call the library.
  void StartUnderControl() {
    plant->Set("MASTER", 1);
    plant->Set("PREDCTL", 0);
    StartWarmBoot();
    Run(60);
    ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
    ASSERT_FALSE(library.calls.empty());
  }

  // The tuning file replaced by `bytes`: from the next link pass on, no run calls the library, and
  // the banner says each run held back with `note`'s end, the time counting as not controlled.
  void ExpectRunsHeldBackOn(const std::string& bytes, const std::string& noteEnd) {
    Write(TuningFile(), bytes);
    Run(LinkPeriod + 1);
    const std::size_t callsBefore = library.calls.size();
    Run(60);
    EXPECT_EQ(library.calls.size(), callsBefore) << "the library was called on files not run";
    const std::string* note = online::SchedulerNote(S(), 1);
    ASSERT_NE(note, nullptr);
    // Dated as every banner report.
    EXPECT_TRUE(note->ends_with(noteEnd)) << *note;
    EXPECT_EQ(S().Diagnostics.AlarmMessage(), *note);
    EXPECT_EQ(S().Runs.ServiceFactor(1), 0.0f);
  }

  // SHELL's own tuning file back: the runs go on and the banner's note ends.
  void ExpectRunsGoOnWith(const std::string& own) {
    Write(TuningFile(), own);
    Run(LinkPeriod + 1);
    const std::size_t callsMended = library.calls.size();
    Run(60);
    EXPECT_GE(library.calls.size(), callsMended + 10) << "the runs go on on SHELL's own file";
    EXPECT_EQ(online::SchedulerNote(S(), 1), nullptr);
    EXPECT_GT(S().Runs.ServiceFactor(1), 0.0f);
  }
};

TEST_F(ForeignFileTest, NoRunOnATuningFileThatLeavesNoMvFreeToMoveTheHeldBackRunsSaid) {
  ASSERT_NO_FATAL_FAILURE(StartUnderControl());
  const std::filesystem::path tuning = TuningFile();
  const std::string own = Read(tuning);
  const std::vector<std::string> lines = textio::SplitLines(own);
  common::TuningData still = std::get<common::TuningFileItems>(
                                 common::ReadTuningLines(tuning, lines, S().Displayed().Tags, 60,
                                                         common::BlockOrder::InTableOrder))
                                 .tuning;
  for (int i = 1; i <= S().Displayed().Tags.NumMV; ++i) still.Mv[i].MvMoveSize = 0.0f;
  ExpectRunsHeldBackOn(
      textio::JoinLines(common::TuningFileLines(still, S().Displayed().Tags,
                                                {lines.at(1), lines.at(2), lines.at(3)})),
      " SHELL Not Run - File " + tuning.string() + ": No MV Has A Move Size Above 0 - Not Run");
  ExpectRunsGoOnWith(own);
}

TEST_F(ForeignFileTest, NoRunOnATuningFileOfAnotherControllerTheHeldBackRunsSaid) {
  ASSERT_NO_FATAL_FAILURE(StartUnderControl());
  const std::filesystem::path tuning = TuningFile();
  const std::string own = Read(tuning);
  std::string foreign = own;
  const auto name = foreign.find("\"SHELL   \"");
  ASSERT_NE(name, std::string::npos);
  foreign.replace(name, 10, "\"OTHER   \"");
  ExpectRunsHeldBackOn(
      foreign, " SHELL Not Run - Its File Not Taken: " + tuning.string() + online::ForeignFileNote);
  EXPECT_EQ(Read(tuning), foreign) << "a foreign file is not written over";
  ExpectRunsGoOnWith(own);
}

}  // namespace
}  // namespace torve::console::testing
