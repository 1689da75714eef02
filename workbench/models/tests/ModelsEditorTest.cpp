// The model editor on the standard test controller (3 MVs, 3 CVs, 3 DVs, so 18 pairs; pair
// (cv, input) has gain 100 cv + input, time constant cv and dead time input), driven headless.

#include <fstream>

#include "TagTableEditorFixture.h"
#include "torve/common/ModelFile.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/TagFile.h"
#include "torve/forms/Keys.h"
#include "torve/models/ControllabilityReport.h"
#include "torve/models/ModelEditor.h"
#include "torve/models/ModelView.h"
#include "torve/workbench/MainMenuScreen.h"

namespace torve::models {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;
using forms::testing::DblClickCell;
using forms::testing::Key;

// Drives the model editor through its grid, menus and frames, and checks the screen, the
// controller's model in memory and the files on disk against each other. A test puts the
// controller files first, then opens the editor, registers the dialogs it expects, and only then
// clicks, since the click raises them. Edits go to the model in memory and set DataChanged; the
// model file changes when the user saves. The later tests launch plots, which hide the editor, and
// check what it shows on return.
class ModelsEditorTest : public workbench::testing::TagTableEditorTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. Opening again after
  // a hide gives the same editor object, so references taken earlier stay usable.
  ModelEditor& OpenEditor() {
    EXPECT_TRUE(workbench->views.Open(workbench::kModelsView));
    return Editor();
  }
  ModelEditor& Editor() { return *workbench->modelsEditor; }
  common::ModelData& Model() { return workbench->controller.model; }
  // Goes the way a user does: a double click starts the edit, the text replaces what was in the
  // box, and Return makes the editor check it. The value may be refused, so callers look at the
  // cell afterwards.
  void Commit(int row, int col, const std::string& text) {
    DblClickCell(Editor().modelGrid, row, col);
    Editor().txtEdit.SetText(text);
    Key(Editor(), forms::key::Return);
  }
  // The button set is part of the match: refused cell values ask with OK and Cancel, other
  // warnings with OK alone.
  void ExpectWarning(const std::string& text, ui::Buttons buttons = ui::Buttons::OK) {
    env.dialogs.ExpectMessage({"TORVE", text, ui::Icon::Exclamation, buttons});
  }
  void ExpectQuestion(const std::string& text, ui::Answer answer) {
    env.dialogs.ExpectMessage({"TORVE", text, ui::Icon::Question, ui::Buttons::YesNo}, answer);
  }
  void ExpectInformation(const std::string& text) {
    env.dialogs.ExpectMessage({"TORVE", text, ui::Icon::Information, ui::Buttons::OK});
  }
  // Rewrites the controller's model file after `change`.
  void ChangeModelFile(const std::function<void(common::ModelData&)>& change) {
    // Works on tables of its own, so the workbench's controller does not see the change until it
    // reads the file. Call it before OpenEditor.
    workbench::ControllerTables t;
    // The tags must be read first, because reading and writing the model file both take them.
    ASSERT_EQ(common::ReadTagFile(Files(), t.tags, t.stamp), common::ReadResult::Read);
    ASSERT_EQ(common::ReadModelFile(Files(), t.tags, t.model, t.stamp), common::ReadResult::Read);
    change(t.model);
    common::WriteModelFile(Files(), t.tags, t.model, {}, t.stamp);
  }
  bool SaveScreen(const std::string& file) {
    std::filesystem::create_directories(workbench::testing::ScreenshotFolder());
    return forms::testing::SavePng(Editor(), workbench::testing::ScreenshotFolder() / file);
  }
  // Writes TEST.tw<n> with one model, TIC2 / FC1, which is row 1 of the grid and pair (1, 1). Its
  // two ordinates are 1 and 2, so a scaling by 2 gives 2 and 4.
  void PutStepFile(int n) {
    common::StepResponseFileData data;
    data.Name = "TEST";
    data.Horizon = 2;
    data.TimeUnit = 60;
    data.Models.push_back({common::PadName("TIC2"), common::PadName("FC1"), {1, 2}});
    // Binary mode keeps the line ends as the text has them. The stream is a temporary, so the file
    // is complete and closed once the statement ends.
    std::ofstream(Path(".tw" + std::to_string(n)), std::ios::binary)
        << common::StepResponseFileText(data);
  }
};

