// The identification results on the screen: the model plots handed to the plot window, the save
// options with the saving of the identified models, and Exit's question to save.

#include <gtest/gtest.h>

#include "IdentScreenFixture.h"
#include "ResultFixtures.h"
#include "torve/common/ModelFile.h"
#include "torve/common/StepResponseFile.h"
#include "torve/forms/Keys.h"
#include "torve/fs/Files.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/models/ModelView.h"
#include "torve/textio/Lines.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseMenu;

// Drives the open screen through its menus and save frame, then checks what lands in the
// controller's folder and in the workbench state. Tests start from one of two openers:
// OpenWithResultFile leaves the real plot window in place, while OpenWithResults swaps its opening
// for a recorder that notes the state at that moment. Messages and the options dialog are queued
// as expectations before the menu that raises them is chosen, because the menu call runs straight
// through them. A save then waits in the save options frame until the test clicks OKAY or CANCEL.
class IdentResultsScreenTest : public testing::IdentScreenFixture {
 protected:
  // The standard controller with the result file of CV1 (MV1 and DV1), screen open.
  IdentificationScreen& OpenWithResultFile() {
    PutStandardController();
    // On disk before the screen opens. The n of 5 becomes the horizon the tests look for; CV2 gets
    // no file, so a test that identifies CV2 meets a missing result file.
    testing::WriteResultFile(Controller() / "cv1.tid",
                             {.cv = common::PadName("CV1"),
                              .n = 5,
                              .kind = "FULL",
                              .inputs = {common::PadName("MV1"), common::PadName("DV1")}});
    return Open();
  }
  // The same with the plot window's opening noted instead of shown.
  IdentificationScreen& OpenWithResults() {
    IdentificationScreen& screen = OpenWithResultFile();
    // Noted at the moment of opening, since the screen and the files may look different once the
    // menu call has returned. The lambda holds references to the fixture and the screen, so it
    // must not outlive either.
    screen.OpenModelPlot = [this, &screen] {
      plotOpened.push_back({workbench.controller.PlotCaller,
                            workbench.controller.model.ModelHorizon, screen.Visible(),
                            std::filesystem::exists(Controller() / "TEST.TMP") &&
                                std::filesystem::exists(Controller() / "TEST.TM2")});
    };
    return screen;
  }
  // The options dialog marks `cv` to save.
  void ExpectSaveMarks(int cv) {
    // Good for one showing of the dialog: a test that chooses Save Models twice queues it twice.
    // Unload ends the dialog, so the save goes on with the mark just set.
    env.modals.Expect("IdentificationOptions", [this, cv](forms::Form& form) {
      workbench.identChoices.Options.CvSaveModel[cv] = kYes;
      form.Unload();
    });
  }
  std::string ModelFile(const std::string& name) {
    return fs::ReadFile(Controller() / name).value();
  }
  struct PlotOpened {
    int caller;
    int horizon;
    bool screenVisible;
    bool filesPresent;
    // Lets a test compare the whole list at once, which also checks that the window opened exactly
    // once.
    bool operator==(const PlotOpened&) const = default;
  };
  std::vector<PlotOpened> plotOpened;
};

