// Fixture controllers whose scaling, horizon, model sources, torvedbs.tvx or name once gave wrong
// results while reporting success: each row gives its status and error line, keeps every move
// within the MV's true move size, and leaves no infinity or NaN in a result block or file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallArguments;
using testing::CallResult;
using testing::FixtureFolder;

struct SafetyCase {
  std::string name;
  std::function<void(const FixtureFolder&)> mutate;
  CallArguments call;
  std::int32_t status;
  std::string line4;      // line 4 of FO11.tv8; empty: no .tv8 file may be written at all
  float moveSize = 0.0f;  // the first MV's move size in plant units; 0: no move checked
  std::function<void(const CallResult&)> check = [](const CallResult&) {};
};

void PrintTo(const SafetyCase& c, std::ostream* os) {
  *os << c.name;
}

// The MV line of FO11.tv1 with addend `offset` and multiplier `scale` (text as in the file).
std::string MvTagLine(const std::string& offset, const std::string& scale) {
  return "'FC100           ','Feed flow                 ','X',' ',' ',' ','X',' ',' '," + offset +
         "," + scale + ",'NONE',";
}

// FO11 optimised (code 2) toward targets 60..62 above its open loop at 54; the MV's move size is
// `moveSize`.
void TowardNewTargets(const FixtureFolder& f, const std::string& processLine,
                      const std::string& moveSize) {
  f.ReplaceLine("FO11.tv3", 21,
                "1000000,-1000000,1000000,-1000000,62,60,0,0,1,1,0,1000000,1000000");
  f.ReplaceLine("FO11.tv3", 23, "1000000,-1000000,100,0," + moveSize + ",1,0,0,1");
  f.ReplaceLine("FO11.tv4", 4, processLine);
}

const std::string kLimitsLine =
    "  ERROR # 3 - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0";
// A scale its 8-character field does not hold (more decimals, beyond its range) is refused by the
// tag file's reading, as the programs with windows refuse it.
const std::string kTagLine =
    "  ERROR # 1 - FILE TV1 INCORRECT NUMBER OF TAGS/TIME/SCALE PARAMETERS";
const std::string kModelLine =
    "  ERROR # 2 - FILE TV2 INVALID MODELFILE NAME,MODEL DATA OR MAXIMUM HORIZON TIME";
const std::string kCommandLine = "  ERROR #16 - INCORRECT CONTROLLER NAME OR RUN COMMAND";

CallArguments OnlineOn(const char* platform, const char* command) {
  return {.name = "FO11", .command = command, .platform = platform, .mode = 1};
}

const SafetyCase kSafetyCases[] = {
    {"MoveSizeWithAddend",
     [](const FixtureFolder& f) {
       f.ReplaceLine("FO11.tv1", 5, MvTagLine("0100.000", "0001.000"));
       TowardNewTargets(f, "1,1,3,0,2", "2");
     },
     {.name = "FO11"},
     0,
     "",
     2.0f,
     [](const CallResult& r) { EXPECT_GT(r.Mv(2, 1), 1.0f) << "moves up toward the targets"; }},
    {"NegativeMvMultiplier",
     [](const FixtureFolder& f) {
       f.ReplaceLine("FO11.tv1", 5, MvTagLine("0000.000", "-001.000"));
       TowardNewTargets(f, "1,1,3,0,2", "2");
     },
     {.name = "FO11"},
     3,
     kLimitsLine},
    {"MultiplierCancellingTheGainDivisor",
     [](const FixtureFolder& f) {
       f.ReplaceLine("FO11.tv1", 5, MvTagLine("0000.000", "-0.00001"));
     },
     {.name = "FO11"},
     1,
     kTagLine},
    {"CvLimitsBeyondFloatRange",
     [](const FixtureFolder& f) {
       f.ReplaceLine("FO11.tv1", 6,
                     "'TI101           ','Reactor temperature       ',' ',' ',' ',' ',' ','X',' '"
                     ",0000.000,1.0E35,'NONE',");
     },
     {.name = "FO11"},
     1,
     kTagLine},
    // A 10-minute horizon at 150 s is 4 steps, fewer than the last move time: the MV's value after
    // its last planned move is the last one of the horizon, the same 22 as no move was planned.
    {"HorizonShorterThanTheLastMove",
     [](const FixtureFolder& f) { f.ReplaceLine("FO11.tv2", 5, "10,0,60"); },
     {.name = "FO11", .interval = 150},
     0,
     "",
     0.0f,
     [](const CallResult& r) { EXPECT_FLOAT_EQ(r.Mv(3, 1), 22.0f); }},
    {"StepResponseFileDigitMissing",
     [](const FixtureFolder& f) {
       f.ReplaceLine("FO11.tv2", 6, "'TI101           ','FC100           ','3'");
     },
     {.name = "FO11"},
     2,
     kModelLine},
    // Without torvedbs.tvx the command decides: a predict call implements no move.
    {"HpWithoutRunFileRunsTheCommand",
     [](const FixtureFolder& f) { TowardNewTargets(f, "0,-1,3,0,2", "5"); },
     OnlineOn("HP", "PREDICT "), 0, "", 5.0f,
     [](const CallResult& r) {
       EXPECT_EQ(r.Mv(1, 1), 22.0f) << "the value before the move";
       EXPECT_GT(r.Mv(2, 1), 0.0f) << "the move that would have been made";
     }},
    {"HpWithoutRunFileOrCommand", [](const FixtureFolder&) {}, OnlineOn("HP", "RUN     "), 16,
     kCommandLine},
    {"NameWithFolder", [](const FixtureFolder&) {}, {.name = "../FO11"}, 16, ""},
    {"NameHidden", [](const FixtureFolder&) {}, {.name = ".FO11"}, 16, ""},
    {"NameEmpty", [](const FixtureFolder&) {}, {.name = ""}, 16, ""},
    {"NameFromRunFileWithFolder",
     [](const FixtureFolder& f) {
       f.Write("torvedbs.tvx", {"0", "'../FO11 '", "0"});
     },
     {.name = "FO11", .platform = "HP"},
     16,
     ""},
};

