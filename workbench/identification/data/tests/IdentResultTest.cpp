// The result-file reader and the model-plot files built from it, on result files written by the
// identification program's own writer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ResultFixtures.h"
#include "TestFiles.h"
#include "torve/fs/Files.h"
#include "torve/identification/ModelPlotFiles.h"
#include "torve/textio/Lines.h"

namespace torve::identification {
namespace {

using testing::ResultFileContents;
using testing::WriteResultFile;

// Fills only the counts and the name lists, with every input as an MV. The names are padded like
// those of InputNames, so the table and the result files name the same tags.
common::TagTable Tags(int numCv, int numInputs) {
  common::TagTable tags;
  tags.NumCV = numCv;
  tags.NumMV = numInputs;
  for (int i = 1; i <= numCv; ++i) tags.OutputNames[i] = common::PadName("CV" + std::to_string(i));
  for (int i = 1; i <= numInputs; ++i)
    tags.InputNames[i] = common::PadName("MV" + std::to_string(i));
  return tags;
}

// Takes CV numbers counted from 1; every CV not listed stays unmarked.
CvFlags Marked(std::initializer_list<int> cvs) {
  CvFlags flags{};
  for (const int cv : cvs) flags[cv] = kYes;
  return flags;
}

// The list starts at 0 while the names start at MV1, so element 39 is "MV40".
std::vector<std::string> InputNames(int count) {
  std::vector<std::string> names;
  for (int j = 1; j <= count; ++j) names.push_back(common::PadName("MV" + std::to_string(j)));
  return names;
}

// Gives each test a folder of its own, since the test framework builds a new fixture object for
// every test. Put writes a result file there, and Plot turns the results read back into the two
// plot texts.
class ResultFolder : public ::testing::Test {
 protected:
  void Put(const std::string& file, const ResultFileContents& contents) {
    WriteResultFile(folder / file, contents);
  }
  // The 60 comes out as the last number of the fourth line. The point count shows there only when
  // no model has a delay to put in its place, so most tests can leave it at 500.
  ModelPlotTexts Plot(const MarkedResults& read, int pointCount = 500) {
    return BuildModelPlotTexts({"TEST    ", "2026/12/13", "19:30:00"}, read.Results, pointCount,
                               60);
  }
  fs::testing::TempFolder folder;
};

TEST_F(ResultFolder, GoldenModelPlotFilesOfOneShortModel) {
  // The extension is in small letters here and in capitals in the other tests; the reader has to
  // find both. Seven values need one full line of five and a short one.
  Put("CV1.tid",
      {.cv = "CV1",
       .n = 7,
       .delay = 3,
       .inputs = {"MV1"},
       .full = [](int, int t) { return t == 1 ? 0.0f : 0.123456f * static_cast<float>(t); },
       .first = [](int, int t) { return -5.0f * static_cast<float>(t); }});
  const MarkedResults read = ReadMarkedResults(folder.path(), Tags(1, 1), Marked({1}));
  const ModelPlotTexts texts = Plot(read);
  EXPECT_EQ(texts.Horizon, 7);
  // Tmp carries the full model and Tm2 the first-order one under the same heading. Two blanks
  // follow each value, and a short last line ends with one blank more, which is easy to lose when
  // editing.
  EXPECT_EQ(texts.Tmp,
            "'TEST    '\r\n'2026/12/13'\r\n'19:30:00'\r\n7,3,60\r\n"
            "CV1             \r\nMV1             \r\n"
            "0.000000E+00  2.469120E-01  3.703680E-01  4.938240E-01  6.172800E-01  \r\n"
            "7.407360E-01  8.641920E-01   \r\n");
  EXPECT_EQ(texts.Tm2,
            "'TEST    '\r\n'2026/12/13'\r\n'19:30:00'\r\n7,3,60\r\n"
            "CV1             \r\nMV1             \r\n"
            "-5.000000E+00  -1.000000E+01  -1.500000E+01  -2.000000E+01  -2.500000E+01  \r\n"
            "-3.000000E+01  -3.500000E+01   \r\n");
}

TEST_F(ResultFolder, ShorterModelsArePaddedWithTheirLastValueToTheLongest) {
  // The fixture's own values are used: for input j at time t the full model holds 100 * j + t, so
  // MV1 runs from 101 to 190 over its 90 points.
  Put("CV1.TID", {.cv = "CV1", .n = 90, .delay = 4, .inputs = InputNames(2)});
  Put("CV2.TID", {.cv = "CV2", .n = 120, .delay = 2, .inputs = InputNames(2)});
  const MarkedResults read = ReadMarkedResults(folder.path(), Tags(2, 2), Marked({1, 2}));
  ASSERT_EQ(read.Results.size(), 2u);
  const ModelPlotTexts texts = Plot(read, 300);
  EXPECT_EQ(texts.Horizon, 120);
  const auto lines = textio::SplitLines(texts.Tmp);
  // The longest model gives the 120 and the smaller of the delays 4 and 2 gives the 2.
  EXPECT_EQ(lines[3], "120,2,60");
  // Each model: two name lines and 24 value lines.
  ASSERT_EQ(lines.size(), 4u + 4 * 26);
  EXPECT_EQ(lines[4], "CV1             ");
  EXPECT_EQ(lines[5], "MV1             ");
  // CV1 MV1's values 86..90 on line 18, then 30 copies of 90th value 190.
  EXPECT_EQ(lines[6 + 17],
            "1.860000E+02  1.870000E+02  1.880000E+02  1.890000E+02  1.900000E+02  ");
  for (int l = 18; l < 24; ++l) {
    EXPECT_EQ(lines[6 + l],
              "1.900000E+02  1.900000E+02  1.900000E+02  1.900000E+02  1.900000E+02  ");
  }
  // CV1's two models take 52 lines after the four of the heading, so CV2 starts at index 56.
  EXPECT_EQ(lines[4 + 26 * 2], "CV2             ");
}

// When the length divides evenly by five, no empty line may follow: four heading lines, two names
// and one line of values make seven.
TEST_F(ResultFolder, AModelOfFiveValuesTakesOneLine) {
  Put("CV1.TID", {.cv = "CV1", .n = 5, .inputs = InputNames(1)});
  const auto lines =
      textio::SplitLines(Plot(ReadMarkedResults(folder.path(), Tags(1, 1), Marked({1}))).Tmp);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6], "1.010000E+02  1.020000E+02  1.030000E+02  1.040000E+02  1.050000E+02  ");
}