TEST_F(ModelsEditorTest, FillsOneRowPerPairGroupedByCvThenByInput) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  auto& g = m.modelGrid;
  // One heading row and 3 CVs times 6 inputs.
  ASSERT_EQ(g.Rows(), 19);
  EXPECT_TRUE(SaveScreen("models.png"));
  EXPECT_EQ(m.Caption(), "TORVE - DYNAMIC MODELS");
  EXPECT_EQ(m.controllerFrame.Caption(), "Controller Name: TEST");
  EXPECT_EQ(m.timeUnitLabel.Caption(), "Last Model ID Time Unit = 60 sec");
  const std::vector<std::string> row1{"TIC2", "FC1", "101.0", "1.0", "1.0", ""};
  // The sixth input of the first CV, a DV: gain 100 * 1 + 6 and dead time 6. The CV name is blank
  // because it stands on the first row of its group only.
  const std::vector<std::string> row6{"", "PI9", "106.0", "1.0", "6.0", ""};
  for (int col = 0; col < ModelGridCols; ++col) {
    EXPECT_EQ(g.TextMatrix(1, col), row1[col]) << col;
    EXPECT_EQ(g.TextMatrix(6, col), row6[col]) << col;
  }
  EXPECT_EQ(g.TextMatrix(0, 0), "DEPENDENT VAR");
  EXPECT_EQ(g.BackColorAt(0, 0), forms::RGB(220, 220, 0));
  EXPECT_EQ(g.ForeColorAt(1, 0), forms::RGB(150, 150, 50));
  EXPECT_EQ(g.ForeColorAt(1, 1), forms::RGB(250, 0, 0));
  // The values of a DV row are blue and those of an MV row black, so the colour tells the kind of
  // input even away from the name column.
  EXPECT_EQ(g.ForeColorAt(6, 2), forms::RGB(0, 0, 255));
  EXPECT_EQ(g.ForeColorAt(1, 2), forms::RGB(0, 0, 0));
  // Row 7 opens the second CV's group, after the six inputs of the first.
  EXPECT_EQ(g.TextMatrix(7, 0), "AI5");

  // Regroups by input, three CVs to each. Row 2 becomes FC1 / AI5 with gain 100 * 2 + 1, and the
  // second input, FC3, starts at row 4.
  Click(m.OptMV);
  EXPECT_EQ(g.TextMatrix(0, 0), "INDEPENDENT VAR");
  EXPECT_EQ(g.BackColorAt(0, 0), forms::RGB(255, 0, 55));
  EXPECT_EQ(g.TextMatrix(1, 0), "FC1");
  EXPECT_EQ(g.TextMatrix(2, 1), "AI5");
  EXPECT_EQ(g.TextMatrix(2, 2), "201.0");
  EXPECT_EQ(g.TextMatrix(4, 0), "FC3");
  EXPECT_TRUE(SaveScreen("models-by-input.png"));
  // Changing the grouping is a matter of display and must not lead to a question about saving.
  EXPECT_FALSE(workbench->controller.DataChanged);
}

// One value typed into row 1. On a refusal, shown and stored both hold the value from before the
// edit.
struct EditorCheckCase {
  const char* what;
  int col;
  std::string typed;
  std::string shown;  // the cell afterwards
  // Read from ModelParams at col - 1, since the grid has two name columns before the gain while
  // the parameters have one slot before it: column 2 is slot 1.
  float stored;
  // Empty when the value is accepted; the test then expects no dialog.
  std::optional<std::string> message;
};

class ModelsCheckTest : public ModelsEditorTest,
                        public ::testing::WithParamInterface<EditorCheckCase> {};

const std::string kGainMessage = "Gain Must Be > -5000.0 and < 5000.0";
const std::string kTauMessage = "Tau Must Be Non-Negative with Model Time (Delay + 4*Tau) < 480";
const std::string kDelayMessage =
    "Delay Must Be Non-Negative with Model Time (Delay + 4*Tau) < 480";

