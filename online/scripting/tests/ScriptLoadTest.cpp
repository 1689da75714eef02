// LoadPreScript and LoadPostScript: the file, the switch, the top-level statements, the change
// flags and the failure path.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"

namespace torve::scripting {
namespace {

class ScriptLoad : public testing::ScriptFixture {
 protected:
  // Neither this file nor the model file exists before a load, so finding one afterwards shows
  // that the load wrote it.
  bool TagFileExists() const { return std::filesystem::exists(temp / "online/PU01/PU01.tv1"); }
  bool ModelFileExists() const { return std::filesystem::exists(temp / "online/PU01/PU01.tv2"); }
};

TEST_F(ScriptLoad, NoFileGivesAnEmptyScriptAndKeepsTheSwitch) {
  // Switch and text are set first, so the test can tell that a missing file clears the text but
  // leaves the switch alone.
  state.Scripts.Pre().SetEnabled(-1);
  state.Scripts.Pre().SetText("old");
  LoadPreScript(runtime);
  EXPECT_EQ(state.Scripts.Pre().Text(), "");
  EXPECT_EQ(state.Scripts.Pre().Enabled(), -1);
  EXPECT_FALSE(runtime.scripts.PreScriptLoadError);
  ASSERT_NE(runtime.scripts.PreScriptEngine, nullptr);
}

TEST_F(ScriptLoad, TheStatusLineSetsTheSwitchAndTheTopLevelStatementsRunAtOnce) {
  PutScript(ScriptKind::Post, "Call SET_MVHLIM(2, 75, ierr)\r\nSub Helper()\r\nEnd Sub", true);
  script::Engine& engine = LoadPostScript(runtime);
  EXPECT_EQ(&engine, runtime.scripts.PostScriptEngine.get());
  EXPECT_EQ(state.Scripts.Post().Text(), "Call SET_MVHLIM(2, 75, ierr)\r\nSub Helper()\r\nEnd Sub");
  EXPECT_EQ(state.Scripts.Post().Enabled(), -1);
  // The limit is 75 before any procedure has been called, so loading a script already acts on the
  // controller.
  EXPECT_EQ(c().Tuning.Mv[2].MvLimitHigh, 75.0f);
  EXPECT_EQ(runtime.scripts.LoadedFor, c().Name);
  // The loaded procedures stay in the engine for the runs.
  EXPECT_FALSE(engine.ExecuteStatement("Helper"));
}

TEST_F(ScriptLoad, APhraseInACommentNeitherSwitchesNorLeavesTheScript) {
  PutScript(ScriptKind::Pre, "' Status PreProcess = OFF\r\n\r\nx = 1", true);
  LoadPreScript(runtime);
  EXPECT_FALSE(runtime.scripts.PreScriptLoadError);
  EXPECT_EQ(state.Scripts.Pre().Text(), "' Status PreProcess = OFF\r\n\r\nx = 1");
  EXPECT_EQ(state.Scripts.Pre().Enabled(), -1);
}

TEST_F(ScriptLoad, AFileOutOfTheLayoutIsRefusedWithItsLine) {
  temp.Put("online/PU01/PU01_Pre.scp", "Status PreProcess = ON\r\nx = 1\r\n");
  state.Scripts.Pre().SetEnabled(-1);
  LoadPreScript(runtime);
  EXPECT_TRUE(runtime.scripts.PreScriptLoadError);
  EXPECT_EQ(state.Scripts.Pre().Text(), "");
  EXPECT_EQ(state.Scripts.Pre().Enabled(), 0);
  EXPECT_NE(state.Scripts.ErrorText().find("at Line 2"), std::string::npos)
      << state.Scripts.ErrorText();
  EXPECT_NE(state.Scripts.ErrorText().find("PU01_Pre.scp: line 2"), std::string::npos)
      << state.Scripts.ErrorText();
}

TEST_F(ScriptLoad, TopLevelMvAsDvChangesOfThePreScriptRewriteTheTagFile) {
  PutScript(ScriptKind::Pre, "Call SET_CVMVDV(3, 2, 1, ierr)");
  LoadPreScript(runtime);
  EXPECT_TRUE(TagFileExists());
  // The change flag that the call sets is back at 0 after the load, and cell (3, 2) has become the
  // tag text "MV2", compared without its trailing blanks.
  EXPECT_EQ(c().MvAsDvChanged, 0);
  EXPECT_EQ(common::TrimRight(c().Tags.MvAsDv[3][1]), "MV2");
}

TEST_F(ScriptLoad, TopLevelModelChangesOfThePreScriptRewriteTheModelFile) {
  PutScript(ScriptKind::Pre, "Call SET_MODELCVMV(1, 1, 2, 3, 0, \"Z\", ierr)");
  LoadPreScript(runtime);
  EXPECT_TRUE(ModelFileExists());
  EXPECT_EQ(c().ModelChanged, 0);
}

TEST_F(ScriptLoad, APostScriptModelChangeStaysInMemory) {
  PutScript(ScriptKind::Post,
            "Call SET_MODELCVMV(1, 1, 2, 3, 0, \"Z\", ierr)\r\nCall SET_CVMVDV(1, 1, 1, e)");
  LoadPostScript(runtime);
  // Both calls take effect in the tables, but loading a post script writes neither file, unlike
  // the two pre-script tests above.
  EXPECT_EQ(c().Model.ModelParams[1][1][1], 2.0f);
  EXPECT_EQ(c().MvAsDvMatrix[1][1], 1);
  EXPECT_FALSE(ModelFileExists());
  EXPECT_FALSE(TagFileExists());
}

struct FailingLoad {
  const char* what;
  const char* script;
  // The line in the note counts from the first line of the script text, without the status and
  // date lines, whereas a layout refusal counts lines of the file.
  const char* note;  // what the diagnostic note holds after the date
};

class FailingLoads : public ScriptLoad, public ::testing::WithParamInterface<FailingLoad> {};

// Follows one failed load through to recovery: text cleared, switch off, a note kept, a usable
// engine in place, and then a good script that loads and switches on again.
TEST_P(FailingLoads, LeaveAnEmptyEngineTheSwitchOffAndANote) {
  PutScript(ScriptKind::Pre, GetParam().script, true);
  state.Scripts.Pre().SetEnabled(-1);
  script::Engine& engine = LoadPreScript(runtime);
  EXPECT_TRUE(runtime.scripts.PreScriptLoadError);
  EXPECT_EQ(state.Scripts.Pre().Text(), "");
  EXPECT_EQ(state.Scripts.Pre().Enabled(), 0);
  EXPECT_NE(state.Scripts.ErrorText().find(GetParam().note), std::string::npos)
      << state.Scripts.ErrorText();
  // The fresh engine holds "share" but no code of the failed text.
  EXPECT_FALSE(engine.ExecuteStatement("Call SET_SCRIPTBUFFER(1, 4, e)"));
  EXPECT_EQ(runtime.scripts.Memory.ScriptBuffers[1], 4.0f);
  // All five scripts define Helper, so an error here proves that nothing of the failed text stayed
  // in the engine.
  EXPECT_TRUE(engine.ExecuteStatement("Helper"));
  // The next load starts with the flag clear.
  PutScript(ScriptKind::Pre, "x = 1", true);
  LoadPreScript(runtime);
  EXPECT_FALSE(runtime.scripts.PreScriptLoadError);
  EXPECT_EQ(state.Scripts.Pre().Enabled(), -1);
}

// Columns count from 1: "If False Then Call " takes 19 characters, so the misspelt name starts at
// column 20. The endless case leaves the line number open; its loop ends because the fixture's
// clock moves 1 ms at each reading and so uses up the budget.
INSTANTIATE_TEST_SUITE_P(
    Loader, FailingLoads,
    ::testing::Values(
        FailingLoad{"syntax", "Sub Helper()\r\nEnd Sub\r\nx = (1",
                    " PreScript Load Error at Line 3"},
        FailingLoad{"runtime", "Sub Helper()\r\nEnd Sub\r\nx = 1 / 0",
                    " PreScript Load Error at Line 3, Column "},
        FailingLoad{"endless", "Sub Helper()\r\nEnd Sub\r\nDo\r\nLoop",
                    " PreScript Load Error at Line "},
        // A misspelt call is refused at load, even where no run would reach it.
        FailingLoad{"unknowncall",
                    "Sub Helper()\r\nEnd Sub\r\nIf False Then Call GET_MVHILIMIT(1, v, e)",
                    " PreScript Load Error at Line 3, Column 20: 1052 Not supported "
                    "by this engine: 'GET_MVHILIMIT'"},
        FailingLoad{"unknownfunction",
                    "Sub Helper()\r\nEnd Sub\r\nSub Later()\r\nv = Avg(1, 2)\r\nEnd Sub",
                    " PreScript Load Error at Line 4, Column 5: 1052 Not supported "
                    "by this engine: 'Avg'"}),
    [](const auto& info) { return std::string(info.param.what); });

// A host object whose member Hold waits 2 s on the program's clock, as a call does that waits
// for a file.
class Waiter : public script::HostObject {
 public:
  std::optional<int> FindMember(std::string_view name) const override {
    return name == "Hold" ? std::optional<int>(0) : std::nullopt;
  }
  void Invoke(int, std::span<script::Value* const>) override {
    forms::Env().Clock().Wait(std::chrono::seconds(2));
  }
};

// The engines measure their budget on the program's clock, on which the calls' own waits pass
// too: a loop over a call that waits ends at the budget instead of holding the program.
TEST_F(ScriptLoad, WaitsInsideCallsCountAgainstTheBudget) {
  // Built without an engine clock, unlike the fixture's runtime, so the budget is measured on the
  // program's clock.
  ScriptRuntime programClock(state);
  Waiter waiter;
  auto engine = programClock.NewEngine();
  ASSERT_FALSE(engine->AddObject("waiter", waiter, true));
  const auto started = env.clock.Monotonic();
  const auto error = engine->AddCode("For i = 1 To 10\r\nHold\r\nNext");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number, 18);
  EXPECT_EQ(error->line, 2);
  // Two calls of 2 s have run: the loop goes on after the first and is stopped at 4 s on the Hold
  // line, so the other eight do not happen.
  EXPECT_EQ(env.clock.Monotonic() - started, std::chrono::seconds(4));
}

TEST_F(ScriptLoad, TheScriptMemoryOutlivesAReload) {
  PutScript(ScriptKind::Pre, "Call SET_SCRIPTKOUNTER(3, 11, e)");
  LoadPreScript(runtime);
  // The second load replaces the script text but must leave the counter alone, since the memory
  // belongs to the runtime's scripts and not to an engine.
  PutScript(ScriptKind::Pre, "x = 1");
  LoadPreScript(runtime);
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[3], 11);
}

}  // namespace
}  // namespace torve::scripting
