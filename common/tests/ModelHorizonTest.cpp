// The model horizon rule over first-order models, ramp CVs and step-response files.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ControllerFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/ModelHorizon.h"

namespace torve::common::testing {
namespace {

// Checks the horizon ComputeModelHorizon derives from the pairs of a model, the ramp flags of the
// CVs and the step-response files. Each HorizonCase is turned into a tag table and a model, and a
// callback stands in for the files, giving a horizon by digit. The longest horizon of the pairs in
// use and of the files consulted wins, within the limits the cases show. A further test varies the
// order of the tag lines, and the last ones read real .tw files, first alone and then through the
// form that takes the controller folder.
struct Pair {
  int cv, in;
  // Go to elements 1 to 3 of the pair's ModelParams. A gain within 0.0001 of -99.99 marks a pair
  // without a model.
  float k, tau, delay;
  // A blank uses the first-order values. 'Z' leaves the pair out, '2' and '3' bring in the .tw
  // file of that digit, and '0' leaves the pair out without reading .tw0.
  char source = ' ';
};

struct HorizonCase {
  const char* what;
  int numCV, numInputs;
  std::vector<Pair> pairs;  // other pairs: gain 0, time constant 0, dead time 0, source blank
  // CV numbers from 1; a CV listed here gets the ramp type and is reckoned as integrating.
  std::vector<int> rampCvs;
  char currentModelFile;
  // An element stands one above the digit of its file: 2 chooses .tw1, and 1 chooses .tw0, which
  // is not read on this ground.
  std::vector<int> selected;        // elements of ModelFileSelection set to 1
  std::map<int, int> fileHorizons;  // step-response files that exist, by digit
  int expected;
};

// Builds the table with the inputs first and the CVs after them, each numbered from 1, so that the
// numbers in a Pair serve directly as indexes into the model.
TagTable HorizonTags(const HorizonCase& c) {
  TagTable tags;
  for (int j = 1; j <= c.numInputs; ++j) {
    // The count is raised before it is used, so the tags start at element 1.
    tags.Tags[++tags.NumTags] = MakeTag("IN" + std::to_string(j), "SY");
  }
  for (int i = 1; i <= c.numCV; ++i) {
    const bool ramp = std::find(c.rampCvs.begin(), c.rampCvs.end(), i) != c.rampCvs.end();
    // The type QR sets the ramp flag and Q leaves it off.
    tags.Tags[++tags.NumTags] = MakeTag("CV" + std::to_string(i), ramp ? "QR" : "Q");
  }
  // No other step here sets the role counts and name lists, which the test on tag line order fills
  // by itself.
  SortTagTable(tags);
  return tags;
}

class ModelHorizonRule : public ::testing::TestWithParam<HorizonCase> {};

// A pair without ramp lasts 4 times its time constant plus its dead time, a ramp pair 1 time
// constant plus dead time. With 10 and 5 that is 45 or 15. The sum is rounded half to even, a
// result below 10 becomes 60 and one above 480 becomes 480.
TEST_P(ModelHorizonRule, GivesTheHorizon) {
  const HorizonCase& c = GetParam();
  const TagTable tags = HorizonTags(c);
  ModelData model;
  for (const Pair& p : c.pairs) {
    // Pairs that are not listed keep gain 0, which is a model without lag and not a missing one,
    // so they count with the pairs that have no lag.
    model.ModelParams[p.cv][p.in] = {0, p.k, p.tau, p.delay};
    model.ModelSource[p.cv][p.in] = p.source;
  }
  model.CurrentModelFile = c.currentModelFile;
  // Any value other than 0 will do: the rule must set it back to 0, which is checked below.
  model.ModelHorizonAux = 7;
  ModelFileSelection selected{};
  for (int n : c.selected) selected[n] = 1;
  std::vector<int> asked;
  // Stands in for the .tw files and notes each digit asked for. An empty result means that the
  // file does not exist; the rule then goes on without it.
  ComputeModelHorizon(model, tags, selected, [&](int digit) -> std::optional<int> {
    asked.push_back(digit);
    const auto found = c.fileHorizons.find(digit);
    if (found == c.fileHorizons.end()) return std::nullopt;
    return found->second;
  });
  EXPECT_EQ(model.ModelHorizon, c.expected);
  EXPECT_EQ(model.ModelHorizonAux, 0);
  // A file is consulted at most once.
  std::sort(asked.begin(), asked.end());
  // adjacent_find compares neighbours only, so the digits have to be sorted first for a repeated
  // one to show.
  EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end());
}

const Pair NoModel{1, 1, -99.99f, 50, 50};

// With two pairs and no lag, dead time 20 is doubled to 40 and raised to 60, 45 is doubled to 90,
// and 70 stays. If the second pair has no model, 20 stays 20. Any current-file character but a
// blank sets the pairs aside: with '0' and no .tw0, or with '/', the result is 60 and not the 120
// or 90 of the pair. A file can only raise the horizon: .tw3 with 40 leaves 90 as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelHorizonRule,
    ::testing::Values(
        HorizonCase{"no lag, dead time 20 doubled and raised",
                    1,
                    2,
                    {{1, 1, 1, 0, 20}, {1, 2, 2, 0, 5}},
                    {},
                    ' ',
                    {},
                    {},
                    60},
        HorizonCase{"no lag, dead time 45 doubled",
                    1,
                    2,
                    {{1, 1, 1, 0, 45}, {1, 2, 2, 0, 5}},
                    {},
                    ' ',
                    {},
                    {},
                    90},
        HorizonCase{"no lag, dead time 70 kept", 1, 2, {{1, 1, 1, 0, 70}}, {}, ' ', {}, {}, 70},
        HorizonCase{"non-integrating 4 x 10 + 5", 1, 1, {{1, 1, 1, 10, 5}}, {}, ' ', {}, {}, 45},
        HorizonCase{"integrating 10 + 5", 1, 1, {{1, 1, 1, 10, 5}}, {1}, ' ', {}, {}, 15},
        HorizonCase{"12.5 rounds to even 12", 1, 1, {{1, 1, 1, 3, 0.5f}}, {}, ' ', {}, {}, 12},
        HorizonCase{"13.5 rounds to even 14", 1, 1, {{1, 1, 1, 3, 1.5f}}, {}, ' ', {}, {}, 14},
        HorizonCase{"ramp flag of the second CV only",
                    2,
                    1,
                    {{1, 1, 1, 10, 0}, {2, 1, 1, 30, 0}},
                    {2},
                    ' ',
                    {},
                    {},
                    40},
        HorizonCase{"no pair has a model",
                    2,
                    2,
                    {{1, 1, -99.99f, 9, 9},
                     {1, 2, -99.99f, 9, 9},
                     {2, 1, -99.99f, 9, 9},
                     {2, 2, -99.99f, 9, 9}},
                    {},
                    ' ',
                    {},
                    {},
                    60},
        HorizonCase{"gain within 0.0001 of -99.99 has no model",
                    1,
                    1,
                    {{1, 1, -99.99005f, 100, 0}},
                    {},
                    ' ',
                    {},
                    {},
                    60},
        HorizonCase{"no-model pairs are left out of the lag count",
                    1,
                    2,
                    {{1, 1, 1, 0, 20}, {1, 2, -99.99f, 50, 50}},
                    {},
                    ' ',
                    {},
                    {},
                    20},
        HorizonCase{"below 10 becomes 60", 1, 1, {{1, 1, 1, 2, 0}}, {}, ' ', {}, {}, 60},
        HorizonCase{"zero-model source leaves the pair out",
                    1,
                    1,
                    {{1, 1, 1, 30, 0, 'Z'}},
                    {},
                    ' ',
                    {},
                    {},
                    60},
        HorizonCase{"current file 0 with a .tw0 of 300",
                    1,
                    1,
                    {{1, 1, 1, 30, 0}},
                    {},
                    '0',
                    {},
                    {{0, 300}},
                    300},
        HorizonCase{"current file 0 without .tw0", 1, 1, {{1, 1, 1, 30, 0}}, {}, '0', {}, {}, 60},
        HorizonCase{"source 0 alone does not read .tw0",
                    1,
                    1,
                    {{1, 1, 1, 30, 0, '0'}},
                    {},
                    ' ',
                    {},
                    {{0, 300}},
                    60},
        HorizonCase{"first order 90 and source 2 with a .tw2 of 600",
                    1,
                    2,
                    {{1, 1, 1, 20, 10}, {1, 2, 1, 0, 0, '2'}},
                    {},
                    ' ',
                    {},
                    {{2, 600}},
                    480},
        HorizonCase{"a shorter file does not lower it",
                    1,
                    2,
                    {{1, 1, 1, 20, 10}, {1, 2, 1, 0, 0, '3'}},
                    {},
                    ' ',
                    {},
                    {{3, 40}},
                    90},
        HorizonCase{
            "overlay choice of .tw1", 1, 1, {{1, 1, 1, 20, 10}}, {}, ' ', {2}, {{1, 200}}, 200},
        HorizonCase{"overlay choice of .tw0 is not read",
                    1,
                    1,
                    {{1, 1, 1, 20, 10}},
                    {},
                    ' ',
                    {1},
                    {{0, 200}},
                    90},
        HorizonCase{
            "a chosen file that is missing", 1, 1, {{1, 1, 1, 20, 10}}, {}, ' ', {4}, {}, 90},
        HorizonCase{"an odd current-file character names no file",
                    1,
                    1,
                    {{1, 1, 1, 20, 10}},
                    {},
                    '/',
                    {},
                    {{0, 300}},
                    60},
        HorizonCase{"a huge time constant is cut to 480",
                    1,
                    1,
                    {{1, 1, 1, 1e9f, 0}},
                    {},
                    ' ',
                    {},
                    {},
                    480}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores here, and names must be unique.
      // "12.5 rounds to even 12" becomes 12_5_rounds_to_even_12, so two descriptions may not
      // differ in punctuation alone.
      std::string name = info.param.what;
      for (char& ch : name) {
        // isalnum is undefined for negative values, which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// The ramp flag is the flag of the CV's own tag, wherever its line is: two CVs over one MV, the
// second a ramp, with the tag lines in the order of these names.
TEST(ModelHorizonTagLineOrder, EachCvTakesTheRampFlagOfItsOwnTag) {
  const std::vector<std::vector<std::string>> orders = {
      {"CV1", "CV2", "IN1"}, {"CV1", "IN1", "CV2"}, {"IN1", "CV1", "CV2"}};
  for (const std::vector<std::string>& order : orders) {
    TagTable tags;
    for (const std::string& name : order) {
      tags.Tags[++tags.NumTags] = MakeTag(name, name == "IN1" ? "SY" : name == "CV2" ? "QR" : "Q");
    }
    // The counts and name lists are filled by hand and the table is not sorted, so the tags stay
    // in the line order under test.
    const RoleCounts counts = CountRoles(tags);
    tags.NumMV = counts.NumMV;
    tags.NumCV = counts.NumCV;
    FillNameLists(tags);
    ModelData model;
    model.ModelParams[1][1] = {0, 1, 10, 0};  // 4 x 10 + 0
    model.ModelParams[2][1] = {0, 1, 30, 0};  // a ramp: 30 + 0
    ComputeModelHorizon(model, tags, ModelFileSelection{},
                        [](int) -> std::optional<int> { return std::nullopt; });
    // 40 comes from CV1 and 30 from the ramp CV2. With the flag on the wrong CV they would be 10
    // and 4 x 30 = 120, and the result 120.
    EXPECT_EQ(model.ModelHorizon, 40) << order[0] << "," << order[1] << "," << order[2];
  }
}

class StepResponseFiles : public ControllerTest {};

struct Line4Case {
  std::string line4;
  std::optional<int> horizon;  // nothing: the read fails
};

TEST_F(StepResponseFiles, HorizonIsTheFirstIntegerOfLine4) {
  const Line4Case cases[] = {
      {"120,0,60", 120}, {"300,0", 300}, {"  45 , 1 , 30", 45}, {"45.0,1,30", 45},
      {"abc,0,60", {}},  {"", {}},       {"45.5,1,30", {}},     {"2881,0,60", {}},
  };
  for (const auto& c : cases) {
    // Put in lower case and asked for in upper case, so the file must be found whatever its letter
    // case.
    folder.Put("test.tw1", CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", c.line4}));
    if (c.horizon) {
      EXPECT_EQ(ReadStepResponseHorizon(folder / "TEST.TW1"), c.horizon) << c.line4;
    } else {
      EXPECT_THROW((void)ReadStepResponseHorizon(folder / "TEST.TW1"), FileError) << c.line4;
    }
  }
}

// The horizon is taken only from a file its one reading takes whole: one the library would refuse
// (a model cut short) raises no horizon, and the error names its line.
TEST_F(StepResponseFiles, AFileRefusedElsewhereGivesNoHorizon) {
  folder.Put("test.tw1", CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "3,0,60",
                                    "'AI201           '", "'FIC101          '", "  1.0  2.0"}));
  // Caught by hand and not with EXPECT_THROW, because the text of the error is checked too.
  try {
    (void)ReadStepResponseHorizon(folder / "TEST.TW1");
    // Reached only when nothing was thrown; without it a reader that takes the file would pass the
    // test.
    ADD_FAILURE() << "a file cut short was taken";
  } catch (const FileError& error) {
    EXPECT_NE(error.Description().find(", Line 8: The File Ends Before Ordinate 3"),
              std::string::npos)
        << error.Description();
  }
}

TEST_F(StepResponseFiles, MissingAndTruncatedFiles) {
  EXPECT_EQ(ReadStepResponseHorizon(folder / "TEST.TW2"), std::nullopt);
  folder.Put("TEST.tw2", CrLfLines({"\"TEST    \"", "\"2026/05/07\""}));
  EXPECT_THROW((void)ReadStepResponseHorizon(folder / "TEST.TW2"), FileError);
}

TEST_F(StepResponseFiles, ControllerFolderFilesRaiseTheHorizon) {
  folder.Put("test.TW2", CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "240,0,60"}));
  TagTable tags = FixtureTags();
  ModelData model = FixtureModel();
  // One pair with source '2' is enough to have the .tw2 file consulted.
  model.ModelSource[3][3] = '2';
  // The controller name comes padded to eight characters, yet must lead to test.TW2.
  ComputeModelHorizon(model, tags, ModelFileSelection{}, folder.path(), "TEST    ");
  EXPECT_EQ(model.ModelHorizon, 240);
}

}  // namespace
}  // namespace torve::common::testing