TEST_P(ModelsCheckTest, KeepsOrRefusesTheTypedValue) {
  const auto& c = GetParam();
  PutStandardController();
  ModelEditor& m = OpenEditor();
  // The delay of 80 brings the time limit within easy reach: tau 100 gives 80 + 4 * 100 = 480 and
  // is kept, while 100.01 gives 480.04 and is refused.
  Commit(1, DelayCol, "80");  // row 1 is TIC2 / FC1 with TAU 1
  if (c.message) ExpectWarning(*c.message, ui::Buttons::OKCancel);
  Commit(1, c.col, c.typed);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(m.modelGrid.TextMatrix(1, c.col), c.shown);
  EXPECT_FLOAT_EQ(Model().ModelParams[1][1][c.col - 1], c.stored);
  // True even for a refused value, because the delay typed first was already a change.
  EXPECT_TRUE(workbench->controller.DataChanged);
}

// The bounds 5000 and -5000 are themselves accepted. 1.234567 is rounded to six significant
// digits, and the rounded value is what gets stored, so cell and model agree. The negative delay
// falls back to 80, the value typed just before, not to the 1 of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelsCheckTest,
    ::testing::Values(EditorCheckCase{"GainBound", 2, "5000", "5000.0", 5000, {}},
                      EditorCheckCase{"GainLowerBound", 2, "-5000", "-5000.0", -5000, {}},
                      EditorCheckCase{"GainOver", 2, "5000.01", "101.0", 101, kGainMessage},
                      EditorCheckCase{"GainUnder", 2, "-5000.5", "101.0", 101, kGainMessage},
                      EditorCheckCase{"GainEmpty", 2, "", "101.0", 101,
                                      "The Cell Is Empty - Please Enter a Numeric Value"},
                      EditorCheckCase{"GainWord", 2, "x", "101.0", 101,
                                      "\"x\" Is Not a Number - Please Enter a Numeric Value"},
                      EditorCheckCase{"GainRounded", 2, "1.234567", "1.23457", 1.23457f, {}},
                      EditorCheckCase{"TauAtTheHorizon", 3, "100", "100.0", 100, {}},
                      EditorCheckCase{"TauBeyondTheHorizon", 3, "100.01", "1.0", 1, kTauMessage},
                      EditorCheckCase{"TauZero", 3, "0", "0.0", 0, {}},
                      EditorCheckCase{"TauShort", 3, "2", "2.0", 2, {}},
                      EditorCheckCase{"DelayNegative", 4, "-0.5", "80.0", 80, kDelayMessage}),
    workbench::testing::NameByWhat{});

// Starts from a blank source and must come back to it: the four files in order, then Zero, then
// blank. Each click changes the model at once, along with the text in the cell.
TEST_F(ModelsEditorTest, SixClicksCycleTheSource) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  const std::vector<std::pair<std::string, char>> steps{{"TEST.tw0", '0'}, {"TEST.tw1", '1'},
                                                        {"TEST.tw2", '2'}, {"TEST.tw3", '3'},
                                                        {"Zero", 'Z'},     {"", ' '}};
  for (const auto& [text, source] : steps) {
    // Row 2 is the first CV with the second input, hence ModelSource[1][2].
    ClickCell(m.modelGrid, 2, SourceCol);  // TIC2 / FC3
    EXPECT_EQ(m.modelGrid.TextMatrix(2, SourceCol), text);
    EXPECT_EQ(Model().ModelSource[1][2], source);
  }
  EXPECT_TRUE(workbench->controller.DataChanged);
}

