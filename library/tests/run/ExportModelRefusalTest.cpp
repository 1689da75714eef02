// A model file or step-response file that the workbench and the online program refuse is refused
// by the library too: status 2, the error report naming the file and the line, and no moves made
// from it. A whole number written in another form is taken as that number.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallResult;
using testing::FixtureFolder;

const std::string kReportLine =
    "  ERROR # 2 - FILE TV2 INVALID MODELFILE NAME,MODEL DATA OR MAXIMUM HORIZON TIME";

// FO11.tv2's one pair (TI101, FC100) taken from FO11.tw1: ten ordinates over two lines.
void UseStepResponseFile(const FixtureFolder& folder, const std::string& horizonLine) {
  folder.ReplaceLine("FO11.tv2", 6, "'TI101           ','FC100           ','1'");
  folder.Write("FO11.tw1",
               {"\"FO11    \"", "\"2026/05/07\"", "\"09:05:03\"", horizonLine, "'TI101           '",
                "'FC100           '",
                "  1.000000E-01  2.000000E-01  3.000000E-01  4.000000E-01  5.000000E-01",
                "  6.000000E-01  7.000000E-01  8.000000E-01  9.000000E-01  1.000000E+00 "});
}

struct ModelRefusalCase {
  const char* name;
  bool stepResponse;  // the change is in FO11.tw1, else in FO11.tv2
  int line;
  std::string text;
  std::string cause;  // the line of FO11.tv8 after the error line
};

void PrintTo(const ModelRefusalCase& c, std::ostream* os) {
  *os << c.name;
}

const ModelRefusalCase kModelRefusals[] = {
    {"HorizonNotWhole", false, 5, "30.4,0,60",
     "File FO11.tv2, Line 5: Item 1 Of The Horizon Line, 30.4, Is Not A Whole Number"},
    {"HorizonWithText", false, 5, "30x,0,60",
     "File FO11.tv2, Line 5: Item 1 Of The Horizon Line, 30x, Is Not A Whole Number"},
    {"LowerCaseName", false, 6, "'ti101           ','FC100           ',' '",
     "File FO11.tv2, Line 6: Item 1 Of The Model Names Line, ti101, Differs Only In Case From The "
     "Tag TI101"},
    {"LowerCaseSource", false, 6, "'TI101           ','FC100           ','z'",
     "File FO11.tv2, Line 6: Item 3 Of The Model Names Line, z, Is Not ' ', 'Z' Or '0' To '3'"},
    {"GainNotANumber", false, 7, "2,x,0",
     "File FO11.tv2, Line 7: Item 2 Of The Values Line Of The Pair Of Line 6, x, Is Not A Number"},
    {"AValueMore", false, 7, "2,5,0,9",
     "File FO11.tv2, Line 7: The Values Line Of The Pair Of Line 6 Holds 4 Items Where It Takes 3"},
    {"StepHorizonNotWhole", true, 4, "10.4,0,60",
     "File FO11.tw1, Line 4: Item 1 Of The Horizon Line, 10.4, Is Not A Whole Number"},
    {"StepHorizonWithText", true, 4, "10x,0,60",
     "File FO11.tw1, Line 4: Item 1 Of The Horizon Line, 10x, Is Not A Whole Number"},
    {"StepUnitNotWhole", true, 4, "10,0,30.5",
     "File FO11.tw1, Line 4: Item 3 Of The Horizon Line, 30.5, Is Not A Whole Number"},
    {"AnOrdinateMore", true, 7,
     "  1.000000E-01  2.000000E-01  3.000000E-01  4.000000E-01  5.000000E-01  5.500000E-01",
     "File FO11.tw1, Line 8: Item 5 Is An Ordinate Beyond The Horizon Of 10"},
};

class ExportModelRefusalTest : public ::testing::TestWithParam<ModelRefusalCase> {};

TEST_P(ExportModelRefusalTest, StatusTwoNamingTheLineAndNoMoves) {
  const ModelRefusalCase& c = GetParam();
  FixtureFolder folder("FO11");
  UseStepResponseFile(folder, "10,0,60");
  ASSERT_EQ(testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"}).status, 0);
  const std::string tv9 = folder.Bytes("FO11.tv9");
  const std::string tvo = folder.Bytes("FO11.tvo");
  folder.ReplaceLine(c.stepResponse ? "FO11.tw1" : "FO11.tv2", c.line, c.text);

  const CallResult r = testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11"});
  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> report = folder.Lines("FO11.tv8");
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[3], kReportLine);
  EXPECT_EQ(report[4], "  " + c.cause + " - Not Read");
  EXPECT_EQ(folder.Bytes("FO11.tv9"), tv9) << "no moves planned";
  EXPECT_EQ(folder.Bytes("FO11.tvo"), tvo) << "no moves made";
}

INSTANTIATE_TEST_SUITE_P(Files, ExportModelRefusalTest, ::testing::ValuesIn(kModelRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A result file's lines but its second and third, the date and time it was written, in which two
// calls a moment apart may differ.
std::vector<std::string> WithoutWriteTime(std::vector<std::string> lines) {
  if (lines.size() >= 3) lines.erase(lines.begin() + 1, lines.begin() + 3);
  return lines;
}

// A horizon, count or time unit written as a whole number in another form ("10.0", "6E1") is that
// whole number: the run is the one of the file that writes it plainly.
TEST(ExportModelWholeNumbers, AreTakenAsTheNumbersTheyWrite) {
  FixtureFolder plain("FO11");
  UseStepResponseFile(plain, "10,0,60");
  FixtureFolder other("FO11");
  UseStepResponseFile(other, "10.0,0,6E1");
  other.ReplaceLine("FO11.tv2", 5, "30.0,0,60");
  ASSERT_EQ(testing::CallIn(&TORVENTX, plain.path(), {.name = "FO11"}).status, 0);
  ASSERT_EQ(testing::CallIn(&TORVENTX, other.path(), {.name = "FO11"}).status, 0);
  for (const char* file : {"FO11.tv9", "FO11.tvo"}) {
    EXPECT_EQ(WithoutWriteTime(other.Lines(file)), WithoutWriteTime(plain.Lines(file))) << file;
  }
}

}  // namespace
}  // namespace torve::library
