// The step-response model file built from identification results, alone or combined with an
// existing file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultFixtures.h"
#include "TestFiles.h"
#include "torve/fs/Files.h"
#include "torve/identification/SavedModels.h"

namespace torve::identification {
namespace {

// Name, date and time for the saved file. The date differs from the one OldFile writes, so a
// combined file shows which of the two it took.
const PlotFileHeader kPlotHeader{"TEST    ", "2026/12/13", "19:40:00"};

// Two CVs (the second integrating) and two MVs.
common::TagTable Tags() {
  common::TagTable tags;
  tags.NumTags = 4;
  tags.NumMV = 2;
  tags.NumCV = 2;
  tags.InputNames[1] = common::PadName("MV1");
  tags.InputNames[2] = common::PadName("MV2");
  tags.OutputNames[1] = common::PadName("CV1");
  tags.OutputNames[2] = common::PadName("CV2");
  tags.Tags[1].TagName = tags.InputNames[1];
  tags.Tags[2].TagName = tags.InputNames[2];
  tags.Tags[3].TagName = tags.OutputNames[1];
  tags.Tags[4].TagName = tags.OutputNames[2];
  // The flag sits on CV2's own tag line and makes CV2 integrating, so its old models are extended
  // along their slope instead of being held.
  tags.Tags[4].TagRampFlag = 'X';
  return tags;
}

// An existing model file of horizon `h` whose pair (cv, input) holds 10 x cv + input + t / 10.
std::string OldFile(int h, const std::string& horizonLine, std::vector<std::string> extraCvs = {}) {
  common::StepResponseFileData data;
  data.Name = "TEST";
  data.Date = "2026/01/01";
  data.Time = "08:00:00";
  data.Horizon = h;
  std::vector<std::string> cvs{"CV1", "CV2"};
  cvs.insert(cvs.end(), extraCvs.begin(), extraCvs.end());
  for (std::size_t c = 0; c < cvs.size(); ++c) {
    for (int input = 1; input <= 2; ++input) {
      std::vector<float> y;
      for (int t = 1; t <= h; ++t) {
        // c counts from 0, so c + 1 is the CV number. CV2 with MV1 at t = 60 gives 20 + 1 + 6 =
        // 27. A CV from extraCvs continues the count, the first one starting from 30.
        y.push_back(static_cast<float>(10 * (c + 1) + input) + static_cast<float>(t) / 10.0f);
      }
      data.Models.push_back(
          {common::PadName(cvs[c]), common::PadName("MV" + std::to_string(input)), y});
    }
  }
  std::string text = common::StepResponseFileText(data);
  // Three nested searches step over the name, date and time lines, each + 2 passing a "\r\n", so
  // lineEnd is where the horizon line starts. Only the text up to the next "\r\n" is replaced. The
  // given line need not agree with h or with the usual layout, which is how the tests get a file
  // without a time unit or with a different one.
  const auto lineEnd = text.find("\r\n", text.find("\r\n", text.find("\r\n") + 2) + 2) + 2;
  const auto lineEnd4 = text.find("\r\n", lineEnd);
  return text.replace(lineEnd, lineEnd4 - lineEnd, horizonLine);
}

class SaveModelsTest : public ::testing::Test {
 protected:
  // The result of CV `cv` read back from a file of the identification program's writer.
  void AddResult(int cv, int n, const std::string& kind) {
    // Every call writes the same R.TID, so an earlier result survives only because it was read
    // into sources before the next call overwrites the file.
    testing::WriteResultFile(folder / "R.TID",
                             {.cv = "CV" + std::to_string(cv),
                              .n = n,
                              .kind = kind,
                              .inputs = {common::PadName("MV1"), common::PadName("MV2")}});
    // Cvs and Results grow together: the result at an index belongs to the CV number at the same
    // index.
    sources.Cvs.push_back(cv);
    sources.Results.push_back(*ReadIdentResult(folder.path(), "R", 2));
  }
  const common::StepResponseModel& Model(const common::StepResponseFileData& data, int cv,
                                         int input) {
    // Models lie CV by CV with the MVs inside, and both arguments count from 1. CV2 with MV1 is (2
    // - 1) * 2 + 1 - 1 = index 2. The 2 is the number of MVs in Tags(), so this holds only for
    // that table.
    return data.Models[static_cast<std::size_t>((cv - 1) * 2 + input - 1)];
  }
  fs::testing::TempFolder folder;
  SaveSources sources;
  common::TagTable tags = Tags();
};

// Only CV1 has a result. Its pairs carry the fixture's full response j * 100 + t, so MV2 gives 201
// to 203, while CV2's pairs are still present, as zeros over the same horizon.
TEST_F(SaveModelsTest, ANewFileHoldsEveryPairWithZerosWhereNoModelWasFound) {
  AddResult(1, 3, "FULL");
  const SavedModelFile saved = BuildSavedModels(sources, tags, kPlotHeader);
  ASSERT_TRUE(saved.Data);
  EXPECT_EQ(saved.Data->Horizon, 3);
  EXPECT_EQ(saved.Data->HorizonAux, 1);
  EXPECT_EQ(saved.Data->TimeUnit, 60);
  ASSERT_EQ(saved.Data->Models.size(), 4u);
  EXPECT_EQ(Model(*saved.Data, 1, 2).Ordinates, (std::vector<float>{201, 202, 203}));
  EXPECT_EQ(Model(*saved.Data, 2, 1).CvName, "CV2             ");
  EXPECT_EQ(Model(*saved.Data, 2, 1).Ordinates, (std::vector<float>{0, 0, 0}));
}

// The kind text in the result file picks the response. The fixture's first-order values are
// negative, -(100 + t) for MV1, so taking the full response by mistake would show at once.
TEST_F(SaveModelsTest, FirstOrderKindSavesTheFirstOrderResponse) {
  AddResult(1, 2, "1ST ");
  const SavedModelFile saved = BuildSavedModels(sources, tags, kPlotHeader);
  EXPECT_EQ(Model(*saved.Data, 1, 1).Ordinates, (std::vector<float>{-101, -102}));
}

TEST_F(SaveModelsTest, CombiningExtendsOldModelsHoldingOrContinuingTheSlope) {
  // The old horizon is 60 and the new result's is 90. The longer one becomes the horizon of the
  // combined file, while the 7 is carried over from the old file.
  sources.Combine = OldFile(60, "60,7,60");
  AddResult(1, 90, "FULL");  // replaces CV1's models; CV2's old ones are extended
  // CV2's ramp flag is its own tag's, wherever its line is: the tag lines in role order, the CVs
  // above the MVs, and the roles interleaved.
  const common::TagTable inRoleOrder = tags;
  for (const std::vector<int>& order :
       {std::vector<int>{1, 2, 3, 4}, std::vector<int>{3, 4, 1, 2}, std::vector<int>{3, 1, 4, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(order));
    for (int n = 1; n <= 4; ++n) tags.Tags[n] = inRoleOrder.Tags[order[n - 1]];
    const SavedModelFile saved = BuildSavedModels(sources, tags, kPlotHeader);
    ASSERT_TRUE(saved.Data);
    EXPECT_EQ(saved.Data->Horizon, 90);
    EXPECT_EQ(saved.Data->HorizonAux, 7);
    // The new result replaces the old pair: 100 + 90 = 190.
    EXPECT_FLOAT_EQ(Model(*saved.Data, 1, 1).Ordinates[89], 190.0f);
    // CV2 is integrating: 21 + t / 10 continues to 21 + 9.0 at t = 90.
    const auto& ramp = Model(*saved.Data, 2, 1).Ordinates;
    // t = 60 is the last old value, 21 + 6 = 27. From there the slope of 0.1 a step adds 3 over 30
    // steps, giving 30 at t = 90; a held value would still be 27.
    ASSERT_EQ(ramp.size(), 90u);
    EXPECT_NEAR(ramp[59], 27.0f, 1e-4f);
    EXPECT_NEAR(ramp[89], 30.0f, 1e-3f);
  }
}

// CV1 has no ramp flag, so its old MV2 model ends at 12 + 0.4 = 12.4 for t = 4 and keeps that
// value up to the new horizon of 6. The old file holds six pairs; the two of GONE match no tag and
// are left out, which leaves four.
TEST_F(SaveModelsTest, OrdinaryCvHoldsItsLastValueAndUnknownNamesAreDropped) {
  sources.Combine = OldFile(4, "4,2,60", {"GONE"});
  AddResult(2, 6, "FULL");
  const SavedModelFile saved = BuildSavedModels(sources, tags, kPlotHeader);
  ASSERT_TRUE(saved.Data);
  EXPECT_EQ(saved.Data->Models.size(), 4u);
  const auto& held = Model(*saved.Data, 1, 2).Ordinates;
  EXPECT_EQ(held.size(), 6u);
  EXPECT_FLOAT_EQ(held[3], 12.4f);
  EXPECT_FLOAT_EQ(held[5], 12.4f);
}

// The horizon line has two numbers instead of three and must still be accepted. CV2 with MV2 at t
// = 3 is 22 + 0.3.
TEST_F(SaveModelsTest, AnOlderLayoutWithoutTimeUnitCombines) {
  sources.Combine = OldFile(3, "3,0");
  const SavedModelFile saved = BuildSavedModels(sources, tags, kPlotHeader);
  ASSERT_TRUE(saved.Data);
  EXPECT_FLOAT_EQ(Model(*saved.Data, 2, 2).Ordinates[2], 22.3f);
}

// With no results the outcome depends on Combine. Without an old file the horizon is 0, so each
// pair is written as its two names and no ordinates. With one, its models come through as they
// were, and only the heading is new.
TEST_F(SaveModelsTest, NothingMarkedOverwritesWithNamesOnlyOrCombinesUnchanged) {
  const SavedModelFile empty = BuildSavedModels(sources, tags, kPlotHeader);
  EXPECT_EQ(empty.Data->Horizon, 0);
  EXPECT_EQ(
      common::StepResponseFileText(*empty.Data, common::OrdinateBlanks::After),
      "\"TEST    \"\r\n\"2026/12/13\"\r\n\"19:40:00\"\r\n0,1,60\r\n"
      "'CV1             '\r\n'MV1             '\r\n'CV1             '\r\n'MV2             '\r\n"
      "'CV2             '\r\n'MV1             '\r\n'CV2             '\r\n'MV2             '\r\n");
  sources.Combine = OldFile(3, "3,5,60");
  const SavedModelFile kept = BuildSavedModels(sources, tags, kPlotHeader);
  // The expected models come from reading the same text back, so both sides have gone through the
  // same conversion from decimal text and can be compared exactly.
  const auto old = common::ReadStepResponseFile(*sources.Combine, common::NameColumns::Quoted);
  EXPECT_EQ(kept.Data->Models, old.Data.Models);
  EXPECT_EQ(kept.Data->Date, "2026/12/13");
}

// The text of an existing model file, and the whole message expected when it cannot be combined.
struct RefusalCase {
  std::string file;
  std::string refusal;
};

class CombineRefusalTest : public SaveModelsTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

// A usable result is added first, so the refusal can only come from the existing file.
// DataInterval is what the file's time unit is compared with, and CombineFileName is the name the
// message shows.
TEST_P(CombineRefusalTest, RefusesWithAMessageAndNothingToWrite) {
  sources.Combine = GetParam().file;
  sources.CombineFileName = "TEST.tw1";
  sources.DataInterval = 60;
  AddResult(1, 3, "FULL");
  const SavedModelFile saved = BuildSavedModels(sources, tags, kPlotHeader);
  EXPECT_FALSE(saved.Data);
  EXPECT_EQ(saved.Refusal, GetParam().refusal);
}

// In order: an ordinate line with text after its number, a file that ends after its name line, a
// horizon one step above the limit of 480, and a time unit of 30 against an interval of 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombineRefusalTest,
    ::testing::Values(
        RefusalCase{"\"TEST\"\r\n\"d\"\r\n\"t\"\r\n3,1,60\r\n'CV1             '\r\n"
                    "'MV1             '\r\n1.0  x\r\n",
                    "Model File TEST.tw1 Cannot Be Read - Nothing Saved"},
        RefusalCase{"\"TEST\"\r\n", "Model File TEST.tw1 Cannot Be Read - Nothing Saved"},
        RefusalCase{OldFile(481, "481,1,60"),
                    "Model File TEST.tw1 Holds Models Longer Than 480 - Nothing Saved"},
        RefusalCase{OldFile(3, "3,1,30"),
                    "Model File TEST.tw1 Has A Time Unit Of 30 Seconds, Not 60 - Nothing Saved"}));

}  // namespace
}  // namespace torve::identification