// Save checks the files named by the sources before it writes, so a refusal leaves the old file
// byte for byte and the edits still pending.
TEST_F(ModelsEditorTest, SaveWithAMissingFileWritesNothing) {
  PutStandardController();
  const std::string before = Bytes(".tv2");
  ModelEditor& m = OpenEditor();
  // Blank to '0', '1' and then '2'.
  for (int click = 0; click < 3; ++click) ClickCell(m.modelGrid, 2, SourceCol);  // .tw2
  ClickCell(m.modelGrid, 3, SourceCol);  // .tw0, which only the default file needs
  // Only one warning is registered: the missing .tw0 must not bring up a second.
  ExpectWarning("Model File TEST.TW2 Does Not Exist");
  ChooseMenu(m.mnuSave);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Bytes(".tv2"), before);
  EXPECT_TRUE(workbench->controller.DataChanged);

  // This file holds TIC2 / FC1 and not the pair that refers to it, and Save still goes through:
  // the file has to exist, not to contain the pair.
  PutStepFile(2);
  ChooseMenu(m.mnuSave);
  EXPECT_FALSE(workbench->controller.DataChanged);
  common::ModelData saved;
  common::FileStamp stamp;
  ASSERT_EQ(common::ReadModelFile(Files(), Tags(), saved, stamp), common::ReadResult::Read);
  EXPECT_EQ(saved.ModelSource[1][2], '2');
  // The source '0' is written although no TEST.tw0 is there.
  EXPECT_EQ(saved.ModelSource[1][3], '0');
}

// Both answers leave for the main menu but treat memory differently: Yes writes the edits, No
// drops them by reading the file back.
TEST_F(ModelsEditorTest, ExitYesWritesAndNoReadsTheFileAgain) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  Commit(1, GainCol, "7");
  // The question must come before the information, as the notice depends on the answer.
  ExpectQuestion("CONFIRM - SAVE DATA", ui::Answer::Yes);
  ExpectInformation("Saving model data -- Update tuning data also");
  ChooseMenu(m.mnuExit);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_TRUE(workbench->MainMenu().Visible());
  common::ModelData saved;
  common::FileStamp stamp;
  ASSERT_EQ(common::ReadModelFile(Files(), Tags(), saved, stamp), common::ReadResult::Read);
  EXPECT_EQ(saved.ModelParams[1][1][common::ModelGain], 7.0f);

  ModelEditor& again = OpenEditor();
  Commit(1, GainCol, "9");
  // Taken after the first save, so the file compared against already holds the gain 7.
  const std::string before = Bytes(".tv2");
  ExpectQuestion("CONFIRM - SAVE DATA", ui::Answer::No);
  ExpectInformation("Ignoring any and all data changes");
  ChooseMenu(again.mnuExit);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Bytes(".tv2"), before);
  // 7 and not 9: the refused edit is gone from memory too, which a mere skipping of the write
  // would not achieve.
  EXPECT_EQ(Model().ModelParams[1][1][common::ModelGain], 7.0f);
}

// Closing the window asks a different question from the Exit command, and answering No leaves the
// edit in memory instead of reading the file again.
TEST_F(ModelsEditorTest, TheCloseBoxAsksToSave) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  Commit(1, GainCol, "7");
  const std::string before = Bytes(".tv2");
  ExpectQuestion("SAVE Model File ?", ui::Answer::No);
  forms::testing::CloseByUser(m);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Bytes(".tv2"), before);
  EXPECT_EQ(Model().ModelParams[1][1][common::ModelGain], 7.0f);  // kept in memory unwritten
}

// The tick box stands for CurrentModelFile: ticked with the file's name when it is '0', blank when
// no default is in use.
TEST_F(ModelsEditorTest, DefaultFileOpensChangedAndAMissingOneIsCleared) {
  PutStandardController();
  PutStepFile(0);
  ChangeModelFile([](common::ModelData& model) { model.CurrentModelFile = '0'; });
  ModelEditor& m = OpenEditor();
  EXPECT_EQ(m.defaultModelFileCheck.Value(), 1);
  EXPECT_EQ(m.defaultModelFileCheck.Caption(), "TEST.TW0");
  // Opening with a default file marks the data as changed before the user has touched anything.
  EXPECT_TRUE(workbench->controller.DataChanged);

  // Gone before both clicks. Unticking raises no message, so the file is looked for only when the
  // box is being ticked.
  std::filesystem::remove(Path(".tw0"));
  Click(m.defaultModelFileCheck);
  EXPECT_EQ(Model().CurrentModelFile, ' ');
  ExpectWarning("Default Model File TEST.TW0 Does Not Exist");
  Click(m.defaultModelFileCheck);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // The refused tick is taken back, so the box and the model agree that there is no default file.
  EXPECT_EQ(m.defaultModelFileCheck.Value(), 0);
  EXPECT_EQ(Model().CurrentModelFile, ' ');
}

