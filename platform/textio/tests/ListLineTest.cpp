/*
 * Checks writing comma-separated lines with ListLineBuilder and taking them apart with ListReader.
 * The reader has a single position that NextItem, NextNumberItem, NextLine and the converting
 * calls all advance, so the calls must follow the layout of the lines. NextItem splits at commas
 * and line ends and honours double quotes, NextNumberItem splits at blanks too, and NextLine hands
 * over the unread rest of a line unsplit. A conversion that fails still uses up its item.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "torve/textio/DateTime.h"
#include "torve/textio/ListLine.h"

namespace torve::textio {
namespace {

TEST(ListLineBuilder, JoinsItemsWithSingleCommas) {
  // A width both pads and cuts: ABC gains five blanks to reach 8, and TOOLONGNAME below loses its
  // last three letters. Without a width the text is written at its own length.
  EXPECT_EQ(ListLineBuilder().Text("ABC", 8).Integer(3).Real(0.5f).Str(), "\"ABC     \",3,0.5");
  EXPECT_EQ(ListLineBuilder().Integer(-12).Integer(0).Real(1e7f).Real(-0.5f).Str(),
            "-12,0,1E+07,-0.5");
  EXPECT_EQ(ListLineBuilder().Text("VERSION 5.6.3 ").Str(), "\"VERSION 5.6.3 \"");
  EXPECT_EQ(ListLineBuilder().Text("TOOLONGNAME", 8).Str(), "\"TOOLONGN\"");
  EXPECT_EQ(ListLineBuilder().Str(), "");
}

TEST(ListReader, ReadsItemsAcrossCommasAndLineEnds) {
  // The comma in "a,b" is part of the quoted text, and the blanks around 7 and the junk after the
  // closing quote are dropped. The comma after junk and the line end are one separator, so the
  // single empty item comes from the empty line.
  ListReader reader({"\"ABC     \",3,0.5", "\"a,b\",  7 ,\"x\"junk,", "", "last"});
  const std::vector<std::string> expected = {"ABC     ", "3", "0.5", "a,b", "7", "x", "", "last"};
  for (const std::string& item : expected) {
    const std::optional<std::string> got = reader.NextItem();
    ASSERT_TRUE(got.has_value()) << "expected " << item;
    EXPECT_EQ(*got, item);
  }
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.NextItem().has_value());
}

struct RawItemsCase {
  const char* label;
  std::vector<std::string> lines;
  std::vector<std::string> items, raw;  // as NextItem reads them and as they stand
  // Zero-based index of the line that each item came from.
  std::vector<std::size_t> itemLines;
};

class RawItems : public ::testing::TestWithParam<RawItemsCase> {};

// Each item is also shown as it stands on its line, with what NextItem leaves out of a quoted
// text (a stray quote and whatever follows it up to the separator), and with its line.
TEST_P(RawItems, ShowEachItemAsItStands) {
  const RawItemsCase& c = GetParam();
  ListReader reader(c.lines);
  EXPECT_EQ(reader.LastRawItem(), "");
  std::vector<std::string> items, raw;
  std::vector<std::size_t> itemLines;
  while (const auto item = reader.NextItem()) {
    items.push_back(*item);
    // The text is stored as its own string straight away, before the next NextItem changes what
    // LastRawItem reports.
    raw.emplace_back(reader.LastRawItem());
    itemLines.push_back(reader.LastItemLine());
  }
  EXPECT_EQ(items, c.items);
  EXPECT_EQ(raw, c.raw);
  EXPECT_EQ(itemLines, c.itemLines);
}

// In StrayQuote the item ends at the second quote, giving MAS, while the raw form runs on to the
// comma. An unclosed quote takes the comma into its text but ends with its line. Blanks and tabs
// around an unquoted item are missing from the raw form too.
INSTANTIATE_TEST_SUITE_P(
    Lines, RawItems,
    ::testing::Values(
        RawItemsCase{"Whole",
                     {"\"AB\",12, \"C,D\" ,X"},
                     {"AB", "12", "C,D", "X"},
                     {"\"AB\"", "12", "\"C,D\"", "X"},
                     {0, 0, 0, 0}},
        RawItemsCase{
            "StrayQuote", {"\"MAS\"TER\",\"B\""}, {"MAS", "B"}, {"\"MAS\"TER\"", "\"B\""}, {0, 0}},
        RawItemsCase{"UnclosedQuote", {"\"AB,C", "D"}, {"AB,C", "D"}, {"\"AB,C", "D"}, {0, 1}},
        RawItemsCase{"OverTwoLines",
                     {"\"A\",", " B \t", ""},
                     {"A", "B", ""},
                     {"\"A\"", "B", ""},
                     {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ListReader, ConvertsNumbersTheWayTheWorkbenchDoes) {
  // The seven items are used up one by one, including 40000, which does not fit 16 bits, and abc.
  // If a refused item stayed in place, the later calls would not reach 1E+07 and -.5.
  ListReader reader({"2.5,3.5,-2.5,40000,abc,1E+07,-.5"});
  EXPECT_EQ(reader.NextInt16(), 2);  // halves to even
  EXPECT_EQ(reader.NextInt16(), 4);
  EXPECT_EQ(reader.NextInt16(), -2);
  EXPECT_FALSE(reader.NextInt16().has_value());  // overflow
  EXPECT_FALSE(reader.NextFloat().has_value());  // not a number, but consumed
  EXPECT_EQ(reader.NextFloat(), 1e7f);
  EXPECT_EQ(reader.NextDouble(), -0.5);
  EXPECT_FALSE(reader.NextFloat().has_value());  // end
}

TEST(ListReader, NextLineTakesTheRestOfTheCurrentLine) {
  ListReader reader({"1,2,rest of, \"line\"", "'CV1             ',"});
  EXPECT_EQ(reader.NextItem(), "1");
  // Reading the item 1 also consumed its comma, so the rest starts at the 2. Commas and quotes in
  // that rest come back untouched.
  EXPECT_EQ(reader.NextLine(), "2,rest of, \"line\"");
  EXPECT_EQ(reader.LineIndex(), 1u);
  EXPECT_EQ(reader.NextLine(), "'CV1             ',");
  EXPECT_FALSE(reader.NextLine().has_value());
}

TEST(ListReader, ReadsTheControllerFileHeaderBack) {
  // The one-digit month, day, hour, minute and second show that the header fills with zeros, as in
  // 09:05:03.
  const DateTimeFields t{2026, 5, 7, 9, 5, 3, 0};
  std::vector<std::string> lines = ControllerFileHeader("ABC", t);
  lines.push_back(ListLineBuilder().Integer(3).Integer(1).Integer(2).Integer(15).Integer(10).Str());
  ListReader reader(lines);
  EXPECT_EQ(reader.NextItem(), "ABC     ");
  EXPECT_EQ(reader.NextItem(), "2026/05/07");
  EXPECT_EQ(reader.NextItem(), "09:05:03");
  // The integers follow directly after the time, so the header holds exactly the three items read
  // before.
  for (const int expected : {3, 1, 2, 15, 10}) EXPECT_EQ(reader.NextInt16(), expected);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ListReader, RealsWrittenByTheBuilderReadBack) {
  // Each value can be written with at most seven significant digits, so the short form is enough
  // to get the same float back.
  const float values[] = {1e7f, 0.1f, -0.5f, 12.25f, 0.0f, 1.5e-5f, -999.99f};
  ListLineBuilder builder;
  for (const float v : values) builder.Real(v);
  ListReader reader({builder.Str()});
  for (const float v : values) EXPECT_EQ(reader.NextFloat(), v);
}

struct NumberItemCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<std::string> items;  // the fields read in order before the lines end
};

class NumberItems : public ::testing::TestWithParam<NumberItemCase> {};

TEST_P(NumberItems, SplitAtBlanksCommasAndLineEnds) {
  ListReader reader(GetParam().lines);
  std::vector<std::string> got;
  while (const auto item = reader.NextNumberItem()) got.push_back(*item);
  EXPECT_EQ(got, GetParam().items);
  EXPECT_TRUE(reader.AtEnd());
}

// A blank followed by a comma is one separator, so "1 , 2 ,3" has three fields, while two commas
// in a row enclose an empty field. Blank lines give no field here, unlike with NextItem, where an
// empty line gives an empty item.
INSTANTIATE_TEST_SUITE_P(
    ListReader, NumberItems,
    ::testing::Values(NumberItemCase{"commas", {"3,2,7"}, {"3", "2", "7"}},
                      NumberItemCase{"blanks", {"  1.5   -2E+00 3"}, {"1.5", "-2E+00", "3"}},
                      NumberItemCase{"blank then comma", {"1 , 2 ,3"}, {"1", "2", "3"}},
                      NumberItemCase{
                          "line ends and blank lines", {"1", "", "   ", "2,"}, {"1", "2"}},
                      NumberItemCase{"tabs", {"1\t2"}, {"1", "2"}},
                      NumberItemCase{"two commas hold an empty field", {"1,,2"}, {"1", "", "2"}},
                      NumberItemCase{"a word is a field", {"1 abc,2"}, {"1", "abc", "2"}},
                      NumberItemCase{"nothing", {"", "  "}, {}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "blank
      // then comma" becomes blank_then_comma.
      std::string name = info.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(ListReader, ANumberEndedByABlankLeavesTheRestOfItsLine) {
  ListReader reader({"3,2,7 counts", "next"});
  EXPECT_EQ(reader.NextNumberItem(), "3");
  EXPECT_EQ(reader.NextNumberItem(), "2");
  EXPECT_EQ(reader.NextNumberItem(), "7");
  // The blank that ended the 7 was consumed with it, so the rest starts at the c and has no
  // leading blank.
  EXPECT_EQ(reader.NextLine(), "counts");
  EXPECT_EQ(reader.NextLine(), "next");
  EXPECT_EQ(reader.NextLine(), std::nullopt);
}

TEST(ListReader, ANumberEndingItsLineMovesToTheNextLine) {
  // With nothing but a comma or blanks after the number, the position moves on at once. Otherwise
  // NextLine would return an empty rest instead of the next line.
  for (const std::string first : {"7", "7,", "7   "}) {
    ListReader reader({first, "next"});
    EXPECT_EQ(reader.NextNumberItem(), "7") << first;
    EXPECT_EQ(reader.LineIndex(), 1u) << first;
    EXPECT_EQ(reader.NextLine(), "next") << first;
  }
}

TEST(ListReader, ItemsAndNumbersShareOneReadingPosition) {
  ListReader reader({"\"text, with comma\"", "4 5"});
  // The quoted text ends its line, so the number calls carry on with the second line.
  EXPECT_EQ(reader.NextItem(), "text, with comma");
  EXPECT_EQ(reader.NextNumberItem(), "4");
  EXPECT_EQ(reader.NextNumberItem(), "5");
  EXPECT_EQ(reader.NextItem(), std::nullopt);
}

}  // namespace
}  // namespace torve::textio
