// Controller files that every program takes but none runs on: an empty tag, model, tuning or
// process-data file, a tag whose scale multiplier is zero, a model horizon of no step, a
// step-response file that a pair takes its model from and that is missing, and tuning values the
// library cannot bring into model units (a limit below 0 of a CV whose tag takes the logarithm, a
// negative scale multiplier, a value beyond the number range once scaled) or that leave no MV
// free to move. The workbench and the online program read
// them without a word; the finding every program says before a run (the one the workbench's
// simulation and the online program's pass look for) is the library's refusal of its reading, in
// the same words. Files that differ from these only by a rounding are run by all.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "WorkbenchReading.h"
#include "torve/common/ControllerRunFinding.h"
#include "torve/common/TagFile.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/Lines.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
// Named apart from the other properties, which a unity build compiles with it.
namespace run_finding_across_programs {
namespace {

using testing::AnyTime;
using testing::ControllerFolder;
using testing::NewArea;
using testing::OnlineReading;
using testing::WorkbenchRead;

// Line `line` of "test.<ext>" becomes `text`; line 0 empties the file.
struct Edit {
  std::string ext;
  int line;
  std::string text;
};

struct FindingCase {
  const char* name;
  std::vector<Edit> edits;
  std::string findingExt;  // empty: no finding, every program runs on the files
  std::string reason;
};

void PrintTo(const FindingCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const kExtensions[] = {"tv1", "tv2", "tv3", "tv4"};
// The values line of the fixture's CV1, whose tag takes the logarithm, with its four targets.
std::string Cv1Values(const std::string& highHigh, const std::string& lowLow,
                      const std::string& high, const std::string& low) {
  return "1000000,-1000000," + highHigh + "," + lowLow + "," + high + "," + low +
         ",0,0,1,1,0,1000000,1000000";
}
constexpr const char* kLogNegative = "Is Negative And Its Tag Takes The Logarithm";

// test.tv1: MV1 at line 5, MV2 (multiplier 2) at 6, CV2 at 8; test.tv2: the horizon line 5, the
// pair CV1, MV1 at line 6 (its source blank), the pair CV1, MV2 (source '1', test.tw1) at 8;
// test.tv3: CV1 values at line 21, MV1's at 25, MV2's at 27.
const FindingCase kCases[] = {
    {"EmptyTagFile", {{"tv1", 0, ""}}, "tv1", "The File Is Empty"},
    {"ZeroScaleMultiplier",
     {{"tv1", 8,
       "'CV2             ','Drum level                ',' ',' ','X',' ',' ','X',' ',-000.500,"
       "-000.000,'NONE',"}},
     "tv1",
     "The Scale Multiplier Of Tag CV2, 0, Is Zero"},
    {"ModelHorizonOfNoStep",
     {{"tv2", 5, "0,0,60"}},
     "tv2",
     "The Model Horizon, 0 Minutes, Is Not 1 To 2880 Steps Of 60 Seconds"},
    {"ModelHorizonOfOneStep", {{"tv2", 5, "1,0,60"}}, "", ""},
    {"MissingStepResponseFileOfAPair",
     {{"tv2", 6, "'CV1             ','MV1             ','2'"}},
     "tv2",
     "The Step-Response File TEST.tw2 Of The Pair CV1, MV1 Is Missing"},
    // Line 4's file is taken by every pair whose source is blank; the first of them names it.
    {"MissingStepResponseFileOfLine4",
     {{"tv2", 4, "'3'"}},
     "tv2",
     "The Step-Response File TEST.tw3 Of The Pair CV1, MV1 Is Missing"},
    {"EmptyModelFile", {{"tv2", 0, ""}}, "tv2", "The File Is Empty"},
    {"EmptyTuningFile", {{"tv3", 0, ""}}, "tv3", "The File Is Empty"},
    {"EmptyProcessFile", {{"tv4", 0, ""}}, "tv4", "The File Is Empty"},
    {"LogOfTheDefaultLowLowTarget",
     {{"tv3", 21, Cv1Values("1000000", "-1000000", "60", "40")}},
     "tv3",
     std::string("Item 4 Of The Values Line Of CV CV1, -1000000, ") + kLogNegative},
    {"LogOfANegativeHighHighTarget",
     {{"tv3", 21, Cv1Values("-1", "-1000000", "-2", "-3")}},
     "tv3",
     std::string("Item 3 Of The Values Line Of CV CV1, -1, ") + kLogNegative},
    // The library raises a high target short of the low one by a rounding: then it is not negative.
    {"LogOfAHighTargetRaisedAboveZero",
     {{"tv3", 21, Cv1Values("1000000", "0", "-0.00005", "0.00004")}},
     "",
     ""},
    {"LogOfZeroTargets", {{"tv3", 21, Cv1Values("0", "-0", "0", "0")}}, "", ""},
    {"NoMvWithAMoveSizeAboveZero",
     {{"tv3", 25, "200,0,150,50,0,1,0,0,1"}, {"tv3", 27, "1000000,-1000000,50,50,0,0,-1.5,50,-1"}},
     "tv3",
     "No MV Has A Move Size Above 0"},
    {"OneMvWithAMoveSizeAboveZero", {{"tv3", 25, "200,0,150,50,0,1,0,0,1"}}, "", ""},
    {"NegativeScaleMultiplier",
     {{"tv1", 5,
       "'MV1             ','Reflux flow               ','X',' ',' ',' ','X',' ',' ',0000.000,"
       "-001.000,'NONE',"}},
     "tv3",
     "The Scale Multiplier Of Tag MV1, -1, Is Negative"},
    {"LimitBeyondTheNumberRangeOnceScaled",
     {{"tv3", 27, "3e38,-1000000,2e38,50,2,0,-1.5,50,-1"}},
     "tv3",
     "Item 3 Of The Values Line Of MV MV2, 2E+38, Is Out Of The Number Range Once Scaled"},
};

class RunFindingAcrossProgramsTest : public ::testing::TestWithParam<FindingCase> {
 protected:
  void SetUp() override {
    common::testing::AnsweringDialogs dialogs(true);
    ASSERT_EQ(common::ReadTagFile(Files(dialogs), tags_, stamp_), common::ReadResult::Read);
    online_.context.Tags = tags_;
  }

  common::ControllerFiles Files(ui::Dialogs& dialogs) {
    return common::ControllerFiles{folder_.path(), "TEST", dialogs, clock_};
  }

  // Applies the edits to the folder's files; the bytes of each edited file.
  std::vector<std::pair<std::string, std::string>> Edited(const std::vector<Edit>& edits) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* ext : kExtensions) {
      std::vector<std::string> lines = folder_.Lines(folder_.File(ext).filename().string());
      bool edited = false;
      for (const Edit& edit : edits) {
        if (edit.ext != ext) continue;
        edited = true;
        if (edit.line == 0) lines.clear();
        if (edit.line > 0) lines.at(static_cast<std::size_t>(edit.line - 1)) = edit.text;
      }
      if (!edited) continue;
      const std::string bytes = textio::JoinLines(lines);
      std::ofstream(folder_.File(ext), std::ios::binary | std::ios::trunc) << bytes;
      files.emplace_back(ext, bytes);
    }
    return files;
  }

