/*
 * Pins down a writer of Fortran-style formatted text at two levels. The table-driven cases at the
 * top check single fields made by EditI, EditF, EditE and EditA, each given a width and compared
 * character by character. The rest runs whole format strings through FormatLines, which matches
 * values to descriptors and returns one string per output line. Those cases cover how a format is
 * reused when values are left over, where output stops when they run out, and which formats are
 * refused with an exception.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "torve/textio/EditFormat.h"

namespace torve::textio {
namespace {

using Lines = std::vector<std::string>;

// The field is already formatted when the case is built, so the test body only compares text.
// Because got is a std::string, the comparison with the const char* is by content and not by
// address.
struct EditFieldCase {
  std::string got;
  const char* expected;
};

class EditFieldTest : public ::testing::TestWithParam<EditFieldCase> {};

TEST_P(EditFieldTest, WritesTheField) {
  EXPECT_EQ(GetParam().got, GetParam().expected);
}

// Numbers sit at the right edge of the field. A number that does not fit fills the field with
// asterisks instead of losing digits, and the minus sign counts: -10 needs three characters, so a
// width of 2 gives "**".
INSTANTIATE_TEST_SUITE_P(
    Integers, EditFieldTest,
    ::testing::Values(EditFieldCase{EditI(3, 2), " 3"}, EditFieldCase{EditI(-5, 2), "-5"},
                      EditFieldCase{EditI(0, 1), "0"}, EditFieldCase{EditI(123, 2), "**"},
                      EditFieldCase{EditI(-10, 2), "**"}, EditFieldCase{EditI(2880, 6), "  2880"}));

// The width covers sign, digits and point: 1e6 with four decimals takes exactly 12 characters, so
// -1e6 would need 13 and becomes asterisks. An exact tie such as 0.125 rounds away from zero to
// 0.13. The float 9.99995f is stored slightly above 9.99995, so it carries to 10.0000 and gains a
// digit. A negative value that rounds to zero keeps its minus sign here.
INSTANTIATE_TEST_SUITE_P(
    Fixed, EditFieldTest,
    ::testing::Values(EditFieldCase{EditF(-1e6, 12, 4), "************"},
                      EditFieldCase{EditF(1e6, 12, 4), "1000000.0000"},
                      EditFieldCase{EditF(1e6, 16, 6), "  1000000.000000"},
                      EditFieldCase{EditF(0.5, 12, 4), "      0.5000"},
                      EditFieldCase{EditF(-0.5, 7, 4), "-0.5000"},
                      EditFieldCase{EditF(-0.5, 6, 4),
                                    "-.5000"},  // no room for the zero before the point
                      EditFieldCase{EditF(-0.5, 5, 4), "*****"},
                      EditFieldCase{EditF(1.23456, 10, 4), "    1.2346"},
                      EditFieldCase{EditF(-0.00001, 8, 4), " -0.0000"},
                      EditFieldCase{EditF(0.0, 8, 4), "  0.0000"},
                      EditFieldCase{EditF(3.0, 5, 0), "   3."},
                      EditFieldCase{EditF(0.125, 6, 2), "  0.13"},
                      // 1.005 is stored as 1.00499999999999989...: the exact value rounds down.
                      EditFieldCase{EditF(1.005, 6, 2), "  1.00"},
                      EditFieldCase{EditF(9.99995f, 8, 4), " 10.0000"},
                      EditFieldCase{EditF(12.5, 8, 2), "   12.50"}));

// The mantissa lies between 0.1 and 1, so 123.456 becomes 0.12346E+03. When rounding carries it to
// 1, it is scaled back and the exponent goes up: 9.99999 with three decimals gives 0.100E+02. A
// three-digit exponent takes the place of the letter E, as in 0.1000+201. With -1.0 and four
// decimals, width 10 fits only by dropping the leading zero, and width 9 gives asterisks.
INSTANTIATE_TEST_SUITE_P(Exponent, EditFieldTest,
                         ::testing::Values(EditFieldCase{EditE(123.456, 15, 5), "    0.12346E+03"},
                                           EditFieldCase{EditE(0.0, 15, 8), " 0.00000000E+00"},
                                           EditFieldCase{EditE(-1.5e-10, 12, 4), " -0.1500E-09"},
                                           EditFieldCase{EditE(9.99999, 10, 3), " 0.100E+02"},
                                           EditFieldCase{EditE(99999.99, 15, 8), " 0.99999990E+05"},
                                           EditFieldCase{EditE(1e200, 12, 4), "  0.1000+201"},
                                           EditFieldCase{EditE(-1.0, 10, 4), "-.1000E+01"},
                                           EditFieldCase{EditE(-1.0, 9, 4), "*********"}));

// Short text is padded on the left, while long text keeps its leftmost characters. Trailing blanks
// belong to the text, so "TEST    " is padded as eight characters. A width of -1 means the text's
// own length.
INSTANTIATE_TEST_SUITE_P(Text, EditFieldTest,
                         ::testing::Values(EditFieldCase{EditA("ABC", 8), "     ABC"},
                                           EditFieldCase{EditA("ABCDEFGHIJ", 8), "ABCDEFGH"},
                                           EditFieldCase{EditA("TEST    ", 16), "        TEST    "},
                                           EditFieldCase{EditA("ABC", -1), "ABC"}));

// Multiples of 1.5 this small are exact in a float, so the expected text does not depend on
// rounding. The ninth value is 13.5.
std::vector<float> Sequence(int count) {
  std::vector<float> values;
  for (int i = 1; i <= count; ++i) values.push_back(static_cast<float>(i) * 1.5f);
  return values;
}

TEST(FormatLines, EightToALineWithANewLineAfterEveryEighth) {
  struct Case {
    int values;
    // One entry for each expected line. {0} therefore means a single empty line, not an absence of
    // lines.
    std::vector<std::size_t> lengths;
  };
  // Eight fields of 12 characters make 96, so nine values give lines of 96 and 12. Counts of 8 and
  // 16 check that a full last line is not followed by an empty one.
  for (const Case& c : {Case{9, {96, 12}}, Case{0, {0}}, Case{8, {96}}, Case{16, {96, 96}},
                        Case{3, {36}}, Case{40, {96, 96, 96, 96, 96}}}) {
    const std::vector<float> values = Sequence(c.values);
    const Lines lines = FormatLines("(8F12.4)", std::span<const float>(values));
    // This must be an ASSERT: the loop below indexes c.lengths by line number and would run past
    // its end if there were too many lines.
    ASSERT_EQ(lines.size(), c.lengths.size()) << c.values << " values";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.lengths[i]) << c.values << " values, line " << i;
    }
  }
  const std::vector<float> nine = Sequence(9);
  const Lines lines = FormatLines("(8F12.4)", std::span<const float>(nine));
  EXPECT_EQ(lines[0].substr(0, 24), "      1.5000      3.0000");
  EXPECT_EQ(lines[1], "     13.5000");
}

struct FormatCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* format;
  std::vector<FormatValue> values;
  Lines expected;
};

class FormatLinesTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLinesTest, WritesTheLines) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatLines(c.format, std::span<const FormatValue>(c.values)), c.expected);
}

// Values left at the closing parenthesis start a new line and reuse the last inner group with its
// repeat count, or the whole format if there is no group. So "(I3,(2I4))" with five values writes
// 1, 2, 3 and then 4, 5 using I4 only. When values run out, literal text is still written up to
// the next descriptor that needs a value, which is why the case without segments ends in
// "START/END = ".
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatLinesTest,
    ::testing::Values(
        FormatCase{"SlashAtTheEndGivesAnEmptyLine",
                   "(2X,'START TIME = ',I2,'.',I2,'.',I2,'.',I2,/)",
                   {9, 5, 3, 7},
                   {"  START TIME =  9. 5. 3. 7", ""}},
        FormatCase{"CommonHeader",
                   "('\"',A16,'\"',/,'\"',I4,'/',I2,'/',I2,'\"',/,'\"',I2,':',I2,':',I2,'\"')",
                   {"REACT1  ", 2004, 6, 17, 14, 7, 53},
                   {"\"        REACT1  \"", "\"2004/ 6/17\"", "\"14: 7:53\""}},
        FormatCase{"ValidationWithoutSegments",
                   "(/,2X,'VALIDATION: ',A16,' ERROR = ',I3,' FILTER = ',I3,' SEGMENTS = ',I3,"
                   "' TRANSFORM = ',A4,/,(2X,'GOOD SEGMENTS START/END = ',2I6))",
                   {"FC101           ", 0, -1, 0, "NONE"},
                   {"",
                    "  VALIDATION: FC101            ERROR =   0 FILTER =  -1 SEGMENTS =   0 "
                    "TRANSFORM = NONE",
                    "  GOOD SEGMENTS START/END = "}},
        FormatCase{"ValidationWithTwoSegments",
                   "(/,2X,'VALIDATION: ',A16,' ERROR = ',I3,' FILTER = ',I3,' SEGMENTS = ',I3,"
                   "' TRANSFORM = ',A4,/,(2X,'GOOD SEGMENTS START/END = ',2I6))",
                   {"FC101           ", 0, 2, 2, "LOG ", 1, 100, 150, 300},
                   {"",
                    "  VALIDATION: FC101            ERROR =   0 FILTER =   2 SEGMENTS =   2 "
                    "TRANSFORM = LOG ",
                    "  GOOD SEGMENTS START/END =      1   100",
                    "  GOOD SEGMENTS START/END =    150   300"}},
        FormatCase{"FirstOrderLine",
                   "(A16,',',A16,',',F10.4,',',F8.2,',',F8.2)",
                   {"FC101           ", "TI205           ", 1.2345, 12.5, 3.0},
                   {"FC101           ,TI205           ,    1.2345,   12.50,    3.00"}},
        FormatCase{"ErrorReportLine",
                   "(2X,'ERROR #',I2,A)",
                   {3, " - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0"},
                   {"  ERROR # 3 - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0"}},
        FormatCase{"EchoCounts",
                   "(2X,I3,3I5,I7,I6)",
                   {2, 3u, 1UL, short{7}, 5L, 90LL},
                   {"    2    3    1    7      5    90"}},
        FormatCase{"MixedRealsAndInteger",
                   "(2F13.3,I4,F8.1)",
                   {1.0, -2.5, 1, 0.25},
                   {"        1.000       -2.500   1     0.3"}},
        FormatCase{"TableLine",
                   "(I5,E15.5,3X,E15.5)",
                   {12, 123.456, -0.5},
                   {"   12    0.12346E+03      -0.50000E+00"}},
        FormatCase{
            "ReversionToTheLastGroup", "(I3,(2I4))", {1, 2, 3, 4, 5}, {"  1   2   3", "   4   5"}},
        FormatCase{"ReversionKeepsTheGroupsRepeatCount",
                   "(1X,2(I2,1X))",
                   {1, 2, 3, 4, 5, 6},
                   {"  1  2 ", " 3  4 ", " 5  6 "}},
        FormatCase{
            "ReversionToTheStartWithoutAGroup", "(2X,2I3)", {1, 2, 3}, {"    1  2", "    3"}},
        FormatCase{"ValuesRunOutInsideARepeatedGroup", "(3(I2,'|'))", {1}, {" 1|"}},
        FormatCase{"LiteralOnlyFormat",
                   "(2X,'NO OVERALL GOOD SEGMENTS')",
                   {},
                   {"  NO OVERALL GOOD SEGMENTS"}},
        FormatCase{"DoubledApostropheAndDoubleQuotes", "('IT''S',I2,\"-\")", {5}, {"IT'S 5-"}},
        FormatCase{"LowerCaseWithoutOuterParentheses", "2x,i3,a", {7, "x"}, {"    7x"}},
        FormatCase{"LeadingSlashes", "(/,/,2X,'WARNING')", {}, {"", "", "  WARNING"}},
        FormatCase{"TooWideValues", "(I2,F6.2)", {100, 1000.0}, {"********"}},
        FormatCase{"AWithoutWidth", "(A,'|')", {"free text"}, {"free text|"}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(FormatLines, ColumnsOfTheFitTable) {
  // The I5 fills columns 0 to 4. Each E15.5 is followed by three blanks except the last, so the
  // reals start at 5, 23, 41 and 59, and the line is 5 + 4 * 15 + 3 * 3 = 74 long.
  const Lines lines =
      FormatLines("(I5,E15.5,3X,E15.5,3X,E15.5,3X,E15.5)", {101, 1.5, 2.5, 3.5, 4.5});
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  // Checked with ASSERT because substr throws when its start lies beyond the end of a shorter
  // line.
  ASSERT_EQ(line.size(), 74u);
  EXPECT_EQ(line.substr(0, 5), "  101");
  EXPECT_EQ(line.substr(5, 15), "    0.15000E+01");
  EXPECT_EQ(line.substr(23, 15), "    0.25000E+01");
  EXPECT_EQ(line.substr(41, 15), "    0.35000E+01");
  EXPECT_EQ(line.substr(59, 15), "    0.45000E+01");
}

TEST(FormatLines, IntegerLists) {
  const std::int32_t counts[] = {1, 2, 3};
  EXPECT_EQ(FormatLines("(2I4)", std::span<const std::int32_t>(counts)),
            (Lines{"   1   2", "   3"}));
  // Two values for three fields: the line ends after the second field, at 32 characters, with no
  // blanks for the unused third.
  const double reals[] = {1.0, 2.0};
  EXPECT_EQ(FormatLines("(3F16.6)", std::span<const double>(reals)),
            (Lines{"        1.000000        2.000000"}));
}

TEST(FormatLines, RefusesMalformedFormatsAndMismatchedValues) {
  // The cases cover missing widths or decimals, an unknown letter, unbalanced parentheses or
  // quotes, a zero repeat count, text after the format, and values of the wrong kind. "(I2,('x'))"
  // with two values is subtler: the second value returns to a group that can never consume it, so
  // repeating that group would not end.
  const struct {
    const char* format;
    std::vector<FormatValue> values;
  } cases[] = {
      {"(I)", {1}},         {"(F8)", {1.0}},        {"(F8.)", {1.0}}, {"(Q5)", {1}},
      {"(I2", {1}},         {"('abc)", {}},         {"(0I2)", {1}},   {"(I2))", {1}},
      {"('x')", {1}},       {"(I2,('x'))", {1, 2}}, {"(I5)", {1.5}},  {"(A4)", {3}},
      {"(F8.2)", {"text"}}, {"(2X,I2) junk", {1}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(FormatLines(c.format, std::span<const FormatValue>(c.values)),
                 std::invalid_argument)
        << c.format;
  }
}

}  // namespace
}  // namespace torve::textio
