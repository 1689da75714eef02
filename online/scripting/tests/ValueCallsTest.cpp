// The 74 calls on variable values, each by name through a script: the right table, index bounds,
// value tests and conversions.
#include <gtest/gtest.h>

#include <functional>

#include "ScriptFixture.h"
#include "torve/common/Text.h"
#include "torve/textio/FormatPattern.h"

namespace torve::scripting {
namespace {

using online::ControllerContext;

// Runs short scripts that call the value functions by name, then compares the error code and value
// handed to Keep, and the displayed controller's tables, with what is expected. One table pairs
// the GET and SET names with an accessor to the field behind them; the GET tests plant a value
// through that accessor and the SET tests read the stored value back through it. Further tables
// hold edge cases of index and value conversion and calls that end in a run-time error. A last
// test covers a controller without DVs.
enum class Field { Number, Word, Code };

// Only the accessor that matches `field` is filled. The other two are empty functions, and calling
// one would throw, so tests must branch on `field` first.
struct ValueRow {
  const char* get;
  const char* set;  // "" when there is none
  char bound;       // 'M' MVs (2), 'C' CVs (3), 'D' DVs (1), 'T' trajectory points (15)
  Field field;
  std::function<float&(ControllerContext&, int)> number;
  std::function<std::string&(ControllerContext&, int)> word;
  std::function<int&(ControllerContext&, int)> code;
};

// Each macro supplies the last four members of a row, the kind and the three accessors, with {}
// for the two that do not apply. The expression is written in terms of c and i, the parameters of
// the lambda.
#define NUM(expr) \
  Field::Number, [](ControllerContext& c, int i) -> float& { return expr; }, {}, {}
#define WORD(expr) \
  Field::Word, {}, [](ControllerContext& c, int i) -> std::string& { return expr; }, {}
#define CODE(expr) Field::Code, {}, {}, [](ControllerContext& c, int i) -> int& { return expr; }

// The 40 rows, six of them without a SET, make up 40 + 34 = 74 calls. Watch the number of Ls in
// the low limits: GET_CVLLLIM reads CvTargetLowLow and GET_CVLLIM reads CvTargetLow.
const ValueRow Rows[] = {
    {"GET_MVSP", "SET_MVSP", 'M', NUM(c.Process.Mv[i].MvSetpointInitial)},
    {"GET_MVNEWSP", "SET_MVNEWSP", 'M', NUM(c.Results.MvNewSetpoint[i])},
    {"GET_MVHLIM", "SET_MVHLIM", 'M', NUM(c.Tuning.Mv[i].MvLimitHigh)},
    {"GET_MVLLIM", "SET_MVLLIM", 'M', NUM(c.Tuning.Mv[i].MvLimitLow)},
    {"GET_MVCOST", "SET_MVCOST", 'M', NUM(c.Tuning.Mv[i].MvMoveCost)},
    {"GET_MVSIZE", "SET_MVSIZE", 'M', NUM(c.Tuning.Mv[i].MvMoveSize)},
    {"GET_MVPENALTY", "SET_MVPENALTY", 'M', NUM(c.Tuning.Mv[i].MvMovePenalty)},
    {"GET_MVCRITICAL", "SET_MVCRITICAL", 'M', WORD(c.Tuning.Mv[i].MvCritical)},
    {"GET_MVSTATUS", "SET_MVSTATUS", 'M', WORD(c.Process.Mv[i].MvStatus)},
    {"GET_MVATW", "SET_MVATW", 'M', CODE(c.Process.Mv[i].MvAntiWindup)},
    {"GET_MVSS", "", 'M', NUM(c.Results.MvSteadyState[i])},
    {"GET_MVLAST", "", 'M', NUM(c.Results.MvLastMove[i])},
    {"GET_MVMODE", "", 'M', WORD(c.Process.Mv[i].MvMode)},
    {"GET_MVVALIDHI", "SET_MVVALIDHI", 'M', NUM(c.Tuning.Mv[i].MvValidHigh)},
    {"GET_MVVALIDLO", "SET_MVVALIDLO", 'M', NUM(c.Tuning.Mv[i].MvValidLow)},
    {"GET_CVPV", "SET_CVPV", 'C', NUM(c.Process.Cv[i].CvProcessValue)},
    {"GET_CVHHLIM", "SET_CVHHLIM", 'C', NUM(c.Tuning.Cv[i].CvTargetHighHigh)},
    {"GET_CVHLIM", "SET_CVHLIM", 'C', NUM(c.Tuning.Cv[i].CvTargetHigh)},
    {"GET_CVLLLIM", "SET_CVLLLIM", 'C', NUM(c.Tuning.Cv[i].CvTargetLowLow)},
    {"GET_CVLLIM", "SET_CVLLIM", 'C', NUM(c.Tuning.Cv[i].CvTargetLow)},
    {"GET_CVHHPENALTY", "SET_CVHHPENALTY", 'C', NUM(c.Tuning.Cv[i].CvPenaltyHighHigh)},
    {"GET_CVHPENALTY", "SET_CVHPENALTY", 'C', NUM(c.Tuning.Cv[i].CvPenaltyHigh)},
    {"GET_CVLLPENALTY", "SET_CVLLPENALTY", 'C', NUM(c.Tuning.Cv[i].CvPenaltyLowLow)},
    {"GET_CVLPENALTY", "SET_CVLPENALTY", 'C', NUM(c.Tuning.Cv[i].CvPenaltyLow)},
    {"GET_CVCRITICAL", "SET_CVCRITICAL", 'C', WORD(c.Tuning.Cv[i].CvCritical)},
    {"GET_CVSTATUS", "SET_CVSTATUS", 'C', WORD(c.Process.Cv[i].CvStatus)},
    {"GET_CVRAMP", "SET_CVRAMP", 'C', NUM(c.Tuning.Cv[i].CvPenaltyRamp)},
    {"GET_CVSS", "", 'C', NUM(c.Results.CvSteadyState[i])},
    {"GET_CVPREDERR", "", 'C', NUM(c.Results.CvPredError[i])},
    {"GET_CVMODEL", "", 'C', NUM(c.Results.CvModelValue[i])},
    {"GET_CVMAXDEVHI", "SET_CVMAXDEVHI", 'C', NUM(c.Tuning.Cv[i].CvMaxDevHigh)},
    {"GET_CVMAXDEVLO", "SET_CVMAXDEVLO", 'C', NUM(c.Tuning.Cv[i].CvMaxDevLow)},
    {"GET_CVVALIDHI", "SET_CVVALIDHI", 'C', NUM(c.Tuning.Cv[i].CvValidHigh)},
    {"GET_CVVALIDLO", "SET_CVVALIDLO", 'C', NUM(c.Tuning.Cv[i].CvValidLow)},
    {"GET_CVTRAJPEN", "SET_CVTRAJPEN", 'T', NUM(c.Tuning.TrajectoryPenalty[i])},
    {"GET_DVPV", "SET_DVPV", 'D', NUM(c.Process.Dv[i].DvProcessValue)},
    {"GET_DVCRITICAL", "SET_DVCRITICAL", 'D', WORD(c.Tuning.Dv[i].DvCritical)},
    {"GET_DVSTATUS", "SET_DVSTATUS", 'D', WORD(c.Process.Dv[i].DvStatus)},
    {"GET_DVVALIDHI", "SET_DVVALIDHI", 'D', NUM(c.Tuning.Dv[i].DvValidHigh)},
    {"GET_DVVALIDLO", "SET_DVVALIDLO", 'D', NUM(c.Tuning.Dv[i].DvValidLow)},
};

#undef NUM
#undef WORD
#undef CODE

// The numbers for MVs, CVs and DVs must agree with the tags the fixture sets up. The default
// serves 'T', so a mistyped letter in a row would also get 15.
int BoundOf(char bound) {
  switch (bound) {
    case 'M':
      return 2;
    case 'C':
      return 3;
    case 'D':
      return 1;
    default:
      return 15;
  }
}

// The word that a GET reads as 1 for the call, and the word a SET of 0 stores.
std::string WordForOne(const std::string& name) {
  // Table words are four characters wide with blanks at the end, and they are compared exactly, so
  // the padding matters. The name is searched for a part, which lets GET_ and SET_ names share the
  // function.
  if (name.find("CRITICAL") != std::string::npos) return "YES ";
  if (name.find("MODE") != std::string::npos) return "COMP";
  return "ON  ";
}
std::string WordForZero(const std::string& name) {
  // No case for MODE is needed, because GET_MVMODE has no SET.
  return name.find("CRITICAL") != std::string::npos ? "NO  " : "OFF ";
}

class ValueCalls : public testing::ScriptFixture, public ::testing::WithParamInterface<ValueRow> {
 protected:
  // Runs "Call <name>(ix, Val1, ierr)" with Val1 holding `value` first; gives ierr and Val1.
  std::pair<std::string, std::string> Call(const std::string& name, const std::string& ix,
                                           const std::string& value) {
    // `value` is pasted in as script source, so a text has to bring its own quotes, as in
    // "\"keep\"". Keep hands over ierr first and Val1 second, the order in which the results are
    // taken below.
    const auto error =
        Run("Val1 = " + value + "\nCall " + name + "(" + ix + ", Val1, ierr)\nKeep ierr, Val1");
    // A run-time error is returned as text in place of ierr, so the comparison in the test fails
    // and shows the error number.
    if (error) return {"error " + std::to_string(error->number), ""};
    return {testing::Describe(probe.kept.at(0)), testing::Describe(probe.kept.at(1))};
  }
};

// Val1 starts as the text keep, which shows both that a good call replaces it and that a refused
// one leaves it alone.
TEST_P(ValueCalls, GetReadsItsTableAtTheIndexAndRefusesIndicesOutsideTheBound) {
  const ValueRow& row = GetParam();
  const int bound = BoundOf(row.bound);
  const int ix = bound;  // the last element, so that a call reading element 1 is caught
  std::string expected;
  Arrange([&](online::ControllerContext& shown) {
    switch (row.field) {
      case Field::Number:
        // Element 1 gets a different number, so reading the wrong element cannot give 7.25.
        if (bound > 1) row.number(shown, 1) = -1.0f;
        // 7.25 is exact in a float, so its text form has no rounding digits.
        row.number(shown, ix) = 7.25f;
        expected = "Single 7.25";
        break;
      case Field::Word:
        row.word(shown, ix) = WordForOne(row.get);
        expected = "Integer 1";
        break;
      case Field::Code:
        row.code(shown, ix) = -1;
        expected = "Integer -1";
        break;
    }
    // Runs after the value was planted, so the test on the bound matters: for a DV call the last
    // element is element 1, and writing here would destroy the expected word.
    if (bound > 1 && row.field != Field::Number) {
      (row.field == Field::Word ? (void)(row.word(shown, 1) = "NO  ")
                                : (void)(row.code(shown, 1) = 0));
    }
  });
  EXPECT_EQ(Call(row.get, std::to_string(ix), "\"keep\""),
            std::make_pair(std::string("Integer 0"), expected));
  // Indices start at 1, so 0 is refused just like the one past the end, which is 3 for an MV call
  // and 16 for the trajectory.
  EXPECT_EQ(Call(row.get, "0", "\"keep\""),
            std::make_pair(std::string("Integer 1"), std::string("String keep")));
  EXPECT_EQ(Call(row.get, std::to_string(bound + 1), "\"keep\""),
            std::make_pair(std::string("Integer 1"), std::string("String keep")));
}

// A suite of its own, so that it can be given only the rows that have a SET while it shares the
// Call helper.
class SetValueCalls : public ValueCalls {};

TEST_P(SetValueCalls, StoreAtTheIndexAndRefuseIndicesOutsideTheBound) {
  const ValueRow& row = GetParam();
  const int bound = BoundOf(row.bound);
  std::string value = "3.5";
  if (row.field == Field::Word) {
    // The element first holds the word for 1. Storing 0 must then change it, for example from YES
    // to NO, so a call that stores nothing is noticed.
    Arrange(
        [&](online::ControllerContext& shown) { row.word(shown, bound) = WordForOne(row.set); });
    value = "0";
  } else if (row.field == Field::Code) {
    // The code fields accept -1 and 0 but not 2, as the edge cases below show.
    value = "-1";
  }
  EXPECT_EQ(Call(row.set, std::to_string(bound), value).first, "Integer 0");
  // The accessors need a context they could modify, so the stored value is read from a copy, taken
  // after the call.
  online::ControllerContext held = c();
  switch (row.field) {
    case Field::Number:
      EXPECT_EQ(row.number(held, bound), 3.5f);
      break;
    case Field::Word:
      EXPECT_EQ(row.word(held, bound), WordForZero(row.set));
      break;
    case Field::Code:
      EXPECT_EQ(row.code(held, bound), -1);
      break;
  }
  // Checked after the stored value, so these refused calls have no part in that comparison.
  EXPECT_EQ(Call(row.set, std::to_string(bound + 1), value).first, "Integer 1");
  EXPECT_EQ(Call(row.set, "0", value).first, "Integer 1");
}

// Leaves out the rows whose SET name is empty; they have no call to make, and the name also serves
// as the test's name, which GoogleTest does not allow to be empty.
std::vector<ValueRow> RowsWithSet() {
  std::vector<ValueRow> rows;
  for (const ValueRow& row : Rows) {
    if (*row.set != '\0') rows.push_back(row);
  }
  return rows;
}

// The GET name becomes the test name, so it has to be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllValueCalls, ValueCalls, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.get); });
INSTANTIATE_TEST_SUITE_P(AllValueCalls, SetValueCalls, ::testing::ValuesIn(RowsWithSet()),
                         [](const auto& info) { return std::string(info.param.set); });

// Edge cases of the convention: a script, and what ierr, Val1 and the table are afterwards.
struct EdgeCase {
  // Becomes the test name, so each case needs a different one without blanks.
  const char* what;
  const char* script;  // ends by handing ierr and Val1 to Keep
  const char* ierr;
  const char* val;
  // Gives the table entry as text for comparison with tableAfter; nullptr when the case is about
  // ierr and Val1 alone.
  std::function<std::string(const ControllerContext&)> table;
  const char* tableAfter;
};

// Writes at least one and at most four decimals, so 4 becomes "4.0" and -2.5 stays "-2.5". The
// expected texts in the cases follow this form.
std::string Num(float v) {
  return textio::FormatNumber(v, "0.0###");
}

// The cases show three codes in ierr: 0 when the call was carried out, 1 when the index was
// refused and 2 when the value was refused. A refusal is not a run-time error, so the script goes
// on to Keep.
class ConventionEdges : public testing::ScriptFixture,
                        public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ConventionEdges, GiveTheirCodeValueAndTable) {
  const EdgeCase& p = GetParam();
  Arrange([](online::ControllerContext& shown) {
    // The values at index 2 are distinct, so the cases with fractional or text indices can show
    // which element was read.
    shown.Process.Mv[2].MvSetpointInitial = 22.0f;
    shown.Process.Cv[2].CvProcessValue = 33.0f;
    shown.Process.Mv[1].MvMode = "MAN ";
    shown.Process.Mv[2].MvMode = "DCS ";
    shown.Process.Cv[3].CvStatus = "CALC";
    // Starts at 1 so that a refused size, which leaves 1.0, differs from a stored empty value,
    // which gives 0.0.
    shown.Tuning.Mv[1].MvMoveSize = 1.0f;
  });
  // A case that never assigns Val1 hands over Empty, which is how a refused GET shows that it
  // wrote nothing.
  const auto error = Run(std::string(p.script) + "\nKeep ierr, Val1");
  ASSERT_FALSE(error) << error->description;
  EXPECT_EQ(testing::Describe(probe.kept.at(0)), p.ierr);
  EXPECT_EQ(testing::Describe(probe.kept.at(1)), p.val);
  // The value tests differ between calls that look alike: SET_MVCRITICAL takes 5 or Null as NO
  // with code 0, while SET_CVCRITICAL refuses 5 with code 2. A negative number is stored as a cost
  // but refused as a move size. Val1 itself keeps its type and text after a SET, even when the
  // text is stored as a number.
  if (p.table) {
    EXPECT_EQ(p.table(c()), p.tableAfter);
  }
}

const EdgeCase Edges[] = {
    {"text_index", "Call GET_MVSP(\"2\", Val1, ierr)", "Integer 0", "Single 22", nullptr, ""},
    {"index_2_5_is_2", "Call GET_CVPV(2.5, Val1, ierr)", "Integer 0", "Single 33", nullptr, ""},
    {"index_1_5_is_2", "Call GET_CVPV(1.5, Val1, ierr)", "Integer 0", "Single 33", nullptr, ""},
    {"index_above_the_bound_before_rounding", "Call GET_MVSP(2.4, Val1, ierr)", "Integer 1",
     "Empty", nullptr, ""},
    {"index_0_6_refused", "Val1 = 9\nCall GET_MVSP(0.6, Val1, ierr)", "Integer 1", "Integer 9",
     nullptr, ""},
    {"empty_index_refused", "Call GET_MVSP(Empty, Val1, ierr)", "Integer 1", "Empty", nullptr, ""},
    {"null_index_refused", "Call GET_MVSP(Null, Val1, ierr)", "Integer 1", "Empty", nullptr, ""},
    {"true_index_refused", "Call GET_MVSP(True, Val1, ierr)", "Integer 1", "Empty", nullptr, ""},
    {"word_index_refused", "Call GET_MVSP(\"two\", Val1, ierr)", "Integer 1", "Empty", nullptr, ""},
    {"mode_man", "Call GET_MVMODE(1, Val1, ierr)", "Integer 0", "Integer 0", nullptr, ""},
    {"mode_dcs", "Call GET_MVMODE(2, Val1, ierr)", "Integer 0", "Integer 0", nullptr, ""},
    {"cv_calc", "Call GET_CVSTATUS(3, Val1, ierr)", "Integer 0", "Integer 2", nullptr, ""},
    {"mv_critical_5_is_no", "Val1 = 5\nCall SET_MVCRITICAL(1, Val1, ierr)", "Integer 0",
     "Integer 5", [](const ControllerContext& c) { return c.Tuning.Mv[1].MvCritical; }, "NO  "},
    {"mv_critical_null_is_no", "Val1 = Null\nCall SET_MVCRITICAL(1, Val1, ierr)", "Integer 0",
     "Null", [](const ControllerContext& c) { return c.Tuning.Mv[1].MvCritical; }, "NO  "},
    {"dv_critical_word_refused", "Val1 = \"yes\"\nCall SET_DVCRITICAL(1, Val1, ierr)", "Integer 2",
     "String yes", [](const ControllerContext& c) { return c.Tuning.Dv[1].DvCritical; }, "NO  "},
    {"cv_critical_5_refused", "Val1 = 5\nCall SET_CVCRITICAL(1, Val1, ierr)", "Integer 2",
     "Integer 5", [](const ControllerContext& c) { return c.Tuning.Cv[1].CvCritical; }, "NO  "},
    {"cv_critical_text_1", "Val1 = \"1\"\nCall SET_CVCRITICAL(1, Val1, ierr)", "Integer 0",
     "String 1", [](const ControllerContext& c) { return c.Tuning.Cv[1].CvCritical; }, "YES "},
    {"mv_status_true_refused", "Val1 = True\nCall SET_MVSTATUS(1, Val1, ierr)", "Integer 2",
     "Boolean True", [](const ControllerContext& c) { return c.Process.Mv[1].MvStatus; }, "ON  "},
    {"cv_status_2_calc", "Val1 = 2\nCall SET_CVSTATUS(1, Val1, ierr)", "Integer 0", "Integer 2",
     [](const ControllerContext& c) { return c.Process.Cv[1].CvStatus; }, "CALC"},
    {"mv_size_negative_refused", "Val1 = -1\nCall SET_MVSIZE(1, Val1, ierr)", "Integer 2",
     "Integer -1", [](const ControllerContext& c) { return Num(c.Tuning.Mv[1].MvMoveSize); },
     "1.0"},
    {"mv_size_null_refused", "Val1 = Null\nCall SET_MVSIZE(1, Val1, ierr)", "Integer 2", "Null",
     [](const ControllerContext& c) { return Num(c.Tuning.Mv[1].MvMoveSize); }, "1.0"},
    {"mv_size_empty_stores_0", "Call SET_MVSIZE(1, Val1, ierr)", "Integer 0", "Empty",
     [](const ControllerContext& c) { return Num(c.Tuning.Mv[1].MvMoveSize); }, "0.0"},
    {"mv_cost_negative_stored", "Val1 = -1\nCall SET_MVCOST(1, Val1, ierr)", "Integer 0",
     "Integer -1", [](const ControllerContext& c) { return Num(c.Tuning.Mv[1].MvMoveCost); },
     "-1.0"},
    {"cv_hlim_negative_stored", "Val1 = -2.5\nCall SET_CVHLIM(2, Val1, ierr)", "Integer 0",
     "Double -2.5", [](const ControllerContext& c) { return Num(c.Tuning.Cv[2].CvTargetHigh); },
     "-2.5"},
    {"text_value_stored_as_number", "Val1 = \" 4.5 \"\nCall SET_MVSP(1, Val1, ierr)", "Integer 0",
     "String  4.5 ",
     [](const ControllerContext& c) { return Num(c.Process.Mv[1].MvSetpointInitial); }, "4.5"},
    {"word_value_refused", "Val1 = \"abc\"\nCall SET_MVSP(1, Val1, ierr)", "Integer 2",
     "String abc",
     [](const ControllerContext& c) { return Num(c.Process.Mv[1].MvSetpointInitial); }, "0.0"},
    {"date_text_value_refused", "Val1 = \"2026/03/05\"\nCall SET_CVPV(1, Val1, ierr)", "Integer 2",
     "String 2026/03/05",
     [](const ControllerContext& c) { return Num(c.Process.Cv[1].CvProcessValue); }, "0.0"},
    {"atw_0_4_is_0", "Val1 = 0.4\nCall SET_MVATW(1, Val1, ierr)", "Integer 0", "Double 0.4",
     [](const ControllerContext& c) { return std::to_string(c.Process.Mv[1].MvAntiWindup); }, "0"},
    {"atw_minus_1", "Val1 = -1\nCall SET_MVATW(1, Val1, ierr)", "Integer 0", "Integer -1",
     [](const ControllerContext& c) { return std::to_string(c.Process.Mv[1].MvAntiWindup); }, "-1"},
    {"atw_2_refused", "Val1 = 2\nCall SET_MVATW(1, Val1, ierr)", "Integer 2", "Integer 2",
     [](const ControllerContext& c) { return std::to_string(c.Process.Mv[1].MvAntiWindup); }, "0"},
    {"trajpen_15", "Val1 = 4\nCall SET_CVTRAJPEN(15, Val1, ierr)", "Integer 0", "Integer 4",
     [](const ControllerContext& c) { return Num(c.Tuning.TrajectoryPenalty[15]); }, "4.0"},
    {"trajpen_16_refused", "Call GET_CVTRAJPEN(16, Val1, ierr)", "Integer 1", "Empty", nullptr, ""},
};

// Each case starts from the fixture's arranged values, so the cases do not depend on their order
// and one can be added anywhere.
INSTANTIATE_TEST_SUITE_P(Convention, ConventionEdges, ::testing::ValuesIn(Edges),
                         [](const auto& info) { return std::string(info.param.what); });

// Values that do not fit their table, and Null stored without a test, fail the call statement.
struct FailingCase {
  const char* script;
  int number;
};

// Unlike a refusal, these failures set no code in ierr: the call statement itself raises an error
// and the script stops there.
class FailingCalls : public testing::ScriptFixture,
                     public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingCalls, RaiseARunTimeErrorAndKeepTheTable) {
  // A start value other than 0 shows that the failed call neither stored a part of the new value
  // nor cleared the old one.
  Arrange([](online::ControllerContext& shown) { shown.Process.Mv[1].MvSetpointInitial = 5.0f; });
  const auto error = Run(GetParam().script);
  // Must hold before the error is looked at, since the lines below read the number and line from
  // it.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, GetParam().number);
  EXPECT_EQ(error->line, 1);
  EXPECT_EQ(c().Process.Mv[1].MvSetpointInitial, 5.0f);
  EXPECT_EQ(c().Tuning.Cv[1].CvTargetHigh, 0.0f);
}