// With no MV there are no pairs to show. The editor opens after its warning but keeps its save and
// utility menus off, and leaving it must not ask to save.
TEST_F(ModelsEditorTest, WithoutMvsNothingIsReadOrWritten) {
  PutStandardController();
  // A tag file with one CV and no MV, as no writer of the workbench makes it.
  std::ofstream(Path(".tv1"), std::ios::binary)
      << "\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n0,0,1,15,10\r\n"
         "'AI5             ','                          ',' ',' ',' ',' ',' ','X',' ',"
         "0000.000,0001.000,'NONE',\r\n'AI5             ',\r\n''\r\n";
  const std::string before = Bytes(".tv2");
  ExpectWarning("INCORRECT GOALS/VARIABLES DATA, UNABLE TO PROCEED");
  ModelEditor& m = OpenEditor();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_FALSE(m.ModelsLoaded());
  EXPECT_FALSE(m.mnuSave.Enabled());
  EXPECT_FALSE(m.mnuModelUtil.Enabled());
  // A click on the grid must have no effect here; were it to count as a change, Exit would raise a
  // question that nobody expects.
  ClickCell(m.modelGrid, 1, SourceCol);
  ChooseMenu(m.mnuExit);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Bytes(".tv2"), before);
}

// A tag file's lines after the three heading lines, which the test adds itself.
struct DegenerateCase {
  std::string what;
  // The counts line begins with the numbers of MVs, DVs and CVs, so 0,1,1 has no MV and 1,1,0 no
  // CV. The tag lines that follow must match those counts.
  std::string tagLines;  // counts line, tag lines, MvAsDv lines and units lines
};

class DegenerateControllerTest : public ModelsEditorTest,
                                 public ::testing::WithParamInterface<DegenerateCase> {};

// A controller without an MV or without a CV (a tag file no writer of the workbench makes): the
// editor refuses it, its plot commands stay off, and the gain report, reached from a plot opened
// elsewhere, tells the same instead of reading past its tables.
TEST_P(DegenerateControllerTest, PlotsStayOffAndTheGainReportRefuses) {
  PutStandardController();
  // Replaces only the tag file; the model file of the standard controller stays in the folder.
  std::ofstream(Path(".tv1"), std::ios::binary)
      << "\"TEST    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n" + GetParam().tagLines;
  ExpectWarning(NoVariablesMessage);
  ModelEditor& m = OpenEditor();
  EXPECT_FALSE(m.mnuPlot.Enabled());
  // The same warning a second time, now for the report, which makes its own check and does not
  // rely on the editor having refused.
  ExpectWarning(NoVariablesMessage);
  // Allocated on the heap and zeroed by make_unique; it must outlive the report, which is declared
  // after it.
  auto gains = std::make_unique<GainMatrix>();
  ControllabilityReport report(*workbench, *gains, {});
  report.Show();
  // An empty list and label show that the report stopped before working anything out.
  EXPECT_EQ(report.singularValuesList.ListCount(), 0);
  EXPECT_EQ(report.severityLabel.Caption(), "");
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

// Each controller keeps a DV, so it still has one kind of input or variable left and only the
// missing MV or CV can cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    ModelsEditor, DegenerateControllerTest,
    ::testing::Values(
        DegenerateCase{
            "no MV",
            "0,1,1,15,10\r\n"
            "'AI5             ','                          ',' ',' ',' ',' ',' ','X',' ',"
            "0000.000,0001.000,'NONE',\r\n"
            "'TI7             ','                          ',' ','X',' ',' ',' ',' ',' ',"
            "0000.000,0001.000,'NONE',\r\n'AI5             ',\r\n''\r\n''\r\n"},
        DegenerateCase{
            "no CV",
            "1,1,0,15,10\r\n"
            "'FC1             ','                          ','X',' ',' ',' ','X',' ',' ',"
            "0000.000,0001.000,'NONE',\r\n"
            "'TI7             ','                          ',' ','X',' ',' ',' ',' ',' ',"
            "0000.000,0001.000,'NONE',\r\n''\r\n''\r\n"}),
    workbench::testing::NameByWhat());