  // The workbench reads each edited file, the others' with the fixture's tags: taken without a
  // word.
  void ExpectTheWorkbenchTakes(const std::vector<std::pair<std::string, std::string>>& files) {
    common::testing::AnsweringDialogs dialogs(true);
    const common::ControllerFiles controller = Files(dialogs);
    for (const auto& [ext, bytes] : files) {
      const common::ReadResult result = WorkbenchRead(controller, ext, tags_, stamp_);
      EXPECT_EQ(result, common::ReadResult::Read) << ext;
    }
    for (const ui::Message& message : dialogs.shown) ADD_FAILURE() << message.text;
  }

  // The online program reads each edited file, in the order it reads them: taken, nothing said,
  // nothing noted as not taken.
  void ExpectTheOnlineProgramTakes(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [ext, bytes] : files) {
      online_.Put(ext, bytes);
      for (const ui::Message& message : online_.Read(OnlineReading::ReaderOf(ext)))
        ADD_FAILURE() << message.text;
      EXPECT_EQ(online_.state.ServiceNotes.count(online::ForeignFileSubject("TEST", "." + ext)), 0u)
          << ext;
    }
  }

  // The library's readers in their order, each while the ones before took their files: the first
  // status that is not 0, and its refusal.
  std::pair<std::string, std::string> LibraryRefusal() {
    auto cc = NewArea();
    const LibraryContext ctx = folder_.Context();
    std::string refusal;
    if (READ_TAG_FILE(ctx, *cc, "TEST.tv1", &refusal) != 0) return {"tv1", refusal};
    if (READ_MODEL_FILE(ctx, *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60, &refusal) != 0) {
      return {"tv2", refusal};
    }
    if (READ_TUNING_FILE(ctx, *cc, "TEST.tv3", &refusal) != 0) return {"tv3", refusal};
    if (READ_PROCESS_FILE(ctx, *cc, 1, "TEST.tv4", "TEST.tvs", -1, Name8("START   "), 60,
                          &refusal) != 0) {
      return {"tv4", refusal};
    }
    return {"", refusal};
  }

  ui::VirtualClock clock_{AnyTime()};
  ControllerFolder folder_;
  common::TagTable tags_;
  common::FileStamp stamp_;
  OnlineReading online_;
};

TEST_P(RunFindingAcrossProgramsTest, TakenByAllAndTheRunRefusedInTheSameWords) {
  const FindingCase& c = GetParam();
  const auto files = Edited(c.edits);
  ExpectTheWorkbenchTakes(files);
  ExpectTheOnlineProgramTakes(files);

  const auto finding = common::ControllerRunFinding(folder_.path(), "TEST", -1, 60);
  const auto [refusedExt, refusal] = LibraryRefusal();
  EXPECT_EQ(refusedExt, c.findingExt) << refusal;
  if (c.findingExt.empty()) {
    EXPECT_FALSE(finding.has_value()) << finding->Text();
    EXPECT_EQ(refusal, "");
    return;
  }
  ASSERT_TRUE(finding.has_value());
  EXPECT_EQ(finding->Text(),
            "File " + folder_.File(c.findingExt).string() + ": " + c.reason + " - Not Run");
  EXPECT_EQ(refusal, "File TEST." + c.findingExt + ": " + c.reason + " - Not Run");
}

INSTANTIATE_TEST_SUITE_P(Files, RunFindingAcrossProgramsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace run_finding_across_programs
}  // namespace torve::library
