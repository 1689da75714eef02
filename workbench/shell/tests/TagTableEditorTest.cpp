// The tag table editor: its grid, the sort-number editing, DELETE, SORT, Save with the re-map of
// the controller files, and closing.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "TagTableEditorFixture.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/common/TuningFile.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/RemapControllerFiles.h"

namespace torve::workbench {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;
using Names = std::vector<std::string>;

// The name column is coloured by role: red for MVs, olive for CVs, blue for DVs.
constexpr forms::Color kRed = forms::RGB(255, 0, 0);
constexpr forms::Color kOlive = forms::RGB(150, 150, 0);
constexpr forms::Color kBlue = forms::RGB(0, 0, 255);

class TagTableEditorEditorTest : public testing::TagTableEditorTest {
 protected:
  // Files first, then the editor: it shows what it reads on opening. Each test therefore starts
  // with nine tags in rows 2 to 10, DataChanged not yet set by any edit.
  TagTableEditorEditorTest() {
    PutStandardController();
    Open();
  }
  // Queue this before the action that leads to the question, and after any dialog that the same
  // action shows earlier.
  void ExpectRemap(ui::Answer answer) {
    env.dialogs.ExpectMessage(
        {"TORVE", RemapQuestionText, ui::Icon::Information, ui::Buttons::OKCancel}, answer);
  }
  // The model file read back by the present tag table.
  common::ModelData ModelOnDisk() {
    // The result depends on the order of the tags in memory, so a caller has to save and re-map
    // first; otherwise file and table do not describe the same tags.
    common::ModelData model;
    common::FileStamp stamp;
    EXPECT_EQ(common::ReadModelFile(Files(), Tags(), model, stamp), common::ReadResult::Read);
    return model;
  }
};

TEST_F(TagTableEditorEditorTest, GridShowsTagsByRoleWithSortNumbers) {
  TagTableEditor& g = Goals();
  EXPECT_EQ(g.Caption(), "TORVE - GOALS / VARIABLES");
  EXPECT_EQ(g.controllerNameLabel.Caption(), "TEST");
  // Two heading rows and nine tags. The 14 columns are the name, the description, seven flags, two
  // scale values, a text column, the units and the sort number.
  EXPECT_EQ(g.tagGrid.Rows(), 11);
  EXPECT_EQ(g.tagGrid.Cols(), 14);
  EXPECT_EQ(g.tagGrid.TextMatrix(0, 1), "VARIABLE");
  EXPECT_EQ(g.tagGrid.TextMatrix(1, 1), "DESCRIPTION");
  EXPECT_EQ(g.tagGrid.TextMatrix(1, 13), "#");
  EXPECT_EQ(g.mvCountLabel.Caption(), "MVs: 3");
  EXPECT_EQ(g.cvCountLabel.Caption(), "CVs: 3");
  EXPECT_EQ(g.dvCountLabel.Caption(), "DVs: 3");
  // Samples from each group, with its last row among them. The sort number starts again at 1 in
  // each group: row 4 is MV 3, row 5 is CV 1.
  const struct {
    int row;
    const char* name;
    forms::Color colour;
    const char* sort;
  } rows[] = {{2, "FC1", kRed, "1"},   {4, "FC4", kRed, "3"},  {5, "TIC2", kOlive, "1"},
              {7, "LI6", kOlive, "3"}, {8, "TI7", kBlue, "1"}, {10, "PI9", kBlue, "3"}};
  for (const auto& r : rows) {
    EXPECT_EQ(g.tagGrid.TextMatrix(r.row, 0), common::PadName(r.name));
    EXPECT_EQ(g.tagGrid.ForeColorAt(r.row, 0), r.colour) << r.name;
    EXPECT_EQ(g.tagGrid.TextMatrix(r.row, 13), r.sort) << r.name;
    EXPECT_EQ(g.tagGrid.ForeColorAt(r.row, 13), forms::RGB(0, 170, 0));
  }
  EXPECT_EQ(g.tagGrid.TextMatrix(2, 2), "X");
  // PutController sets the units but neither the scale values nor column 11, so these three are
  // what a tag carries without being told.
  EXPECT_EQ(g.tagGrid.TextMatrix(2, 9), "0.0");
  EXPECT_EQ(g.tagGrid.TextMatrix(2, 10), "1.0");
  EXPECT_EQ(g.tagGrid.TextMatrix(2, 11), "NONE");
  EXPECT_EQ(g.tagGrid.TextMatrix(2, 12), "u");
}

// One entry typed into a grid cell. A null `after` means that the cell must show the text it had
// before.
struct CellEdit {
  const char* what;
  int row;
  int col;
  const char* typed;
  const char* refusal;  // the message, or nullptr when nothing is said
  const char* after;    // the cell's text afterwards
  bool changed;         // DataChanged afterwards
};

class SortNumberEditing : public TagTableEditorEditorTest,
                          public ::testing::WithParamInterface<CellEdit> {};

TEST_P(SortNumberEditing, KeepsOnlyNumbersOfTheGroup) {
  const CellEdit& c = GetParam();
  // The message has to be queued before the typing, because Return is what sets off the check.
  if (c.refusal) env.dialogs.ExpectMessageText(c.refusal);
  const std::string before = Goals().tagGrid.TextMatrix(c.row, c.col);
  TypeIntoCell(c.row, c.col, c.typed);
  EXPECT_FALSE(Goals().txtEdit.Visible());
  EXPECT_EQ(Goals().tagGrid.TextMatrix(c.row, c.col), c.after ? c.after : before);
  // DataChanged tells an accepted entry from a refused one even where the text looks the same
  // before and after.
  EXPECT_EQ(workbench->controller.DataChanged, c.changed);
}

// The range is that of the row's own group, 1 to 3 for each of the three groups here, so 4 is
// refused in a CV row although there are nine tags. The value 2.5 rounds to the even 2, lies
// within the range and stays in the cell as typed. Retyping the 2 that TI8 already has still
// counts as a change. Typing in the description or units column does nothing and says nothing.
INSTANTIATE_TEST_SUITE_P(
    Cells, SortNumberEditing,
    ::testing::Values(CellEdit{"zero", 2, 13, "0", "Please Enter a Numeric Value Between 1 and 3",
                               nullptr, false},
                      CellEdit{"one above the group", 5, 13, "4",
                               "Please Enter a Numeric Value Between 1 and 3", nullptr, false},
                      CellEdit{"no number", 8, 13, "x",
                               "Please Enter a Numeric Value Between 1 and 3", nullptr, false},
                      CellEdit{"2 in a DV row of three", 9, 13, "2", nullptr, "2", true},
                      CellEdit{"a half rounds to even", 3, 13, "2.5", nullptr, "2.5", true},
                      CellEdit{"the description column", 3, 1, "new text", nullptr, nullptr, false},
                      CellEdit{"the units column", 3, 12, "kg", nullptr, nullptr, false}),
    testing::NameByWhat());

TEST_F(TagTableEditorEditorTest, DeleteAsksAndRemovesTheSelectedTag) {
  TagTableEditor& g = Goals();
  // Row 9 is TI8, tag 8 below the two heading rows. Only column 0 selects a tag; a click on its
  // description is refused.
  ClickCell(g.tagGrid, 9, 1);
  env.dialogs.ExpectMessageText("Select TagName/Variable To Delete");
  Click(g.cmdVarDel);

  ClickCell(g.tagGrid, 9, 0);
  env.dialogs.ExpectMessage({"TORVE", "Verify - Delete Variable TI8             ",
                             ui::Icon::Question, ui::Buttons::YesNo},
                            ui::Answer::No);
  Click(g.cmdVarDel);
  EXPECT_EQ(Tags().NumTags, 9);

  // The cell is not clicked again: the selection outlasts the answer No.
  env.dialogs.ExpectMessageText("Verify - Delete Variable TI8             ", ui::Answer::Yes);
  Click(g.cmdVarDel);
  EXPECT_EQ(TagNames(), (Names{"FC1", "FC3", "FC4", "TIC2", "AI5", "LI6", "TI7", "PI9"}));
  // Two heading rows and the eight tags left; the rows below the deleted one have moved up.
  EXPECT_EQ(g.tagGrid.Rows(), 10);
  EXPECT_EQ(g.dvCountLabel.Caption(), "DVs: 2");
  EXPECT_TRUE(workbench->controller.DataChanged);
}

TEST_F(TagTableEditorEditorTest, SortSwapsMvsAndDeletesOnlyTheResultFiles) {
  // Files with a dummy content, there only so that their removal by SORT can be seen.
  for (const char* ext : {".tv8", ".tv9", ".tvo"})
    folder.Put("torve/TEST/TEST" + std::string(ext), "r");
  const std::string tv1 = Bytes(".tv1"), tv2 = Bytes(".tv2"), tv3 = Bytes(".tv3");
  // After this entry FC1 and FC3 both have the number 2. That is allowed while typing, as
  // duplicates are looked for only when SORT is clicked; otherwise two numbers could not be
  // swapped one after the other.
  TypeIntoCell(2, 13, "2");
  TypeIntoCell(3, 13, "1");
  Click(Goals().CmdSort);

  EXPECT_EQ(TagNames(), (Names{"FC3", "FC1", "FC4", "TIC2", "AI5", "LI6", "TI7", "TI8", "PI9"}));
  EXPECT_EQ(Tags().InputNames[1], common::PadName("FC3"));
  EXPECT_EQ(Tags().InputNames[2], common::PadName("FC1"));
  // The marks follow their MVs: FC1 now in column 2 of TIC2's row, FC3 in column 1 of AI5's.
  EXPECT_EQ(Tags().MvAsDv[1][2], common::PadName("FC1"));
  // The old place must be cleared as well, or FC3, now in column 1, would seem to act on TIC2.
  EXPECT_EQ(common::TrimRight(Tags().MvAsDv[1][1]), "");
  EXPECT_EQ(Tags().MvAsDv[2][1], common::PadName("FC3"));
  // The numbers are dealt out afresh from the new order: rows 2, 3 and 4 show 1, 2 and 3 instead
  // of the 2 and 1 that were typed.
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(Goals().tagGrid.TextMatrix(row, 13), std::to_string(row - 1));
  }
  for (const char* ext : {".tv8", ".tv9", ".tvo"}) EXPECT_FALSE(std::filesystem::exists(Path(ext)));
  // SORT works on the table in memory. The tag, model and tuning files keep the old order until
  // Save, and DataChanged records that they are behind.
  EXPECT_EQ(Bytes(".tv1"), tv1);
  EXPECT_EQ(Bytes(".tv2"), tv2);
  EXPECT_EQ(Bytes(".tv3"), tv3);
  EXPECT_TRUE(workbench->controller.DataChanged);
}