// Hiding is not closing: no question is asked, and both the grouping and the unsaved gain are
// there on return. Row 1 is the pair FC1 / TIC2 in either grouping.
TEST_F(ModelsEditorTest, AHiddenEditorIsShownAsItWas) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  Click(m.OptMV);
  Commit(1, GainCol, "7");
  m.Hide();
  EXPECT_EQ(&OpenEditor(), &m);
  EXPECT_TRUE(m.Visible());
  EXPECT_TRUE(m.OptMV.Value());
  EXPECT_EQ(m.modelGrid.TextMatrix(1, GainCol), "7.0");
}

// Takes the scaling frame through its two refusals and then one run. While the frame is open the
// grid and the file menu are off, so the model cannot be edited or saved underneath it.
TEST_F(ModelsEditorTest, UtilitiesFrameScalesTheChosenFile) {
  PutStandardController();
  PutStepFile(1);
  ModelEditor& m = OpenEditor();
  ChooseMenu(m.mnuModelScaling);
  ASSERT_TRUE(m.utilitiesFrame.Visible());
  EXPECT_FALSE(m.modelFrame.Enabled());
  EXPECT_FALSE(m.mnuFile.Enabled());
  EXPECT_EQ(m.cmdOK.Caption(), "SCALE");
  ASSERT_EQ(m.modelFilesList.ListCount(), 1);
  EXPECT_EQ(m.modelFilesList.List(0), "TEST.TW1");
  // Nothing is selected in any of the lists yet, so the first click on SCALE must be refused.
  ExpectWarning("Please Select A Tag Name from each List and At Least 1 Model File");
  Click(m.cmdOK);
  // These selections are made once and survive the refused factor below; the last click works
  // without choosing again.
  forms::testing::Select(m.fromInputList, 0);
  forms::testing::Select(m.fromCvList, 1);
  m.modelFilesList.SetSelected(0, true);
  forms::testing::Type(m.scaleFactorBox, "1000.5");
  ExpectWarning("Model Scaling Should Be Between -1000.0 and 1000.0");
  Click(m.cmdOK);
  // A factor out of range is not left in the box but set back to 1.0, which would leave a model as
  // it is.
  EXPECT_EQ(m.scaleFactorBox.Text(), "1.0");
  m.scaleFactorBox.SetText("2");
  Click(m.cmdOK);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(m.utilityProgressLabel.Caption(), "TEST     - Completed");
  // Read back from the disk with quoted names, so the check covers the rewritten file and not just
  // the label.
  const auto read = common::ReadStepResponseFile(Bytes(".tw1"), common::NameColumns::Quoted);
  ASSERT_EQ(read.Data.Models.size(), 1u);
  EXPECT_EQ(read.Data.Models[0].Ordinates, (std::vector<float>{2, 4}));
  EXPECT_TRUE(SaveScreen("models-utilities.png"));
  Click(m.cmdDismiss);
  EXPECT_FALSE(m.utilitiesFrame.Visible());
  EXPECT_TRUE(m.modelFrame.Enabled());
}

// The plot commands and the choice of overlay files.
class ModelsPlotLaunchTest : public ModelsEditorTest {
 protected:
  // The editor on the standard controller with TEST.tw3 ticked in its overlay choice.
  ModelEditor& ChooseOverlayOfTw3() {
    PutStandardController();
    PutStepFile(3);
    ModelEditor& m = OpenEditor();
    ChooseMenu(m.mnuPlotMultiple);
    m.multiPlotFilesList.ClickEntry(0);
    return m;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> lines;
    for (int i = 0; i < Editor().multiPlotFilesList.ListCount(); ++i)
      lines.push_back(Editor().multiPlotFilesList.List(i));
    return lines;
  }
};

