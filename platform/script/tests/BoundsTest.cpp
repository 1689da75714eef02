// The bounds of a run: each overrun is a positioned error, never a hang or a crash.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ScriptTestSupport.h"

namespace torve::script {
namespace {

using namespace std::chrono_literals;

TEST(TimeBudget, EndlessLoopEndsAfterTheBudget) {
  testing::SteppingClock clock(1ms);
  testing::RecordingHost host;
  auto engine = testing::MakeEngine(clock, host);
  const auto started = clock.Monotonic();
  const auto error = engine->AddCode("x = 1\nDo : Loop");
  const auto took = clock.Monotonic() - started;
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, ScriptError::Kind::Runtime);
  EXPECT_EQ(error->number, 18);
  EXPECT_EQ(error->line, 2);
  EXPECT_GE(took, kRunBudget);
  EXPECT_LT(took, kRunBudget + 100ms);
}

TEST(TimeBudget, ResumeNextCannotHoldTheRun) {
  testing::SteppingClock clock(1ms);
  testing::RecordingHost host;
  auto engine = testing::MakeEngine(clock, host, Limits{200ms});
  const auto error =
      engine->ExecuteStatement("On Error Resume Next\nDo\nx = 1 / 0\nLoop\nPut Err.Number");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number, 18);
  EXPECT_TRUE(host.put.empty());
}

TEST(TimeBudget, TimeInsideHostCallsIsNotCounted) {
  testing::SteppingClock clock(0ms);
  testing::RecordingHost host;
  host.Add("Slow", [&](std::span<Value* const>) { clock.Wait(5s); });
  auto engine = testing::MakeEngine(clock, host);
  const auto started = clock.Monotonic();
  EXPECT_FALSE(engine->AddCode("For i = 1 To 100\nSlow\nNext\nPut i").has_value());
  EXPECT_EQ(clock.Monotonic() - started, 500s);
  ASSERT_EQ(host.put.size(), 1u);
  EXPECT_EQ(testing::Describe(host.put[0]), "Integer 101");
}

TEST(TimeBudget, EachRunHasItsOwnBudget) {
  testing::SteppingClock clock(1ms);
  testing::RecordingHost host;
  auto engine = testing::MakeEngine(clock, host, Limits{50ms});
  // About 40 ms of clock readings per run: runs after runs never add up to an overrun.
  const char* text = "For i = 1 To 2500\nNext";
  for (int run = 0; run < 5; ++run) EXPECT_FALSE(engine->ExecuteStatement(text).has_value());
}

TEST(Storage, CopiesShareTheirStorage) {
  testing::SteppingClock clock(0ms);
  testing::RecordingHost host;
  auto engine = testing::MakeEngine(clock, host);
  EXPECT_FALSE(engine
                   ->AddCode("s = Space(1000000)\nReDim a(99999)\nFor i = 0 To 99999\na(i) = s\n"
                             "Next\nb = a\nPut Len(b(99999))")
                   .has_value());
  ASSERT_EQ(host.put.size(), 1u);
  EXPECT_EQ(testing::Describe(host.put[0]), "Long 1000000");
}

struct BoundCase {
  const char* name;
  std::string script;
  ScriptError::Kind kind;
  int number;
  int line;
};
// Cases are named by their name only, in test lists and failures.
void PrintTo(const BoundCase& c, std::ostream* out) {
  *out << c.name;
}

class Bounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(Bounds, OverrunIsAPositionedError) {
  testing::SteppingClock clock(1ms);
  testing::RecordingHost host;
  auto engine = testing::MakeEngine(clock, host);
  const auto error = engine->AddCode(GetParam().script);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, GetParam().kind);
  EXPECT_EQ(error->number, GetParam().number);
  EXPECT_EQ(error->line, GetParam().line);
  EXPECT_GE(error->column, 1);
}

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

const BoundCase kBounds[] = {
    {"DeepRecursion", "Function R(n)\nR = R(n + 1)\nEnd Function\nx = R(1)",
     ScriptError::Kind::Runtime, 28, 2},
    {"RecursionUnderResumeNext", "Sub R()\nOn Error Resume Next\nR\nR\nEnd Sub\nR",
     ScriptError::Kind::Runtime, 28, 3},
    {"DoublingString", "s = \"x\"\nDo\ns = s & s\nLoop", ScriptError::Kind::Runtime, 7, 3},
    {"HugeReDim", "ReDim a(100000000)", ScriptError::Kind::Runtime, 7, 1},
    {"HugeDim", "x = 1\nDim a(100000000)", ScriptError::Kind::Runtime, 7, 2},
    {"HugeTwoDimensions", "ReDim a(1000, 1000)", ScriptError::Kind::Runtime, 7, 1},
    {"HugeSpace", "s = Space(2000000000)", ScriptError::Kind::Runtime, 7, 1},
    {"ManyBigStrings", "s = Space(1000000)\nReDim a(99999)\nFor i = 0 To 99999\na(i) = s & i\nNext",
     ScriptError::Kind::Runtime, 7, 3},
    {"NestedBrackets", "x = " + Repeat("(", 100000) + "1" + Repeat(")", 100000),
     ScriptError::Kind::Compile, 28, 1},
    {"LongOperatorChain", "x = 1" + Repeat(" + 1", 100000), ScriptError::Kind::Compile, 28, 1},
    {"NestedSigns", "x = " + Repeat("-", 100000) + "1", ScriptError::Kind::Compile, 28, 1},
    {"NestedNot", "x = " + Repeat("Not ", 100000) + "1", ScriptError::Kind::Compile, 28, 1},
    {"NestedBlocks", Repeat("If 1 Then\n", 100000), ScriptError::Kind::Compile, 28, 201},
    {"NestedCalls", "x = " + Repeat("Abs(", 100000) + "1" + Repeat(")", 100000),
     ScriptError::Kind::Compile, 28, 1},
};
INSTANTIATE_TEST_SUITE_P(Script, Bounds, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::script
