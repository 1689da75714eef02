// Reading a DMC model file: the header in its layouts, the tag lines' columns, the coefficients
// between any separators, and the reads that fail.

#include <gtest/gtest.h>

#include "DmcFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/TagTable.h"
#include "torve/textio/Lines.h"
#include "torve/wizard/DmcModelFile.h"

namespace torve::wizard::testing {
namespace {

DmcReader ReaderOf(const DmcFilePlan& plan) {
  return DmcReader(textio::SplitLines(DmcFileText(plan)));
}

struct HeaderCase {
  const char* what;
  CountsLayout layout;
  // Replaces only the text of the counts; the plan keeps its three independents and two
  // dependents.
  std::optional<std::string> counts;
  DmcHeader header;
};

class DmcHeaderRead : public ::testing::TestWithParam<HeaderCase> {};

// The reader is sequential, so the three calls must keep this order. Getting FEED shows that
// exactly the right number of lines was passed over: one too few would give filler text, one too
// many STEAM. That matters most for WithText, where the rest of the counts line is already one of
// the three.
TEST_P(DmcHeaderRead, CountsAndTheLinesPassedOverLeadToTheFirstTagLine) {
  DmcFilePlan plan = ThreeByTwo();
  plan.layout = GetParam().layout;
  plan.counts = GetParam().counts;
  DmcReader reader = ReaderOf(plan);
  EXPECT_EQ(reader.ReadHeader(), GetParam().header);
  reader.SkipHeaderLines();
  EXPECT_EQ(reader.ReadVariable(), (DmcVariable{common::PadName("FEED"), "T/HR"}));
}

// ReadHeader returns counts such as -1 and 70000 as they stand; WithinDmcLimits is what refuses
// them. The rounding case has two halves because 2.5 to 2 and 3.5 to 4 together rule out both
// rounding up and cutting off. The last argument names each case, and gtest takes only letters,
// digits and underscores there, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DmcHeaderRead,
    ::testing::Values(HeaderCase{"OneLine", CountsLayout::OneLine, std::nullopt, {3, 2, 7}},
                      HeaderCase{"ThreeLines", CountsLayout::ThreeLines, std::nullopt, {3, 2, 7}},
                      HeaderCase{"WithText", CountsLayout::WithText, std::nullopt, {3, 2, 7}},
                      HeaderCase{"BlanksBetween", CountsLayout::OneLine, "  3   2 , 7", {3, 2, 7}},
                      HeaderCase{"Negative", CountsLayout::OneLine, "-1,0,70000", {-1, 0, 70000}},
                      HeaderCase{
                          "RoundedHalfToEven", CountsLayout::OneLine, "2.5,3.5,7", {2, 4, 7}}),
    [](const auto& info) { return std::string(info.param.what); });

// A header that cannot be read ends the reading with the error and where it happened: the line
// and the item that was expected there, or the item the file ended before.
struct FailureCase {
  const char* what;
  std::string bytes;
  int number;  // the error number of the failed read
  const char* where;
};

class DmcHeaderFailure : public ::testing::TestWithParam<FailureCase> {};

// ReadHeader names its own items, while the two later steps take theirs from the Item calls here,
// so the expected text of NoTagLines must match the label given to ReadVariable. In that case a, b
// and c are used up as the lines passed over, and the end is met at the tag line.
TEST_P(DmcHeaderFailure, EndsWithTheReadErrorNamingTheItem) {
  DmcReader reader(textio::SplitLines(GetParam().bytes));
  try {
    reader.ReadHeader();
    reader.Item("The Lines After The Counts", [&] { reader.SkipHeaderLines(); });
    reader.Item("The Tag Line Of Independent 1", [&] { return reader.ReadVariable(); });
    FAIL() << "read";
  } catch (const DmcReadFault& fault) {
    EXPECT_EQ(fault.error.Number(), GetParam().number);
    EXPECT_EQ(fault.where, GetParam().where);
  }
}

// Counts may run on over lines, so "3,2" at the end of the file is a missing item and not a bad
// number. An empty field between two commas is a type mismatch and is not read as 0. Line numbers
// in the expected text start at 1.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DmcHeaderFailure,
    ::testing::Values(
        FailureCase{"Empty", "", common::ErrInputPastEnd, "The File Ends Before The Title Line"},
        FailureCase{"TitleOnly", "title\r\n", common::ErrInputPastEnd,
                    "The File Ends Before The Text After The Title"},
        FailureCase{"CountsCut", "title\r\n\"x\"\r\n3,2\r\n", common::ErrInputPastEnd,
                    "The File Ends Before The Count Of Coefficients"},
        FailureCase{"CountNotANumber", "title\r\n\"x\"\r\n3,two,7\r\n", common::ErrTypeMismatch,
                    "Line 3: The Count Of Dependents"},
        FailureCase{"EmptyCount", "title\r\n\"x\"\r\n3,,7\r\n", common::ErrTypeMismatch,
                    "Line 3: The Count Of Dependents"},
        FailureCase{"NoTagLines", "title\r\n\"x\"\r\n3,2,7\r\na\r\nb\r\nc\r\n",
                    common::ErrInputPastEnd, "The File Ends Before The Tag Line Of Independent 1"}),
    [](const auto& info) { return std::string(info.param.what); });

