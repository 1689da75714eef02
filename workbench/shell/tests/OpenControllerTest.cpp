// OpenControllerFiles: a screen gets the controller's tables whole, or none of them.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "WorkbenchFixture.h"
#include "torve/common/Messages.h"
#include "torve/workbench/OpenController.h"

namespace torve::workbench {
namespace {

using Lines = std::vector<std::string>;

// Cuts at each CRLF and drops it. Text that ends in CRLF yields no empty last line, so
// "a\r\nb\r\n" gives "a" and "b", and JoinCrLf turns those back into the same bytes.
Lines SplitCrLf(const std::string& text) {
  Lines lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string JoinCrLf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The question expected for a tag file in the previous layout. Only the declined-upgrade case
// scripts an answer to it.
const ui::Message Upgrade{common::WorkbenchTitle, common::TagUpgradeText, ui::Icon::Question,
                          ui::Buttons::OKCancel};

// Every tag line (lines 5 to 9 of the template's tag file) cut to the previous layout.
void PreviousLayout(Lines& tv1) {
  for (std::size_t i = 4; i < 9; ++i) tv1[i].resize(76);
}

// One row damages at most one file, scripts the boxes that damage must raise, and states how the
// call ends.
struct Case {
  const char* what;
  ControllerFilesUpTo upTo;
  int file;  // the file changed: 1 to 4 for .tv1 to .tv4, 0 none
  // Gets the file's lines without their CRLF. It is empty when file is 0 and must not be called
  // then, as an empty std::function throws.
  std::function<void(Lines&)> change;
  std::vector<std::pair<ui::Message, ui::Answer>> dialogs;
  // The expected return value, which also picks the checks made on the tables afterwards.
  bool opened;
  // Whether the program must have an exit code after the call; only declining the upgrade sets
  // one.
  bool ended;
};

class OpenControllerTest : public testing::WorkbenchTest {
 protected:
  // Lays out the controller by copying SHELL.T1V to SHELL.TV1 and so on up to 4, and makes it the
  // active one. The name is padded to 8 characters, as the database holds it.
  OpenControllerTest() {
    workbench->state.OfflineDir = offline;
    workbench->state.Database.ControllerNames[0] = "SHELL   ";
    for (int n = 1; n <= 4; ++n) {
      std::filesystem::create_directories(offline / "SHELL");
      std::filesystem::copy_file(testing::ShippedFile("SHELL.T" + std::to_string(n) + "V"),
                                 offline / "SHELL" / ("SHELL.TV" + std::to_string(n)));
    }
  }
  // Reads through the temporary folder what the constructor wrote through offline, so both must
  // lead to the same directory.
  std::string File(int n) { return folder.Get("torve/SHELL/SHELL.TV" + std::to_string(n)); }
};

// Each row changes a file, opens the controller, checks the tables and puts the file back, so rows
// don't build on each other's damage.
TEST_F(OpenControllerTest, GivesEveryTableOrNone) {
  // A file of another controller is named in full, and the workbench goes on.
  const ui::Message NameMismatch{common::WorkbenchTitle,
                                 "CONTROLLER Name Does Not Match Controller Name in File " +
                                     (offline / "SHELL" / "SHELL.TV2").string(),
                                 ui::Icon::Stop, ui::Buttons::OK};
  const Case cases[] = {
      {"a whole controller", ControllerFilesUpTo::ProcessDataFile, 0, {}, {}, true, false},
      {"the tag file alone, whatever the others hold",
       ControllerFilesUpTo::TagFile,
       2,
       [](Lines& l) { l[0] = "\"OTHER   \""; },
       {},
       true,
       false},
      {"a model file of another controller",
       ControllerFilesUpTo::ProcessDataFile,
       2,
       [](Lines& l) { l[0] = "\"OTHER   \""; },
       {{NameMismatch, ui::Answer::OK}},
       false,
       false},
      {"a declined upgrade",
       ControllerFilesUpTo::TagFile,
       1,
       PreviousLayout,
       {{Upgrade, ui::Answer::Cancel}},
       false,
       true},
      {"a garbled count, refused before an upgrade",
       ControllerFilesUpTo::ModelFile,
       1,
       [](Lines& l) {
         // The file now has two troubles, an old layout and a bad count. Only the count's message
         // is scripted, so asking about the upgrade first would fail the row.
         PreviousLayout(l);
         l[3] = "2,1,2,1x,10";
       },
       {{{common::WorkbenchTitle,
          "File " + (offline / "SHELL" / "SHELL.TV1").string() +
              ", Line 4: The Trajectory Point Count 1x Is Not A Whole Number - Not Read",
          ui::Icon::Exclamation, ui::Buttons::OK},
         ui::Answer::OK}},
       false,
       false},
      {"a tuning file with an item that is no whole number, refused naming its line",
       ControllerFilesUpTo::ProcessDataFile,
       3,
       [](Lines& l) { l[4] = "x,100"; },
       {{{common::WorkbenchTitle,
          "File " + (offline / "SHELL" / "SHELL.TV3").string() +
              ", Line 5: Item 1 Of Trajectory Point 1, x, Is Not A Whole Number - Not Read",
          ui::Icon::Exclamation, ui::Buttons::OK},
         ui::Answer::OK}},
       false,
       false},
  };
  for (const Case& c : cases) {
    const std::string before = c.file != 0 ? File(c.file) : std::string();
    if (c.file != 0) {
      Lines lines = SplitCrLf(before);
      c.change(lines);
      folder.Put("torve/SHELL/SHELL.TV" + std::to_string(c.file), JoinCrLf(lines));
    }
    for (const auto& [message, answer] : c.dialogs) env.dialogs.ExpectMessage(message, answer);
    ControllerTables tables;
    // A marker no file contains, so the checks below can tell an untouched stamp from one that was
    // read.
    tables.stamp = {"before", "before"};
    EXPECT_EQ(OpenControllerFiles(*workbench, c.upTo, tables), c.opened) << c.what;
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.what;
    EXPECT_EQ(env.program.exitCode.has_value(), c.ended) << c.what;
    // Only tags and stamp are checked, because a row that stops at the tag file fills no other
    // table. The 5 tags are the template's 2 + 1 + 2.
    if (c.opened) {
      EXPECT_EQ(tables.tags.NumTags, 5) << c.what;
      EXPECT_NE(tables.stamp.FileDate, "before") << c.what;
    } else {
      EXPECT_EQ(tables.tags.NumTags, 0) << c.what << ": no table in part";
      // An untouched name is a padded blank, not an empty string.
      EXPECT_EQ(tables.tags.InputNames[1], common::PadName("")) << c.what;
      EXPECT_EQ(tables.stamp.FileDate, "before") << c.what;
    }
    // Restored before the next row, which may read this file without changing it.
    if (c.file != 0) folder.Put("torve/SHELL/SHELL.TV" + std::to_string(c.file), before);
    // The folder and the active name have to be set again after NewRun, as the constructor did for
    // the first row.
    NewRun();
    workbench->state.OfflineDir = offline;
    workbench->state.Database.ControllerNames[0] = "SHELL   ";
  }
  // The total over all rows: one box each for the foreign model file, the upgrade, the count and
  // the tuning item.
  EXPECT_EQ(env.dialogs.Shown().size(), 4u);
}

// Each check picks a value whose shipped content differs from the table's default, which shows
// whether that file was read. At depth 2 the horizon is 52 and the penalty 100, while MvMode is
// still "MAN ".
TEST_F(OpenControllerTest, ReadsTheFilesUpToTheOneAsked) {
  for (const auto upTo : {ControllerFilesUpTo::TagFile, ControllerFilesUpTo::ModelFile,
                          ControllerFilesUpTo::TuningFile, ControllerFilesUpTo::ProcessDataFile}) {
    // Relies on the enumerators being numbered 0 to 3 in the order the files are read.
    const int depth = static_cast<int>(upTo);
    ControllerTables tables;
    ASSERT_TRUE(OpenControllerFiles(*workbench, upTo, tables)) << depth;
    EXPECT_EQ(tables.tags.OutputNames[1], "AI300           ") << depth;
    EXPECT_EQ(tables.model.ModelHorizon, depth >= 1 ? 52 : common::DefaultModelHorizon) << depth;
    EXPECT_EQ(tables.tuning.TrajectoryPenalty[1], depth >= 2 ? 100.0f : 0.0f) << depth;
    EXPECT_EQ(tables.data.Mv[1].MvMode, depth >= 3 ? "COMP" : "MAN ") << depth;
  }
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

TEST_F(OpenControllerTest, WithoutAnActiveControllerNothingIsRead) {
  workbench->state.Database.ControllerNames[0] = "        ";
  ControllerTables tables;
  EXPECT_FALSE(OpenControllerFiles(*workbench, ControllerFilesUpTo::TagFile, tables));
  EXPECT_TRUE(env.dialogs.Shown().empty());
  // A blank name trimmed to nothing would lead to a file called just ".tv1"; none may be created.
  EXPECT_FALSE(std::filesystem::exists(offline / ".tv1"));
}

}  // namespace
}  // namespace torve::workbench
