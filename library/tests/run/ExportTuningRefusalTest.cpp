// A tuning file that the workbench and the online program refuse is refused by the library too:
// status 3, the error report naming the file and the line, and no moves made from it.

#include <gtest/gtest.h>

#include <string>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallResult;
using testing::FixtureFolder;

struct RefusalCase {
  const char* name;
  int line;
  std::string text;
  std::string cause;  // the line of FO11.tv8 after the error line
};

// FO11.tv3: CV TI101 at lines 20-21, MV FC100 at 22-23, the options at 24-25.
const RefusalCase kTuningRefusals[] = {
    {"MoveSupType65", 25, "'MOVE SUP TYPE = ',65",
     "Line 25: Item 2 Of The Option Line MOVE SUP TYPE, 65, Is Not -1 Or 1 - Not Read"},
    {"SolutionPass99", 24, "'SOLUTION PASS = ',99",
     "Line 24: Item 2 Of The Option Line SOLUTION PASS, 99, Is Not 0 Or 1 - Not Read"},
    {"MvAction5", 23, "1000000,-1000000,100,0,5,1,0,0,5",
     "Line 23: Item 9 Of The Values Line Of MV FC100, 5, Is Not -1 Or 1 - Not Read"},
    {"CvReset7", 20, "'TI101           ','NO  ', 7 ",
     "Line 20: Item 3 Of The Name Line Of CV TI101, 7, Is Not 0 Or 1 - Not Read"},
    {"CriticalMaybe", 22, "'FC100           ','MAYB','NO  '",
     "Line 22: Item 2 Of The Name Line Of MV FC100, MAYB, Is Not 'YES ' Or 'NO  ' - Not Read"},
    {"NotANumber", 23, "1000000,-1000000,100,0,x,1,0,0,1",
     "Line 23: Item 5 Of The Values Line Of MV FC100, x, Is Not A Number - Not Read"},
    {"TrajectoryTime70000", 5, "70000,100",
     "Line 5: Item 1 Of Trajectory Point 1, 70000, Is Not From -32768 To 32767 - Not Read"},
    {"UnknownBlock", 22, "'FC999           ','NO  ','NO  '",
     "Line 22: Is Not The Name Line Of MV FC100 - Not Read"},
    {"BlockOutOfOrder", 20, "'FC100           ','NO  ','NO  '",
     "Line 20: Is Not The Name Line Of CV TI101 - Not Read"},
};

class ExportTuningRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ExportTuningRefusalTest, StatusThreeNamingTheLineAndNoMoves) {
  const RefusalCase& c = GetParam();
  FixtureFolder folder("FO11");
  ASSERT_EQ(testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"}).status, 0);
  const std::string tv9 = folder.Bytes("FO11.tv9");
  const std::string tvo = folder.Bytes("FO11.tvo");
  folder.ReplaceLine("FO11.tv3", c.line, c.text);

  const CallResult r = testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"});
  EXPECT_EQ(r.status, 3);
  const std::vector<std::string> report = folder.Lines("FO11.tv8");
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[3], "  ERROR # 3 - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0");
  EXPECT_EQ(report[4], "  File FO11.tv3, " + c.cause);
  EXPECT_EQ(folder.Bytes("FO11.tv9"), tv9) << "no moves planned";
  EXPECT_EQ(folder.Bytes("FO11.tvo"), tvo) << "no moves made";
}

INSTANTIATE_TEST_SUITE_P(Files, ExportTuningRefusalTest, ::testing::ValuesIn(kTuningRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::library
