// The copy face of the controllers list: export and import of a controller's files under the same
// or a new name.

#include <gtest/gtest.h>

#include "ControllersListFixture.h"
#include "ScreenTestHelpers.h"
#include "torve/workbench/ControllerCopy.h"
#include "torve/workbench/ControllerNameRule.h"

namespace torve::workbench {
namespace {

namespace stdfs = std::filesystem;
using forms::testing::Click;
using forms::testing::Type;
using testing::Bytes;
using testing::ControllerFileBytes;
using testing::Entries;
using testing::Msg;

// The source ABC with one file of every group, and a folder for the targets.
class ControllerCopyTest : public testing::ControllersListTest {
 protected:
  // ABC lacks some files on purpose-neutral ground: the model group, for one, has tw0 and tw2
  // without tw1. The tests thereby also cover groups with gaps.
  ControllerCopyTest() : plant(folder / "plant/ABC"), backup(folder / "backup") {
    testing::PutControllerFiles(plant, "ABC",
                                {"tv1", "tv2", "tv3", "tv4", "tvf", "tw0", "tw2", "tv8", "tvs"});
    // The two response files differ in the case of their extension and must both be found. The
    // text file belongs to no group and must never appear in a target.
    folder.Put("plant/ABC/T101.tet", "tag data 1\r\n");
    folder.Put("plant/ABC/t102.TET", "tag data 2\r\n");
    folder.Put("plant/ABC/notes.txt", "not copied");
    stdfs::create_directories(backup);
  }
  // The export (or import) face with `from` and `to` typed and the groups ticked.
  ControllersList& Face(const std::string& from, const std::string& to, std::vector<int> ticked,
                        std::int16_t mode = kExportController) {
    // DEF is the active controller and the only one listed, so a controller count above 1 later on
    // means that the copy was registered.
    ControllersList& list = OpenList("DEF", {"DEF"}, mode);
    Type(list.fromNameBox, from);
    Type(list.toNameBox, to);
    forms::CheckBox* boxes[] = {&list.controllerFilesCheck, &list.modelFilesCheck,
                                &list.responseFilesCheck, &list.solutionFilesCheck};
    // Group numbers count from 1 in the order of the array. A click toggles a box, which ticks it
    // because the list has just been opened.
    for (int k : ticked) Click(*boxes[k - 1]);
    return list;
  }
  // The copy `file` holds the bytes of ABC's file with XYZ in the quoted name field: at byte 19
  // behind the version line of a tuning or interface file, else at byte 1.
  void ExpectRenamedCopy(const stdfs::path& file, const std::string& extension,
                         bool oldLayout = false) {
    // The expected bytes start from ABC's own file and change only the name field. The replacement
    // is ten characters for ten, two quotes and eight for the name, so a shifted or lost byte
    // elsewhere in the copy fails the comparison.
    std::string expected = ControllerFileBytes("ABC", extension, oldLayout);
    const bool versionLine = !oldLayout && (extension == "tv3" || extension == "tvf");
    // A version line of 16 characters and its line end take 18 bytes, so the name field starts at
    // offset 18. Old layouts have no such line and start with the name.
    expected.replace(versionLine ? 18 : 0, 10, "\"XYZ     \"");
    EXPECT_EQ(Bytes(file), expected) << file;
  }

