// The checks of the tag set-up that need no window.
#include <gtest/gtest.h>

#include "torve/tags/TagChecks.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

// Checks the functions that judge and convert the texts of the tag set-up: misc tag entries,
// history column names, days, prediction times and codes. Each takes its input as arguments and
// returns its result, so the tests share no state and can run in any order. Tables pair a text
// with the expected result, and a refusal shows as a false flag, a verdict or an empty optional.
struct MiscCase {
  const char* typed;
  bool accepted;
  const char* stored;
  std::string warning;
};

class MiscTagEntry : public ::testing::TestWithParam<MiscCase> {};

TEST_P(MiscTagEntry, IsCheckedByItsCommasAndColumnName) {
  const MiscCase& c = GetParam();
  const MiscTagCheck check = CheckMiscTagEntry(c.typed);
  EXPECT_EQ(check.accepted, c.accepted);
  // The text is compared only for an accepted entry.
  if (c.accepted) {
    EXPECT_EQ(check.text, c.stored);
  }
  // Compared in both cases, because an accepted entry can carry a warning too: "FLOW1,FIC101"
  // becomes "FLOW1,FIC101,R" with ReadOnlyText.
  EXPECT_EQ(check.warning, c.warning);
}

// The first comma ends the column name and, when there are more, the last one starts the mark.
// "FLOW1,A,B,W" thus has the tag "A,B", refused for its comma. Blanks around the column and the
// tag are kept, while the mark is trimmed and put in upper case: ", w" ends as ",W". An empty mark
// after a last comma is refused, unlike a missing one.
INSTANTIATE_TEST_SUITE_P(
    Entries, MiscTagEntry,
    ::testing::Values(
        MiscCase{"FLOW1,FIC101.PV,R", true, "FLOW1,FIC101.PV,R", ""},
        MiscCase{" FLOW_2 ,FIC-101,W", true, " FLOW_2 ,FIC-101,W", ""},
        MiscCase{"FLOW1,FIC101", true, "FLOW1,FIC101,R", ReadOnlyText},
        MiscCase{"FLOW1, FIC101 , w", true, "FLOW1, FIC101 ,W", ""},
        MiscCase{"FLOW1,FIC101,r ", true, "FLOW1,FIC101,R", ""},
        MiscCase{"FLOW1,FIC101,Q", false, "", ReadWriteMarkText},
        MiscCase{"FLOW1,FIC101,", false, "", ReadWriteMarkText},
        MiscCase{"FLOW1,FIC101,RW", false, "", ReadWriteMarkText},
        MiscCase{"FLOW1,A,B,W", false, "", MiscTagNameText + std::string(QuoteOrCommaText)},
        MiscCase{"FLOW1,FIC 101,R", false, "", MiscTagNameText + std::string(BlankInTagText)},
        MiscCase{"FLOW1,!!", false, "", MiscTagNameText + std::string(NoLetterOrDigitText)},
        MiscCase{"FLOW1, ,R", false, "", MiscTagNameText + std::string(NoLetterOrDigitText)},
        MiscCase{"FLOW1", false, "", NoCommaText}, MiscCase{"", false, "", NoCommaText},
        MiscCase{"FLOW-1,FIC101,R", false, "", DashInColumnText},
        MiscCase{"a b,T,R", false, "", BadColumnText},
        MiscCase{"a;b,T,R", false, "", BadColumnText},
        MiscCase{"a]b,T,R", false, "", BadColumnText}, MiscCase{" ,T,R", false, "", BadColumnText},
        MiscCase{"\xe9t\xe9,T,R", false, "", BadColumnText}));

TEST(HistoryColumnName, TakesSixtyFourCharactersAtMost) {
  EXPECT_TRUE(IsHistoryColumnName(std::string(64, 'a')));
  EXPECT_FALSE(IsHistoryColumnName(std::string(65, 'a')));
  EXPECT_FALSE(IsHistoryColumnName(""));
}

// `days` counts only for InRange; the 0 in the other rows is not compared.
struct DaysCase {
  const char* text;
  DaysVerdict verdict;
  long days;
};

class HistoryDays : public ::testing::TestWithParam<DaysCase> {};

TEST_P(HistoryDays, AreAWholeNumberFrom35To125) {
  const HistoryDaysCheck check = CheckHistoryDays(GetParam().text);
  EXPECT_EQ(check.verdict, GetParam().verdict);
  if (check.verdict == DaysVerdict::InRange) {
    EXPECT_EQ(check.days, GetParam().days);
  }
}