TEST_F(ResultFolder, FortyInputsOfFourHundredEightyPointsGiveFortyModels) {
  // The last blocks lie past record 32767.
  Put("CV1.TID", {.cv = "CV1", .n = 480, .inputs = InputNames(40)});
  const std::optional<IdentResult> result = ReadIdentResult(folder.path(), "CV1             ", 40);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->Blocks.size(), 40u);
  EXPECT_EQ(result->Blocks[39].InputName, "MV40            ");
  // Input 40 at time 480 gives 100 * 40 + 480 = 4480. The first-order value at time 1 is the
  // negative of 100 * 40 + 1. A block read from the wrong place would show another input's
  // hundreds.
  EXPECT_EQ(result->Blocks[39].Full[479], 4480.0f);
  EXPECT_EQ(result->Blocks[39].FirstOrder[0], -4001.0f);
}

TEST_F(ResultFolder, BlocksBeyondTheInputCountOrCutShortAreNotUsed) {
  Put("CV1.TID", {.cv = "CV1", .n = 20, .inputs = InputNames(3)});
  EXPECT_EQ(ReadIdentResult(folder.path(), "CV1", 2)->Blocks.size(), 2u);
  const auto bytes = fs::ReadFile(folder / "CV1.TID").value();
  // Four bytes off the end damage only the third block, which must then be dropped whole. The
  // model length and IsFull come out unharmed, so neither may depend on the last block.
  const IdentResult cut =
      DecodeIdentResult(std::string_view(bytes).substr(0, bytes.size() - 4), 40);
  EXPECT_EQ(cut.Blocks.size(), 2u);
  EXPECT_EQ(cut.ModelLength, 20);
  EXPECT_TRUE(cut.IsFull());
}

// A file without models still counts as found: it gives a result with no blocks and is not listed
// as missing. With no model to lower it, the second number of the plot heading stays at the point
// count, 200.
TEST_F(ResultFolder, AFileOfTheHeaderRecordsOnlyGivesNoModel) {
  testing::WriteHeaderOnlyResult(folder / "CV1.TID");
  const MarkedResults read = ReadMarkedResults(folder.path(), Tags(1, 1), Marked({1}));
  ASSERT_EQ(read.Results.size(), 1u);
  EXPECT_EQ(read.Results[0].ModelLength, 0);
  EXPECT_TRUE(read.Results[0].Blocks.empty());
  EXPECT_TRUE(read.Missing.empty());
  EXPECT_EQ(textio::SplitLines(Plot(read, 200).Tmp)[3], "0,200,60");
}

TEST_F(ResultFolder, MissingFilesAreNamedAndNothingIsCreated) {
  Put("CV2.TID", {.cv = "CV2", .n = 15, .inputs = InputNames(1)});
  const MarkedResults read = ReadMarkedResults(folder.path(), Tags(3, 1), Marked({1, 2, 3}));
  EXPECT_EQ(read.Cvs, std::vector<int>{2});
  EXPECT_EQ(read.Missing, (std::vector<std::string>{"CV1.TID", "CV3.TID"}));
  EXPECT_EQ(MissingResultsText(read.Missing),
            "Identification Result File(s) Not Found - No Models For: CV1.TID, CV3.TID");
  EXPECT_EQ(MissingResultsText({}), "");
  // Both spellings are checked because a case-sensitive file system would treat them as two files.
  // Looking for a result must not leave an empty one behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "CV1.TID"));
  EXPECT_FALSE(std::filesystem::exists(folder / "CV1.tid"));
}

// A model's values, the length wanted and whether the model is a ramp. The expected list always
// has exactly horizon values.
struct ExtendCase {
  std::vector<float> values;
  int horizon;
  bool ramp;
  std::vector<float> expected;
};

class ExtendToHorizonTest : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(ExtendToHorizonTest, HoldsOrContinuesTheSlope) {
  const ExtendCase& c = GetParam();
  EXPECT_EQ(ExtendToHorizon(c.values, c.horizon, c.ramp), c.expected);
}

// Without ramp the last value is repeated. With it the last step goes on: 4 - 2 = 2 gives 6 and 8.
// A single value takes its step from 0, so 3 goes on to 6 and 9. A list longer than the horizon is
// cut, and an empty one becomes zeros.
INSTANTIATE_TEST_SUITE_P(Cases, ExtendToHorizonTest,
                         ::testing::Values(ExtendCase{{1, 2, 4}, 5, false, {1, 2, 4, 4, 4}},
                                           ExtendCase{{1, 2, 4}, 5, true, {1, 2, 4, 6, 8}},
                                           ExtendCase{{3}, 3, true, {3, 6, 9}},
                                           ExtendCase{{1, 2, 4}, 2, true, {1, 2}},
                                           ExtendCase{{}, 2, true, {0, 0}}));

}  // namespace
}  // namespace torve::identification
