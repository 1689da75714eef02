// The rules of the controller tables that need no files: names, NUL cuts, role counts and sort,
// typed tag names and descriptions, moves per MV, default trajectory times and anti-windup codes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ControllerFixture.h"
#include "torve/common/ControllerName.h"
#include "torve/common/Messages.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TagNameRules.h"
#include "torve/common/Text.h"

namespace torve::common::testing {
namespace {

using namespace std::string_literals;

// Checks the table rules by calling them directly on values in memory. Most tests loop over a
// table of cases with EXPECT, so one broken case does not hide the next. The role tests fill a
// TagTable from row 1 with MakeTag, let SortTagTable reorder it, and then check the rows, the role
// counts and the name lists built from them; FindName searches such lists. Dialogs come in just
// where a controller name mismatch is reported.
struct NullCase {
  std::string text, trimmed, stripped;
};

TEST(NullCuts, CutAtTheFirstNul) {
  // The s suffix keeps the characters after a NUL; a plain literal would end at the first one and
  // the case would lose its point. The two functions differ when there is no NUL: for "no nul",
  // TrimAtNull gives an empty string and StripAtNull the whole text.
  const NullCase cases[] = {
      {"USER\0\0\0\0"s, "USER", "USER"},
      {"AB\0CD\0"s, "AB", "AB"},
      {"\0rest"s, "", ""},
      {"no nul", "", "no nul"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimAtNull(c.text), c.trimmed) << c.text;
    EXPECT_EQ(StripAtNull(c.text), c.stripped) << c.text;
  }
}

struct MatchCase {
  std::string expected, found;
  bool match;
};

TEST(ControllerNames, MatchIgnoresCaseAndOuterBlanks) {
  // Blanks count inside a name, so "AB C" differs from "ABC", but not around it. An empty name
  // therefore matches eight blanks.
  const MatchCase cases[] = {
      {"ABC", "abc     ", true}, {"abc     ", "ABC", true}, {"  ABC ", "ABC", true},
      {"ABC", "ABD", false},     {"AB C", "ABC", false},    {"ABC", "", false},
      {"", "        ", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControllerNamesMatch(c.expected, c.found), c.match)
        << "[" << c.expected << "] [" << c.found << "]";
  }
}

TEST(ControllerNames, MismatchIsReportedAndReturned) {
  ui::ScriptedDialogs dialogs;
  EXPECT_TRUE(CheckControllerName(dialogs, "TEST    ", "test", "/plant/TEST/TEST.tv1"));
  // The message has to be scripted before the call that shows it. The matching call above runs
  // with nothing scripted, as a match shows no message.
  dialogs.ExpectMessage({"TORVE",
                         "CONTROLLER Name Does Not Match Controller Name in File "
                         "/plant/TEST/TEST.tv1",
                         ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_FALSE(CheckControllerName(dialogs, "TEST    ", "OTHER", "/plant/TEST/TEST.tv1"));
  // Fails if the scripted message was never shown, which the false result alone would not reveal.
  EXPECT_TRUE(dialogs.AllAnswered());
}

struct UsableCase {
  std::string name;
  bool usable;
};

TEST(ControllerNames, OnlyUsableNamesNameAFolder) {
  // A usable name starts with a letter and goes on with letters, digits, _ or -, up to 8
  // characters: A1234567 passes with 8 and A12345678 fails with 9. Padding at the end does not
  // count. The name becomes part of a path, so separators, dots, wildcards and control characters
  // are among the refused ones.
  const UsableCase cases[] = {
      {"TEST", true},       {"test    ", true}, {"A1234567", true},  {"Z_9-X", true},
      {"A12345678", false}, {"", false},        {"        ", false}, {"1ABC", false},
      {"_ABC", false},      {"A.B", false},     {"..", false},       {"A/B", false},
      {"A\\B", false},      {"A B", false},     {"A\tB", false},     {"A\0B"s, false},
      {"A\"B", false},      {"A*B", false},     {"A?B", false},      {"A<B", false},
      {"A>B", false},       {"A|B", false},     {"A:B", false},      {"AB\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUsableControllerName(c.name), c.usable) << c.name;
}

TEST(ControllerNames, FieldAndFileName) {
  // The field is upper case and exactly 8 wide: three letters are padded with five blanks, and ten
  // letters lose the last two. ControllerFileName drops that padding again before the extension.
  EXPECT_EQ(ControllerNameField("abc"), "ABC     ");
  EXPECT_EQ(ControllerNameField("abcdefghij"), "ABCDEFGH");
  EXPECT_EQ(ControllerFileName("ABC     ", ".tv1"), "ABC.tv1");
}

TEST(TagRoles, MovesPerMvFollowTheMvCount) {
  // The pairs stand at both sides of each step: up to 7 MVs give 10 moves, 8 and 9 give 9, 10 and
  // 11 give 8, and from 12 on it stays at 7.
  const std::pair<int, int> cases[] = {{1, 10}, {7, 10}, {8, 9},  {9, 9},
                                       {10, 8}, {11, 8}, {12, 7}, {30, 7}};
  for (const auto& [mvs, moves] : cases) EXPECT_EQ(MovesPerMv(mvs), moves) << mvs;
}

TEST(TagRoles, WriterCountsDvBeforeSpBeforeCv) {
  TagTable table;
  // Testing the SP flag before the DV flag would count this tag as an MV and give 2, 0, 2 instead
  // of 1, 1, 2.
  table.Tags[1] = MakeTag("DVSP", "SD");  // a DV carrying the SP flag stays a DV
  table.Tags[2] = MakeTag("MV", "SY");
  table.Tags[3] = MakeTag("CV", "Q");
  table.Tags[4] = MakeTag("NOFLAGS", "");  // counted as a CV
  table.NumTags = 4;
  EXPECT_EQ(CountRoles(table), (RoleCounts{1, 1, 2}));
}

TEST(TagRoles, SortPutsMvsThenCvsThenDvsStably) {
  TagTable table;
  const std::pair<const char*, const char*> unsorted[] = {{"D1", "D"},  {"C1", "Q"},   {"M1", "SY"},
                                                          {"C2", "RQ"}, {"M2", "SYE"}, {"D2", "D"}};
  // NumTags is raised before it is used as the index, so the first tag lands in row 1 and row 0
  // stays unused.
  for (const auto& [name, flags] : unsorted) table.Tags[++table.NumTags] = MakeTag(name, flags);
  // Set to a name so that the last check can tell whether the sort touched this table, which it
  // must leave alone.
  table.MvAsDv[1][0] = PadName("C1");
  const MvAsDvTable mvAsDv = table.MvAsDv;

  SortTagTable(table);

  // Within a role the tags keep the order they were entered in, D1 before D2 even though other
  // tags stood between them.
  const char* order[] = {"M1", "M2", "C1", "C2", "D1", "D2"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(table.Tags[i].TagName, PadName(order[i - 1])) << i;
  EXPECT_EQ(table.Tags[4].TagRampFlag, 'X');  // whole rows move
  EXPECT_EQ((RoleCounts{table.NumMV, table.NumDV, table.NumCV}), (RoleCounts{2, 2, 2}));
  EXPECT_EQ(table.NumTags, 6);
  // The inputs are the MVs followed directly by the DVs; CVs go to OutputNames. With two of each,
  // D1 is input 3, and the slot after the last input is a blank name at full width.
  const char* inputs[] = {"M1", "M2", "D1", "D2"};
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(table.InputNames[j], PadName(inputs[j - 1]));
  EXPECT_EQ(table.InputNames[5], PadName(""));
  EXPECT_EQ(table.OutputNames[1], PadName("C1"));
  EXPECT_EQ(table.OutputNames[2], PadName("C2"));
  EXPECT_EQ(table.MvAsDv, mvAsDv);
}

// Flag sets outside the roles (an MV also flagged quality, SP and Econ without Safety, no flag at
// all) still give each tag one row: the sort places by the role the writer counts, so no tag is
// written twice or dropped.
TEST(TagRoles, SortPlacesEveryTagExactlyOnce) {
  TagTable table;
  const std::pair<const char*, const char*> unsorted[] = {
      {"MVQ", "SYQ"}, {"M2", "SY"}, {"C1", "Q"}, {"D1", "D"}, {"SPECON", "SE"}, {"NONE", ""}};
  for (const auto& [name, flags] : unsorted) table.Tags[++table.NumTags] = MakeTag(name, flags);

  SortTagTable(table);

  // MVQ and SPECON both go with the MVs because of their SP flag, and NONE goes with the CVs. The
  // counts are thus 3 MVs, 1 DV and 2 CVs, which makes D1 input 4.
  const char* order[] = {"MVQ", "M2", "SPECON", "C1", "NONE", "D1"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(table.Tags[i].TagName, PadName(order[i - 1])) << i;
  EXPECT_EQ((RoleCounts{table.NumMV, table.NumDV, table.NumCV}), (RoleCounts{3, 1, 2}));
  EXPECT_EQ(table.InputNames[4], PadName("D1"));
  EXPECT_EQ(table.OutputNames[2], PadName("NONE"));
}

struct SingleRoleCase {
  const char* flags;
  bool single;
};

// The roles a tag may take are those the tag editor admits: SP and Safety (Econ, Ramp or
// Analyzer beside them change no role), Quality alone among the role flags, or DV (with or
// without SP); Safety or Quality on another role contradicts it.
TEST(TagRoles, FlagsGiveASingleRoleOnlyWithinTheRoles) {
  // This check is stricter than the counting: SE, SYQ and a tag without flags each get a row from
  // the sort, as an MV, an MV and a CV, yet none of them has a single role.
  const SingleRoleCase cases[] = {
      {"SY", true},  {"SYE", true}, {"Q", true},    {"RQ", true},   {"AQ", true},  {"D", true},
      {"SD", true},  {"AD", true},  {"SYQ", false}, {"SYD", false}, {"DQ", false}, {"S", false},
      {"SE", false}, {"", false},   {"YQ", false},  {"Y", false},   {"E", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasSingleRole(MakeTag("T", c.flags)), c.single) << c.flags;
  }
}

TEST(TagRoles, FindNameIsExactAndFirst) {
  TagTable table = FixtureTags();
  EXPECT_EQ(FindName(table.InputNames, 0, 3, PadName("TIC102")), 2);
  // The second argument is the number of entries to skip and the third the number to search; the
  // result counts from the first searched entry. TI301 is input 3 and, after the two MVs, DV 1.
  // FIC101 lies before that range, so the next search gives 0.
  EXPECT_EQ(FindName(table.InputNames, table.NumMV, table.NumDV, PadName("TI301")), 1);
  EXPECT_EQ(FindName(table.InputNames, table.NumMV, table.NumDV, PadName("FIC101")), 0);
  EXPECT_EQ(FindName(table.OutputNames, 0, 3, PadName("ai201")), 0);
  EXPECT_EQ(FindName(table.OutputNames, 0, 3, "AI201"), 0);  // not at its 16-character width
}

struct TrajectoryCase {
  int h;
  std::array<int, 15> times;
};

TEST(Trajectory, DefaultTimesFromTheHorizon) {
  // Time i is H * i / 15 rounded to the nearest whole number, but at least 1. For H 10, i 4 gives
  // 2.67 and so 3, and i 5 gives 3.33 and also 3. For H 5, i 1 gives 0.33, which is raised to 1.
  // The last time equals the horizon.
  const TrajectoryCase cases[] = {
      {10, {1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10}},
      {60, {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60}},
      {90, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90}},
      {5, {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5}},
  };
  for (const auto& c : cases) {
    const auto times = DefaultTrajectoryTimes(c.h);
    // The returned times are indexed from 1, the expected ones from 0.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(times[i], c.times[i - 1]) << "H " << c.h << " i " << i;
  }
}

TEST(TagNameRules, NamesAreRefusedForEachBrokenRule) {
  const std::string characters =
      "Valid TagName Characters are A-Z, 0-9, _, -, and : Only - Please Retry";
  const std::string start = "Valid TagName Must Start With A-Z or 0-9 Only - Please Retry";
  // A name may break both rules, and the problems then come in a fixed order, characters first.
  // "_TI10" has valid characters but a wrong start; "-A B" fails on the blank and on the start.
  // Lower case is accepted.
  const struct {
    std::string name;
    std::vector<std::string> problems;
  } cases[] = {
      {"FIC-101:PV_2", {}}, {"ti10", {}},    {"TI 10", {characters}},       {"TI.10", {characters}},
      {"_TI10", {start}},   {":A", {start}}, {"-A B", {characters, start}},
  };
  for (const auto& c : cases) EXPECT_EQ(TagNameCharacterProblems(c.name), c.problems) << c.name;
}

TEST(TagNameRules, DescriptionsWithAQuoteAreRefused) {
  // Either kind of quote is enough for a refusal; commas and slashes are not.
  EXPECT_FALSE(DescriptionHasQuote("Feed flow, tonnes/h"));
  EXPECT_TRUE(DescriptionHasQuote("6\" line"));
  EXPECT_TRUE(DescriptionHasQuote("Operator's target"));
}

}  // namespace
}  // namespace torve::common::testing
