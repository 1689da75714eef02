// Calls of host members: variables and array elements go by reference, every other expression as
// a temporary; the host may write any value into any argument or fail the call.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace torve::script {
namespace {

class HostCall : public ::testing::Test {
 protected:
  HostCall() {
    host.Add("SetAll", [](std::span<Value* const> args) {
      for (std::size_t i = 0; i < args.size(); ++i)
        *args[i] = Value::String("w" + std::to_string(i));
    });
    host.Add("GiveKinds", [](std::span<Value* const> args) {
      *args[0] = Value::Null();
      *args[1] = Value::Single(2.5f);
      *args[2] = Value::Boolean(true);
      ArrayData data;
      data.upper = {1};
      data.elements = {Value::Integer(4), Value::String("x")};
      *args[3] = Value::Array(std::move(data));
    });
    host.Add("Fail", [](std::span<Value* const> args) {
      *args[0] = Value::Integer(99);  // written before the failure: the script keeps it
      throw RunError(94, "Invalid use of Null");
    });
  }

  std::string Run(const char* script) {
    if (auto error = engine->AddCode(script)) return "error " + std::to_string(error->number);
    return testing::DescribeAll(host.put);
  }

  testing::SteppingClock clock;
  testing::RecordingHost host;
  std::unique_ptr<Engine> engine = testing::MakeEngine(clock, host);
};

TEST_F(HostCall, VariablesAndElementsGoByReferenceOtherExpressionsAsTemporaries) {
  EXPECT_EQ(Run("Dim a(1)\nx = 1\ny = 2\nConst K = 3\nSetAll x, a(1), 5, (y), y + 0, K\n"
                "Put x, a(1), y, K"),
            "String w0; String w1; Integer 2; Integer 3");
  // The host saw the values the script passed.
  ASSERT_EQ(host.calls.size(), 2u);
  ASSERT_EQ(host.calls[0].args.size(), 6u);
  EXPECT_EQ(testing::Describe(host.calls[0].args[0]), "Integer 1");
  EXPECT_EQ(testing::Describe(host.calls[0].args[1]), "Empty");
  EXPECT_EQ(testing::Describe(host.calls[0].args[4]), "Integer 2");
}

TEST_F(HostCall, CallFormsAllReachTheMember) {
  EXPECT_EQ(Run("Call SetAll(a, b)\nshare.SetAll c\nCall share.SetAll(d)\nPut a, b, c, d"),
            "String w0; String w1; String w0; String w0");
}

TEST_F(HostCall, ProcedureParametersPassTheScriptsVariableOn) {
  EXPECT_EQ(Run("Sub Fill(v)\nSetAll v\nEnd Sub\nFill z\nPut z"), "String w0");
}

TEST_F(HostCall, HostMayWriteAnySubtype) {
  EXPECT_EQ(Run("GiveKinds a, b, c, d\nPut a, b, c, UBound(d), d(1)"),
            "Null; Single 2.5; Boolean True; Long 1; String x");
}

TEST_F(HostCall, HostErrorReachesTheScriptAtTheCall) {
  EXPECT_EQ(Run("On Error Resume Next\nv = 1\nFail v\nPut Err.Number, v"), "Long 94; Integer 99");
  const auto error = engine->AddCode("x = 1\nFail x");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number, 94);
  EXPECT_EQ(error->line, 2);
}

}  // namespace
}  // namespace torve::script
