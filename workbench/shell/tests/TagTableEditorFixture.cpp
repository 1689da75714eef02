/*
 * Builds the controller the editor tests run on and drives the editor for them. The constructor
 * points the workbench at the offline and online folders and creates the controller's folder.
 * PutController then fills a tag table in memory, sorts it, and takes the model, tuning and
 * process data through their own readers and writers. Open shows the editor on the result, so a
 * test that needs tags calls PutController first.
 */
#include "TagTableEditorFixture.h"

#include <fstream>
#include <sstream>

#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/common/TuningFile.h"
#include "torve/workbench/OpenController.h"

namespace torve::workbench::testing {

std::vector<TagDef> StandardTags() {
  return {Mv("FC1"), Mv("FC3"),          Mv("FC4"), Cv("TIC2", "FC1             flow ctl"),
          Cv("AI5"), {"LI6", "  X  X "}, Dv("TI7"), Dv("TI8"),
          Dv("PI9")};
}

TagTableEditorTest::TagTableEditorTest() : controllerFolder(offline / "TEST") {
  workbench->state.OfflineDir = offline;
  workbench->state.OnlineDir = online;
  workbench->state.Database.ControllerNames[0] = "TEST    ";
  std::filesystem::create_directories(controllerFolder);
  PutDatabase(kNormalStart, "TEST", {"TEST"});
}

common::ControllerFiles TagTableEditorTest::Files() {
  return {controllerFolder, "TEST    ", env.dialogs, env.clock};
}

std::filesystem::path TagTableEditorTest::Path(const std::string& extension) const {
  return controllerFolder / ("TEST" + extension);
}

// Binary mode keeps each CR and LF, so two results compare byte for byte. A missing file gives an
// empty string, not a failure.
std::string TagTableEditorTest::Bytes(const std::string& extension) const {
  std::ifstream in(Path(extension), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TagTableEditorTest::PutController(
    const std::vector<TagDef>& defs,
    const std::vector<std::pair<std::string, std::string>>& mvAsDv) {
  ControllerTables t;
  for (const TagDef& def : defs) {
    // Tags are held from index 1, so the count is raised before it serves as the index.
    common::Tag& tag = t.tags.Tags[++t.tags.NumTags];
    tag.TagName = common::PadName(def.name);
    tag.TagDesc = common::FixedWidth(def.desc, common::TagDescWidth);
    char* flags[] = {&tag.TagSpFlag,       &tag.TagDvFlag,     &tag.TagRampFlag,
                     &tag.TagAnalyzerFlag, &tag.TagSafetyFlag, &tag.TagQualityFlag,
                     &tag.TagEconFlag};
    for (int f = 0; f < 7; ++f) *flags[f] = def.flags[f];
    tag.TagUnits = "u";
  }
  // Must precede the marks: the loop above fills neither the name lists nor the counts that the
  // searches below use.
  common::SortTagTable(t.tags);
  for (const auto& [cv, mv] : mvAsDv) {
    const int row = common::FindName(t.tags.OutputNames, 0, t.tags.NumCV, common::PadName(cv));
    const int col = common::FindName(t.tags.InputNames, 0, t.tags.NumMV, common::PadName(mv));
    t.tags.MvAsDv[row][col] = common::PadName(mv);
  }
  const common::ControllerFiles files = Files();
  ASSERT_EQ(common::WriteTagFile(files, t.tags, t.stamp), common::TagFileWritten);
  // The model is read before the tuning file because its ModelHorizon is an argument of that
  // reading.
  ASSERT_EQ(common::ReadModelFile(files, t.tags, t.model, t.stamp), common::ReadResult::Read);
  for (int cv = 1; cv <= t.tags.NumCV; ++cv) {
    for (int input = 1; input <= t.tags.NumInputs(); ++input) {
      // The gain tells the pairs apart: CV 2 with input 3 gets 203, so a test can see which pair a
      // re-mapped value came from.
      t.model.ModelParams[cv][input] = {0, 100.0f * cv + input, float(cv), float(input)};
    }
  }
  common::WriteModelFile(files, t.tags, t.model, {}, t.stamp);
  ASSERT_EQ(common::ReadTuningFile(files, t.tags, t.model.ModelHorizon, t.tuning, t.stamp),
            common::ReadResult::Read);
  common::WriteTuningFile(files, t.tags, t.tuning, t.stamp);
  ASSERT_EQ(common::ReadProcessDataFile(files, t.tags, t.data), common::ReadResult::Read);
  common::WriteProcessDataFile(files, t.tags, t.data, t.stamp);
}

void TagTableEditorTest::PutStandardController() {
  PutController(StandardTags(), {{"TIC2", "FC1"}, {"AI5", "FC3"}});
}

TagTableEditor& TagTableEditorTest::Open() {
  // EXPECT, because an ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(workbench->views.Open(kGoalsView));
  return Goals();
}

void TagTableEditorTest::TypeIntoCell(int row, int col, const std::string& text) {
  forms::testing::ClickCell(Goals().tagGrid, row, col);
  forms::testing::Type(Goals(), text);
  forms::testing::Key(Goals(), forms::key::Return);
}

std::vector<std::string> TagTableEditorTest::TagNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= Tags().NumTags; ++i)
    names.push_back(common::TrimRight(Tags().Tags[i].TagName));
  return names;
}

}  // namespace torve::workbench::testing
