// Each status the export can return, from a mutated copy of a fixture controller: the status, the
// error line of <NAME>.tv8, and the result files of an earlier successful run left as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallArguments;
using testing::CallResult;
using testing::FixtureFolder;

// Shares its name with the struct in the result file tests; the unnamed namespaces keep the two
// types apart when both are linked into one program.
struct ErrorCase {
  std::string name;
  // Runs between the successful first call and the call under test. The folder is const, yet its
  // files on disk are changed through it.
  std::function<void(const FixtureFolder&)> mutate;
  CallArguments call;
  std::int32_t status;
  std::string line4;             // line 4 of FO11.tv8; empty: the file is not written
  // Cases that give a cause must write this member out first, as the initializers go by position.
  bool solutionWritten = false;  // FO11.tv9 rewritten before the error struck
  std::string cause = {};        // line 5 of FO11.tv8, the refusal of a file; empty: none
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// Builds a tag line of FO11.tv1 with the name padded to 16 characters: TI101 gets 11 blanks. A
// longer name would make the unsigned subtraction wrap round and the string constructor throw.
std::string Tv1Line(const std::string& name, const std::string& flags) {
  std::string line =
      "'" + name + std::string(16 - name.size(), ' ') + "','" + std::string(26, ' ') + "'";
  // Each character becomes a quoted item of its own, so "     X " gives seven items with X as the
  // sixth.
  for (char f : flags) line += std::string(",'") + f + "'";
  return line + ",0000.000,0001.000,'LOG ',";
}

CallArguments Workbench() {
  return {.name = "FO11"};
}
CallArguments Online(const char* command = "CONTROL ") {
  return {.name = "FO11", .command = command, .mode = 1};
}

// The mutations rely on the line numbers of the FO11 fixture, with TI101 as its CV and FC100 as
// its MV. In HorizonBeyondTables, 480 minutes at 9 seconds a step are 28800 / 9 = 3200 steps,
// above the limit of 2880; the interval in the call matters as much as the changed line.
const ErrorCase kCases[] = {
    {"TagCountsDiffer", [](const FixtureFolder& f) { f.ReplaceLine("FO11.tv1", 4, "2,0,1,15,10"); },
     Workbench(), 1, "  ERROR # 1 - FILE TV1 INCORRECT NUMBER OF TAGS/TIME/SCALE PARAMETERS", false,
     "  File FO11.tv1 Ends After Line 9 Where Its Counts 2, 0, 1 Call For 11 Lines - Not Read"},
    {"TagFileMissing", [](const FixtureFolder& f) { f.Remove("FO11.tv1"); }, Workbench(), 1,
     "  ERROR # 1 - FILE TV1 INCORRECT NUMBER OF TAGS/TIME/SCALE PARAMETERS"},
    {"HorizonBeyondTables",
     [](const FixtureFolder& f) { f.ReplaceLine("FO11.tv2", 5, "480,0,60"); },
     {.name = "FO11", .interval = 9},
     2,
     "  ERROR # 2 - FILE TV2 INVALID MODELFILE NAME,MODEL DATA OR MAXIMUM HORIZON TIME",
     false,
     "  File FO11.tv2: The Model Horizon, 480 Minutes, Is Not 1 To 2880 Steps Of 9 Seconds - Not "
     "Run"},
    {"NoMoveSize",
     [](const FixtureFolder& f) {
       f.ReplaceLine("FO11.tv3", 23, "1000000,-1000000,100,0,0,1,0,0,1");
     },
     Workbench(), 3, "  ERROR # 3 - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0",
     false, "  File FO11.tv3: No MV Has A Move Size Above 0 - Not Run"},
    {"NoMvOnComputerControl",
     [](const FixtureFolder& f) {
       // An online call on the fixture's own run line ends with error 8, as SimulationFileOnline
       // shows. This line has to change too, or the call would not get as far as the MV that the
       // next line puts on MAN.
       f.ReplaceLine("FO11.tv4", 4, "0,-1,3,0,3");
       f.ReplaceLine("FO11.tv4", 7, "'FC100           ','GOOD','ON  ','MAN '");
     },
     Online(), 4, "  ERROR # 4 - NO MV ON COMPUTER, OR OFF MV ON COMPUTER"},
    {"CriticalCvBad",
     [](const FixtureFolder& f) {
       // The condition is spread over two files: the tuning file marks the CV as critical and the
       // process file gives it bad quality.
       f.ReplaceLine("FO11.tv3", 20, "'TI101           ','YES ', 0 ");
       f.ReplaceLine("FO11.tv4", 5, "'TI101           ','BAD ','ON  '");
     },
     Workbench(), 5, "  ERROR # 5 - CRITICAL VARIABLE IS OFF OR BAD, OR VALIDITY CHECK FAILURE"},
    {"NoStateWhileCriticalCvBad",
     [](const FixtureFolder& f) {
       // The same bad critical CV as in the case above. The removed FO11.tvs and the CONTINUE
       // start turn status 5 into 6.
       f.Remove("FO11.tvs");
       f.ReplaceLine("FO11.tv3", 20, "'TI101           ','YES ', 0 ");
       f.ReplaceLine("FO11.tv4", 5, "'TI101           ','BAD ','ON  '");
     },
     {.name = "FO11", .startMode = "CONTINUE"},
     6,
     "  ERROR # 6 - NO VALID OLD VALUES, PVs MAY BE ALSO BAD"},
    {"OptimiserCode", [](const FixtureFolder& f) { f.ReplaceLine("FO11.tv4", 4, "1,3,3,0,1"); },
     Workbench(), 7, "  ERROR # 7 - INCORRECT OPTIMIZER CODE"},
    {"NoSimulationIntervals",
     [](const FixtureFolder& f) { f.ReplaceLine("FO11.tv4", 4, "1,0,3,0,3"); }, Workbench(), 8,
     "  ERROR # 8 - SIMULATION (NOT PROCESS) FILE ENCOUNTERED"},
    {"SimulationFileOnline", [](const FixtureFolder&) {}, Online(), 8,
     "  ERROR # 8 - SIMULATION (NOT PROCESS) FILE ENCOUNTERED"},
    {"RunLongerThanTables",
     [](const FixtureFolder& f) { f.ReplaceLine("FO11.tv4", 4, "1,5732,3,0,3"); }, Workbench(), 13,
     "  ERROR #13 - REVISED SIMULATION CONDITIONS INCORRECT"},
    {"LogCvNegative",
     [](const FixtureFolder& f) {
       // The tag, tuning and process files change together: TI101 becomes a log variable with a
       // process value of -1, which has no logarithm.
       f.ReplaceLine("FO11.tv1", 6, Tv1Line("TI101", "     X "));
       f.ReplaceLine("FO11.tv3", 21, "1000000,-1000000,1000000,0,60,40,0,0,1,1,0,1000000,1000000");
       f.ReplaceLine("FO11.tv4", 6, "-1,0,0,-1");
     },
     Workbench(), 14, "  ERROR #14 - PROCESS VALUE XFORMATION ERROR"},
    {"ProcessFileTruncated",
     [](const FixtureFolder& f) {
       std::vector<std::string> lines = f.Lines("FO11.tv4");
       lines.resize(6);
       f.Write("FO11.tv4", lines);
     },
     Workbench(), 15, "  ERROR #15 - PROCESS FILE SYNTAX READ ERROR", false,
     "  File FO11.tv4, Line 7: The File Ends Before The Name Line Of MV FC100 - Not Read"},
    {"Version",
     [](const FixtureFolder&) {},
     {.name = "FO11", .version = "6.1.1 XY"},
     20,
     "  ERROR #20 - INCORRECT TORVENTX.DLL VERSION"},
    {"StoppedOnHp",
     [](const FixtureFolder& f) {
       // The first line is -99 here, where the stop request test below writes 1. The call returns
       // -1 and, as the case has no error line, FO11.tv8 must keep the bytes of the first run.
       f.Write("torvedbs.tvx", {"-99", "'FO11    '", "-99"});
     },
     {.name = "FO11", .platform = "HP"},
     -1,
     ""},
};

class ExportErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExportErrorTest, StatusReportAndUntouchedFiles) {
  const ErrorCase& c = GetParam();
  FixtureFolder folder("FO11");
  // The first run must succeed, since it writes the files whose bytes are compared later. They are
  // read before the mutation and the second call can touch them.
  ASSERT_EQ(testing::CallIn(&TORVENTX, folder.path(), Workbench()).status, 0);
  const std::string tv8 = folder.Bytes("FO11.tv8");
  const std::string tv9 = folder.Bytes("FO11.tv9");
  const std::string tvo = folder.Bytes("FO11.tvo");
  c.mutate(folder);

