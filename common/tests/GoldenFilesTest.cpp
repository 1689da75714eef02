// The fixture controller written with a fixed clock gives the hand-made golden files byte for
// byte, and reading the golden files gives the fixture's tables back.

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/TuningFile.h"

namespace torve::common::testing {
namespace {

const FileStamp WrittenStamp{"2026/05/07", "09:05:03"};

class GoldenFilesTest : public ControllerTest {
 protected:
  std::string Golden(const std::string& extension) {
    return Bytes(TestData() / "golden" / ("TEST" + extension));
  }
  void PutGolden(const std::string& extension) { Put(extension, Golden(extension)); }
};

TEST_F(GoldenFilesTest, WritersGiveTheGoldenFiles) {
  TagTable tags = FixtureTags();
  ModelData model = FixtureModel();
  model.ModelHorizon = 0;  // the writer computes it
  TuningData tuning = FixtureTuning();
  ProcessData data = FixtureProcessData();
  FileStamp stamp;

  EXPECT_EQ(WriteTagFile(Files(), tags, stamp), 0);
  EXPECT_EQ(stamp, WrittenStamp);
  stamp = {};
  WriteModelFile(Files(), tags, model, ModelFileSelection{}, stamp);
  EXPECT_EQ(stamp, WrittenStamp);
  EXPECT_EQ(model.ModelHorizon, 50);
  WriteTuningFile(Files(), tags, tuning, stamp);
  WriteProcessDataFile(Files(), tags, data, stamp);

  for (const char* extension : {".tv1", ".tv2", ".tv3", ".tv4"}) {
    EXPECT_EQ(Get(extension), Golden(extension)) << extension;
  }
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(GoldenFilesTest, ReadersGiveTheFixtureTables) {
  for (const char* extension : {".tv1", ".tv2", ".tv3", ".tv4"}) PutGolden(extension);
  const TagTable expectedTags = FixtureTags();

  TagTable tags;
  FileStamp stamp;
  ASSERT_EQ(ReadTagFile(Files(), tags, stamp), ReadResult::Read);
  EXPECT_EQ(stamp, WrittenStamp);
  EXPECT_EQ(tags.NumTags, 6);
  EXPECT_EQ((RoleCounts{tags.NumMV, tags.NumDV, tags.NumCV}), (RoleCounts{2, 1, 3}));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(tags.Tags[i], expectedTags.Tags[i]) << "tag " << i;
  EXPECT_EQ(tags.InputNames, expectedTags.InputNames);
  EXPECT_EQ(tags.OutputNames, expectedTags.OutputNames);
  EXPECT_EQ(tags.MvAsDv, expectedTags.MvAsDv);

  ModelData model;
  ASSERT_EQ(ReadModelFile(Files(), tags, model, stamp), ReadResult::Read);
  const ModelData expectedModel = FixtureModel();
  EXPECT_EQ(model.ModelParams, expectedModel.ModelParams);
  EXPECT_EQ(model.ModelSource, expectedModel.ModelSource);
  EXPECT_EQ(model.CurrentModelFile, ' ');
  EXPECT_EQ(model.ModelHorizon, 50);
  EXPECT_EQ(model.ModelHorizonAux, 0);
  EXPECT_EQ(model.DataInterval, 60);

  TuningData tuning;
  TuningLayout layout{};
  ASSERT_EQ(ReadTuningFile(Files(), tags, model.ModelHorizon, tuning, stamp, &layout),
            ReadResult::Read);
  EXPECT_EQ(layout, TuningLayout::Current);
  const TuningData expectedTuning = FixtureTuning();
  EXPECT_EQ(tuning.Cv, expectedTuning.Cv);
  EXPECT_EQ(tuning.Mv, expectedTuning.Mv);
  EXPECT_EQ(tuning.Dv, expectedTuning.Dv);
  EXPECT_EQ(tuning.TrajectoryTime, expectedTuning.TrajectoryTime);
  EXPECT_EQ(tuning.TrajectoryPenalty, expectedTuning.TrajectoryPenalty);
  EXPECT_EQ(tuning.SolutionPass, 0);
  EXPECT_EQ(tuning.MoveSuppressionType, -1);
  EXPECT_EQ(tuning.LastTuningDate, "2026/05/07");
  EXPECT_EQ(tuning.LastTuningTime, "09:05:03");

  ProcessData data;
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  const ProcessData expectedData = FixtureProcessData();
  EXPECT_EQ(data.Cv, expectedData.Cv);
  EXPECT_EQ(data.Mv, expectedData.Mv);
  EXPECT_EQ(data.Dv, expectedData.Dv);
  EXPECT_EQ((std::array{data.SimRunCount, data.SimRequested, data.OptimizerCode}),
            (std::array{1, 10, 2}));
  EXPECT_EQ(data.LastSimulationDate, "2026/05/07");

  // Reading a current file changes nothing on disk.
  for (const char* extension : {".tv1", ".tv2", ".tv3", ".tv4"}) {
    EXPECT_EQ(Get(extension), Golden(extension)) << extension;
  }
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
}  // namespace torve::common::testing
