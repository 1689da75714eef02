// The step-response file layout: the writer against a file made by hand, and the reader over
// both name layouts, the older horizon line and the ways a file can break off.

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "torve/common/StepResponseFile.h"

namespace torve::common {
namespace {

using testing::Bytes;
using testing::CrLfLines;
using testing::TestData;

// Checks StepResponseFileText and ReadStepResponseFile from both sides of one layout. The data
// built here must give the bytes of the golden file, and reading that file must give the data
// back, to the precision of the text. The other reader tests assemble small files from Header and
// model blocks, and look at how many models were read whole, whether the read was complete and
// which refusal it gave. The last two tests look at the blanks the writer puts around the
// ordinates.
StepResponseFileData HandMadeData() {
  StepResponseFileData data;
  data.Name = "TEST";
  data.Date = "2026/05/07";
  data.Time = "09:05:03";
  data.Horizon = 7;
  data.TimeUnit = 60;
  data.Models.push_back(
      {PadName("AI201"), PadName("FIC101"), {0.0f, 0.5f, 1.0f, -2.5f, 1234.5678f, 0.1f, 100.0f}});
  return data;
}

TEST(StepResponseFileTest, WriterMatchesTheHandMadeFileByteForByte) {
  // The comparison includes blanks at line ends and the CR LF, so the golden file must not pass
  // through an editor or tool that changes either.
  EXPECT_EQ(StepResponseFileText(HandMadeData()), Bytes(TestData() / "golden" / "STEP.TW1"));
}

TEST(StepResponseFileTest, ReadingTheWrittenFileGivesTheSameOrdinates) {
  const auto read =
      ReadStepResponseFile(Bytes(TestData() / "golden" / "STEP.TW1"), NameColumns::Quoted);
  ASSERT_TRUE(read.Complete);
  // The name comes back at its padded width of 8, although the data was built with plain TEST.
  EXPECT_EQ(read.Data.Name, "TEST    ");
  EXPECT_EQ(read.Data.Date, "2026/05/07");
  EXPECT_EQ(read.Data.Time, "09:05:03");
  EXPECT_EQ(read.Data.Horizon, 7);
  EXPECT_EQ(read.Data.TimeUnit, 60);
  ASSERT_EQ(read.Data.Models.size(), 1u);
  const auto& model = read.Data.Models[0];
  EXPECT_EQ(model.CvName, PadName("AI201"));
  EXPECT_EQ(model.InputName, PadName("FIC101"));
  // The file holds seven significant digits, so 1234.5678 was written as 1.234568E+03 and comes
  // back as 1234.568, a different float. The other ordinates survive exactly.
  const std::vector<float> expected{0.0f, 0.5f, 1.0f, -2.5f, 1234.568f, 0.1f, 100.0f};
  EXPECT_EQ(model.Ordinates, expected);
}

// The name becomes part of the Google Test case name, so it must be unique and made of letters and
// digits.
struct ReadCase {
  const char* name;
  std::string bytes;
  NameColumns columns;
  bool complete;
  std::size_t models;       // models read whole
  std::optional<int> unit;  // the time unit found
};

std::string Header(const std::string& horizonLine) {
  return CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", horizonLine});
}

class StepResponseReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StepResponseReadTest, ReadsWhatTheFileHolds) {
  const auto& c = GetParam();
  const auto read = ReadStepResponseFile(c.bytes, c.columns);
  EXPECT_EQ(read.Complete, c.complete);
  EXPECT_EQ(read.Data.Models.size(), c.models);
  EXPECT_EQ(read.Data.TimeUnit, c.unit);
}

// Two ordinates make this block whole only under a horizon of 2. It separates them with blanks and
// kModelB uses a comma; TwoModels has the reader take both.
const std::string kModelA = CrLfLines({"'AI201           '", "'FIC101          '", "  1.0  2.0"});
const std::string kModelB = CrLfLines({"'LI202           '", "'FIC101          '", "  3.0,4.0"});

// A model that breaks off is dropped whole, and the ones before it are kept: after the word abc,
// kModelA remains and the sound kModelB behind it is not read. A blank line ends the models, so
// more text after it makes the read incomplete. No models at all is still complete. A horizon that
// cannot be used also leaves the time unit unset, even though the line gives 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepResponseReadTest,
    ::testing::Values(
        ReadCase{"TwoModels", Header("2,0,60") + kModelA + kModelB, NameColumns::Quoted, true, 2,
                 60},
        ReadCase{"OlderHorizonLine", Header("2,0") + kModelA, NameColumns::Quoted, true, 1,
                 std::nullopt},
        ReadCase{"WordAmongOrdinatesKeepsEarlierModels",
                 Header("2,0,60") + kModelA +
                     CrLfLines({"'LI202           '", "'FIC101          '", "  3.0 abc"}) + kModelB,
                 NameColumns::Quoted, false, 1, 60},
        ReadCase{"EndOfFileInsideOrdinates",
                 Header("3,0,60") + CrLfLines({"'AI201           '", "'FIC101          '", "  1"}),
                 NameColumns::Quoted, false, 0, 60},
        ReadCase{"BlankLineEndsTheModels", Header("2,0,60") + kModelA + "  \r\n\r\n",
                 NameColumns::Quoted, true, 1, 60},
        ReadCase{"AModelAfterABlankLineIsRefused", Header("2,0,60") + kModelA + "\r\n" + kModelB,
                 NameColumns::Quoted, false, 1, 60},
        ReadCase{"PlainNamesOfThePlotFiles",
                 Header("2,1,60") + CrLfLines({"AI201", "FIC101", "  1.0  2.0"}),
                 NameColumns::Plain, true, 1, 60},
        ReadCase{"HeaderOnly", Header("30,0,60"), NameColumns::Quoted, true, 0, 60},
        ReadCase{"NoHorizonLine", CrLfLines({"\"TEST    \"", "\"x\"", "\"y\""}),
                 NameColumns::Quoted, false, 0, std::nullopt},
        ReadCase{"HorizonNotANumber", Header("abc,0,60") + kModelA, NameColumns::Quoted, false, 0,
                 std::nullopt},
        ReadCase{"NegativeHorizon", Header("-5,0,60") + kModelA, NameColumns::Quoted, false, 0,
                 std::nullopt},
        ReadCase{"AnOrdinateMoreOnALine",
                 Header("2,0,60") + kModelA +
                     CrLfLines({"'LI202           '", "'FIC101          '", "  3.0 4.0 5.0"}),
                 NameColumns::Quoted, false, 1, 60},
        ReadCase{"OrdinatesOfOneLineOverTwo",
                 Header("2,0,60") +
                     CrLfLines({"'LI202           '", "'FIC101          '", "  3.0", "  4.0"}),
                 NameColumns::Quoted, true, 1, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// The ordinates end with their line: an ordinate more on any line names the line and item where
// the horizon's ordinates end, instead of shifting the later steps and dropping the last.
TEST(StepResponseFileTest, AnOrdinateBeyondTheHorizonIsRefusedNamingLineAndItem) {
  const struct {
    std::vector<std::string> lines;
    int count;
    std::optional<std::string> refusal;
  } cases[] = {
      {{"1 2 3 4 5", "6 7"}, 7, std::nullopt},
      {{"1,2,3", "", "4 5 6", "'LI202'"}, 6, std::nullopt},
      {{"1 2 3 4 5 6 7"}, 7, std::nullopt},
      {{"1 2 3 4 5"}, 7, std::nullopt},
      {{"1 2 3 4 5 6", "7 8"}, 7, "Line 2: Item 2 Is An Ordinate Beyond The Horizon Of 7"},
      {{"1 2 3 4 5 6 7 8"}, 7, "Line 1: Item 8 Is An Ordinate Beyond The Horizon Of 7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OrdinateLinesRefusal(c.lines, 0, c.count), c.refusal) << c.lines.front();
  }
  const auto read = ReadStepResponseFile(
      Header("6,0,60") +
          CrLfLines({"'AI201           '", "'FIC101          '", "  1 2 3 4 5", "  6 7", ""}),
      NameColumns::Quoted);
  EXPECT_FALSE(read.Complete);
  EXPECT_TRUE(read.Data.Models.empty());
  EXPECT_EQ(read.Refusal, "Line 8: Item 2 Is An Ordinate Beyond The Horizon Of 6");
}

// Line 4 holds whole numbers (in any form of one) or the file is refused naming the item, as the
// library refuses it: a horizon of 10.4 or 10x is neither 10 nor 11 ordinates.
TEST(StepResponseFileTest, AHorizonLineOutOfItsFormIsRefusedNamingItsItem) {
  // Whole numbers may be written as 30.0 or 6E1, and a line of two items leaves the unit unset. A
  // refusal for any item also leaves the horizon at 0, as with 2,0,30.5, where item 1 alone would
  // have been good.
  const struct {
    const char* line;
    std::string refusal;  // empty: taken
    int horizon;
    std::optional<int> unit;
  } cases[] = {
      {"10.4,0,60", "Line 4: Item 1 Of The Horizon Line, 10.4, Is Not A Whole Number", 0, {}},
      {"10x,0,60", "Line 4: Item 1 Of The Horizon Line, 10x, Is Not A Whole Number", 0, {}},
      {"2,0,30.5", "Line 4: Item 3 Of The Horizon Line, 30.5, Is Not A Whole Number", 0, {}},
      {"2,0,0", "Line 4: Item 3 Of The Horizon Line, 0, Is Not From 1 To 32767", 0, {}},
      {"2881,0,60", "Line 4: Item 1 Of The Horizon Line, 2881, Is Not From 1 To 2880", 0, {}},
      {"2,0,60,1", "Line 4: The Horizon Line Holds 4 Items Where It Takes 1 To 3", 0, {}},
      {"2,0,30.0", "", 2, 30},
      {"2.0,0,6E1", "", 2, 60},
      {"2,0", "", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    // The model has two ordinates to suit the accepted lines, which all give a horizon of 2.
    const auto read = ReadStepResponseFile(
        Header(c.line) + CrLfLines({"'AI201           '", "'FIC101          '", "  1.0  2.0"}),
        NameColumns::Quoted);
    EXPECT_EQ(read.Refusal, c.refusal) << c.line;
    EXPECT_EQ(read.Complete, c.refusal.empty()) << c.line;
    EXPECT_EQ(read.Data.Horizon, c.horizon) << c.line;
    EXPECT_EQ(read.Data.TimeUnit, c.unit) << c.line;
    EXPECT_EQ(read.Data.Models.size(), c.refusal.empty() ? 1u : 0u) << c.line;
  }
}

// A quoted name stands between apostrophes in columns 1 and 18, which the library's list reading
// and the columns agree on; a shorter one is refused naming its line. The model-plot files hold
// their names in columns 1-16.
TEST(StepResponseFileTest, NamesAreTakenFromTheirColumns) {
  const auto quoted = ReadStepResponseFile(
      Header("1,0,60") + CrLfLines({"'PI203           '", "'TI301'", "1"}), NameColumns::Quoted);
  EXPECT_FALSE(quoted.Complete);
  EXPECT_EQ(quoted.Refusal, "Line 6: Is Not An Input Name Of 16 Characters Between Apostrophes");
  // In the plain layout, text after column 16 is ignored and a shorter name is filled up with
  // blanks to 16.
  const auto plain = ReadStepResponseFile(
      Header("1,0,60") + CrLfLines({"PI203           trailing", "TI301", "1"}), NameColumns::Plain);
  ASSERT_EQ(plain.Data.Models.size(), 1u);
  EXPECT_EQ(plain.Data.Models[0].CvName, PadName("PI203"));
  EXPECT_EQ(plain.Data.Models[0].InputName, PadName("TI301"));
}

TEST(StepResponseFileTest, ShortLastLineGetsOneBlankAndAFullLineNone) {
  StepResponseFileData data = HandMadeData();
  data.Horizon = 5;
  // With no time unit set, the writer puts 60 in the horizon line.
  data.TimeUnit.reset();
  // A line takes five ordinates. Five fill it and it ends right after the last digit; the sixth
  // below starts a short line, which ends in one blank.
  data.Models[0].Ordinates = {1, 2, 3, 4, 5};
  const auto text = StepResponseFileText(data);
  EXPECT_NE(text.find("5,0,60\r\n"), std::string::npos);
  EXPECT_NE(text.find("  5.000000E+00\r\n"), std::string::npos);
  // The horizon stays at 5 here, and the sixth value is written all the same: the writer goes by
  // the number of ordinates.
  data.Models[0].Ordinates = {1, 2, 3, 4, 5, 6};
  EXPECT_NE(StepResponseFileText(data).find("  6.000000E+00 \r\n"), std::string::npos);
}

TEST(StepResponseFileTest, BlanksAfterTheOrdinatesLeaveThreeBlanksOnAShortLastLine) {
  StepResponseFileData data = HandMadeData();
  data.Horizon = 7;
  data.Models.resize(1);
  data.Models[0].Ordinates = {0, -1.5f, 1e-10f, 2, 3, 4, 5};
  const auto text = StepResponseFileText(data, OrdinateBlanks::After);
  // In this mode two blanks follow each ordinate and none stand before it, so the search text
  // begins at the line break. The full first line ends in those two; the short last line gets its
  // one extra blank and ends in three. Zero is written without a digit before the point.
  EXPECT_NE(text.find("\r\n.000000E+00  -1.500000E+00  1.000000E-10  2.000000E+00  3.000000E+00  "
                      "\r\n4.000000E+00  5.000000E+00   \r\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace torve::common