TEST_F(TagTableEditorEditorTest, SortRefusesADuplicateNumber) {
  // Row 6 is AI5, the second CV, and gets the number TIC2 already has. Equal numbers in different
  // groups are normal and no duplicate.
  TypeIntoCell(6, 13, "1");
  env.dialogs.ExpectMessage({"TORVE", "Duplicate Sort # 1 in Quality Variables - Please Correct",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  const Names before = TagNames();
  // Typing the number has set the flag. It is cleared here so that the check at the end shows
  // whether the refused SORT sets it.
  workbench->controller.DataChanged = false;
  Click(Goals().CmdSort);
  EXPECT_EQ(TagNames(), before);
  EXPECT_FALSE(workbench->controller.DataChanged);
}

TEST_F(TagTableEditorEditorTest, SaveAfterSortRemapsEachPairWithItsOwnValues) {
  TypeIntoCell(2, 13, "2");
  TypeIntoCell(3, 13, "1");
  Click(Goals().CmdSort);
  // Copied after SORT and before Save, to show that the answer Cancel leaves the model file alone.
  const std::string tv2 = Bytes(".tv2");

  ExpectRemap(ui::Answer::Cancel);
  ChooseMenu(Goals().mnuSave);
  EXPECT_EQ(Bytes(".tv2"), tv2);
  // Cancel declines only the re-map: the save itself counts as done and the flag is cleared, so
  // DataChanged does not tell whether the model file fits the tag table.
  EXPECT_FALSE(workbench->controller.DataChanged);

  // The tag set still differs from the one the files were written for: the next Save asks again.
  ExpectRemap(ui::Answer::OK);
  ChooseMenu(Goals().mnuSave);
  const common::ModelData model = ModelOnDisk();
  // FC3 (written as input 2) is input 1 now, FC1 (input 1) input 2; TIC2 is CV 1.
  EXPECT_EQ(model.ModelParams[1][1][common::ModelGain], 102.0f);
  // FC1 with TIC2 was written as CV 1 and input 1, gain 100 x 1 + 1 = 101. The value has moved to
  // column 2 with its MV.
  EXPECT_EQ(model.ModelParams[1][2][common::ModelGain], 101.0f);
  // The dead time was written as the input's number. AI5 with FC3 was input 2, so the 2 must now
  // be found under input 1.
  EXPECT_EQ(model.ModelParams[2][1][common::ModelDelay], 2.0f);
  // Inputs count the MVs and then the DVs, so input 6 is PI9. SORT did not move it, and its pair
  // with LI6 keeps 100 x 3 + 6 = 306.
  EXPECT_EQ(model.ModelParams[3][6][common::ModelGain], 306.0f);

  // Saved and re-mapped: another Save writes the tag file alone.
  ChooseMenu(Goals().mnuSave);
}

TEST_F(TagTableEditorEditorTest, SaveAfterDeletingADvDropsItsRows) {
  // Row 10 is PI9, the last DV and input 6, so no other input changes its number when it goes.
  ClickCell(Goals().tagGrid, 10, 0);
  env.dialogs.ExpectMessageText("Verify - Delete Variable PI9             ", ui::Answer::Yes);
  Click(Goals().cmdVarDel);
  ExpectRemap(ui::Answer::OK);
  ChooseMenu(Goals().mnuSave);
  for (const char* ext : {".tv1", ".tv2", ".tv3", ".tv4"}) {
    EXPECT_EQ(Bytes(ext).find("PI9"), std::string::npos) << ext;
    // The neighbour has to be there still; a file written empty would pass the check above.
    EXPECT_NE(Bytes(ext).find("TI8"), std::string::npos) << ext;
  }
  // AI5 with TI8, CV 2 and input 5: 100 x 2 + 5 = 205, in the same place as before.
  EXPECT_EQ(ModelOnDisk().ModelParams[2][5][common::ModelGain], 205.0f);
}

// A process-data file the reading refuses (an anti-windup code 2) is said and left byte for byte
// by the save that would carry it over to the changed tag table, as are the other files.
TEST_F(TagTableEditorEditorTest, SaveNeverWritesOverAFileItRefuses) {
  // The deletion makes the tag set differ from the one the files were written for. Without it Save
  // would not ask to re-map and would not need to read the process-data file.
  ClickCell(Goals().tagGrid, 10, 0);
  env.dialogs.ExpectMessageText("Verify - Delete Variable PI9             ", ui::Answer::Yes);
  Click(Goals().cmdVarDel);
  std::string tv4 = Bytes(".tv4");
  // Finds the name line of an MV by the mode at its end, COMP or, if there is none, MAN. The
  // backward search stops at the line break before the opening quote, and the 2 added skips the CR
  // LF, so mvName is the position of that quote.
  const std::size_t mvName = tv4.find("','COMP'\r\n") != std::string::npos
                                 ? tv4.rfind("\r\n'", tv4.find("','COMP'\r\n")) + 2
                                 : tv4.rfind("\r\n'", tv4.find("','MAN '\r\n")) + 2;
  // The values line follows the name line directly. Its second item lies between the first and the
  // second comma, and that is the one overwritten with 2.
  const std::size_t values = tv4.find("\r\n", mvName) + 2;
  const std::size_t code = tv4.find(',', values) + 1;
  tv4.replace(code, tv4.find(',', code) - code, "2");
  std::filesystem::remove(Path(".tv4"));
  std::ofstream(Path(".tv4"), std::ios::binary) << tv4;
  const std::size_t line = static_cast<std::size_t>(
      std::count(tv4.begin(), tv4.begin() + static_cast<std::ptrdiff_t>(values), '\n') + 1);
  // Skips the quote and takes the 16 characters of the padded name, which the message shows
  // without its trailing blanks.
  const std::string name = common::TrimRight(tv4.substr(mvName + 1, 16));
  const std::string tv2 = Bytes(".tv2"), tv3 = Bytes(".tv3");
  ExpectRemap(ui::Answer::OK);
  // Comes after the re-map question: the file is read only once the re-map has been agreed to.
  env.dialogs.ExpectMessage({"TORVE",
                             "File " + Path(".tv4").string() + ", Line " + std::to_string(line) +
                                 ": Item 2 Of The Values Line Of MV " + name +
                                 ", 2, Is Not -1, 0 Or 1 - Not Read",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(Goals().mnuSave);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Bytes(".tv4"), tv4);
  // The model and tuning files are sound, yet they must not be re-mapped when the process-data
  // file cannot be, or the files would describe different tag sets.
  EXPECT_EQ(Bytes(".tv3"), tv3);
  EXPECT_EQ(Bytes(".tv2"), tv2);
}

TEST_F(TagTableEditorEditorTest, SaveAfterADescriptionChangeRemapsNothing) {
  const std::string tv2 = Bytes(".tv2");
  // Row 3 is FC3, tag 2 of the table. A description is not part of what the other files are keyed
  // by, so no re-map question is queued for the Save.
  ClickCell(Goals().tagGrid, 3, 0);
  Click(Goals().cmdVarChange);
  forms::testing::Type(Goals().AddDesc, "steam");
  Click(Goals().cmdAddOK);
  ChooseMenu(Goals().mnuSave);
  EXPECT_EQ(common::TrimRight(Tags().Tags[2].TagDesc), "steam");
  // The opening quote in the search shows that the text begins the description field.
  EXPECT_NE(Bytes(".tv1").find("'steam"), std::string::npos);
  EXPECT_EQ(Bytes(".tv2"), tv2);
  EXPECT_FALSE(workbench->controller.DataChanged);
}

TEST_F(TagTableEditorEditorTest, DeclinedOverwriteOfAReadOnlyTagFileIsNoSave) {
  ClickCell(Goals().tagGrid, 10, 0);
  env.dialogs.ExpectMessageText("Verify - Delete Variable PI9             ", ui::Answer::Yes);
  Click(Goals().cmdVarDel);
  const std::string tv1 = Bytes(".tv1"), tv2 = Bytes(".tv2");
  // Set after the copies are taken and before Save, which then has to ask whether it may overwrite
  // the file.
  std::filesystem::permissions(Path(".tv1"), std::filesystem::perms::owner_read);
  env.dialogs.ExpectMessageText("File " + Path(".tv1").string() + " is Read-Only - Overwrite It",
                                ui::Answer::No);
  ChooseMenu(Goals().mnuSave);
  EXPECT_EQ(Bytes(".tv1"), tv1);
  EXPECT_EQ(Bytes(".tv2"), tv2);
  // The deletion is still unsaved, so the flag must stay set. No re-map question is queued either:
  // a declined tag file ends the Save before the other files are considered.
  EXPECT_TRUE(workbench->controller.DataChanged);
}

TEST_F(TagTableEditorEditorTest, ClosingWithoutSavingReadsTheTagFileAgain) {
  ClickCell(Goals().tagGrid, 10, 0);
  env.dialogs.ExpectMessageText("Verify - Delete Variable PI9             ", ui::Answer::Yes);
  Click(Goals().cmdVarDel);
  // Two dialogs in this order: the answer No to saving is followed by the notice that the changes
  // are dropped.
  env.dialogs.ExpectMessage(
      {"TORVE", "CONFIRM - SAVE DATA", ui::Icon::Question, ui::Buttons::YesNo}, ui::Answer::No);
  env.dialogs.ExpectMessage(
      {"TORVE", "Ignoring any and all data changes", ui::Icon::Information, ui::Buttons::OK});
  EXPECT_TRUE(forms::testing::CloseByUser(Goals()));
  // PI9 is back in the table in memory: the file still has nine tags, and closing without saving
  // reads it again so that the deletion does not linger in the workbench.
  EXPECT_EQ(Tags().NumTags, 9);
  EXPECT_EQ(workbench->state.PendingView, kNoView);
  EXPECT_TRUE(workbench->MainMenu().Visible());
}

TEST_F(TagTableEditorEditorTest, CopyPutsTheWholeGridOnTheClipboard) {
  forms::testing::RightClick(Goals().tagGrid);
  ASSERT_EQ(Goals().LastPopupMenu(), &Goals().mnuEdit);
  // The windows layer counts an item of a hidden menu as unreachable even in its pop-up, so the
  // item is chosen here as the pop-up would.
  Goals().mnuCopy.OnClick.Fire();
  const std::string& text = env.clipboard.text;
  // The first line is the upper heading row, cut at its carriage return. Its 14 headings are
  // separated by tabs, and the one for column 11 is empty.
  EXPECT_EQ(text.substr(0, text.find('\r')),
            "VARIABLE\tVARIABLE\tATTR.\tATTR.\tATTR.\tATTR.\tGOALS\tGOALS\tGOALS\tSCALE\tSCALE\t"
            "\tTAG\tSORT");
  // Eleven rows with ten carriage returns: they stand between the rows, and none follows the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 10);
}

TEST_F(TagTableEditorEditorTest, PrintAndHelpMenus) {
  ChooseMenu(Goals().mnuPrintScreen);
  EXPECT_EQ(env.printing.printed, (Names{"TORVE - GOALS / VARIABLES"}));
  env.dialogs.ExpectPrinterSetup(false);
  ChooseMenu(Goals().mnuPSetup);
  ChooseMenu(Goals().mnuHelp);
  // ASSERT, because the next line reads the first element and must not run on an empty list.
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0].second, 62);
}

TEST_F(TagTableEditorEditorTest, ClosingWithYesSaves) {
  ClickCell(Goals().tagGrid, 10, 0);
  env.dialogs.ExpectMessageText("Verify - Delete Variable PI9             ", ui::Answer::Yes);
  Click(Goals().cmdVarDel);
  // Yes leads through the same steps as the Save menu, so the re-map question follows the
  // confirmation and has to be queued after it.
  env.dialogs.ExpectMessageText("CONFIRM - SAVE DATA", ui::Answer::Yes);
  ExpectRemap(ui::Answer::OK);
  ChooseMenu(Goals().mnuExit);
  EXPECT_FALSE(Goals().IsLoaded());
  EXPECT_EQ(Bytes(".tv1").find("PI9"), std::string::npos);
}

TEST_F(TagTableEditorEditorTest, PictureWithTheFrameOpen) {
  // The name is typed but never confirmed, so the picture shows the entry frame open while the tag
  // table is unchanged.
  Click(Goals().cmdVarAdd);
  forms::testing::Type(Goals().AddName, "FI10");
  std::filesystem::create_directories(testing::ScreenshotFolder());
  EXPECT_TRUE(forms::testing::SavePng(Goals(), testing::ScreenshotFolder() / "goals-add.png"));
}

TEST_F(TagTableEditorEditorTest, ReopenedEditorReadsTheTagFileAgain) {
  ClickCell(Goals().tagGrid, 10, 0);
  env.dialogs.ExpectMessageText("Verify - Delete Variable PI9             ", ui::Answer::Yes);
  Click(Goals().cmdVarDel);
  env.dialogs.ExpectMessageText("CONFIRM - SAVE DATA", ui::Answer::No);
  env.dialogs.ExpectMessageText("Ignoring any and all data changes");
  ChooseMenu(Goals().mnuExit);
  // The editor must really be unloaded, or Open would show the old one again and the check of the
  // rows would say nothing about reading the file.
  ASSERT_FALSE(Goals().IsLoaded());
  env.Idle();
  Open();
  // Eleven rows again, with PI9 among them: the deletion was never written to the tag file.
  EXPECT_EQ(Goals().tagGrid.Rows(), 11);
  EXPECT_EQ(Goals().dvCountLabel.Caption(), "DVs: 3");
}

// A controller whose tag file does not exist yet: it is created empty.
class TagTableEditorWithoutTagsTest : public testing::TagTableEditorTest {
 protected:
  // Opens without PutController, so the controller's folder holds no tag file at that moment.
  TagTableEditorWithoutTagsTest() { Open(); }
};

TEST_F(TagTableEditorWithoutTagsTest, ShowsTheHeadingsOnly) {
  EXPECT_TRUE(std::filesystem::exists(Path(".tv1")));
  EXPECT_EQ(Goals().tagGrid.Rows(), 2);
  EXPECT_EQ(Goals().tagGrid.TextMatrix(1, 0), "NAME");
  // With no tag of a role the label stands without a number, not with a zero.
  EXPECT_EQ(Goals().mvCountLabel.Caption(), "MVs:");
}

// Without tags there is no name cell to select, so both commands refuse, and Change must not open
// its entry frame.
TEST_F(TagTableEditorWithoutTagsTest, ChangeAndDeleteNeedATagRow) {
  env.dialogs.ExpectMessageText("Select Variable Name To Change");
  Click(Goals().cmdVarChange);
  EXPECT_FALSE(Goals().AddInfo.Visible());
  env.dialogs.ExpectMessageText("Select TagName/Variable To Delete");
  Click(Goals().cmdVarDel);
}

// One faulty tag list with the faults expected for it. The first tag has to be an MV and the
// others CVs, to agree with the counts PutTagFile writes.
struct FaultyTagFileCase {
  std::string what;
  std::vector<testing::TagDef> tags;  // in file order
  std::string onOpening;              // the faults listed when the editor opens
  std::string onSaving;               // the faults listed when Save refuses
};

class FaultyTagFileTest : public testing::TagTableEditorTest,
                          public ::testing::WithParamInterface<FaultyTagFileCase> {
 protected:
  // A tag file no entry of the editor makes: one MV first, all the other tags counted as CVs.
  void PutTagFile(const std::vector<testing::TagDef>& tags) {
    // Writes the text directly because the fixture's normal way sorts the tags first. The fourth
    // line holds the counts: three tags give 1,0,2,15,10, one MV and two CVs.
    const int n = static_cast<int>(tags.size());
    std::string text = "\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n1,0," +
                       std::to_string(n - 1) + ",15,10\r\n";
    for (const auto& tag : tags) {
      text +=
          "'" + common::PadName(tag.name) + "','" + std::string(common::TagDescWidth, ' ') + "'";
      // Each flag is a quoted field of its own, so `flags` must have its full seven characters for
      // the line to have the right number of fields.
      for (const char flag : tag.flags) text += ",'" + std::string(1, flag) + "'";
      text += ",0000.000,0001.000,'NONE',\r\n";
    }
    // The name list leaves out tag 0, the MV, and starts at the first CV; the units after it have
    // a line for each tag.
    for (int i = 1; i < n; ++i) text += "'" + common::PadName(tags[i].name) + "',\r\n";
    for (int i = 0; i < n; ++i) text += "'u'\r\n";
    std::ofstream(Path(".tv1"), std::ios::binary) << text;
  }
};

TEST_P(FaultyTagFileTest, IsReportedOnOpeningAndNotSaved) {
  const FaultyTagFileCase& c = GetParam();
  // Writes a full set of files first, so that the tag file replaced on the next line is the only
  // faulty one.
  PutStandardController();
  PutTagFile(c.tags);
  const std::string before = Bytes(".tv1");
  env.dialogs.ExpectMessage({"TORVE", std::string(TagFaultsOnOpenText) + c.onOpening,
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Open();
  // Checked before the second message is queued, which proves that the first came on opening and
  // not on saving.
  EXPECT_TRUE(env.dialogs.AllAnswered());
  env.dialogs.ExpectMessage({"TORVE", std::string(TagFaultsOnSaveText) + c.onSaving,
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(Goals().mnuSave);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // A refused Save leaves the file as it was, faults included; the editor neither repairs nor
  // reorders it.
  EXPECT_EQ(Bytes(".tv1"), before);
}

// A tag of no role is refused by the tag file's reader, as by the online program's: the editor
// does not open on it and the file stays as it is.
TEST_F(FaultyTagFileTest, ATagWithoutARoleIsRefusedBeforeTheEditorOpens) {
  PutStandardController();
  PutTagFile({testing::Mv("FC1"), testing::Cv("AI5"), {"XX9", "       "}});
  const std::string before = Bytes(".tv1");
  env.dialogs.ExpectMessage({"TORVE",
                             "File " + Path(".tv1").string() +
                                 ", Line 7: The Flags Of Its Tag XX9 Give It No Single Role Of MV, "
                                 "CV Or DV - Not Read",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  // Opened directly and not through the fixture's Open, which expects the opening to succeed.
  workbench->views.Open(kGoalsView);
  EXPECT_FALSE(Goals().Visible());
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Bytes(".tv1"), before);
}

// Names are compared without regard to case: ai5 repeats AI5, and the message gives the later
// spelling. A tag without a name is reported by its number, counted from 1 over the whole list
// with the MV, so the blank one is 2. Both faults still let the editor open, and saving lists them
// again.
INSTANTIATE_TEST_SUITE_P(
    GoalsEditor, FaultyTagFileTest,
    ::testing::Values(FaultyTagFileCase{"two tags of one name",
                                        {testing::Mv("FC1"), testing::Cv("AI5"),
                                         testing::Cv("ai5")},
                                        "\r\nDuplicate Tag Name ai5",
                                        "\r\nDuplicate Tag Name ai5"},
                      FaultyTagFileCase{"a blank name",
                                        {testing::Mv("FC1"), testing::Cv(""), testing::Cv("AI5")},
                                        "\r\nTag # 2 Has No TagName",
                                        "\r\nTag # 2 Has No TagName"}),
    testing::NameByWhat());

}  // namespace
}  // namespace torve::workbench
