// Controller files the programs with windows refuse, or take but run on nothing (empty files,
// limits the library cannot convert, no MV that may move), through the library's export: each call
// ends with the error number of the file's reader (1 tag file, 2 model file, 3 tuning file, 15
// process-data file) whatever the call's mode and whatever the call before it left, the error
// report says the refusal or the finding naming the file, and no moves are made.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallResult;
using testing::FixtureFolder;

struct RefusedFile {
  const char* name;
  std::string file;
  int line;          // the line replaced; 0: the file cut after `cutAfter` lines
  std::string text;  // the line's new text
  int cutAfter;
  std::int32_t error;
  std::string cause;  // the line of FO11.tv8 after the error line, its two leading blanks aside
};

const std::string kForeign = "CONTROLLER Name Does Not Match Controller Name in File ";

// FO11.tv3: CV TI101 at lines 20-21, MV FC100 at 22-23; FO11.tv4: the run line at line 4, CV TI101
// at lines 5-6, MV FC100 at 7-8.
void PrintTo(const RefusedFile& c, std::ostream* os) {
  *os << c.name;
}

const RefusedFile kRefusedFiles[] = {
    {"TagFileOfAnotherController", "FO11.tv1", 1, "\"OTHER   \"", 0, 1, kForeign + "FO11.tv1"},
    {"TagFileWithAByteOrderMark", "FO11.tv1", 1, "\xEF\xBB\xBF\"FO11    \"", 0, 1,
     kForeign + "FO11.tv1"},
    {"ModelFileOfAnotherController", "FO11.tv2", 1, "\"OTHER   \"", 0, 2, kForeign + "FO11.tv2"},
    {"TuningFileOfAnotherController", "FO11.tv3", 2, "\"OTHER   \"", 0, 3, kForeign + "FO11.tv3"},
    {"CvHighHighTargetBelowItsHighTarget", "FO11.tv3", 21,
     "1000000,-1000000,55,-1000000,60,40,0,0,1,1,0,1000000,1000000", 0, 3,
     "File FO11.tv3, Line 21: Item 5 Of The Values Line Of CV TI101, 60, Is Above The High-High "
     "Target - Not Read"},
    {"CvNegativePenalty", "FO11.tv3", 21,
     "1000000,-1000000,1000000,-1000000,60,40,0,0,-1,1,0,1000000,1000000", 0, 3,
     "File FO11.tv3, Line 21: Item 9 Of The Values Line Of CV TI101, -1, Is Negative - Not Read"},
    {"MvLimitsInverted", "FO11.tv3", 23, "1000000,-1000000,0,100,5,1,0,0,1", 0, 3,
     "File FO11.tv3, Line 23: Item 4 Of The Values Line Of MV FC100, 100, Is Above The High Limit "
     "- Not Read"},
    {"ProcessFileOfAnotherController", "FO11.tv4", 1, "\"OTHER   \"", 0, 15, kForeign + "FO11.tv4"},
    {"ProcessFileCutBeforeItsMvRecord", "FO11.tv4", 0, "", 6, 15,
     "File FO11.tv4, Line 7: The File Ends Before The Name Line Of MV FC100 - Not Read"},
    // The refusal shows the beginning of an item however long it is.
    {"ProcessFileHoldingAHundredThousandCharacterItem", "FO11.tv4", 8,
     std::string(100000, '9') + "x,0,0,20", 0, 15,
     "File FO11.tv4, Line 8: Item 1 Of The Values Line Of MV FC100, " + std::string(40, '9') +
         "..., Is Not A Number - Not Read"},
    {"ProcessFileHoldingTen", "FO11.tv4", 8, "ten,0,0,20", 0, 15,
     "File FO11.tv4, Line 8: Item 1 Of The Values Line Of MV FC100, ten, Is Not A Number - Not "
     "Read"},
    // Files every program takes but no program runs on: the finding the programs say.
    {"EmptyTagFile", "FO11.tv1", 0, "", 0, 1, "File FO11.tv1: The File Is Empty - Not Run"},
    {"EmptyModelFile", "FO11.tv2", 0, "", 0, 2, "File FO11.tv2: The File Is Empty - Not Run"},
    {"EmptyTuningFile", "FO11.tv3", 0, "", 0, 3, "File FO11.tv3: The File Is Empty - Not Run"},
    {"EmptyProcessFile", "FO11.tv4", 0, "", 0, 15, "File FO11.tv4: The File Is Empty - Not Run"},
    {"NoMvWithAMoveSizeAboveZero", "FO11.tv3", 23, "1000000,-1000000,100,0,0,1,0,0,1", 0, 3,
     "File FO11.tv3: No MV Has A Move Size Above 0 - Not Run"},
    // TI101's tag takes the logarithm of its default low-low target, -1000000.
    {"LogOfANegativeTarget", "FO11.tv1", 6,
     "'TI101           ','Reactor temperature       ',' ',' ',' ',' ',' ','X',' ',0000.000,"
     "0001.000,'LOG ',",
     0, 3,
     "File FO11.tv3: Item 4 Of The Values Line Of CV TI101, -1000000, Is Negative And Its Tag "
     "Takes The Logarithm - Not Run"},
};

// A call of the workbench (-1) or of the online program (1).
const std::int32_t kModes[] = {-1, 1};

class ExportRefusedFileTest
    : public ::testing::TestWithParam<std::tuple<RefusedFile, std::int32_t>> {};

TEST_P(ExportRefusedFileTest, TheReadersErrorNumberAndItsRefusalAndNoMoves) {
  const auto& [c, mode] = GetParam();
  FixtureFolder folder("FO11");
  // A sound call first: the refused call finds what it left in the library's data.
  ASSERT_EQ(testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"}).status, 0);
  const std::string tv9 = folder.Bytes("FO11.tv9");
  const std::string tvo = folder.Bytes("FO11.tvo");
  if (c.line > 0) {
    folder.ReplaceLine(c.file, static_cast<std::size_t>(c.line), c.text);
  } else {
    std::vector<std::string> lines = folder.Lines(c.file);
    lines.resize(static_cast<std::size_t>(c.cutAfter));
    folder.Write(c.file, lines);
  }

  const CallResult r = testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11", .mode = mode});
  EXPECT_EQ(r.status, c.error);
  const std::vector<std::string> report = folder.Lines("FO11.tv8");
  ASSERT_EQ(report.size(), 5u);
  const std::string number = std::to_string(c.error);
  EXPECT_EQ(report[3].rfind("  ERROR #" + std::string(2 - number.size(), ' ') + number + " - ", 0),
            0u)
      << report[3];
  EXPECT_EQ(report[4], "  " + c.cause);
  EXPECT_EQ(folder.Bytes("FO11.tv9"), tv9) << "no moves planned";
  EXPECT_EQ(folder.Bytes("FO11.tvo"), tvo) << "no moves made";
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(r.Mv(1, i), 0.0f) << "no new setpoint for MV " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, ExportRefusedFileTest,
                         ::testing::Combine(::testing::ValuesIn(kRefusedFiles),
                                            ::testing::ValuesIn(kModes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 1 ? "_Online" : "_Workbench");
                         });

}  // namespace
}  // namespace torve::library
