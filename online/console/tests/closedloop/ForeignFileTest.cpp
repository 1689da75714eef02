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
};

TEST_F(ForeignFileTest, NoRunOnATuningFileThatLeavesNoMvFreeToMoveTheHeldBackRunsSaid) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_FALSE(library.calls.empty());

  const std::filesystem::path tuning = TuningFile();
  const std::string own = Read(tuning);
  const std::vector<std::string> lines = textio::SplitLines(own);
  common::TuningData still = std::get<common::TuningFileItems>(
                                 common::ReadTuningLines(tuning, lines, S().Displayed.Tags, 60,
                                                         common::BlockOrder::InTableOrder))
                                 .tuning;
  for (int i = 1; i <= S().Displayed.Tags.NumMV; ++i) still.Mv[i].MvMoveSize = 0.0f;
  Write(tuning, textio::JoinLines(common::TuningFileLines(
                    still, S().Displayed.Tags, {lines.at(1), lines.at(2), lines.at(3)})));
  Run(LinkPeriod + 1);
  const std::size_t callsBefore = library.calls.size();
  Run(60);
  EXPECT_EQ(library.calls.size(), callsBefore) << "the library was called on files it refuses";
  const std::string* note = online::SchedulerNote(S(), 1);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->ends_with(" SHELL Not Run - File " + tuning.string() +
                              ": No MV Has A Move Size Above 0 - Not Run"))
      << *note;
  EXPECT_EQ(S().Diagnostics.AlarmMessage(), *note);
  EXPECT_EQ(S().ServiceFactor[1], 0.0f);

  Write(tuning, own);
  Run(LinkPeriod + 1);
  const std::size_t callsMended = library.calls.size();
  Run(60);
  EXPECT_GE(library.calls.size(), callsMended + 10) << "the runs go on once an MV may move";
  EXPECT_EQ(online::SchedulerNote(S(), 1), nullptr);
  EXPECT_GT(S().ServiceFactor[1], 0.0f);
}

TEST_F(ForeignFileTest, NoRunOnATuningFileOfAnotherControllerTheHeldBackRunsSaid) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_FALSE(library.calls.empty());

  const std::filesystem::path tuning = TuningFile();
  const std::string own = Read(tuning);
  std::string foreign = own;
  const auto name = foreign.find("\"SHELL   \"");
  ASSERT_NE(name, std::string::npos);
  foreign.replace(name, 10, "\"OTHER   \"");
  Write(tuning, foreign);
  // The next link pass reads the file; from then on no run is made on it.
  Run(LinkPeriod + 1);
  const std::size_t callsBefore = library.calls.size();
  Run(60);
  EXPECT_EQ(library.calls.size(), callsBefore) << "the library was called on SHELL's foreign file";
  EXPECT_EQ(Read(tuning), foreign) << "a foreign file is not written over";
  const std::string cause = tuning.string() + online::ForeignFileNote;
  const std::string* note = online::SchedulerNote(S(), 1);
  ASSERT_NE(note, nullptr);
  // Dated as every banner report.
  EXPECT_TRUE(note->ends_with(" SHELL Not Run - Its File Not Taken: " + cause)) << *note;
  EXPECT_EQ(S().Diagnostics.AlarmMessage(), *note);
  EXPECT_EQ(S().ServiceFactor[1], 0.0f);

  Write(tuning, own);
  Run(LinkPeriod + 1);
  const std::size_t callsMended = library.calls.size();
  Run(60);
  EXPECT_GE(library.calls.size(), callsMended + 10) << "the runs go on on SHELL's own file";
  EXPECT_EQ(online::SchedulerNote(S(), 1), nullptr);
  EXPECT_GT(S().ServiceFactor[1], 0.0f);
}

}  // namespace
}  // namespace torve::console::testing