// A tick takes effect on the controller at once, before the choice is confirmed, so Cancel has to
// clear it again.
TEST_F(ModelsPlotLaunchTest, ListsOnlyExistingFilesAndTickingChoosesThem) {
  PutStandardController();
  PutStepFile(1);
  PutStepFile(3);
  ModelEditor& m = OpenEditor();
  ChooseMenu(m.mnuPlotMultiple);
  ASSERT_TRUE(m.multiPlotFrame.Visible());
  EXPECT_EQ(m.multiPlotFrame.Caption(), "MultiPlot - Check All Model Files To Plot Simultaneously");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"TEST.TW1", "TEST.TW3"}));
  EXPECT_TRUE(SaveScreen("models-multiplot.png"));
  // The commands that would compete with the open choice are off; copying models stays available.
  for (auto* off : {&m.mnuFile, &m.mnuPlot, &m.mnuModelScaling}) EXPECT_FALSE(off->Enabled());
  EXPECT_TRUE(m.mnuModelCopy.Enabled());
  EXPECT_FALSE(m.modelFrame.Enabled());
  m.multiPlotFilesList.ClickEntry(1);
  // Entry 1 is TEST.TW3 and sets element 4, so a file's element is its digit plus one, whatever
  // its position in the list.
  EXPECT_EQ(workbench->controller.ModelFileSelected, (common::ModelFileSelection{0, 0, 0, 0, 1}));
  m.multiPlotFilesList.ClickEntry(1);
  EXPECT_EQ(workbench->controller.ModelFileSelected, (common::ModelFileSelection{}));
  // Ticked again so that Cancel has something to clear.
  m.multiPlotFilesList.ClickEntry(0);
  Click(m.cmdCancel);
  EXPECT_EQ(workbench->controller.ModelFileSelected, (common::ModelFileSelection{}));
  EXPECT_FALSE(m.multiPlotFrame.Visible());
  EXPECT_TRUE(m.mnuPlot.Enabled());
  EXPECT_TRUE(m.mnuModelScaling.Enabled());
}

// The warning takes the place of the frame, and the menus stay on because nothing was opened.
TEST_F(ModelsPlotLaunchTest, WithoutModelFilesTheChoiceDoesNotOpen) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  ExpectWarning("No Model Files Exist For MultiPloting");
  ChooseMenu(m.mnuPlotMultiple);
  EXPECT_FALSE(m.multiPlotFrame.Visible());
  EXPECT_TRUE(m.mnuPlot.Enabled());
}

TEST_F(ModelsPlotLaunchTest, OkayWithNothingTickedOnlyClosesTheChoice) {
  PutStandardController();
  PutStepFile(0);
  ModelEditor& m = OpenEditor();
  ChooseMenu(m.mnuPlotMultiple);
  Click(m.cmdOK2);  // no modal plot is expected
  EXPECT_FALSE(m.multiPlotFrame.Visible());
  EXPECT_TRUE(m.Visible());
  EXPECT_FALSE(workbench->modelPlot.Exists());
}

// The file check comes before the plot is created, so the editor is still on screen after the
// message.
TEST_F(ModelsPlotLaunchTest, SinglePlotWithAMissingFileShowsOneMessageAndNoWindow) {
  PutStandardController();
  // Pair (1, 1) refers to TEST.tw2, which is never written.
  ChangeModelFile([](common::ModelData& model) { model.ModelSource[1][1] = '2'; });
  ModelEditor& m = OpenEditor();
  ExpectWarning("Model File TEST.TW2 Does Not Exist");
  ChooseMenu(m.mnuPlotSingle);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_TRUE(m.Visible());
  EXPECT_FALSE(workbench->modelPlot.Exists());
}

TEST_F(ModelsPlotLaunchTest, SinglePlotHidesTheEditorUntilThePlotCloses) {
  PutStandardController();
  ModelEditor& m = OpenEditor();
  ChooseMenu(m.mnuPlotSingle);
  EXPECT_FALSE(m.Visible());
  ASSERT_TRUE(workbench->modelPlot.Exists());
  EXPECT_TRUE(workbench->modelPlot->Visible());
  // The same caller number that the response tests pass to ReadMdldata.
  EXPECT_EQ(workbench->controller.PlotCaller, 2);
  ChooseMenu(workbench->modelPlot->mnuExit);
  // Closing the plot does not show the editor itself; it leaves a request for the view. The editor
  // stayed loaded, only hidden, in the meantime.
  EXPECT_EQ(workbench->state.PendingView, workbench::kModelsView);
  EXPECT_TRUE(m.IsLoaded());
}

