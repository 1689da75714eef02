#pragma once
// The identification screen opened on a controller folder of its own: tags and tag data files are
// laid out by the test, then the screen is opened as view 4 of a workbench.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/common/TagFile.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/TagDataFile.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification::testing {

// The main menu, shown again when the screen closes, finds no controller database here.
constexpr const char* kNoDatabaseText = "TORVE MAIN DATA BASE DOES NOT EXIST, WILL CREATE ONE";

struct TagDef {
  std::string name;
  char role;  // 'M', 'C' or 'D'
  float factor = 1;
  std::string transform = "NONE";
};

class IdentScreenFixture : public ::testing::Test {
 protected:
  IdentScreenFixture() {
    workbench.state.OfflineDir = folder.path();
    workbench.state.Database.ControllerNames[0] = "TEST    ";
    std::filesystem::create_directories(Controller());
  }

  std::filesystem::path Controller() const { return folder / "TEST"; }

  // Writes the tag file of the tags `defs`, sorted by role, or with its lines in the order given.
  void PutTags(const std::vector<TagDef>& defs, bool inRoleOrder = true) {
    common::TagTable table;
    for (const TagDef& def : defs) {
      common::Tag& tag = table.Tags[static_cast<std::size_t>(++table.NumTags)];
      tag.TagName = common::PadName(def.name);
      tag.TagSpFlag = def.role == 'M' ? 'X' : ' ';
      tag.TagSafetyFlag = tag.TagSpFlag;
      tag.TagQualityFlag = def.role == 'C' ? 'X' : ' ';
      tag.TagDvFlag = def.role == 'D' ? 'X' : ' ';
      tag.TagScaleMult = def.factor;
      tag.TagTransform = def.transform;
    }
    if (inRoleOrder) {
      common::SortTagTable(table);
    } else {
      const common::RoleCounts counts = common::CountRoles(table);
      table.NumMV = counts.NumMV;
      table.NumCV = counts.NumCV;
      table.NumDV = counts.NumDV;
      common::FillNameLists(table);
      // Each CV's disturbance line under its own name.
      for (int j = 1; j <= table.NumCV; ++j) table.MvAsDv[j][0] = table.OutputNames[j];
    }
    common::FileStamp stamp;
    const common::ControllerFiles files{Controller(), "TEST    ", env.dialogs, env.clock};
    ASSERT_EQ(common::WriteTagFile(files, table, stamp), common::TagFileWritten);
  }

  // A data file of `count` values alternating level - 1, level + 1.
  void PutData(const std::string& name, int count, float level) {
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      values[static_cast<std::size_t>(i)] = level + (i % 2 == 0 ? -1.0f : 1.0f);
    }
    ASSERT_TRUE(WriteTagDataFile(Controller(), name, "2026/12/13", "10:00:00", values).ok());
  }

  // The standard controller: two CVs (the second scaled by 2), an MV and a DV, 200 points each.
  // CV1, CV2 (scaled by 2), MV1 and DV1 with 200 values each; the tag lines as PutTags puts them.
  void PutStandardController(bool inRoleOrder = true) {
    PutTags({{"CV1", 'C'}, {"CV2", 'C', 2.0f}, {"MV1", 'M'}, {"DV1", 'D'}}, inRoleOrder);
    PutData("CV1", 200, 100);
    PutData("CV2", 200, 50);
    PutData("MV1", 200, 20);
    PutData("DV1", 200, 5);
  }

  IdentificationScreen& Open() {
    workbench.ProgressSplash().Show();
    EXPECT_TRUE(workbench.views.Open(workbench::kIdentificationView));
    auto* screen = dynamic_cast<IdentificationScreen*>(forms::FindLoadedForm(kIdentTitle));
    EXPECT_NE(screen, nullptr);
    return *screen;
  }

  // The questions of an import through the data-file frame of a file of `fields` columns; the
  // delete question is answered `deleteAnswer`.
  void ExpectImportQuestions(int fields, ui::Answer deleteAnswer) {
    env.dialogs.ExpectMessageText("File Has " + std::to_string(fields) + " Fields");
    env.dialogs.ExpectMessage({kIdentTitle,
                               "Delete ALL Existing .TET Files and Create New .TET Files -- Yes\r\n"
                               "(Or, Overwrite only the .TET Files Being Updated -- No)?",
                               ui::Icon::Question, ui::Buttons::YesNo},
                              deleteAnswer);
  }

  static std::vector<std::string> ChartNames(IdentificationScreen& screen) {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
      if (screen.dataCharts[i].Visible()) names.push_back(screen.dataCharts[i].ColumnLabel(1));
    }
    return names;
  }

  fs::testing::TempFolder folder;
  forms::testing::TestEnvironment env;
  workbench::Workbench workbench;
};

}  // namespace torve::identification::testing
