/*
 * Exercises the two lab model menu items, one that asks whether to switch the bias option and one
 * that shows a grid of lab samples and biases, along with the bias update hook. A test writes
 * controller PU01 to disk, ties the program to a link state of its own, starts it, edits the
 * shared state and then chooses the item. Files and hooks must be ready before the start, and an
 * expected message must be registered before the choice that raises it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "torve/console/LabModelWiring.h"
#include "torve/online/Messages.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/PlantLink.h"

namespace torve::console::testing {
namespace {

using forms::testing::ChooseMenu;

// Keeps empty pieces, so "a,,b" cut at a comma gives a, an empty string and b. A text without a
// separator comes back as one part. The separator must not be empty, or find would match at the
// same place forever.
std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// PU01 with 2 MVs and `cvs` CVs, its lab seams wired to a process link state of its own.
class LabModelTest : public ConsoleFixture {
 protected:
  void StartLab(int cvs = 3) {
    PutController("PU01", 2, cvs);
    StartOnWrittenFiles();
  }
  // Starts the program on the controller PU01 as its files stand.
  void StartOnWrittenFiles() {
    InstallLabModel(hooks, plant);
    S().Hooks.Link = &plantLink;
    Start("PU01", {"\"PU01\",0,0,1,60"});
  }
  // Writes the interface file with the lab-model option given; memory keeps `memory`.
  void PutInterfaceFile(bool option, bool memory) {
    // The option is set in memory just for the write and then replaced by the value memory should
    // keep. With option true and memory false the file says YES while the program holds the option
    // as off, a difference the status cases build on.
    plant.Config.LabModelOption = option;
    plant.WriteInterfaceOnly = true;
    ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
    plant.WriteInterfaceOnly = false;
    plant.Config.LabModelOption = memory;
  }
  std::string LabOptionLine() const {
    for (const std::string& line : FileLines(".tvf")) {
      if (line.find("LAB OPTION I/F:") != std::string::npos) return line;  // in double quotes
    }
    return "";
  }
  // CV j takes part in the details: analyzer flag "X" and a lab year tag in the interface file.
  void LabCv(int j, bool analyzer = true) {
    // The CV tags follow the MV tags in one array here, so with 2 MVs the tag of CV3 is at index
    // 5. The lab year tag goes to the link configuration instead, under the plain CV number.
    online::testing::EditDisplayed(S(), [&](online::ControllerContext& c) {
      c.Tags.Tags[c.Tags.NumMV + j].TagAnalyzerFlag = analyzer ? 'X' : ' ';
    });
    plant.Config.CvLabYearTag[j] = "LAB.YEAR" + std::to_string(j);
  }
  static std::string Question(bool option) {
    return std::string("Lab Model Bias Calculation Option = ") + (option ? "ON" : "OFF") +
           "\n\r Change Lab Model Bias Option To " + (option ? "OFF" : "ON");
  }

  // Declared before plantLink because members are constructed in order of declaration and
  // plantLink's initializer takes it.
  processlink::LinkState plant;
  processlink::PlantLink plantLink{program.state, plant};
};

// The starting values of the option in the program and in the interface file, one answer per menu
// choice, and the value both places must hold at the end.
struct StatusCase {
  const char* name;
  bool memory, file;
  std::vector<ui::Answer> answers;
  bool expected;
};

class LabStatusTest : public LabModelTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(LabStatusTest, StoresTheOptionInTheInterfaceFileAndClearsEveryLabBias) {
  const StatusCase& c = GetParam();
  StartLab();
  PutInterfaceFile(c.file, c.memory);
  // Starts from the memory value, since the question shows that one even when the file says
  // otherwise.
  bool option = c.memory;
  for (const ui::Answer answer : c.answers) {
    // Each round gives every CV a bias again, so the zero check below proves that this very choice
    // cleared them. Cancel has to clear them as well.
    for (int j = 1; j <= common::MaxCV; ++j) S().LabBiases.TakeSample(j, 1.0f);
    env.dialogs.ExpectMessage(
        {online::OnlineTitle, Question(option), ui::Icon::Question, ui::Buttons::OKCancel}, answer);
    ChooseMenu(W().mnuLabModelStatus);
    if (answer == ui::Answer::OK) option = !option;
    EXPECT_EQ(plantLink.LabModelOption(), option);
    EXPECT_TRUE(std::all_of(S().LabBiases.All().begin() + 1, S().LabBiases.All().end(),
                            [](float bias) { return bias == 0.0f; }));
    EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  }
  EXPECT_EQ(plantLink.LabModelOption(), c.expected);
  // The file was read again and rewritten with the option as it now stands.
  EXPECT_EQ(LabOptionLine(), c.expected ? "\"LAB OPTION I/F: YES\"" : "\"LAB OPTION I/F: NO\"");
}

// The first case starts with the file at YES and memory off. Cancel leaves memory off, yet the
// file must end at NO, which shows that the item writes the file from memory even when the switch
// is declined.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabStatusTest,
    ::testing::Values(
        StatusCase{"CancelKeepsTheOption", false, true, {ui::Answer::Cancel}, false},
        StatusCase{"CancelKeepsAnOptionThatIsOn", true, true, {ui::Answer::Cancel}, true},
        StatusCase{"OkSwitchesItOn", false, false, {ui::Answer::OK}, true},
        StatusCase{"OkTwiceSwitchesItBack", false, false, {ui::Answer::OK, ui::Answer::OK}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabModelTest, WithoutAnInterfaceFileTheOptionAndTheBiasesStay) {
  StartLab();
  std::filesystem::remove(state.StartUp().OnlineDir / "PU01" / "PU01.tvf");
  S().LabBiases.TakeSample(2, 0.5f);
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Link Interface File PU01.tvf Does Not Exist.\n\r"
                             "Cannot Set/Reset Lab Model Option Flag",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(W().mnuLabModelStatus);
  EXPECT_FALSE(plantLink.LabModelOption());
  // Unlike the path with a file, the bias survives here: the item ends with its message and
  // neither clears nor writes.
  EXPECT_EQ(S().LabBiases.Of(2), 0.5f);
  EXPECT_FALSE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "PU01.tvf"));
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

// A lab year tag alone does not make a lab CV. No CV qualifies here, so a message takes the place
// of the frame.
TEST_F(LabModelTest, WithoutALabCvTheDetailsTellSoAndStayHidden) {
  StartLab();
  LabCv(1, false);  // lab tags, but no analyzer flag
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, NoLabCvsText, ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(W().mnuLabModelDetails);
  EXPECT_FALSE(W().labModel.biasFrame.Visible());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(LabModelTest, TheDetailsListTheLabCvsWithTheirSamplesAndBiases) {
  StartLab();
  LabCv(1);
  // CV2 has a year tag but no flag, so it must drop out without leaving a gap: CV3 then takes grid
  // column 2.
  LabCv(2, false);
  LabCv(3);
  online::testing::EditDisplayed(S(), [&](online::ControllerContext& shown) {
    // More digits than the grid shows: 12.34567 must appear as 12.3457, while the shorter 1.2
    // below is padded to 1.20.
    shown.Process.Cv[3].CvProcessValue = 12.34567f;
  });
  S().LabSampleTime[3] = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} +
                         std::chrono::hours{8} + std::chrono::minutes{8};
  S().LabModelValue[3] = 1.2f;
  S().LabBiases.TakeSample(3, -0.125f);
  S().LabUpdateSwitch = 1;
  plant.Config.LabModelOption = true;
  ChooseMenu(W().mnuLabModelDetails);

  const forms::Grid& grid = W().labModel.biasGrid;
  ASSERT_TRUE(W().labModel.biasFrame.Visible());
  ASSERT_EQ(grid.Cols(), 3);
  ASSERT_EQ(grid.Rows(), 5);
  // CV1 was given no sample, so its column shows empty data: 0.00 for the numbers and a single
  // space for the time.
  const std::vector<std::vector<std::string>> expected{{"Property", "CV1", "CV3"},
                                                       {"Lab Value", "0.00", "12.3457"},
                                                       {"Lab Time", " ", "Mar-05 08:08"},
                                                       {"TORVE Value", "0.00", "1.20"},
                                                       {"TORVE Bias", "0.00", "-0.125"}};
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(grid.TextMatrix(r, c), expected[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(grid.AlignmentAt(0, 1), forms::Alignment::Center);
  EXPECT_EQ(grid.AlignmentAt(2, 0), forms::Alignment::Left);
  EXPECT_EQ(grid.AlignmentAt(2, 2), forms::Alignment::Right);
  EXPECT_EQ(W().labModel.lblDCSLab.Caption(), "DCS Lab: 1");
  EXPECT_EQ(W().labModel.lblTORVELab.Caption(), "TORVE Lab: ON");
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);

  const std::vector<std::string> notes = SplitAt(W().labModel.notesLabel.Caption(), S().CrLf);
  ASSERT_EQ(notes.size(), 13u);
  EXPECT_EQ(notes[0],
            "Notes  (Assuming DCS TagNames for Lab Values/Times exist in the OPC/API Interface):");
  EXPECT_EQ(notes[1], "");
  EXPECT_EQ(notes[6],
            " 3) The TORVE Lab Model Status Must be OFF for the Lab Based Variables to be "
            "treated Similar to an");
  EXPECT_EQ(notes[12], "     Than the Time the Previous Lab Sample Data was Entered in the DCS");

  forms::testing::Click(W().labModel.cmdHide);
  EXPECT_FALSE(W().labModel.biasFrame.Visible());
}

class LabTagLineOrderTest : public LabModelTest,
                            public ::testing::WithParamInterface<TagLineOrderCase> {};

TEST_P(LabTagLineOrderTest, EachLabCvShowsItsOwnTagsFlagNameAndValues) {
  // StartLab is not used, because the tag lines have to be rewritten between writing the
  // controller and starting on it.
  PutController("PU01", 2, 3);
  // CV1 and CV3 are analyzed in the lab, CV2 has lab tags but no analyzer.
  RewriteTagLines(GetParam().lines, [](common::Tag& tag) {
    if (tag.TagName == N16("CV1") || tag.TagName == N16("CV3")) tag.TagAnalyzerFlag = 'X';
  });
  StartOnWrittenFiles();
  for (int j = 1; j <= 3; ++j) {
    plant.Config.CvLabYearTag[j] = "LAB.YEAR" + std::to_string(j);
    online::testing::EditDisplayed(S(), [&](online::ControllerContext& shown) {
      // Each CV gets values of its own, CV3 for instance 30.5, 30 and 0.75, so a mix-up of tag
      // position and CV number would bring another CV's figures into its column.
      shown.Process.Cv[j].CvProcessValue = 10.0f * j + 0.5f;
    });
    S().LabModelValue[j] = 10.0f * j;
    S().LabBiases.TakeSample(j, 0.25f * j);
  }
  ChooseMenu(W().mnuLabModelDetails);

  const forms::Grid& grid = W().labModel.biasGrid;
  ASSERT_TRUE(W().labModel.biasFrame.Visible());
  ASSERT_EQ(grid.Cols(), 3);
  const std::vector<std::vector<std::string>> expected{{"Property", "CV1", "CV3"},
                                                       {"Lab Value", "10.50", "30.50"},
                                                       {"Lab Time", " ", " "},
                                                       {"TORVE Value", "10.00", "30.00"},
                                                       {"TORVE Bias", "0.25", "0.75"}};
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(grid.TextMatrix(r, c), expected[r][c]) << r << "," << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LabTagLineOrderTest,
    ::testing::Values(
        TagLineOrderCase{"CvsAboveTheMvs", {"CV1", "CV2", "CV3", "MV1", "MV2", "DV1"}},
        TagLineOrderCase{"MvsAndTheDvBetweenTheCvs", {"CV1", "MV1", "DV1", "CV2", "MV2", "CV3"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  int labCvs;
  double heightFactor;
  bool widthCapped;  // at 10200
};

class LabLayoutTest : public LabModelTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LabLayoutTest, SizesTheGridFromItsColumnsAndRowsAndTheFrameAroundIt) {
  const LayoutCase& c = GetParam();
  StartLab(c.labCvs);
  for (int j = 1; j <= c.labCvs; ++j) LabCv(j);
  ChooseMenu(W().mnuLabModelDetails);
  const LabModelFrame& f = W().labModel;
  const forms::Grid& grid = f.biasGrid;
  ASSERT_EQ(grid.Cols(), c.labCvs + 1);
  double rows = 0;
  for (int r = 0; r < 5; ++r) rows += grid.RowHeight(r);
  double cols = 0;
  for (int col = 0; col <= c.labCvs; ++col) {
    // 2000 twips as the grid holds them, in whole pixels.
    EXPECT_NEAR(grid.ColWidth(col), 2000, 15);
    cols += grid.ColWidth(col);
  }
  // Eight lab CVs make nine columns, about 18000 wide and 18360 with the factor 1.02, so the cap
  // applies. Four make five columns, and 5 x 2000 x 1.02 is 10200, right at the cap; that case
  // still expects the plain formula.
  if (c.widthCapped) {
    EXPECT_EQ(grid.Width(), 10200);
  } else {
    EXPECT_NEAR(grid.Width(), 1.02 * cols, 1e-6);
  }
  EXPECT_NEAR(grid.Height(), c.heightFactor * rows, 1e-6);
  EXPECT_DOUBLE_EQ(f.lblDCSLab.Left(), grid.Left());
  EXPECT_DOUBLE_EQ(f.lblDCSLab.Top() + f.lblDCSLab.Height(), grid.Top());
  EXPECT_DOUBLE_EQ(f.lblTORVELab.Left() + f.lblTORVELab.Width(), grid.Left() + grid.Width());
  EXPECT_DOUBLE_EQ(f.lblTORVELab.Top(), f.lblDCSLab.Top());
  EXPECT_NEAR(f.notesLabel.Top(), grid.Top() + 1.05 * grid.Height(), 1e-6);
  EXPECT_DOUBLE_EQ(f.notesLabel.Width(), grid.Width());
  // The grid's left margin is part of the 2.5, so 1.5 times that margin remains on the right.
  EXPECT_NEAR(f.biasFrame.Width(), grid.Width() + 2.5 * grid.Left(), 1e-6);
  EXPECT_NEAR(f.biasFrame.Height(), grid.Height() + 1.7 * grid.Top() + f.notesLabel.Height(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabLayoutTest,
                         ::testing::Values(LayoutCase{1, 1.1, false}, LayoutCase{3, 1.1, false},
                                           LayoutCase{4, 1.28, false}, LayoutCase{8, 1.28, true}));

struct ErrorCase {
  const char* text;
  bool shown;
};

class LabErrorLabelTest : public LabModelTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LabErrorLabelTest, ShowsTheLastErrorOnlyWhenThereIsOne) {
  StartLab();
  LabCv(1);
  // Three spaces count as no error and keep the label hidden, yet the caption must still hold them
  // unchanged.
  S().LabBiasError = GetParam().text;
  ChooseMenu(W().mnuLabModelDetails);
  EXPECT_EQ(W().labModel.lblLabModelErr.Visible(), GetParam().shown);
  EXPECT_EQ(W().labModel.lblLabModelErr.Caption(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabErrorLabelTest,
                         ::testing::Values(ErrorCase{"", false}, ErrorCase{"   ", false},
                                           ErrorCase{"TORVE Lab Model, Error # 14\n\rno file",
                                                     true}));

TEST_F(LabModelTest, TheBiasUpdateTakesTheLabTagsOfTheInterfaceFile) {
  StartLab();
  plant.Config.CvLabYearTag[2] = "LAB.YEAR2";
  S().CvDcsValue[1] = 4.5f;
  // Called through the hook, without a menu. One call must both copy the tag from the link
  // configuration into the state and bring the DCS value of CV1 to the displayed process value.
  W().hooks.UpdateLabBias(W());
  EXPECT_EQ(S().CvLabYearTag[2], "LAB.YEAR2");
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvProcessValue, 4.5f);
}

// The picture is saved but not compared with another, so the checks cover just the visible frame
// and the write.
TEST_F(LabModelTest, SavesAPictureOfTheDetailsOfThreeLabCvs) {
  StartLab(4);
  for (int j = 1; j <= 3; ++j) {
    LabCv(j);
    online::testing::EditDisplayed(S(), [&](online::ControllerContext& shown) {
      shown.Process.Cv[j].CvProcessValue = 90.5f + j;
    });
    S().LabSampleTime[j] = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} +
                           std::chrono::hours{7} + std::chrono::minutes{15 * j};
    S().LabModelValue[j] = 90.0f + j;
    S().LabBiases.TakeSample(j, 0.5f);
  }
  S().LabUpdateSwitch = 1;
  S().LabBiasError = "TORVE Lab Model, Error # 1\n\rno such column: CV4_LastVal";
  ChooseMenu(W().mnuLabModelDetails);
  ASSERT_TRUE(W().labModel.biasFrame.Visible());
  const std::filesystem::path dir = TORVE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(forms::testing::SavePng(W(), dir / "online_PROCESS1_lab_details.png"));
}

}  // namespace
}  // namespace torve::console::testing
