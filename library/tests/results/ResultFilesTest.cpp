/*
 * Pins the exact text of the error report, the input echo, the solution file and the final values
 * file. Apart from the error reports, which take a name, a number and a time, the texts are
 * written from a controller block filled in memory, with no run. The layout tests share a small
 * block that SetUp fills afresh for each test, then change the fields they are about. A
 * SolutionFile gathers its text in call order: opening, passes, closing. The last test fills the
 * tables to their limits and compares the solution file with the general formatter's output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "results/ResultFiles.h"
#include "torve/textio/EditFormat.h"
#include "torve/textio/Lines.h"

namespace torve::library {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  return textio::SplitLines(bytes);
}

// One-digit month, day, hour, minute and second show the blank padding: 5 is written as " 5", not
// "05".
const DateTime kWhen{2026, 5, 7, 9, 5, 3, 0};

struct ErrorCase {
  int number;
  const char* line4;  // nullptr: the report is the header alone
};

// googletest finds this by argument-dependent lookup and shows "error 12" in its messages instead
// of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << "error " << c.number;
}

class ErrorReportTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorReportTest, HeaderAndErrorLine) {
  const ErrorCase& c = GetParam();
  const std::vector<std::string> lines = ErrorReportLines(Name8("TEST"), c.number, kWhen);
  // An assertion, since the lines below index the vector and a shorter report would be read past
  // its end.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\"TEST    \"");
  EXPECT_EQ(lines[1], "\"2026/ 5/ 7\"");
  EXPECT_EQ(lines[2], "\" 9: 5: 3\"");
  if (c.line4 == nullptr) {
    EXPECT_EQ(lines.size(), 3u);
  } else {
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], c.line4);
    // Together with the equality above, this also checks the table: an expected text without ERROR
    // after two blanks fails here.
    EXPECT_EQ(lines[3].substr(2, 5), "ERROR");
  }
}

// The number is right-aligned in two places, giving "# 1" but "#12". Number 0 has the text of
// number 1 under its own number, and 11, 17 and 19 have no error line.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorReportTest,
    ::testing::Values(
        ErrorCase{1, "  ERROR # 1 - FILE TV1 INCORRECT NUMBER OF TAGS/TIME/SCALE PARAMETERS"},
        ErrorCase{3, "  ERROR # 3 - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0"},
        ErrorCase{8, "  ERROR # 8 - SIMULATION (NOT PROCESS) FILE ENCOUNTERED"},
        ErrorCase{12, "  ERROR #12 - OPTIMIZER: INCOMPATIBLE HARD CONSTRAINTS"},
        ErrorCase{13, "  ERROR #13 - REVISED SIMULATION CONDITIONS INCORRECT"},
        ErrorCase{15, "  ERROR #15 - PROCESS FILE SYNTAX READ ERROR"},
        ErrorCase{20, "  ERROR #20 - INCORRECT TORVENTX.DLL VERSION"},
        ErrorCase{0, "  ERROR # 0 - FILE TV1 INCORRECT NUMBER OF TAGS/TIME/SCALE PARAMETERS"},
        ErrorCase{16, "  ERROR #16 - INCORRECT CONTROLLER NAME OR RUN COMMAND"},
        ErrorCase{11, nullptr}, ErrorCase{17, nullptr}, ErrorCase{19, nullptr}));

// One CV, one MV, one feedforward, two trajectory points, horizon 3 steps, run on 7 May 2026.
class ResultLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ControllerCommon& d = *cc;
    d.CTRL_NAME = "TEST";
    // The same moment as kWhen, so the result files must open with the same date and time lines as
    // the error report.
    d.RUN_DATE_TIME = {2026, 5, 7, 9, 5, 3, 0};
    d.NCV = 1;
    d.NMV = 1;
    d.NFF = 1;
    d.NP = 2;
    d.MAXSS = 3;
    d.SIMTIM = 2;
    d.SIMNUM = 1;
    d.PRINT = 3;
    d.OPT = 3;
    // One index runs over the tags of all kinds, here 1 CV + 1 MV + 1 FF = 3. With a scale of 1
    // the expected lines show the values as they are set here.
    for (int tag = 1; tag <= 3; ++tag) d.TAG_SCALE(tag) = 1.0f;
    d.CV_NAMES(1) = "TI101";
    d.MV_NAMES(1) = "FC100";
    d.FF_NAMES(1) = "TI200";
    d.CV_RAMP(1) = 1;
    d.TRAJ_TIME(1) = d.TRAJ_TIME(2) = 2;
    d.TRAJ_PENALTY(1) = d.TRAJ_PENALTY(2) = 100.0f;
    d.CV_HI(1) = 60.0f;
    d.CV_LO(1) = 40.0f;
    d.CV_VALID_HI(1) = 1.0E6f;
    d.CV_VALID_LO(1) = -1.0E6f;
    d.CV_MAXDEV_HI(1) = d.CV_MAXDEV_LO(1) = 1.0E6f;
    d.MV_HI(1) = 100.0f;
    d.MV_MOVE_SIZE(1) = 5.0f;
    d.MV_ACTION(1) = -1;
    d.MV_VALID_HI(1) = 1000.0f;
    d.MV_VALID_LO(1) = -1000.0f;
    d.CV_PV(1) = 50.5f;
    d.CV_HOLD(1) = 50.0f;
    d.CV_QUALITY(1) = "GOOD";
    // Status, critical and mode texts are four characters wide, blanks included, and the echo
    // repeats them with those blanks.
    d.CV_STATUS(1) = "ON  ";
    d.CV_CRITICAL(1) = "YES ";
    d.MV_SP(1) = 20.0f;
    d.MV_HOLD(1) = 19.5f;
    d.MV_QUALITY(1) = "GOOD";
    d.MV_STATUS(1) = "ON  ";
    d.MV_CRITICAL(1) = "NO  ";
    d.MV_MODE(1) = "COMP";
    d.MV_ATW(1) = -1;
    d.FF_PV(1) = 3.0f;
    d.FF_HOLD(1) = 3.0f;
    d.FF_QUALITY(1) = "GOOD";
    d.FF_STATUS(1) = "ON  ";
    d.FF_CRITICAL(1) = "NO  ";
    d.CV_NOISE_VAR(1) = 0.25f;
  }
  // The initializer runs before SetUp, which can therefore use the block at once. googletest
  // builds a new fixture object for each test, so a test may change the block without affecting
  // another.
  std::unique_ptr<ControllerCommon> cc = CreateControllerCommon();
};

TEST_F(ResultLayoutTest, InputEcho) {
  // Neighbouring literals without a comma join into one line: the CV limits are 13 numbers of 13
  // characters, 169 in all. A comma added or lost there changes the number of expected lines.
  const std::vector<std::string> expected = {
      "\"TEST    \"",
      "\"2026/ 5/ 7\"",
      "\" 9: 5: 3\"",
      "  NCV  NMV  NFF SIMTIMSIMNUM MAXSS",
      "    1    1    1    2      1     3",
      "TI101              0   1",
      "FC100           ",
      "TI200           ",
      "TUNING DATA FOR TRAJECTORY, CV AND MV",
      "    2    100.00",
      "       60.000       40.000        0.000        0.000        0.000        0.000"
      "        0.000        0.000        0.000  1000000.000 -1000000.000  1000000.000"
      "  1000000.000",
      "      100.000        0.000        5.000        0.000        0.000        0.000  -1"
      "     1000.000    -1000.000",
      "  SOLN PASS =   1;   MOVE SUP TYPE =  -1",
      "PROCESS DATA FOR CVs,MVs AND FFs",
      "       50.500       50.000   GOOD   ON     YES ",
      "       20.000       19.500   GOOD   ON     NO     COMP   -1",
      "        3.000        3.000   GOOD   ON     NO  ",
      "SIMULATION DATA - NUMBER,TIME,PRINT,PLOT,OPT:    1    2    3    0    3",
      "    0.0000    0.2500",
  };
  EXPECT_EQ(InputEchoLines(*cc), expected);
}

TEST_F(ResultLayoutTest, InputEchoOnlineHasNoSimulationLines) {
  // The fixture's SIMTIM of 2 gives two simulation lines at the end of the echo; with -1 the
  // feedforward line is the last.
  cc->SIMTIM = -1;
  const std::vector<std::string> lines = InputEchoLines(*cc);
  EXPECT_EQ(lines.back(), "        3.000        3.000   GOOD   ON     NO  ");
}

TEST_F(ResultLayoutTest, SolutionFileBlocks) {
  for (int k = 1; k <= 3; ++k) cc->FREE_PRED(1, k) = 50.0f + static_cast<float>(k);
  cc->STEP_MOVES(1, 1) = 0.5f;
  for (int r = 1; r <= 6; ++r) {
    // Both values lie beyond the report range and are limited to plus and minus 1000000. The first
    // fills the 12 characters exactly as 1000000.0000; the second would need 13 with its sign, so
    // the field is filled with asterisks.
    cc->CV_TRAJECTORY(1, r) = 2.5E6f;
    cc->MV_TRAJECTORY(1, r) = -2.0E6f;
  }
  SolutionFile tv9;
  // Each call appends to the same buffer, so the order of these calls is the order of the blocks
  // in the expected lines.
  tv9.WriteOpening(*cc);
  tv9.WritePass(*cc);
  tv9.WriteClosing(*cc, 2);
  std::vector<std::string> expected = {"\"TEST    \"",
                                       "\"2026/ 5/ 7\"",
                                       "\" 9: 5: 3\"",
                                       "   1",
                                       "   3",
                                       "     50.0000",
                                       "     51.0000",
                                       "     52.0000",
                                       "     53.0000",
                                       "     20.0000",
                                       "  MV: FC100" + std::string(18, ' ') + "0.5000",
                                       "     60.0000     40.0000",
                                       "    100.0000      0.0000",
                                       "      3.0000",
                                       "SIMULATION RESULTS:",
                                       "     3"};
  // The trajectories run to twice MAXSS, here 2 x 3 = 6 rows, with all CV rows ahead of the MV
  // rows.
  for (int r = 1; r <= 6; ++r) expected.push_back("1000000.0000");
  for (int r = 1; r <= 6; ++r) expected.push_back("************");
  EXPECT_EQ(Lines(tv9.Bytes()), expected);
}

TEST_F(ResultLayoutTest, EightValuesToALine) {
  struct Row {
    int cvs;
    std::vector<std::size_t> lengths;
  };
  // At 12 characters a value, 3 CVs give one line of 36, and 9 give a line of 96 and one of 12.
  // Exactly 8 give a single line of 96 with no empty line after it.
  for (const Row& row : {Row{3, {36}}, Row{9, {96, 12}}, Row{8, {96}}}) {
    cc->NCV = row.cvs;
    cc->NMV = 0;
    // No steps means no prediction rows, leaving five heading lines, the CV list and the MV list.
    // For 9 CVs that is 5 + 2 + 1 = 8 lines.
    cc->MAXSS = 0;
    for (int tag = 1; tag <= row.cvs; ++tag) cc->TAG_SCALE(tag) = 1.0f;
    // A new object for each row, because the text of an earlier row would otherwise stay in the
    // buffer.
    SolutionFile tv9;
    tv9.WriteOpening(*cc);
    const std::vector<std::string> lines = Lines(tv9.Bytes());
    ASSERT_EQ(lines.size(), 5 + row.lengths.size() + 1) << row.cvs;
    for (std::size_t n = 0; n < row.lengths.size(); ++n) {
      EXPECT_EQ(lines[5 + n].size(), row.lengths[n]) << row.cvs << " CVs, line " << n;
    }
    EXPECT_EQ(lines.back(), "") << "the empty MV list writes one empty line";
  }
}

TEST_F(ResultLayoutTest, PassLimitListsOfTwentyCvsTakeFiveLines) {
  cc->NCV = 20;
  cc->NMV = 0;
  cc->NFF = 0;
  for (int tag = 1; tag <= 20; ++tag) cc->TAG_SCALE(tag) = 1.0f;
  SolutionFile tv9;
  tv9.WritePass(*cc);
  const std::vector<std::string> lines = Lines(tv9.Bytes());
  // The high and low limits of 20 CVs form one list of 40 values, hence 5 full lines; two separate
  // lists of 20 would take 3 lines each. The sixth line is the empty MV list.
  ASSERT_EQ(lines.size(), 5u + 1u);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(lines[static_cast<std::size_t>(n)].size(), 96u);
}

TEST_F(ResultLayoutTest, FinalValuesAreLimitedToTheReportRange) {
  cc->MV_RESULT_BLOCK(1, 1) = 20.5f;
  cc->MV_RESULT_BLOCK(1, 2) = -0.25f;
  // The values inside the range are exact binary fractions, so the six decimals expected below
  // involve no rounding.
  cc->MV_RESULT_BLOCK(1, 3) = 2.5E6f;
  cc->CV_RESULT_BLOCK(1, 1) = 0.125f;
  cc->CV_RESULT_BLOCK(1, 2) = -3.0E7f;
  cc->CV_RESULT_BLOCK(1, 3) = 50.5f;
  // Fields here are 16 characters wide, so -1000000.000000 fits with a blank to spare, unlike in
  // the 12-character fields of the solution file. The MV line precedes the CV line.
  const std::vector<std::string> expected = {"\"TEST    \"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\"",
                                             "       20.500000       -0.250000  1000000.000000",
                                             "        0.125000 -1000000.000000       50.500000"};
  EXPECT_EQ(FinalValuesLines(*cc), expected);
}

// At the largest size (40 CVs, 30 MVs, 2880 steps) the solution file's free predictions and
// trajectories, written straight into its buffer, are the bytes the format "(8F12.4)" gives row
// by row, with values of every sign and size up to the report range.
TEST(SolutionFileAtLargestSize, RowsAreTheBytesOfTheFormat) {
  auto owner = CreateControllerCommon();
  ControllerCommon& cc = *owner;
  cc.NCV = kMaxCv;
  cc.NMV = kMaxMv;
  cc.MAXSS = kMaxSteps;
  for (int tag = 1; tag <= kMaxCv + kMaxMv; ++tag) cc.TAG_SCALE(tag) = 1.0f;
  // The seed is fixed, but the distribution may give other numbers in another standard library.
  // The test holds for either, since the expected text is formatted from the same table values.
  std::mt19937 random(3);
  // The CV trajectories take this range as it is, so about half of them exceed the limit of
  // 1000000 and exercise the clamping. The factors below bring predictions within 2000 and MV
  // trajectories within 200 of zero.
  std::uniform_real_distribution<float> value(-2.0E6f, 2.0E6f);
  for (int c = 1; c <= kMaxCv; ++c) {
    for (int k = 1; k <= kMaxSteps; ++k) cc.FREE_PRED(c, k) = value(random) * 1.0E-3f;
    for (int r = 1; r <= 2 * kMaxSteps; ++r) cc.CV_TRAJECTORY(c, r) = value(random);
  }
  for (int i = 1; i <= kMaxMv; ++i) {
    for (int r = 1; r <= 2 * kMaxSteps; ++r) cc.MV_TRAJECTORY(i, r) = value(random) * 1.0E-4f;
  }
  SolutionFile solution;
  solution.WriteOpening(cc);
  solution.WriteClosing(cc, 1);

  // Builds the expected text with the general formatter. Each row is formatted on its own, so it
  // starts a new line: 40 values take five lines, 30 take three full lines and one of six values.
  auto rows = [](int count, int rowCount, auto at) {
    textio::LineWriter out;
    for (int r = 1; r <= rowCount; ++r) {
      std::vector<float> row;
      for (int n = 1; n <= count; ++n) row.push_back(std::clamp(at(n, r), -1.0E6f, 1.0E6f));
      out.Lines(textio::FormatLines("(8F12.4)", std::span<const float>(row)));
    }
    return out.Bytes();
  };
  const std::string predictions =
      rows(kMaxCv, kMaxSteps, [&](int c, int k) { return cc.FREE_PRED(c, k); });
  const std::string trajectories =
      rows(kMaxCv, 2 * kMaxSteps, [&](int c, int r) { return cc.CV_TRAJECTORY(c, r); }) +
      rows(kMaxMv, 2 * kMaxSteps, [&](int i, int r) { return cc.MV_TRAJECTORY(i, r); });
  const std::string& bytes = solution.Bytes();
  // The predictions stand between other lines of the opening, so they are searched for rather than
  // compared at a fixed place.
  EXPECT_NE(bytes.find(predictions), std::string::npos) << "the free predictions of the opening";
  ASSERT_GE(bytes.size(), trajectories.size());
  // Nothing may follow the trajectories. A boolean check keeps a failure from printing both texts,
  // which hold over 4.8 million characters each.
  EXPECT_TRUE(bytes.ends_with(trajectories)) << "the closing block";
}

}  // namespace
}  // namespace torve::library
