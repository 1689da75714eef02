// A count that is not a finite number, as a host may hand one to a script, makes every built-in
// that converts a count raise error 5: none converts it to a whole number.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "ScriptTestSupport.h"

namespace torve::script {
namespace {

struct CountCall {
  const char* name;
  const char* call;  // with {n} where the count stands
};
void PrintTo(const CountCall& c, std::ostream* out) {
  *out << c.name;
}

class NonFiniteCount : public ::testing::TestWithParam<CountCall> {
 protected:
  NonFiniteCount() {
    host.Add("NotFinite", [](std::span<Value* const> args) {
      *args[0] = Value::Double(std::numeric_limits<double>::quiet_NaN());
      *args[1] = Value::Double(std::numeric_limits<double>::infinity());
      *args[2] = Value::Double(-std::numeric_limits<double>::infinity());
    });
  }

  testing::SteppingClock clock;
  testing::RecordingHost host;
  std::unique_ptr<Engine> engine = testing::MakeEngine(clock, host);
};

TEST_P(NonFiniteCount, RaisesError5) {
  for (const char* count : {"nan", "plus", "minus"}) {
    std::string call = GetParam().call;
    call.replace(call.find("{n}"), 3, count);
    const auto error =
        engine->AddCode("Dim a(2)\nNotFinite nan, plus, minus\nx = " + call + "\nPut x");
    ASSERT_TRUE(error.has_value()) << call;
    EXPECT_EQ(error->number, 5) << call;
    EXPECT_EQ(error->line, 3) << call;
  }
  EXPECT_TRUE(host.put.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NonFiniteCount,
    ::testing::Values(
        CountCall{"DateAddDays", "DateAdd(\"d\", {n}, #2026/05/07#)"},
        CountCall{"DateAddMonths", "DateAdd(\"m\", {n}, #2026/05/07#)"},
        CountCall{"DateSerial", "DateSerial(2026, {n}, 1)"},
        CountCall{"TimeSerial", "TimeSerial({n}, 0, 0)"},
        CountCall{"Weekday", "Weekday(#2026/05/07#, {n})"},
        CountCall{"DatePart", "DatePart(\"ww\", #2026/05/07#, {n})"},
        CountCall{"Left", "Left(\"abc\", {n})"}, CountCall{"Right", "Right(\"abc\", {n})"},
        CountCall{"Mid", "Mid(\"abc\", 1, {n})"}, CountCall{"Space", "Space({n})"},
        CountCall{"String", "String({n}, \"a\")"}, CountCall{"InStr", "InStr({n}, \"abc\", \"b\")"},
        CountCall{"Replace", "Replace(\"aaa\", \"a\", \"b\", 1, {n})"},
        CountCall{"Split", "Split(\"a b\", \" \", {n})"}, CountCall{"Round", "Round(1.5, {n})"},
        CountCall{"UBound", "UBound(a, {n})"}, CountCall{"FormatNumber", "FormatNumber(1.5, {n})"},
        CountCall{"MonthName", "MonthName({n})"}, CountCall{"Chr", "Chr({n})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::script