  const CallResult r = testing::CallIn(&TORVENTX, folder.path(), c.call);
  EXPECT_EQ(r.status, c.status);
  if (c.line4.empty()) {
    EXPECT_EQ(folder.Bytes("FO11.tv8"), tv8);
  } else {
    const std::vector<std::string> report = folder.Lines("FO11.tv8");
    ASSERT_EQ(report.size(), c.cause.empty() ? 4u : 5u);
    EXPECT_EQ(report[0], "\"FO11    \"");
    EXPECT_EQ(report[3], c.line4);
    if (!c.cause.empty()) {
      EXPECT_EQ(report[4], c.cause);
    }
  }
  // The file carries its time of writing, so the comparison can also reveal a rewrite with the
  // same values once the clock has moved on.
  EXPECT_EQ(folder.Bytes("FO11.tvo"), tvo) << "the final values of the earlier run stay";
  if (!c.solutionWritten) {
    EXPECT_EQ(folder.Bytes("FO11.tv9"), tv9);
  }
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Statuses, ExportErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// A failed call after a clearing call returns zeros in both blocks; a failed "CONTINUE" call
// returns the previous results.
TEST(ExportErrorBlocks, ClearedOrKept) {
  FixtureFolder folder("FO11");
  const CallResult good = testing::CallIn(&TORVENTX, folder.path(), Workbench());
  ASSERT_EQ(good.status, 0);
  // The last number of the run line is the optimizer code; 1 is refused with status 7, so both
  // calls below fail for the same reason and differ only in how they start.
  folder.ReplaceLine("FO11.tv4", 4, "1,3,3,0,1");
  // This call has to come before the clearing one, which would leave no earlier results to keep.
  const CallResult kept =
      testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11", .startMode = "CONTINUE"});
  EXPECT_EQ(kept.status, 7);
  EXPECT_EQ(kept.mv, good.mv);
  EXPECT_EQ(kept.cv, good.cv);
  const CallResult cleared = testing::CallIn(&TORVENTX, folder.path(), Workbench());
  EXPECT_EQ(cleared.status, 7);
  EXPECT_EQ(cleared.Mv(1, 1), 0.0f);
  EXPECT_EQ(cleared.Cv(2, 1), 0.0f);
}

// Online, for every platform but "AX", a stop request in torvedbs.tvx ends the call without final
// values; the same file is no request on "AX".
TEST(ExportStopRequest, EndsTheCallWithoutFinalValues) {
  struct Row {
    const char* platform;
    bool finalValues;
  };
  // Each row gets a new folder, so a final values file written for one platform cannot be found by
  // the check of another. Two blanks count as a platform other than AX.
  for (const Row& row : {Row{"PC", false}, Row{"  ", false}, Row{"AX", true}}) {
    FixtureFolder folder("FO11");
    // Makes the process file an online one; with the fixture's simulation line the call would end
    // with error 8.
    folder.ReplaceLine("FO11.tv4", 4, "0,-1,3,0,3");
    folder.Write("torvedbs.tvx", {"1", "'FO11    '", "-99"});
    CallArguments call = Online();
    call.platform = row.platform;
    const CallResult r = testing::CallIn(&TORVENTX, folder.path(), call);
    // The status is 0 with and without the stop, so only the presence of FO11.tvo tells the two
    // apart.
    EXPECT_EQ(r.status, 0) << row.platform;
    EXPECT_EQ(folder.Exists("FO11.tvo"), row.finalValues) << row.platform;
  }
}

// A run whose final values cannot be written does not report success: the call ends with status
// 11, <NAME>.tv8 names the file that could not be written, and the result blocks keep what they
// held before the run (here the previous call's results, as the run continues it).
TEST(ExportFinalValues, UnwritableFileIsNoSuccess) {
  FixtureFolder folder("FO11");
  const CallResult before = testing::CallIn(&TORVENTX, folder.path(), Workbench());
  ASSERT_EQ(before.status, 0);
  folder.Remove("FO11.tvo");
  // A directory of that name cannot be opened as a file for writing, whatever rights the user has.
  // The file of the first run is removed first because a directory cannot be created over it.
  std::filesystem::create_directory(folder.path() / "FO11.tvo");
  const CallResult r =
      testing::CallIn(&TORVENTX, folder.path(), {.name = "FO11", .startMode = "CONTINUE"});
  EXPECT_EQ(r.status, 11);
  EXPECT_EQ(r.mv, before.mv);
  EXPECT_EQ(r.cv, before.cv);
  const std::vector<std::string> tv8 = folder.Lines("FO11.tv8");
  // ErrorReportLines has no numbered text for 11, so the fourth line is the message naming the
  // file, and no cause line follows.
  ASSERT_EQ(tv8.size(), 4u);
  // The file name is padded to 32 characters: 8 for FO11.tvo and 24 blanks.
  EXPECT_EQ(tv8[3], "  ERROR - UNABLE TO OPEN FILE: FO11.tvo" + std::string(24, ' '));
}

}  // namespace
}  // namespace torve::library