// The script error numbers are 6 for overflow, 94 for invalid use of Null and 450 for a wrong
// number of arguments. 1E+300 is a valid Double but far above the largest Single, about 3.4E+38;
// the text "1e60" converts to a number first and then overflows in the same way. The last case
// leaves out ierr.
INSTANTIATE_TEST_SUITE_P(Convention, FailingCalls,
                         ::testing::Values(FailingCase{"Call SET_MVSP(1, 1E+300, ierr)", 6},
                                           FailingCase{"Call SET_MVSP(1, Null, ierr)", 94},
                                           FailingCase{"Call SET_CVHLIM(1, \"1e60\", ierr)", 6},
                                           FailingCase{"Call GET_MVSP(1, v)", 450}));

using NoDvs = testing::ScriptFixture;

// Index 1 is the one DV index that is valid in the other tests; with no DVs the upper bound is 0
// and even this index is refused.
TEST_F(NoDvs, EveryDvCallRefusesEveryIndex) {
  SetTags(2, 3, 0);
  // SetTags changes the fixture's own context, so the tags are copied to the displayed controller,
  // the one the calls work on.
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.Tags = context.Tags; });
  for (const char* name :
       {"GET_DVPV", "SET_DVPV", "GET_DVCRITICAL", "SET_DVCRITICAL", "GET_DVSTATUS", "SET_DVSTATUS",
        "GET_DVVALIDHI", "SET_DVVALIDHI", "GET_DVVALIDLO", "SET_DVVALIDLO"}) {
    ASSERT_FALSE(Run(std::string("Val1 = 1\nCall ") + name + "(1, Val1, ierr)\nKeep ierr"));
    EXPECT_EQ(testing::Describe(probe.kept.at(0)), "Integer 1") << name;
  }
  // Val1 was 1 in each SET, so a 0 here shows that the refused call did not write to the table
  // despite the index fitting the array.
  EXPECT_EQ(c().Process.Dv[1].DvProcessValue, 0.0f);
}

}  // namespace
}  // namespace torve::scripting
