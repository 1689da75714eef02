// A process-data file that the workbench and the online program refuse is refused by the library
// too: error 15, the error report naming the file, the line and the item, and no moves made from
// it.

#include <gtest/gtest.h>

#include <string>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallResult;
using testing::FixtureFolder;

struct ProcessRefusalCase {
  const char* name;
  int line;
  std::string text;
  std::string cause;  // the line of FO11.tv8 after the error line
};

// FO11.tv4: the run line at line 4, CV TI101 at lines 5-6, MV FC100 at 7-8.
const ProcessRefusalCase kProcessRefusals[] = {
    {"AntiWindupNoughtPointFour", 8, "22,0.4,0,20",
     "Line 8: Item 2 Of The Values Line Of MV FC100, 0.4, Is Not A Whole Number - Not Read"},
    {"AntiWindupTwo", 8, "22,2,0,20",
     "Line 8: Item 2 Of The Values Line Of MV FC100, 2, Is Not -1, 0 Or 1 - Not Read"},
    {"CvSwitchMaybe", 5, "'TI101           ','GOOD','MAYB'",
     "Line 5: Item 3 Of The Name Line Of CV TI101, MAYB, Is Not 'ON  ', 'OFF ' Or 'CALC' Or "
     "Blank - Not Read"},
    {"MvModeAuto", 7, "'FC100           ','GOOD','ON  ','AUTO'",
     "Line 7: Item 4 Of The Name Line Of MV FC100, AUTO, Is Not 'MAN ', 'DCS ' Or 'COMP' Or "
     "Blank - Not Read"},
    {"NotANumber", 6, "50,x,0,50",
     "Line 6: Item 2 Of The Values Line Of CV TI101, x, Is Not A Number - Not Read"},
    {"RunCount70000", 4, "70000,3,3,0,3",
     "Line 4: Item 1 Of The Run Line, 70000, Is Not From -32768 To 32767 - Not Read"},
    {"RecordOutOfOrder", 5, "'FC100           ','GOOD','ON  ','COMP'",
     "Line 5: Is Not The Name Line Of CV TI101 - Not Read"},
    {"ExtraItem", 8, "22,0,0,20,5",
     "Line 8: The Values Line Of MV FC100 Holds 5 Items Where It Takes 4 - Not Read"},
};

class ExportProcessRefusalTest : public ::testing::TestWithParam<ProcessRefusalCase> {};

TEST_P(ExportProcessRefusalTest, Error15NamingTheLineAndNoMoves) {
  const ProcessRefusalCase& c = GetParam();
  FixtureFolder folder("FO11");
  ASSERT_EQ(testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"}).status, 0);
  const std::string tv9 = folder.Bytes("FO11.tv9");
  const std::string tvo = folder.Bytes("FO11.tvo");
  folder.ReplaceLine("FO11.tv4", c.line, c.text);

  const CallResult r = testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"});
  EXPECT_EQ(r.status, 15);
  const std::vector<std::string> report = folder.Lines("FO11.tv8");
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[3].rfind("  ERROR #15", 0), 0u) << report[3];
  EXPECT_EQ(report[4], "  File FO11.tv4, " + c.cause);
  EXPECT_EQ(folder.Bytes("FO11.tv9"), tv9) << "no moves planned";
  EXPECT_EQ(folder.Bytes("FO11.tvo"), tvo) << "no moves made";
}

INSTANTIATE_TEST_SUITE_P(Files, ExportProcessRefusalTest, ::testing::ValuesIn(kProcessRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::library
