// The calls on models, disturbance marks, resets, script memory, run marks and misc tags.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "torve/textio/FormatPattern.h"

namespace torve::scripting {
namespace {

using online::ControllerContext;

// A script, the values it hands to Keep, and the state after it.
struct CallCase {
  // Becomes the suffix of the gtest name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* what;
  const char* script;
  const char* kept;  // the kept values described, joined by "; "
  // Turns the state after the script into text. When it is null the test checks the kept values
  // alone and does not look at expectedAfter.
  std::function<std::string(const ControllerContext&, online::OnlineState&, ScriptMemory&)> after;
  const char* expectedAfter;
};

// Prints at least one decimal and at most four, so 1000 gives "1000.0" and 1.25 gives "1.25"; the
// expected texts below depend on this form.
std::string F(float v) {
  return textio::FormatNumber(v, "0.0###");
}

// Pair (CV 2, input n) of the model: gain, tau, delay and source.
std::string PairText(const ControllerContext& c, int input) {
  // ModelChanged goes last in the text, so one comparison shows both whether the pair was written
  // and whether the change was flagged: -1 after an accepted SET, 0 after a refused one.
  const auto& p = c.Model.ModelParams[2][input];
  return F(p[1]) + " " + F(p[2]) + " " + F(p[3]) + " [" +
         std::string(1, c.Model.ModelSource[2][input]) + "] " + std::to_string(c.ModelChanged);
}

// Gives each case the same starting tables. The values differ from those that the SET cases write,
// so a refused SET shows up as the untouched text "1.5 10.0 2.0 [Z] 0".
class OtherCalls : public testing::ScriptFixture, public ::testing::WithParamInterface<CallCase> {
 protected:
  OtherCalls() {
    Arrange([](online::ControllerContext& shown) {
      auto& pair = shown.Model.ModelParams[2][1];
      pair[1] = 1.5f;
      pair[2] = 10.0f;
      pair[3] = 2.0f;
      shown.Model.ModelSource[2][1] = 'Z';
      shown.Model.ModelParams[2][3][1] = -4.0f;  // DV 1 is model input NumMV + 1 = 3
      shown.MvAsDvMatrix[3][2] = 1;
    });
    // Tag 2 is the last index that the fixture's count of 2 allows; the misctag case reads it and
    // then gets ierr 1 for tag 3.
    state.MiscTags.Set(2, 8.5f);
  }
};

TEST_P(OtherCalls, KeepAndLeave) {
  const CallCase& p = GetParam();
  const auto error = Run(p.script);
  // A refused argument must come back through ierr with the script running on. A run-time error
  // here would mean that the call raised instead of reporting.
  ASSERT_FALSE(error) << error->description;
  std::string kept;
  for (const auto& v : probe.kept) kept += (kept.empty() ? "" : "; ") + testing::Describe(v);
  EXPECT_EQ(kept, p.kept);
  if (p.after) {
    EXPECT_EQ(p.after(c(), state, runtime.scripts.Memory), p.expectedAfter);
  }
}

// Shows pair (2, 1) after the SET_MODELCVMV cases. Their codes are 1 for the CV, 2 for the input,
// 3 for gain, tau or delay and 4 for the source. With CV 0 and gain 5000 the answer is 1, so the
// CV is tested before the gain.
const auto Pair1 = [](const ControllerContext& c, online::OnlineState&, ScriptMemory&) {
  return PairText(c, 1);
};
// Start, finish and error of the pre script, a slash, then the same for the post script; a set
// mark reads -1. The error number must lie from 1 to 9 before it is rounded: 1.5 is stored as 2,
// but 9.4 is refused with ierr 2 although it would round to 9. Text that is no number and Null
// give ierr 1 instead.
const auto Marks = [](const ControllerContext&, online::OnlineState& s, ScriptMemory&) {
  return std::to_string(s.Scripts.Pre().Started()) + " " +
         std::to_string(s.Scripts.Pre().Finished()) + " " +
         std::to_string(s.Scripts.Pre().Error()) + " / " +
         std::to_string(s.Scripts.Post().Started()) + " " +
         std::to_string(s.Scripts.Post().Finished()) + " " +
         std::to_string(s.Scripts.Post().Error());
};
// Flag, counter and buffer at index 7, printed together so that a SET that touched the wrong table
// would show. The value 1 sets the flag, while True, which counts as -1 in VBScript, leaves it
// False. Indexes 0 and 101 are refused with ierr 1.
const auto Memory = [](const ControllerContext&, online::OnlineState&, ScriptMemory& m) {
  return std::string(m.ScriptFlags[7] ? "T" : "F") + " " + std::to_string(m.ScriptCounters[7]) +
         " " + F(m.ScriptBuffers[7]);
};

// Gain is accepted from -1000 to 1000 with both ends included, so 1000.5 gives ierr 3, as do tau
// -0.1 and a Null delay. The source is stored as one character: " 2", "+2" and 2.5 become '2',
// False becomes '0' and Empty becomes a blank. The number 4, a lower-case z and Null are refused
// with ierr 4, and the pair stays as it was.
const CallCase Cases[] = {
    {"get_model_mv", "Call GET_MODELCVMV(2, 1, g, t, d, f, ierr)\nKeep g, t, d, f, ierr",
     "Single 1.5; Single 10; Single 2; String Z; Integer 0", nullptr, ""},
    {"get_model_dv_reads_input_nummv_plus_1",
     "Call GET_MODELCVDV(2, 1, g, t, d, f, ierr)\nKeep g, ierr", "Single -4; Integer 0", nullptr,
     ""},
    {"get_model_bad_cv", "Call GET_MODELCVMV(4, 1, g, t, d, f, ierr)\nKeep g, ierr",
     "Empty; Integer 1", nullptr, ""},
    {"get_model_bad_mv", "Call GET_MODELCVMV(1, 3, g, t, d, f, ierr)\nKeep g, ierr",
     "Empty; Integer 2", nullptr, ""},
    {"set_model_gain_1000", "Call SET_MODELCVMV(2, 1, 1000, 0, 0, 3, ierr)\nKeep ierr", "Integer 0",
     Pair1, "1000.0 0.0 0.0 [3] -1"},
    {"set_model_gain_minus_1000", "Call SET_MODELCVMV(2, 1, -1000, 1, 1, \"Z\", ierr)\nKeep ierr",
     "Integer 0", Pair1, "-1000.0 1.0 1.0 [Z] -1"},
    {"set_model_gain_1000_5", "Call SET_MODELCVMV(2, 1, 1000.5, 0, 0, 3, ierr)\nKeep ierr",
     "Integer 3", Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_tau_negative", "Call SET_MODELCVMV(2, 1, 1, -0.1, 0, 3, ierr)\nKeep ierr",
     "Integer 3", Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_delay_null", "Call SET_MODELCVMV(2, 1, 1, 0, Null, 3, ierr)\nKeep ierr",
     "Integer 3", Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_bad_cv_before_bad_gain", "Call SET_MODELCVMV(0, 1, 5000, 0, 0, 3, ierr)\nKeep ierr",
     "Integer 1", Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_filenum_4", "Call SET_MODELCVMV(2, 1, 1, 0, 0, 4, ierr)\nKeep ierr", "Integer 4",
     Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_filenum_blank", "Call SET_MODELCVMV(2, 1, 1, 0, 0, \" \", ierr)\nKeep ierr",
     "Integer 0", Pair1, "1.0 0.0 0.0 [ ] -1"},
    {"set_model_filenum_2_5", "Call SET_MODELCVMV(2, 1, 1, 0, 0, 2.5, ierr)\nKeep ierr",
     "Integer 0", Pair1, "1.0 0.0 0.0 [2] -1"},
    {"set_model_filenum_text_blank_2", "Call SET_MODELCVMV(2, 1, 1, 0, 0, \" 2\", ierr)\nKeep ierr",
     "Integer 0", Pair1, "1.0 0.0 0.0 [2] -1"},
    {"set_model_filenum_text_plus_2", "Call SET_MODELCVMV(2, 1, 1, 0, 0, \"+2\", ierr)\nKeep ierr",
     "Integer 0", Pair1, "1.0 0.0 0.0 [2] -1"},
    {"set_model_filenum_empty", "Call SET_MODELCVMV(2, 1, 1, 0, 0, Empty, ierr)\nKeep ierr",
     "Integer 0", Pair1, "1.0 0.0 0.0 [ ] -1"},
    {"set_model_filenum_false_is_0", "Call SET_MODELCVMV(2, 1, 1, 0, 0, False, ierr)\nKeep ierr",
     "Integer 0", Pair1, "1.0 0.0 0.0 [0] -1"},
    {"set_model_filenum_lower_z", "Call SET_MODELCVMV(2, 1, 1, 0, 0, \"z\", ierr)\nKeep ierr",
     "Integer 4", Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_filenum_null", "Call SET_MODELCVMV(2, 1, 1, 0, 0, Null, ierr)\nKeep ierr",
     "Integer 4", Pair1, "1.5 10.0 2.0 [Z] 0"},
    {"set_model_dv", "Call SET_MODELCVDV(2, 1, 2, 3, 4, 1, ierr)\nKeep ierr", "Integer 0",
     [](const ControllerContext& c, online::OnlineState&, ScriptMemory&) { return PairText(c, 3); },
     "2.0 3.0 4.0 [1] -1"},
    {"set_model_dv_index_2", "Call SET_MODELCVDV(2, 2, 2, 3, 4, 1, ierr)\nKeep ierr", "Integer 2",
     nullptr, ""},
    {"get_cvmvdv",
     "Call GET_CVMVDV(3, 2, m, ierr)\nCall GET_CVMVDV(3, 1, n, ierr)\nKeep m, n, ierr",
     "Integer 1; Integer 0; Integer 0", nullptr, ""},
    {"set_cvmvdv_2_refused", "Call SET_CVMVDV(1, 1, 2, ierr)\nKeep ierr", "Integer 3",
     [](const ControllerContext& c, online::OnlineState&, ScriptMemory&) {
       // The value 2 is neither 0 nor 1, so both the cell and the change flag must stay 0.
       return std::to_string(c.MvAsDvMatrix[1][1]) + " " + std::to_string(c.MvAsDvChanged);
     },
     "0 0"},
    {"set_cvmvdv_0_5_is_0", "Call SET_CVMVDV(3, 2, 0.5, ierr)\nKeep ierr", "Integer 0",
     [](const ControllerContext& c, online::OnlineState&, ScriptMemory&) {
       // A half rounds to the even neighbour, so 0.5 becomes 0. The cell starts at 1, which makes
       // the 0 proof of a write, and the flag reads -1.
       return std::to_string(c.MvAsDvMatrix[3][2]) + " " + std::to_string(c.MvAsDvChanged);
     },
     "0 -1"},
    {"set_cvmvdv_0_7_is_1", "Call SET_CVMVDV(1, 2, 0.7, ierr)\nKeep ierr", "Integer 0",
     [](const ControllerContext& c, online::OnlineState&, ScriptMemory&) {
       return std::to_string(c.MvAsDvMatrix[1][2]);
     },
     "1"},
    {"set_cvmvdv_bad_mv", "Call SET_CVMVDV(1, 3, 1, ierr)\nKeep ierr", "Integer 2", nullptr, ""},
    {"set_cvreset", "Call SET_CVRESET(3, ierr)\nCall SET_CVRESET(4, e2)\nKeep ierr, e2",
     "Integer 0; Integer 1",
     [](const ControllerContext& c, online::OnlineState&, ScriptMemory&) {
       // CV 3 is the controller's last, so its flag is set, while index 4 in the same script
       // returns ierr 1.
       return std::to_string(c.Tuning.Cv[3].CvResetFlag);
     },
     "1"},
    {"script_flag_true_is_false",
     "Call SET_SCRIPTFLAG(7, True, ierr)\nCall GET_SCRIPTFLAG(7, v, e2)\nKeep ierr, v",
     "Integer 0; Boolean False", Memory, "F 0 0.0"},
    {"script_flag_1",
     "Call SET_SCRIPTFLAG(7, 1, ierr)\nCall GET_SCRIPTFLAG(7, v, e2)\nKeep ierr, v",
     "Integer 0; Boolean True", Memory, "T 0 0.0"},
    {"script_flag_word_refused", "Call SET_SCRIPTFLAG(7, \"x\", ierr)\nKeep ierr", "Integer 2",
     Memory, "F 0 0.0"},
    {"script_counter_2_5",
     "Call SET_SCRIPTKOUNTER(7, 2.5, ierr)\nCall GET_SCRIPTKOUNTER(7, v, e)\nKeep ierr, v",
     "Integer 0; Integer 2", Memory, "F 2 0.0"},
    {"script_buffer",
     "Call SET_SCRIPTBUFFER(7, 1.25, ierr)\nCall GET_SCRIPTBUFFER(7, v, e)\nKeep ierr, v",
     "Integer 0; Single 1.25", Memory, "F 0 1.25"},
    {"script_memory_101",
     "Call GET_SCRIPTBUFFER(101, v, ierr)\nCall SET_SCRIPTKOUNTER(0, 1, e)\nKeep ierr, e",
     "Integer 1; Integer 1", Memory, "F 0 0.0"},
    {"marks", "Call SET_PRESCRIPTSTART()\nCall SET_POSTSCRIPTFINISH\nKeep 0", "Integer 0", Marks,
     "-1 0 0 / 0 -1 0"},
    {"prescripterror_9", "Call SET_PRESCRIPTERROR(9, ierr)\nKeep ierr", "Integer 0", Marks,
     "0 0 9 / 0 0 0"},
    {"prescripterror_text_3", "Call SET_PRESCRIPTERROR(\"3\", ierr)\nKeep ierr", "Integer 0", Marks,
     "0 0 3 / 0 0 0"},
    {"prescripterror_1_5_is_2", "Call SET_POSTSCRIPTERROR(1.5, ierr)\nKeep ierr", "Integer 0",
     Marks, "0 0 0 / 0 0 2"},
    {"prescripterror_0_10_9_4",
     "Call SET_PRESCRIPTERROR(0, a)\nCall SET_PRESCRIPTERROR(10, b)\nCall SET_PRESCRIPTERROR(9.4, "
     "c)\nCall SET_PRESCRIPTERROR(Empty, d)\nKeep a, b, c, d",
     "Integer 2; Integer 2; Integer 2; Integer 2", Marks, "0 0 0 / 0 0 0"},
    {"prescripterror_text_x_null",
     "Call SET_PRESCRIPTERROR(\"x\", a)\nCall SET_POSTSCRIPTERROR(Null, b)\nKeep a, b",
     "Integer 1; Integer 1", Marks, "0 0 0 / 0 0 0"},
    {"misctag",
     "Call GET_MISCTAG(2, v, ierr)\nCall SET_MISCTAG(1, 3.25, e)\nCall GET_MISCTAG(3, w, e3)\nKeep "
     "v, ierr, e, e3",
     "Single 8.5; Integer 0; Integer 0; Integer 1",
     [](const ControllerContext&, online::OnlineState& s, ScriptMemory&) {
       return F(s.MiscTags.Value(1));
     },
     "3.25"},
};

INSTANTIATE_TEST_SUITE_P(Calls, OtherCalls, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.what); });

using MoreCalls = testing::ScriptFixture;

TEST_F(MoreCalls, MiscTagCallsRefuseEveryIndexWithoutMiscTags) {
  // The fixture's MiscTagCount reads this member at each call, so setting it here is enough to put
  // even index 1 out of range.
  miscTags = 0;
  ASSERT_FALSE(Run("Call GET_MISCTAG(1, v, a)\nCall SET_MISCTAG(1, 2, b)\nKeep a, b"));
  EXPECT_EQ(testing::Describe(probe.kept.at(0)), "Integer 1");
  EXPECT_EQ(testing::Describe(probe.kept.at(1)), "Integer 1");
}

TEST_F(MoreCalls, ACounterBeyondSixteenBitsIsARunTimeError) {
  // 32768 is one above the largest 16-bit integer, so the conversion overflows and ends the script
  // with error 6 instead of filling ierr.
  const auto error = Run("Call SET_SCRIPTKOUNTER(1, 32768, ierr)");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, 6);
  // The failed call must leave the counter as it was; -32768, the lowest 16-bit value, is then
  // stored without an error.
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[1], 0);
  ASSERT_FALSE(Run("Call SET_SCRIPTKOUNTER(1, -32768, ierr)"));
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[1], -32768);
}

TEST_F(MoreCalls, ResetAllDeletesTheStateFileAndClearsTheLabBiases) {
  PutFile(".tvs", {"state"});
  // The first and the last CV get a bias, so a reset that stops short of the whole range would
  // show.
  state.LabBiases.TakeSample(1, 2.0f);
  state.LabBiases.TakeSample(3, 2.0f);
  ASSERT_FALSE(Run("Call SET_CVRESETALL()"));
  EXPECT_FALSE(std::filesystem::exists(temp / "online/PU01/PU01.tvs"));
  EXPECT_EQ(state.LabBiases.Of(1), 0.0f);
  EXPECT_EQ(state.LabBiases.Of(3), 0.0f);
  // Without a state file only the biases change.
  state.LabBiases.TakeSample(2, 1.0f);
  // The first reset has already removed the file. The statement form without Call and parentheses
  // must reach the same call.
  ASSERT_FALSE(Run("SET_CVRESETALL"));
  EXPECT_EQ(state.LabBiases.Of(2), 0.0f);
}

}  // namespace
}  // namespace torve::scripting