  stdfs::path plant;
  stdfs::path backup;
};

// Opens the list straight on its export face and returns to the list with Exit2, checking that
// frame and menu change over together in both directions.
TEST_F(ControllerCopyTest, TheExportFaceShowsBothFoldersAndTheGroups) {
  ControllersList& list = OpenList("DEF", {"DEF"}, kExportController);
  EXPECT_TRUE(list.copyFrame.Visible());
  EXPECT_FALSE(list.listFrame.Visible());
  EXPECT_FALSE(list.mnuFile.Enabled());
  EXPECT_EQ(list.copyFrame.Caption(), ExportFaceCaption);
  EXPECT_EQ(list.fromNameBox.Text(), "");
  EXPECT_EQ(list.ImportMode, 0);
  // The requested mode is used up by opening the list: the shared state is back at plain selection
  // while the export face is still showing.
  EXPECT_EQ(workbench->state.ControllerListMode, kSelectController);
  list.fromFolderPicker.SetPath(plant);
  // Picking a folder puts its full path into the name box, so the box holds folder and controller
  // name together.
  EXPECT_EQ(list.fromNameBox.Text(), plant.string());
  std::filesystem::create_directories(testing::ScreenshotFolder());
  EXPECT_TRUE(
      forms::testing::SavePng(list, testing::ScreenshotFolder() / "controllers-export.png"));
  Click(list.Exit2);
  EXPECT_TRUE(list.listFrame.Visible());
  EXPECT_TRUE(list.mnuFile.Enabled());
}

// Ticks one group at a time and compares the whole content of the target folder, so a file copied
// from another group fails as well as a missing one.
TEST_F(ControllerCopyTest, EachGroupCopiesItsFilesUnderTheNewName) {
  struct Case {
    const char* name;
    std::vector<int> ticked;
    std::vector<std::string> copied;
  };
  const std::vector<Case> cases = {
      {"controller files", {1}, {"XYZ.tv1", "XYZ.tv2", "XYZ.tv3", "XYZ.tv4", "XYZ.tvf"}},
      {"model files", {2}, {"XYZ.tw0", "XYZ.tw2"}},
      {"response files", {3}, {"T101.tet", "t102.TET"}},
      {"solution files", {4}, {"XYZ.tv8", "XYZ.tvs"}},
      {"nothing ticked", {}, {}},
  };
  for (const Case& c : cases) {
    // The name is typed in small letters, while the folder and files are expected in capitals.
    ControllersList& list = Face(plant.string(), (backup / "xyz").string(), c.ticked);
    Click(list.Okay2);
    EXPECT_EQ(Entries(backup / "XYZ"), c.copied) << c.name;
    for (const std::string& file : c.copied) {
      const std::string extension = stdfs::path(file).extension().string().substr(1);
      // Response files keep their own names and bytes, as they are named after tags and not after
      // the controller. The others must carry the new name inside.
      if (extension == "tet" || extension == "TET") {
        EXPECT_EQ(Bytes(backup / "XYZ" / file), Bytes(plant / file)) << file;
      } else {
        ExpectRenamedCopy(backup / "XYZ" / file, extension);
      }
    }
    // An export to a folder outside the offline one leaves the controller list alone.
    EXPECT_EQ(workbench->state.Database.ControllerCount(), 1) << c.name << ": no import";
    // The target must go before the next case, or the question about an existing directory would
    // come up unannounced.
    stdfs::remove_all(backup / "XYZ");
    NewRun();
  }
}

// Replaces the fixture's tuning file with one that has no version line, so the name must be
// patched at the start of the file and not at offset 18.
TEST_F(ControllerCopyTest, AnOldLayoutTuningFileIsRenamedAtItsFirstLine) {
  folder.Put("plant/ABC/ABC.tv3", ControllerFileBytes("ABC", "tv3", true));
  ControllersList& list = Face(plant.string(), (backup / "XYZ").string(), {1});
  Click(list.Okay2);
  ExpectRenamedCopy(backup / "XYZ/XYZ.tv3", "tv3", true);
}

// Blanks are allowed in the folders above a controller, though the name itself is held to the
// naming rule. Only the last part of the path is turned into capitals; the folders keep their
// spelling.
TEST_F(ControllerCopyTest, NamesAreTestedNotThePathsAboveThem) {
  const stdfs::path spaced = folder / "my data/ABC";
  testing::PutControllerFiles(spaced, "ABC", {"tv1"});
  ControllersList& list = Face(spaced.string(), (folder / "my backup/xyz").string(), {1});
  // Needed before the click: a target whose parent folder does not exist is refused.
  stdfs::create_directories(folder / "my backup");
  Click(list.Okay2);
  EXPECT_EQ(list.toNameBox.Text(), (folder / "my backup/XYZ").string());
  EXPECT_EQ(Entries(folder / "my backup/XYZ"), std::vector<std::string>{"XYZ.tv1"});
}

// Each case breaks the rule at one end only. The failing box is emptied for a new entry, the other
// keeps its text, and nothing is written.
TEST_F(ControllerCopyTest, ANameThatFailsTheRuleEmptiesItsBox) {
  struct Case {
    const char* name;
    std::string from, to;
    bool sourceFails;
  };
  // The long name has nine characters, one more than the name field of a controller file holds.
  const std::vector<Case> cases = {
      {"source ends in a slash", plant.string() + "/", (backup / "XYZ").string(), true},
      {"source without a folder", "ABC", (backup / "XYZ").string(), true},
      {"target with a dot", plant.string(), (backup / "X.Z").string(), false},
      {"target too long", plant.string(), (backup / "XYZ123456").string(), false},
      {"target starting with a digit", plant.string(), (backup / "9XYZ").string(), false},
  };
  for (const Case& c : cases) {
    ControllersList& list = Face(c.from, c.to, {1});
    // The expected message is set up before the click, because the dialog is answered while the
    // click is being handled.
    env.dialogs.ExpectMessage(Msg(InvalidControllerNameText, ui::Icon::None));
    Click(list.Okay2);
    EXPECT_EQ(list.fromNameBox.Text().empty(), c.sourceFails) << c.name;
    EXPECT_EQ(list.toNameBox.Text().empty(), !c.sourceFails) << c.name;
    EXPECT_EQ(Entries(backup), std::vector<std::string>{}) << c.name;
    NewRun();
  }
}

// All groups are ticked, so a target that slipped through would leave files behind. The check
// afterwards wants the online folder to hold just the empty ABC.
TEST_F(ControllerCopyTest, ATargetInsideTheOnlineFolderIsRefused) {
  stdfs::create_directories(online / "ABC");
  stdfs::create_directory_symlink(online, folder / "shortcut");
  // Different spellings of places inside one folder: direct, through a parent step, in other
  // letter case, through a link and as a relative path. A plain comparison of path texts would
  // miss most of them.
  const std::vector<std::string> targets = {
      (online / "XYZ").string(),
      (online / "ABC").string(),
      (backup / "../home/torveon/XYZ").string(),
      (folder / "HOME/TORVEON/XYZ").string(),
      (folder / "shortcut/XYZ").string(),
      "../home/torveon/XYZ",  // from the offline folder
  };
  for (const std::string& target : targets) {
    ControllersList& list = Face(plant.string(), target, {1, 2, 3, 4});
    env.dialogs.ExpectMessage(Msg(CopyToOnlineRefusedText, ui::Icon::Stop));
    Click(list.Okay2);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << target;
    EXPECT_EQ(Entries(online), (std::vector<std::string>{"ABC"})) << target;
    EXPECT_EQ(Entries(online / "ABC"), std::vector<std::string>{}) << target;
    NewRun();
  }
}

// The refusal comes as soon as the folder is picked, not first at the copy, and the box keeps the
// target chosen before.
TEST_F(ControllerCopyTest, PickingAFolderInsideTheOnlineFolderKeepsTheTarget) {
  stdfs::create_directories(online / "ABC");
  ControllersList& list = OpenList("DEF", {"DEF"}, kExportController);
  list.toFolderPicker.SetPath(backup);
  EXPECT_EQ(list.toNameBox.Text(), backup.string());
  env.dialogs.ExpectMessage(Msg(CopyToOnlineRefusedText, ui::Icon::Stop));
  list.toFolderPicker.SetPath(online / "ABC");
  EXPECT_EQ(list.toNameBox.Text(), backup.string());
}

// The same target serves both answers in turn. After No it still holds its one old file; after Yes
// it holds the five controller files, and the old tv1 has been overwritten.
TEST_F(ControllerCopyTest, AnExistingTargetIsUpdatedOnlyAfterYes) {
  folder.Put("backup/XYZ/XYZ.tv1", "old");
  for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    ControllersList& list = Face(plant.string(), (backup / "XYZ").string(), {1});
    env.dialogs.ExpectMessage(
        Msg((backup / "XYZ").string() +
                " Controller Directory Exists - Continue With Update of Files",
            ui::Icon::Question, ui::Buttons::YesNo),
        answer);
    Click(list.Okay2);
    EXPECT_EQ(Entries(backup / "XYZ").size(), answer == ui::Answer::Yes ? 5u : 1u);
    NewRun();
  }
  ExpectRenamedCopy(backup / "XYZ/XYZ.tv1", "tv1");
}

// Only the last folder of the target may be created. With its parent missing, the copy stops and
// leaves no part of the path behind.
TEST_F(ControllerCopyTest, AMissingParentFolderStopsBeforeAnyCopy) {
  ControllersList& list = Face(plant.string(), (folder / "nowhere/XYZ").string(), {1});
  env.dialogs.ExpectMessage(Msg("Unable To Make Directory - " + (folder / "nowhere/XYZ").string(),
                                ui::Icon::Exclamation));
  Click(list.Okay2);
  EXPECT_FALSE(stdfs::exists(folder / "nowhere"));
}

TEST_F(ControllerCopyTest, AFailedCopyStopsExceptAmongTheSolutionFiles) {
  struct Case {
    const char* name;
    std::vector<int> ticked;
    std::vector<std::string> after;  // the target folder afterwards
  };
  // A folder where a copy is to go makes that copy fail.
  const std::vector<Case> cases = {
      {"controller files stop", {1, 4}, {"XYZ.tv1", "XYZ.tv2", "XYZ.tv8"}},
      {"solution files go on", {4}, {"XYZ.tv2", "XYZ.tv8", "XYZ.tvs"}},
  };
  const std::string exists =
      (backup / "XYZ").string() + " Controller Directory Exists - Continue With Update of Files";
  for (const Case& c : cases) {
    // These two folders take the places of XYZ.tv2 and XYZ.tv8. They appear in the expected
    // entries of both cases although nothing was copied there.
    stdfs::create_directories(backup / "XYZ/XYZ.tv2");
    stdfs::create_directories(backup / "XYZ/XYZ.tv8");
    ControllersList& list = Face(plant.string(), (backup / "XYZ").string(), c.ticked);
    // The target already exists, so the question about updating it comes before the failure
    // message.
    env.dialogs.ExpectMessageText(exists, ui::Answer::Yes);
    env.dialogs.ExpectMessage(Msg(common::CopyPermissionText, ui::Icon::Stop));
    Click(list.Okay2);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.name;
    // In the first case tv1 is copied, tv2 fails, and neither the remaining controller files nor
    // the solution files follow. In the second, tv8 fails but tvs is still copied.
    EXPECT_EQ(Entries(backup / "XYZ"), c.after) << c.name;
    stdfs::remove_all(backup / "XYZ");
    NewRun();
  }
}

// Registration depends on where the copy goes or on which face is used: an export registers XYZ
// only because its target lies in the offline folder, while an import registers it from elsewhere
// too.
TEST_F(ControllerCopyTest, ATargetInTheOfflineFolderOrTheImportFaceRegistersTheController) {
  struct Case {
    const char* name;
    std::int16_t mode;
    stdfs::path target;
    bool folderMessage;  // NEW/ADD creates <offline>/XYZ and says so
  };
  const std::vector<Case> cases = {
      {"export into the offline folder", kExportController, offline / "xyz", false},
      {"import into the offline folder", kImportController, offline / "XYZ", false},
      {"import elsewhere", kImportController, backup / "XYZ", true},
  };
  for (const Case& c : cases) {
    ControllersList& list = Face(plant.string(), c.target.string(), {1}, c.mode);
    if (c.folderMessage) {
      env.dialogs.ExpectMessage(
          Msg((offline / "XYZ").string() + " Directory Created", ui::Icon::Information));
    }
    Click(list.Okay2);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.name;
    EXPECT_EQ(workbench->state.ActiveController(), "XYZ     ") << c.name;
    EXPECT_TRUE(stdfs::is_directory(offline / "XYZ")) << c.name;
    // Only the import to a folder elsewhere leaves the mode at -1. That is also the case in which
    // the empty offline folder had to be created.
    EXPECT_EQ(list.ImportMode, c.folderMessage ? -1 : 0) << c.name;
    // XYZ appears twice: once as the active controller, ahead of the list, and once in the list
    // after DEF.
    EXPECT_EQ(DatabaseLines(),
              (std::vector<std::string>{"0", "'XYZ     '", "'DEF     '", "'XYZ     '"}))
        << c.name << ": written by the main menu while the list is open";
    stdfs::remove_all(offline / "XYZ");
    stdfs::remove_all(backup / "XYZ");
    NewRun();
  }
}

// A copy whose controller-name line is not an 8-character quoted name cannot be patched: it
// would name ABC inside the files of XYZ, which the workbench cannot open. It is reported and
// XYZ is not registered.
TEST_F(ControllerCopyTest, AnImportWhoseNameLineCannotBePatchedIsReportedAndNotRegistered) {
  struct Case {
    const char* name;
    std::string file;  // in plant/ABC
    std::string bytes;
    int group;
  };
  // An unpadded "ABC" fills 5 characters where the name field needs 10. The tuning file has its
  // version line, but numbers follow where the name should stand.
  const std::vector<Case> cases = {
      {"unpadded tag file", "ABC.tv1", "\"ABC\"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n", 1},
      {"tuning file without its name line", "ABC.tv3", "\"VERSION 5.6.3 \"\r\n0,0\r\n", 1},
      {"unpadded model file", "ABC.tw0", "\"ABC\"\r\n60,0,60\r\n", 2},
      {"unpadded result file", "ABC.tv8", "\"ABC\"\r\n", 4},
  };
  for (const Case& c : cases) {
    folder.Put("plant/ABC/" + c.file, c.bytes);
    ControllersList& list =
        Face(plant.string(), (offline / "XYZ").string(), {c.group}, kImportController);
    // The message names the copy and not the source, so the expected path is built from XYZ and
    // the extension of the case's file.
    const stdfs::path copy = offline / "XYZ" / ("XYZ" + stdfs::path(c.file).extension().string());
    env.dialogs.ExpectMessage(Msg("Error # 75\r\nError Description: No controller name line in " +
                                      copy.string() + "\r\nError Location: " + PatchFailureContext +
                                      copy.string(),
                                  ui::Icon::Stop));
    Click(list.Okay2);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.name;
    EXPECT_EQ(workbench->state.Database.ControllerCount(), 1) << c.name;
    EXPECT_EQ(workbench->state.ActiveController(), "DEF     ") << c.name;
    // Puts the proper files back, so that the next case fails on its own bad file and not on the
    // one before.
    testing::PutControllerFiles(plant, "ABC", {"tv1", "tv3", "tw0", "tv8"});
    stdfs::remove_all(offline / "XYZ");
    NewRun();
  }
}

// The target is the folder of DEF, which is already in the list. The files are copied under that
// name, but a second entry must not appear.
TEST_F(ControllerCopyTest, ExportOfAnAlreadyListedNameIntoTheOfflineFolderAddsNothing) {
  ControllersList& list = Face(plant.string(), (offline / "DEF").string(), {2});
  env.dialogs.ExpectMessageText(
      (offline / "DEF").string() + " Controller Directory Exists - Continue With Update of Files",
      ui::Answer::Yes);
  // Created before the click so that the question about an existing directory, expected above, is
  // really asked.
  stdfs::create_directories(offline / "DEF");
  Click(list.Okay2);
  EXPECT_EQ(Entries(offline / "DEF"), (std::vector<std::string>{"DEF.tw0", "DEF.tw2"}));
  EXPECT_EQ(workbench->state.Database.ControllerCount(), 1);
  EXPECT_EQ(list.ImportMode, 0);
}

}  // namespace
}  // namespace torve::workbench