// Outer blanks and a fraction are accepted, so " 40.4 " gives 40. An empty text is not numeric
// rather than out of range.
INSTANTIATE_TEST_SUITE_P(Texts, HistoryDays,
                         ::testing::Values(DaysCase{"35", DaysVerdict::InRange, 35},
                                           DaysCase{"125", DaysVerdict::InRange, 125},
                                           DaysCase{" 40.4 ", DaysVerdict::InRange, 40},
                                           DaysCase{"34", DaysVerdict::OutOfRange, 0},
                                           DaysCase{"34.4", DaysVerdict::OutOfRange, 0},
                                           DaysCase{"126", DaysVerdict::OutOfRange, 0},
                                           DaysCase{"x", DaysVerdict::NotNumeric, 0},
                                           DaysCase{"", DaysVerdict::NotNumeric, 0}));

// A day has 1440 minutes, so 7200 minutes are 5 days, shown with two digits as "05". A stored
// value below 35 days is shown as it is, since the range is not applied here.
TEST(HistoryDaysText, ShowsTheStoredMinutesAsDays) {
  EXPECT_EQ(HistoryDaysText(50400), "35");
  EXPECT_EQ(HistoryDaysText(180000), "125");
  EXPECT_EQ(HistoryDaysText(7200), "05");
}

// The two results can differ: a text that is not a number has no value to save, yet it is not
// refused while editing.
struct TimeCase {
  const char* text;
  std::optional<int> saved;  // with horizon 60
  bool refusedWhileEditing;
};

class PredictionTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(PredictionTime, LiesIn1ToTheHorizonOnceRounded) {
  EXPECT_EQ(PredictionTimeOf(GetParam().text, 60), GetParam().saved);
  EXPECT_EQ(IsRefusedPredictionTime(GetParam().text, 60), GetParam().refusedWhileEditing);
}

// A half goes to the even neighbour, so 2.5 gives 2 while 2.6 gives 3. The range applies after
// rounding: 0.4 becomes 0 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, PredictionTime,
    ::testing::Values(TimeCase{"1", 1, false}, TimeCase{"60", 60, false}, TimeCase{"2.6", 3, false},
                      TimeCase{"2.5", 2, false}, TimeCase{"0", std::nullopt, true},
                      TimeCase{"0.4", std::nullopt, true}, TimeCase{"61", std::nullopt, true},
                      TimeCase{"40000", std::nullopt, true}, TimeCase{"abc", std::nullopt, false},
                      TimeCase{"", std::nullopt, false}));

// For a text that is not a number, `dcsCode` is -99, meaning no code, while `fieldValue` is empty
// and leaves the choice to the caller.
struct CodeCase {
  const char* text;
  std::optional<int> dcsCode;
  std::optional<int> fieldValue;
};

class Codes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Codes, FitSixteenBits) {
  EXPECT_EQ(DcsCodeOf(GetParam().text), GetParam().dcsCode);
  EXPECT_EQ(CodeFieldValue(GetParam().text), GetParam().fieldValue);
}

// Sixteen bits hold -32768 to 32767, so 32767 passes and -32769 misses by one. A number outside
// the range gives no value from either function, not even -99.
INSTANTIATE_TEST_SUITE_P(Texts, Codes,
                         ::testing::Values(CodeCase{"5", 5, 5}, CodeCase{"-99", -99, -99},
                                           CodeCase{"2.5", 2, 2}, CodeCase{"32767", 32767, 32767},
                                           CodeCase{"X", -99, std::nullopt},
                                           CodeCase{"", -99, std::nullopt},
                                           CodeCase{"q", -99, std::nullopt},
                                           CodeCase{"40000", std::nullopt, std::nullopt},
                                           CodeCase{"-32769", std::nullopt, std::nullopt}));

// Only -99 is tested as X; another negative code such as -5 is shown as a number.
TEST(CodeText, ShowsNoCodeAsX) {
  EXPECT_EQ(CodeText(-99), "X");
  EXPECT_EQ(CodeText(7), "7");
  EXPECT_EQ(CodeText(-5), "-5");
}

// A leading blank makes a different name, while trailing blanks and letter case do not matter.
TEST(LinkLibraryName, IsComparedInUpperCaseWithoutTrailingBlanks) {
  EXPECT_TRUE(IsLinkLibrary("torvelnk"));
  EXPECT_TRUE(IsLinkLibrary("TORVELNK  "));
  EXPECT_FALSE(IsLinkLibrary(" TORVELNK"));
  EXPECT_FALSE(IsLinkLibrary("TORVEOPC"));
}

}  // namespace
}  // namespace torve::tags
