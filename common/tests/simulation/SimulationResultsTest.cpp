/*
 * Writes the three text files a run leaves behind (.tv8 input echo, .tv9 solution, .tvo final
 * values) into a temporary folder and checks what ReadSimulationResults makes of them. Builder
 * functions return the lines of one small consistent run; the fixture writes them before each
 * test, and a test then replaces, cuts, renames or removes a file and reads again. The expected
 * numbers are tied to those lines, so a change in a builder moves the checks of several tests.
 * Files, dialogs and result tables are shared within a test, so loops renew whatever an earlier
 * pass could have left behind. The last test needs no files: it checks how RepackSimulationArrays
 * rearranges the solver's blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ResultFolderTest.h"
#include "torve/common/SimulationResults.h"

namespace torve::common {
namespace {

// The first three lines of each file. The name is padded to eight characters, as in the "TEST    "
// that Read passes, and the date comes back without its quotes as stamp.FileDate.
const std::vector<std::string> kHeader = {"\"TEST    \"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\""};

// Input echo of a run of one CV (TI101), one MV (FC100) and one DV (TI200), horizon 3 steps.
std::vector<std::string> Echo() {
  std::vector<std::string> lines = kHeader;
  lines.insert(lines.end(),
               {"  NCV  NMV  NFF SIMTIMSIMNUM MAXSS", "    1    1    1    2      1     3",
                "TI101              0   1", "FC100           ", "TI200           ",
                "TUNING DATA FOR TRAJECTORY, CV AND MV"});
  for (int k = 1; k <= 15; ++k) lines.push_back("    1    100.00");
  lines.push_back(
      "       60.000       40.000        0.000        1.000        0.000        1.000"
      "        0.000  1000000.000 -1000000.000  1000000.000 -1000000.000  1000000.000"
      "  1000000.000");
  lines.push_back(
      "      100.000        0.000        5.000        1.000        0.000        0.000   1"
      "  1000000.000 -1000000.000");
  // The three process lines follow the order CV, MV, DV. Column positions matter: the MV line
  // holds its anti-windup code in columns 58-59, which AntiWindupCodesAreKeptAndOddOnesReported
  // overwrites in place.
  lines.insert(lines.end(),
               {"  SOLN PASS =   1;   MOVE SUP TYPE =  -1", "PROCESS DATA FOR CVs,MVs AND FFs",
                "       50.500       50.000   GOOD   ON     YES ",
                "       20.000       19.500   GOOD   ON     NO     COMP   -1",
                "        3.000        3.000   BAD    OFF    NO  ",
                "SIMULATION DATA - NUMBER,TIME,PRINT,PLOT,OPT:    1    2    3    0    3",
                "    0.0000    0.0000"});
  return lines;
}

// Solution of the same run: two passes.
std::vector<std::string> Solution() {
  std::vector<std::string> lines = kHeader;
  lines.insert(lines.end(), {"   1",
                             "   3",
                             "     50.0000",
                             "     51.0000",
                             "     52.0000",
                             "     53.0000",
                             "     20.0000",
                             "  MV: FC100                  0.5000",
                             "     60.0000     40.0000",
                             "    100.0000      0.0000",
                             "      3.0000",
                             "  MV: FC100                  0.2500",
                             "     61.0000     41.0000",
                             "    101.0000      1.0000",
                             "      4.0000",
                             "SIMULATION RESULTS:",
                             "     3",
                             "     50.5000",
                             "     51.5000",
                             "     52.5000",
                             "     53.5000",
                             "     54.5000",
                             "     55.5000",
                             "     20.5000",
                             "     20.7500",
                             "     21.0000",
                             "     21.0000",
                             "     21.0000",
                             "     21.0000"});
  return lines;
}

// One line for the MV, then one for the CV. The tests use the MV's second number (last move 0.5)
// and the CV's first (prediction error 0.125).
std::vector<std::string> FinalValues() {
  std::vector<std::string> lines = kHeader;
  lines.insert(lines.end(), {"       20.500000        0.500000       21.000000",
                             "        0.125000       55.500000       50.500000"});
  return lines;
}

// Adds one DV to the base fixture's tags and writes a complete set of files. GoogleTest builds a
// new fixture for each test, so a test may damage its files without affecting another.
class SimulationResultsTest : public ResultFolderTest {
 protected:
  SimulationResultsTest() {
    tags.NumDV = 1;
    Write("TEST.tv8", Echo());
    Write("TEST.tv9", Solution());
    Write("TEST.tvo", FinalValues());
  }
  // Replaces the whole file; an empty list leaves an empty one. Binary mode keeps the CR LF line
  // ends exactly as written here.
  void Write(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  // Reads into whatever `results` holds now and does not clear it first; a test that needs empty
  // tables must renew the pointer before calling.
  std::int16_t Read(std::int16_t simDone) {
    ControllerFiles files{folder, "TEST    ", dialogs, clock};
    return ReadSimulationResults(files, tags, simDone, *results);
  }
};

TEST_F(SimulationResultsTest, ReadsTheRunIntoTheTables) {
  ASSERT_EQ(Read(0), SimulationRead);
  const SimulationResults& r = *results;
  EXPECT_EQ(r.NumCV, 1);
  EXPECT_EQ(r.NumMV, 1);
  EXPECT_EQ(r.NumDV, 1);
  EXPECT_EQ(r.SimRequested, 2);
  EXPECT_EQ(r.ModelHorizon, 3);
  EXPECT_EQ(r.SimVarNames[1], "TI101           ");
  // Names are stored CVs first, then MVs, then DVs, so the DV is at 1 + 1 + 1 = 3, each padded to
  // 16 characters.
  EXPECT_EQ(r.SimVarNames[3], "TI200           ");
  EXPECT_EQ(r.stamp.FileDate, "2026/ 5/ 7");
  EXPECT_EQ(r.CvQuality[1], "GOOD");
  EXPECT_EQ(r.CvCritical[1], "YES ");
  EXPECT_EQ(r.MvMode[1], "COMP");
  EXPECT_EQ(r.MvAntiWindup[1], -1);
  EXPECT_EQ(r.DvQuality[1], "BAD ");
  EXPECT_EQ(r.DvStatus[1], "OFF ");
  EXPECT_EQ(r.SimDvValue(1, 1), 3.0f);

  // Open loop: the held value and the free prediction at steps 1..4, held to the end E = 7.
  const float openLoop[] = {50, 51, 52, 53, 53, 53, 53};
  // Exact comparison works because the values in the files are whole numbers or binary fractions
  // such as 0.75, which a float holds without rounding.
  for (int s = 1; s <= 7; ++s) EXPECT_EQ(r.SimCvOpenLoop(1, s), openLoop[s - 1]) << s;
  // With control: the start from the open loop, then the closing block.
  const float withControl[] = {50, 50.5, 51.5, 52.5, 53.5, 54.5, 55.5};
  for (int s = 1; s <= 7; ++s) EXPECT_EQ(r.SimCvValue(1, s), withControl[s - 1]) << s;
  const float mv[] = {20, 20.5, 20.75, 21, 21, 21, 21};
  for (int s = 1; s <= 7; ++s) EXPECT_EQ(r.SimMvValue(1, s), mv[s - 1]) << s;
  // Limits per pass, the last ones held to the end of the span.
  EXPECT_EQ(r.SimCvHighLimit(1, 1), 60.0f);
  EXPECT_EQ(r.SimCvLowLimit(1, 2), 41.0f);
  // Only two passes give limits, so step 7 still shows the second pass's 61.
  EXPECT_EQ(r.SimCvHighLimit(1, 7), 61.0f);
  EXPECT_EQ(r.SimMvHighLimit(1, 7), 101.0f);
  EXPECT_EQ(r.SimMvLowLimit(1, 1), 0.0f);
  EXPECT_EQ(r.SimDvValue(1, 7), 4.0f);
  // SimDone 0 plus the 2 steps of this run.
  EXPECT_EQ(r.SimulationTime, 2);
  EXPECT_EQ(r.SimMvLastMove[1], 0.5f);
  EXPECT_EQ(r.SimCvPredError[1], 0.125f);
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(SimulationResultsTest, ContinuedRunStartsAtSimDone) {
  struct Row {
    std::int16_t simDone;
    int firstOpenLoopStep;    // step of the first open-loop row, 0 when none is kept
    int lastWithControlStep;  // last step filled from the closing block, 0 when none
    std::int16_t simulationTime;
  };
  // The span ends at step 7. SimDone 2 puts the open loop at step 3 and the closing block at step
  // 4; SimDone 6 leaves room for the start at step 7 only; SimDone 7 would start at step 8, so
  // nothing is kept. The simulation time is SimDone + 2 in each row and is not cut at the span.
  for (const Row& row : {Row{2, 3, 7, 4}, Row{6, 7, 0, 8}, Row{7, 0, 0, 9}}) {
    results = std::make_unique<SimulationResults>();
    ASSERT_EQ(Read(row.simDone), SimulationRead) << row.simDone;
    const SimulationResults& r = *results;
    if (row.firstOpenLoopStep != 0) {
      EXPECT_EQ(r.SimCvOpenLoop(1, row.firstOpenLoopStep), 50.0f) << row.simDone;
      EXPECT_EQ(r.SimCvValue(1, row.simDone + 1), 50.0f) << row.simDone;
    }
    EXPECT_EQ(r.SimCvOpenLoop(1, 8), 0.0f) << "nothing beyond the span, SimDone " << row.simDone;
    if (row.lastWithControlStep != 0) {
      EXPECT_EQ(r.SimCvValue(1, row.simDone + 2), 50.5f) << row.simDone;
      EXPECT_EQ(r.SimMvValue(1, row.simDone + 2), 20.5f) << row.simDone;
      // For SimDone 2 this is 50.5 + 3 = 53.5: the block's values rise by 1 a step from step 4,
      // and its last two fall outside the span.
      EXPECT_EQ(r.SimCvValue(1, 7), 50.5f + static_cast<float>(6 - row.simDone - 1)) << row.simDone;
    }
    EXPECT_EQ(r.SimulationTime, row.simulationTime);
  }
}

// The ramp flag is taken from the tag of the CV's name, wherever its line is in the tag file.
TEST_F(SimulationResultsTest, RampCvContinuesItsLastSlope) {
  const std::vector<std::vector<std::string>> orders = {
      {"FC100", "TI101", "TI200"}, {"TI101", "FC100", "TI200"}, {"FC100", "TI200", "TI101"}};
  for (const std::vector<std::string>& order : orders) {
    tags.NumTags = 3;
    for (int n = 1; n <= 3; ++n) {
      Tag& tag = tags.Tags[n];
      // Clears the flags left by the previous order, since the same three slots are filled again.
      tag = Tag{};
      tag.TagName = PadName(order[n - 1]);
      tag.TagSpFlag = order[n - 1] == "FC100" ? 'X' : ' ';
      tag.TagDvFlag = order[n - 1] == "TI200" ? 'X' : ' ';
      tag.TagRampFlag = order[n - 1] == "TI101" ? 'X' : ' ';
    }
    // Must follow the tag changes, so that the name lists match the order under test.
    FillNameLists(tags);
    ASSERT_EQ(Read(0), SimulationRead);
    // The last slope is 53 - 52 = 1, so steps 5..7 go on to 54, 55 and 56, where a CV without the
    // ramp flag holds 53.
    const float openLoop[] = {50, 51, 52, 53, 54, 55, 56};
    for (int s = 1; s <= 7; ++s) {
      EXPECT_EQ(results->SimCvOpenLoop(1, s), openLoop[s - 1]) << order[0] << " first, step " << s;
    }
  }
}

TEST_F(SimulationResultsTest, MissingFilesAndReportedErrors) {
  struct Row {
    const char* remove;
    std::int16_t status;
    std::string message;
  };
  for (const Row& row : {Row{"TEST.tv8", SimulationNoTv8, "File .TV8 Not Found"},
                         Row{"TEST.tv9", SimulationNoTv9, "File .TV9 Not Found"},
                         Row{"TEST.tvo", SimulationNoTvo, "File .TVO Not Found"}}) {
    // All three files are written again on each pass, so that only the one removed below is
    // missing.
    Write("TEST.tv8", Echo());
    Write("TEST.tv9", Solution());
    Write("TEST.tvo", FinalValues());
    std::filesystem::remove(folder / row.remove);
    dialogs.ExpectMessage({"TORVE", row.message, ui::Icon::Exclamation, ui::Buttons::OK});
    EXPECT_EQ(Read(0), row.status) << row.remove;
  }
  std::vector<std::string> report = kHeader;
  // This becomes the fourth line, report[3]; the reader is expected to show it word for word and
  // return SimulationError.
  report.push_back("  ERROR # 3 - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0");
  Write("TEST.tv8", report);
  dialogs.ExpectMessage({"TORVE", report[3], ui::Icon::Exclamation, ui::Buttons::OK});
  EXPECT_EQ(Read(0), SimulationError);
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(SimulationResultsTest, AntiWindupCodesAreKeptAndOddOnesReported) {
  struct Case {
    std::string field;  // columns 58-59 of the MV line
    std::int16_t code;
    bool reported;
  };
  // An odd code such as 5 is reported but still stored, and the read still succeeds.
  const Case cases[] = {{" 1", 1, false},
                        {" 0", 0, false},
                        {" 5", 5, true},
                        {"-3", -3, true},
                        {"  ", 7, false}};  // blank: the code before the read stays
  for (const auto& c : cases) {
    std::vector<std::string> echo = Echo();
    // A reference into `echo`, so the replacement below changes the lines that are then written.
    std::string& mvLine = *std::find_if(echo.begin(), echo.end(), [](const std::string& line) {
      return line.find("COMP") != std::string::npos;
    });
    // Guards the column position: if the echo's layout shifts, the test stops here and does not
    // overwrite the wrong field.
    ASSERT_EQ(mvLine.substr(57, 2), "-1");
    mvLine.replace(57, 2, c.field);
    Write("TEST.tv8", echo);
    // No case writes a 7, so finding it after the blank field shows that the code was left alone.
    results->MvAntiWindup[1] = 7;
    // Each case has its own script, so AllAnswered speaks for that case alone; Read is bypassed
    // because it uses the fixture's dialogs.
    ui::ScriptedDialogs answers;
    if (c.reported) {
      answers.ExpectMessage({"TORVE", "Incorrect ATW Code For FC100            In File .TV8",
                             ui::Icon::Exclamation, ui::Buttons::OK});
    }
    ControllerFiles files{folder, "TEST    ", answers, clock};
    EXPECT_EQ(ReadSimulationResults(files, tags, 0, *results), SimulationRead) << c.field;
    EXPECT_EQ(results->MvAntiWindup[1], c.code) << c.field;
    EXPECT_TRUE(answers.AllAnswered()) << c.field;
  }
}

TEST_F(SimulationResultsTest, FilesAreFoundWhateverTheCaseOfTheirNames) {
  std::filesystem::rename(folder / "TEST.tv8", folder / "test.TV8");
  std::filesystem::rename(folder / "TEST.tvo", folder / "Test.Tvo");
  EXPECT_EQ(Read(0), SimulationRead);
  // The error comes from the renamed .tvo, which shows that the file was read and not just
  // tolerated.
  EXPECT_EQ(results->SimCvPredError[1], 0.125f);
}

TEST_F(SimulationResultsTest, ShortFinalValuesClearEveryPredictionError) {
  // A nonzero start value, so that the 0 expected below must come from the read.
  results->SimCvPredError.fill(9.0f);
  std::vector<std::string> lines = FinalValues();
  // Drops the CV line and keeps the MV line, whose last move must still arrive.
  lines.pop_back();
  Write("TEST.tvo", lines);
  EXPECT_EQ(Read(0), SimulationRead);
  EXPECT_EQ(results->SimCvPredError[1], 0.0f);
  EXPECT_EQ(results->SimMvLastMove[1], 0.5f);
}

// Damaged files never stop the reading nor reach outside the tables: every file cut after each of
// its lines, counts and horizons beyond the bounds, and positions at and beyond the time axis.
TEST_F(SimulationResultsTest, DamagedFilesAndOutOfRangePositions) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"TEST.tv8", Echo()}, {"TEST.tv9", Solution()}, {"TEST.tvo", FinalValues()}};
  for (const auto& [name, full] : files) {
    // Runs from an empty file (keep 0) up to the complete one.
    for (std::size_t keep = 0; keep <= full.size(); ++keep) {
      Write(name, std::vector<std::string>(full.begin(), full.begin() + static_cast<long>(keep)));
      results = std::make_unique<SimulationResults>();
      const std::int16_t status = Read(0);
      // Which cut gives which status is left open; the other statuses, such as a missing file or a
      // reported error, fail the test.
      EXPECT_TRUE(status == SimulationRead || status == SimulationOtherName) << name << " " << keep;
    }
    // Restores the file before the next one is cut, so that only one is damaged at a time.
    Write(name, full);
  }
  struct Bad {
    const char* file;
    std::size_t line;
    const char* text;
  };
  for (const Bad& bad :
       {Bad{"TEST.tv8", 5, "   99  120   11    2      1  9999"},
        Bad{"TEST.tv8", 5, "   -1   -1   -1   -1     -1    -1"}, Bad{"TEST.tv9", 5, "9999"},
        Bad{"TEST.tv9", 5, "*****"}, Bad{"TEST.tv9", 6, "************"}}) {
    // `bad.file` is a plain character pointer; the std::string makes this a comparison of text,
    // not of addresses.
    std::vector<std::string> lines = bad.file == std::string("TEST.tv8") ? Echo() : Solution();
    lines[bad.line - 1] = bad.text;
    Write(bad.file, lines);
    results = std::make_unique<SimulationResults>();
    EXPECT_EQ(Read(0), SimulationRead) << bad.file << ": " << bad.text;
    EXPECT_LE(results->NumCV, 40);
    EXPECT_LE(results->ModelHorizon, 2880);
    Write("TEST.tv8", Echo());
    Write("TEST.tv9", Solution());
  }
  // 5761 is 1 + 2 x 2880, the span of the longest horizon allowed above. 32767 is the largest
  // 16-bit value, so SimDone + 2 no longer fits the type, and -5 puts the start before step 1.
  for (std::int16_t simDone :
       {std::int16_t{5760}, std::int16_t{5761}, std::int16_t{32767}, std::int16_t{-5}}) {
    results = std::make_unique<SimulationResults>();
    EXPECT_EQ(Read(simDone), SimulationRead) << simDone;
  }
}

// The solver packs 30 MVs or 40 CVs one after another for each of three results. After repacking,
// float k belongs to variable k % 30 + 1 (k % 40 + 1 for CVs) and result k / 30 + 1 (k / 40 + 1).
TEST(RepackSimulationArraysTest, PackedFloatsMoveToTheirVariableAndResult) {
  SolverResults solver;
  float* mv = solver.MvBlock();
  float* cv = solver.CvBlock();
  // Each float gets a different value, and the two blocks use separate ranges, so a misplaced or
  // crossed value shows where it came from.
  for (int k = 0; k < 90; ++k) mv[k] = static_cast<float>(1000 + k);
  for (int k = 0; k < 120; ++k) cv[k] = static_cast<float>(2000 + k);
  RepackSimulationArrays(solver);
  for (int k = 0; k < 90; ++k) {
    EXPECT_EQ(solver.Mv(k % 30 + 1, k / 30 + 1), static_cast<float>(1000 + k)) << "MV float " << k;
  }
  for (int k = 0; k < 120; ++k) {
    EXPECT_EQ(solver.Cv(k % 40 + 1, k / 40 + 1), static_cast<float>(2000 + k)) << "CV float " << k;
  }
  // The same rule in plain numbers, free of the index formula: MV float 30 and CV float 40 each
  // open the second result.
  EXPECT_EQ(solver.Mv(1, 2), 1030.0f);
  EXPECT_EQ(solver.Cv(1, 2), 2040.0f);
}

}  // namespace
}  // namespace torve::common