// In the first line M stands in column 49, between name and units, and is dropped, as is "more"
// after column 55. The second line ends inside the name, which leaves the units empty. The third
// shows that leading blanks and lower case are kept. Names come back padded to 16 characters
// although the file gives them 12.
TEST(DmcReaderTest, TagLinesGiveTheirColumnsAsTheyStand) {
  DmcReader reader({std::string(36, ' ') + "ABCDEFGHIJKLMXYZ/HRmore", std::string(36, 'x') + "TI1",
                    std::string(36, ' ') + "  lower case kg"});
  EXPECT_EQ(reader.ReadVariable(), (DmcVariable{"ABCDEFGHIJKL    ", "XYZ/HR"}));
  EXPECT_EQ(reader.ReadVariable(), (DmcVariable{common::PadName("TI1"), ""}));
  EXPECT_EQ(reader.ReadVariable(), (DmcVariable{common::PadName("  lower case"), "kg"}));
}

// The size of the vector tells the reader how many numbers to take. A line end separates like a
// blank, and the empty line between 5 and 6 adds no value. NEXT is read whole only if the reader
// has left the line of the last coefficient.
TEST(DmcReaderTest, CoefficientsCrossAnySeparatorsAndNameLinesFollowThem) {
  DmcReader reader({"TOPTEMP      rest", "1 2,3", " 4 , 5", "", "6  7", "NEXT"});
  EXPECT_EQ(reader.ReadNameLine(), common::PadName("TOPTEMP"));
  std::vector<float> values(7);
  reader.ReadCoefficients(values);
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(reader.ReadNameLine(), common::PadName("NEXT"));
}

// 1e39 is a valid double but lies above the largest float, about 3.4e38, hence the overflow. The
// reads are made directly and not through Item, and the error is caught as common::FileError.
TEST(DmcReaderTest, CoefficientsThatAreNotSinglePrecisionNumbersAreRefused) {
  const struct {
    std::vector<std::string> lines;
    int number;
  } cases[] = {{{"1 x 3"}, common::ErrTypeMismatch},
               {{"1 1e39 3"}, common::ErrOverflow},
               {{"1 2"}, common::ErrInputPastEnd},
               {{"1,,3"}, common::ErrTypeMismatch}};
  for (const auto& c : cases) {
    DmcReader reader(c.lines);
    std::vector<float> values(3);
    try {
      reader.ReadCoefficients(values);
      // ADD_FAILURE records the failure and goes on, where FAIL would return and leave the
      // remaining cases untried.
      ADD_FAILURE() << c.lines[0];
    } catch (const common::FileError& error) {
      EXPECT_EQ(error.Number(), c.number) << c.lines[0];
    }
  }
}

// The ranges are 0..35 independents, 0..40 dependents and 1..480 coefficients. Each bound is tried
// at its last allowed and first refused value, and each refused header breaks just one of them.
TEST(DmcReaderTest, LimitsAllowEmptyCountsButNotNegativeOrLargeOnes) {
  EXPECT_TRUE(WithinDmcLimits({35, 40, 480}));
  EXPECT_TRUE(WithinDmcLimits({0, 0, 1}));
  EXPECT_FALSE(WithinDmcLimits({36, 2, 7}));
  EXPECT_FALSE(WithinDmcLimits({-1, 2, 7}));
  EXPECT_FALSE(WithinDmcLimits({3, 41, 7}));
  EXPECT_FALSE(WithinDmcLimits({3, -1, 7}));
  EXPECT_FALSE(WithinDmcLimits({3, 2, 481}));
  EXPECT_FALSE(WithinDmcLimits({3, 2, 0}));
  EXPECT_FALSE(WithinDmcLimits({3, 2, 70000}));
}

}  // namespace
}  // namespace torve::wizard::testing
