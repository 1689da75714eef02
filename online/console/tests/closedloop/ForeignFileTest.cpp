// SHELL's tuning file replaced, while SHELL runs under control, by one whose name line names
// another controller: the online program says the file is not taken, calls the library for SHELL no
// more, holds every due run back with the cause in the banner and the debug list, and counts the
// time as not controlled (service factor 0). Once SHELL's own file is back, the runs go on. The
// same for files the program takes but the library would not run on (a tuning file that leaves no
// MV free to move, a tag with a zero multiplier, a model horizon of no step, a step-response file
// that a pair takes its model from and that is missing): the run is held back with the finding
// every program says.

#include <fstream>
#include <ostream>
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

  // `file` replaced by `bytes`: from the next link pass on, no run calls the library, and the
  // banner says each run held back with `note`'s end, the time counting as not controlled.
  void ExpectRunsHeldBackOn(const std::filesystem::path& file, const std::string& bytes,
                            const std::string& noteEnd) {
    Write(file, bytes);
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
      tuning, textio::JoinLines(common::TuningFileLines(still, S().Displayed().Tags,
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
      tuning, foreign, " SHELL Not Run - Its File Not Taken: " + tuning.string() + online::ForeignFileNote);
  EXPECT_EQ(Read(tuning), foreign) << "a foreign file is not written over";
  ExpectRunsGoOnWith(own);
}

// A line of one of SHELL's files changed so that the library would stop on files the online
// program takes: `line` of SHELL.<extension> becomes `text`, and the runs are held back with
// `reason`, the finding of that file.
struct LibraryStopCase {
  const char* name;
  const char* extension;
  std::size_t line;
  std::string text;
  std::string reason;
};

void PrintTo(const LibraryStopCase& c, std::ostream* os) {
  *os << c.name;
}

// SHELL.TV1: FI500 at line 9; SHELL.TV2: the horizon line 5, the pair AI300, FIC100 at line 6.
const LibraryStopCase kLibraryStops[] = {
    {"ZeroScaleMultiplier", ".TV1", 9,
     "'FI500           ','Column feed flow          ',' ','X',' ',' ',' ',' ',' ',0000.000,"
     "0000.000,'NONE',",
     "The Scale Multiplier Of Tag FI500, 0, Is Zero"},
    {"ModelHorizonOfNoStep", ".TV2", 5, "0,0,60",
     "The Model Horizon, 0 Minutes, Is Not 1 To 2880 Steps Of 5 Seconds"},
    {"MissingStepResponseFile", ".TV2", 6, "'AI300           ','FIC100          ','1'",
     "The Step-Response File SHELL.tw1 Of The Pair AI300, FIC100 Is Missing"},
};

class LibraryStopTest : public ForeignFileTest,
                        public ::testing::WithParamInterface<LibraryStopCase> {};

TEST_P(LibraryStopTest, NoRunOnFilesTheLibraryStopsOnTheHeldBackRunsSaidWithTheFinding) {
  const LibraryStopCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartUnderControl());
  const std::filesystem::path file = fs::FindFile(File(c.extension)).value_or(File(c.extension));
  std::vector<std::string> lines = textio::SplitLines(Read(file));
  lines.at(c.line - 1) = c.text;
  ExpectRunsHeldBackOn(file, textio::JoinLines(lines),
                       " SHELL Not Run - File " + file.string() + ": " + c.reason + " - Not Run");
}

INSTANTIATE_TEST_SUITE_P(Files, LibraryStopTest, ::testing::ValuesIn(kLibraryStops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