// No CvIdentify mark is set, although CV1's result file exists: the marks decide what is plotted,
// not the files found.
TEST_F(IdentResultsScreenTest, PlotWithoutIdentifiedCvWarnsAndOpensNothing) {
  IdentificationScreen& screen = OpenWithResults();
  env.dialogs.ExpectMessage({"TORVE", "Error - No Models Identified Yet For Plotting",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(screen.ModelPlot);
  EXPECT_TRUE(plotOpened.empty());
  EXPECT_TRUE(screen.Visible());
}

TEST_F(IdentResultsScreenTest, PlotWritesBothFilesHidesTheScreenAndOpensThePlotWindow) {
  IdentificationScreen& screen = OpenWithResults();
  workbench.identChoices.Options.CvIdentify[1] = kYes;
  workbench.identChoices.Options.CvIdentify[2] = kYes;
  // CV2 is marked but has no result file. The message names it, and the plot still goes ahead with
  // CV1.
  env.dialogs.ExpectMessage({kIdentTitle,
                             "Identification Result File(s) Not Found - No Models For: CV2.TID",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(screen.ModelPlot);
  // Caller 4, horizon 5 from the result file, the screen already hidden and both files already
  // written when the window opens.
  EXPECT_EQ(plotOpened, (std::vector<PlotOpened>{{4, 5, false, true}}));
  const auto lines = textio::SplitLines(ModelFile("TEST.TMP"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "'TEST    '");
  // The horizon line starts with the 5 of the result file and ends with the time unit in seconds.
  EXPECT_EQ(lines[3], "5,1,60");
  EXPECT_EQ(lines[7], "CV1             ");
  EXPECT_EQ(lines[8], "DV1             ");
  // The plot window's closing brings the hidden screen back as it was.
  EXPECT_TRUE(workbench.views.Open(workbench::kIdentificationView));
  EXPECT_TRUE(screen.Visible());
}

TEST_F(IdentResultsScreenTest, ThePlotWindowShowsTheModelsWithoutTheEditorOpenedBefore) {
  IdentificationScreen& screen = OpenWithResultFile();
  workbench.identChoices.Options.CvIdentify[1] = kYes;
  ChooseMenu(screen.ModelPlot);
  models::ModelView& plot = *workbench.modelPlot;
  ASSERT_TRUE(plot.IsLoaded());
  EXPECT_EQ(workbench.controller.tags.NumCV, 2);
  // The date and time of the plot files just written, not an empty stamp ("; ").
  const common::FileStamp& written = screen.Tables.stamp;
  EXPECT_FALSE(written.FileDate.empty());
  EXPECT_EQ(plot.fileDateLabel.Caption(), written.FileDate + "; " + written.FileTime);
  EXPECT_TRUE(plot.modelCharts[0].Visible());
  EXPECT_EQ(workbench.controller.model.ModelHorizon, 5);
}

TEST_F(IdentResultsScreenTest, SaveIntoTw0NamesItTheCurrentModelFile) {
  IdentificationScreen& screen = OpenWithResults();
  ExpectSaveMarks(1);
  ChooseMenu(screen.mnuSave);
  EXPECT_TRUE(screen.saveOptionsFrame.Visible());
  // The frame has the focus, and Tab keeps it there.
  EXPECT_EQ(screen.ActiveControl(), &screen.modelFileList);
  forms::testing::Key(screen, forms::key::Tab);
  ASSERT_NE(screen.ActiveControl(), nullptr);
  EXPECT_TRUE(screen.ActiveControl()->IsInside(screen.saveOptionsFrame))
      << screen.ActiveControl()->Name();
  EXPECT_EQ(screen.modelFileList.List(3), "TEST.tw3");
  // TEST.tw0 does not exist yet, so there is nothing to combine with: the mode stays on the first
  // option and cannot be changed.
  screen.modelFileList.SetListIndex(0);
  EXPECT_FALSE(screen.fileOptionsFrame.Enabled());
  EXPECT_TRUE(screen.saveModeOption[0].Value());
  screen.cmdOK2.ClickByUser();
  EXPECT_FALSE(screen.saveOptionsFrame.Visible());
  const auto read =
      common::ReadStepResponseFile(ModelFile("TEST.tw0"), common::NameColumns::Quoted);
  ASSERT_TRUE(read.Complete);
  EXPECT_EQ(read.Data.Horizon, 5);
  ASSERT_EQ(read.Data.Models.size(), 4u);  // 2 CVs x 2 inputs
  // The models run CV by CV, with the inputs inside: index 1 is CV1 with DV1, index 3 is CV2 with
  // DV1. CV2 was not marked, so its place is kept and filled with zeros.
  EXPECT_EQ(read.Data.Models[1].Ordinates[4], 205.0f);
  EXPECT_EQ(read.Data.Models[3].Ordinates[4], 0.0f);
  EXPECT_EQ(workbench.controller.model.CurrentModelFile, '0');
  EXPECT_EQ(textio::SplitLines(ModelFile("TEST.tv2"))[3], "'0'");
}

TEST_F(IdentResultsScreenTest, SaveIntoTw1KeepsTheCurrentModelFileAndOkayNeedsAnEntry) {
  IdentificationScreen& screen = OpenWithResults();
  ExpectSaveMarks(1);
  ChooseMenu(screen.mnuSave);
  env.dialogs.ExpectMessage(
      {kIdentTitle, "Select Model File Name, Or CANCEL", ui::Icon::Exclamation, ui::Buttons::OK});
  // Nothing is selected yet; the refusal leaves the frame open, so the same save can be finished
  // below without choosing the menu again.
  screen.cmdOK2.ClickByUser();
  EXPECT_TRUE(screen.saveOptionsFrame.Visible());
  screen.modelFileList.SetListIndex(1);
  screen.cmdOK2.ClickByUser();
  EXPECT_TRUE(std::filesystem::exists(Controller() / "TEST.tw1"));
  // Still blank: in contrast to TEST.tw0, a save into TEST.tw1 does not change which model file is
  // current.
  EXPECT_EQ(workbench.controller.model.CurrentModelFile, ' ');
}

// Save Models rewrites the model file only from a read of it: one whose line is refused is said
// with its line and left as it is.
TEST_F(IdentResultsScreenTest, SaveLeavesARefusedModelFileAsItIs) {
  IdentificationScreen& screen = OpenWithResults();
  // The first four lines are well formed, so the refusal comes from the fifth alone, with 60.4 in
  // the horizon's place.
  const std::vector<std::string> lines = {"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "' '",
                                          "60.4,0,60"};
  const std::string refused = textio::JoinLines(lines);
  ASSERT_TRUE(fs::ReplaceFile(Controller() / "TEST.tv2", refused));
  ExpectSaveMarks(1);
  ChooseMenu(screen.mnuSave);
  screen.modelFileList.SetListIndex(1);
  env.dialogs.ExpectMessage({"TORVE",
                             "File " + (Controller() / "TEST.tv2").string() +
                                 ", Line 5: Item 1 Of The Horizon Line, 60.4, Is Not A Whole "
                                 "Number - Not Read",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  screen.cmdOK2.ClickByUser();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(ModelFile("TEST.tv2"), refused);
}

TEST_F(IdentResultsScreenTest, ARefusedCombineOrFailedWriteLeavesTheFileByteEqual) {
  IdentificationScreen& screen = OpenWithResults();
  // The last line gives a time unit of 30 seconds against the 60 of the identified models, so the
  // two cannot be combined.
  const std::string old = "\"TEST    \"\r\n\"d\"\r\n\"t\"\r\n3,1,30\r\n";
  ASSERT_TRUE(fs::ReplaceFile(Controller() / "TEST.tw2", old));
  ExpectSaveMarks(1);
  ChooseMenu(screen.mnuSave);
  screen.modelFileList.SetListIndex(2);
  EXPECT_TRUE(screen.fileOptionsFrame.Enabled());
  EXPECT_TRUE(screen.saveModeOption[1].Value());
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  EXPECT_TRUE(forms::testing::SavePng(
      screen, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-save-options.png"));
  env.dialogs.ExpectMessage(
      {kIdentTitle, "Model File TEST.tw2 Has A Time Unit Of 30 Seconds, Not 60 - Nothing Saved",
       ui::Icon::Exclamation, ui::Buttons::OK});
  screen.cmdOK2.ClickByUser();
  EXPECT_EQ(ModelFile("TEST.tw2"), old);

  // A folder in the file's place: the write fails and reports it, the model file stays.
  ExpectSaveMarks(1);
  ChooseMenu(screen.mnuSave);
  std::filesystem::create_directory(Controller() / "TEST.tw3");
  screen.modelFileList.SetListIndex(3);
  // The first option replaces instead of combining, so the save gets as far as the write without
  // needing old models from that path.
  screen.saveModeOption[0].SetValue(true);
  env.dialogs.ExpectMessageText("Error # 70\r\nError Description: writing " +
                                (Controller() / "TEST.tw3").string() +
                                ": Is a directory\r\nError Location: Save Models TEST.tw3");
  screen.cmdOK2.ClickByUser();
  EXPECT_TRUE(std::filesystem::is_directory(Controller() / "TEST.tw3"));
}

// One way through Exit. `okay` counts only after a Yes, since the test clicks neither button after
// a No.
struct ExitCase {
  ui::Answer answer;
  bool okay;  // OKAY (else CANCEL) on the save options
  bool unloaded;
  bool saved;
};

class ExitQuestionTest : public IdentResultsScreenTest,
                         public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestionTest, YesSavesIntoTw0BeforeLeaving) {
  const ExitCase& c = GetParam();
  IdentificationScreen& screen = OpenWithResults();
  workbench.controller.DataChanged = true;
  env.dialogs.ExpectMessage(
      {"TORVE", "Confirm - Save Model Data", ui::Icon::Question, ui::Buttons::YesNo}, c.answer);
  if (c.answer == ui::Answer::Yes) {
    env.dialogs.ExpectMessage({"TORVE", "Saving model data in file - TEST    .TW0",
                               ui::Icon::Information, ui::Buttons::OK});
    ExpectSaveMarks(1);
  } else {
    env.dialogs.ExpectMessage(
        {"TORVE", "Ignoring any and all new model data", ui::Icon::Information, ui::Buttons::OK});
  }
  // Queued only where the screen closes, as this message comes with its unloading.
  if (c.unloaded) env.dialogs.ExpectMessageText(testing::kNoDatabaseText);
  ChooseMenu(screen.mnuExit);
  if (c.answer == ui::Answer::Yes) {
    ASSERT_TRUE(screen.saveOptionsFrame.Visible());
    // The first entry, TEST.tw0, is already selected, so OKAY works here without a choice, unlike
    // after Save Models.
    EXPECT_EQ(screen.modelFileList.ListIndex(), 0);
    (c.okay ? screen.cmdOK2 : screen.cmdCANCEL2).ClickByUser();
  }
  // Looked up by title instead of through `screen`, whose form may be gone by now.
  EXPECT_EQ(forms::FindLoadedForm(kIdentTitle) == nullptr, c.unloaded);
  EXPECT_EQ(std::filesystem::exists(Controller() / "TEST.tw0"), c.saved);
  if (!c.unloaded) {
    EXPECT_TRUE(workbench.controller.DataChanged);
  }
}

// Yes with OKAY saves and leaves; Yes with CANCEL does neither, so the data stays marked as
// changed; No leaves without writing a file.
INSTANTIATE_TEST_SUITE_P(Cases, ExitQuestionTest,
                         ::testing::Values(ExitCase{ui::Answer::Yes, true, true, true},
                                           ExitCase{ui::Answer::Yes, false, false, false},
                                           ExitCase{ui::Answer::No, false, true, false}));

}  // namespace
}  // namespace torve::identification