// The curve picked in the overlaid plot becomes the pair's source, and the editor must fill its
// grid again to show it. The ticked files are cleared afterwards, so the next overlay starts from
// none.
TEST_F(ModelsPlotLaunchTest, OverlaidPlotRefillsTheGridWithTheCurveChosenThere) {
  ModelEditor& m = ChooseOverlayOfTw3();
  // The handler runs inside the click on cmdOK2, while the plot is shown modally, so it must be
  // registered first and must end by closing the plot for that click to return.
  env.modals.Expect("ModelView", [&](forms::Form& form) {
    auto& plot = static_cast<ModelView&>(form);
    EXPECT_FALSE(m.Visible());
    forms::testing::DblClickPlot(plot.modelCharts[0]);  // TIC2 and FC1
    // Only TEST.tw3 was ticked, and option 1 is its curve: the pair's source turns into '3'.
    Click(plot.curveOption[1]);
    Click(plot.OK1);
    ChooseMenu(plot.mnuExit);
  });
  Click(m.cmdOK2);
  EXPECT_TRUE(m.Visible());
  EXPECT_EQ(Model().ModelSource[1][1], '3');
  EXPECT_EQ(m.modelGrid.TextMatrix(1, SourceCol), "TEST.tw3");
  EXPECT_EQ(workbench->controller.ModelFileSelected, (common::ModelFileSelection{}));
}

// The gain report hides the overlaid plot, which ends its modal show: the editor stays hidden
// until the plot itself closes, and a curve chosen after the report is what Save keeps.
TEST_F(ModelsPlotLaunchTest, ACurveChosenAfterTheGainReportIsKeptOnSave) {
  ModelEditor& m = ChooseOverlayOfTw3();
  // Kept outside the handler because the plot is only hidden by the report and is used further
  // after the modal show has ended.
  ModelView* plot = nullptr;
  env.modals.Expect("ModelView", [&](forms::Form& form) {
    plot = &static_cast<ModelView&>(form);
    ChooseMenu(plot->mnuCalc);
  });
  Click(m.cmdOK2);
  ASSERT_NE(plot, nullptr);
  // The click has returned, yet the plot is not finished. Showing the editor now would fill its
  // grid before the curve is chosen.
  EXPECT_FALSE(m.Visible());
  ASSERT_NE(plot->Report(), nullptr);
  // Leaves the report first; the choice of curve below then happens outside any modal show, unlike
  // in the test before.
  ChooseMenu(plot->Report()->mnuExit);
  forms::testing::DblClickPlot(plot->modelCharts[0]);  // TIC2 and FC1
  Click(plot->curveOption[1]);
  Click(plot->OK1);
  ChooseMenu(plot->mnuExit);
  // The editor comes back only as the clock runs on, so its visibility cannot be checked straight
  // after the plot's exit.
  env.clock.Wait(std::chrono::milliseconds(500));  // the main menu opens the editor again
  EXPECT_TRUE(m.Visible());
  EXPECT_EQ(m.modelGrid.TextMatrix(1, SourceCol), "TEST.tw3");
  ChooseMenu(m.mnuSave);
  // Saving must not put back the source the editor had before the plot was opened.
  EXPECT_EQ(Model().ModelSource[1][1], '3');
  // Reads into fresh tables, so the last check sees what reached the disk and not the model in
  // memory.
  workbench::ControllerTables t;
  ASSERT_EQ(common::ReadTagFile(Files(), t.tags, t.stamp), common::ReadResult::Read);
  ASSERT_EQ(common::ReadModelFile(Files(), t.tags, t.model, t.stamp), common::ReadResult::Read);
  EXPECT_EQ(t.model.ModelSource[1][1], '3');
}

}  // namespace
}  // namespace torve::models