// True when a file of the folder holds the text of an infinity or NaN, or a field of asterisks.
bool AnyFileHoldsANonFiniteNumber(const FixtureFolder& folder) {
  const std::regex nonFinite(R"(\b(nan|inf|infinity)\b|\*\*\*)", std::regex::icase);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (std::regex_search(folder.Bytes(entry.path().filename().string()), nonFinite)) return true;
  }
  return false;
}

bool AnyTv8Written(const FixtureFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".tv8") return true;
  }
  return false;
}

class ExportSafetyTest : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(ExportSafetyTest, StatusMovesAndFiniteResults) {
  const SafetyCase& c = GetParam();
  FixtureFolder folder("FO11");
  c.mutate(folder);
  const CallResult r = testing::CallIn(&TORVENTX, folder.path(), c.call);
  EXPECT_EQ(r.status, c.status);
  if (c.line4.empty() && c.status != 0) {
    EXPECT_FALSE(AnyTv8Written(folder)) << "no file may be named after an unusable name";
  } else if (!c.line4.empty()) {
    const std::vector<std::string> report = folder.Lines("FO11.tv8");
    // A tag file the reading refused is named with its line after the error line, tuning values
    // the library cannot convert and a missing step-response file with the finding that names
    // them.
    const bool refusedTagFile = c.line4.find("FILE TV1") != std::string::npos && c.status == 1;
    const bool tuningFinding = c.status == 3;
    const bool modelFinding = c.status == 2;
    ASSERT_EQ(report.size(), refusedTagFile || tuningFinding || modelFinding ? 5u : 4u)
        << report.back();
    EXPECT_EQ(report[3], c.line4);
    if (refusedTagFile) {
      EXPECT_EQ(report[4].rfind("  File FO11.tv1, Line ", 0), 0u) << report[4];
    }
    if (modelFinding) {
      EXPECT_EQ(report[4],
                "  File FO11.tv2: The Step-Response File FO11.tw3 Of The Pair TI101, FC100 Is "
                "Missing - Not Run");
    }
    if (tuningFinding) {
      EXPECT_EQ(report[4],
                "  File FO11.tv3: The Scale Multiplier Of Tag FC100, -1, Is Negative - Not Run");
    }
  }
  for (float v : r.mv) EXPECT_TRUE(std::isfinite(v));
  for (float v : r.cv) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FALSE(AnyFileHoldsANonFiniteNumber(folder));
  if (c.moveSize > 0.0f) {
    EXPECT_LE(std::fabs(r.Mv(2, 1)), c.moveSize + 1.0E-4f) << "the first move";
  }
  c.check(r);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExportSafetyTest, ::testing::ValuesIn(kSafetyCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torve::library
