// The tag attributes screen: opening, the interface options, the code fields, the prediction
// times, the DCS codes, the version cell lock, the copy and the save.
#include <gtest/gtest.h>

#include "DesktopInput.h"
#include "TagSetupFixture.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;
using forms::testing::Key;
using forms::testing::Type;
using testing::ActivateOnDesktop;
using testing::ClickCellOnDesktop;
using testing::TypeOnDesktop;

// Drives the tag attributes screen through its grids, code fields, option buttons and menus,
// starting from a PU01 configuration that Open fills. Enter types into a cell and ends the edit,
// which is when suffixes and prediction times get their first check. Grid edits wait for Save,
// which checks them again before it stores them, while the interface options, the ATW box and the
// code fields change plant.Config at once. Expected dialogs are queued before the step that raises
// them.
constexpr forms::Color Grey = forms::RGB(150, 150, 150);
constexpr forms::Color White = forms::RGB(255, 255, 255);

// The interface version's label: shortened on a small screen.
std::string VersionLabel() {
  // Reads the screen size when called, so the same expectations hold on a small and a normal
  // screen.
  return screens::SmallScreen ? "Intf. Ver" : "Interface Ver";
}

class Attributes : public testing::TagSetupFixture {
 protected:
  // `fill` changes the configuration before any screen opens, so its values are treated like those
  // read from the plant's file.
  TagAttributesScreen& Open(const std::function<void(processlink::DcsTagConfig&)>& fill) {
    StartWith("PU01", fill);
    InputTagsScreen& inputTags = OpenInputTags();
    ChooseMenu(inputTags.mnuAttributes);
    return inputTags.Attributes();
  }
  // Types `text` into cell (row, col) of `grid` and ends the edit with Enter.
  static void Enter(TagAttributesScreen& s, forms::Grid& grid, int row, int col,
                    const std::string& text) {
    // The click makes the cell current first, because the keys go to the screen and not to a named
    // grid. Return then ends the edit and sets off the check of the cell.
    ClickCell(grid, row, col);
    Type(s, text);
    Key(s, forms::key::Return);
  }
  // 60 is the horizon of the test plant, which the screen appends to the message as the upper
  // limit.
  void ExpectTimeMessage() {
    env.dialogs.ExpectMessage({online::OnlineTitle, std::string(PredictionTimeText) + "60",
                               ui::Icon::None, ui::Buttons::OK});
  }
};

// Prediction point n takes its suffix from slot 32 + n: slot 33 is point 1, slot 35 is point 3.
// Slot 35 is left blank here, so the screen fills in "03T" for point 3.
TEST_F(Attributes, OpensWithTheSuffixesCodesAndAFilledBlankPointSuffix) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& c) {
    c.AttributeSuffixes[9] = ".SP";
    c.AttributeSuffixes[33] = "P1";
    c.GoodQualityCode = 1;
    c.HandshakeCode = -99;
    c.AtwOption = 0;
    c.InitRequestCodes[2] = 7;
    c.VersionTags = {"", "VER.PROG", "VER.INTF"};
  });
  EXPECT_EQ(s.Caption(), "TORVE - DCS OPC/DDE/API - Tag Attributes");
  EXPECT_EQ(s.attributesGrid.TextMatrix(9, 0), "Present SetPoint");
  EXPECT_EQ(s.attributesGrid.TextMatrix(9, 1), ".SP");
  EXPECT_EQ(s.attributesGrid.BackColorAt(31, 1), forms::RGB(255, 210, 210));
  EXPECT_EQ(s.predictionsGrid.TextMatrix(1, 1), "P1");
  EXPECT_EQ(s.predictionsGrid.TextMatrix(3, 1), "03T");
  EXPECT_EQ(s.predictionsGrid.TextMatrix(3, 0), "3");
  // valueBoxes[0] holds the good quality code and valueBoxes[3] the handshake code, where -99
  // stands for no code and shows as X. valueBoxes[1] is only a heading.
  EXPECT_EQ(s.valueBoxes[0].Text(), "1");
  EXPECT_EQ(s.valueBoxes[3].Text(), "X");
  EXPECT_EQ(s.valueBoxes[1].Text(), "DCS Codes");
  EXPECT_EQ(s.atwCheck.Caption(), "Valve %");
  // Column 0 holds the request codes and column 1 the acknowledge codes. Row 2 has the request
  // code 7 and no acknowledge code, hence the X.
  EXPECT_EQ(s.codesGrid.TextMatrix(2, 0), "7");
  EXPECT_EQ(s.codesGrid.TextMatrix(2, 1), "X");
  EXPECT_EQ(s.versionGrid.TextMatrix(1, 0), VersionLabel());
  // Filling in the blank suffix does not count as a change by the user, yet the save below still
  // writes it to slot 35.
  EXPECT_FALSE(s.editing.TagDataChanged);
  EXPECT_TRUE(testing::SaveScreen(s, "TagAttributesScreen.png"));
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.AttributeSuffixes[35], "03T");
  EXPECT_NE(FileBytes(".tvf").find("\"03T\""), std::string::npos);
}

// `selected` follows the order of interfaceOptions, and `labels` holds the texts of rows 1 to 4 of
// the link details.
struct KindCase {
  const char* kind;
  std::array<bool, 3> selected;
  std::array<const char*, 4> labels;
};

class InterfaceKind : public Attributes, public ::testing::WithParamInterface<KindCase> {};

TEST_P(InterfaceKind, SelectsItsOptionAndRelabelsTheLinkDetails) {
  const KindCase& c = GetParam();
  TagAttributesScreen& s =
      Open([&](processlink::DcsTagConfig& config) { config.InterfaceKind = c.kind; });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.interfaceOptions[i].Value(), c.selected[i]) << i;
  EXPECT_EQ(s.linkDetailsGrid.TextMatrix(0, 0), "DCS Type");
  // Grid rows count from 1 here and labels from 0. Row 0 keeps the heading "DCS Type" for every
  // kind.
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(s.linkDetailsGrid.TextMatrix(r, 0), c.labels[r - 1]);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.InterfaceKind, c.kind);
}

// An empty kind selects no option, has label texts of its own, such as "Link Appl. #1" against
// "Link Appl#1", and is saved back as empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InterfaceKind,
    ::testing::Values(KindCase{"API",
                               {false, false, true},
                               {"Server Name", "Server2 Name", "User Name", "API Program"}},
                      KindCase{"OPC",
                               {false, true, false},
                               {"Link Appl#1", "Link Appl#2", "Link/OPC Topic", "DDE/OPC Program"}},
                      KindCase{
                          "",
                          {false, false, false},
                          {"Link Appl. #1", "Link Appl. #2", "Link Topic", "DDE/OPC Client"}}));

// A click on an option writes the kind to the configuration and relabels the grid without setting
// TagDataChanged. Exit therefore asks nothing, and the new kind stays although Save was never
// chosen.
TEST_F(Attributes, AnOptionActsAtOnceAndExitAsksNothing) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& c) { c.InterfaceKind = "DDE"; });
  Click(s.interfaceOptions[2]);
  EXPECT_EQ(plant.Config.InterfaceKind, "API");
  EXPECT_EQ(s.linkDetailsGrid.TextMatrix(4, 0), "API Program");
  EXPECT_FALSE(s.editing.TagDataChanged);
  ChooseMenu(s.mnuExit);
  EXPECT_FALSE(s.IsLoaded());
  EXPECT_EQ(plant.Config.InterfaceKind, "API");
}

// The box also writes at once, but unlike the interface options it sets TagDataChanged. Its
// caption follows the value: 1 shows ATW, 0 shows Valve %.
TEST_F(Attributes, TheAtwBoxActsAtOnce) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& c) { c.AtwOption = 1; });
  EXPECT_EQ(s.atwCheck.Caption(), "ATW");
  Click(s.atwCheck);
  EXPECT_EQ(s.atwCheck.Caption(), "Valve %");
  EXPECT_EQ(plant.Config.AtwOption, 0);
  EXPECT_TRUE(s.editing.TagDataChanged);
}

// `field` is the index in valueBoxes: 0 for the good quality code, 3 for the handshake code.
struct CodeFieldCase {
  int field;
  const char* typed;
  const char* shown;
  int stored;
};

class CodeField : public Attributes, public ::testing::WithParamInterface<CodeFieldCase> {};

TEST_P(CodeField, TakesANumberThatFitsSixteenBitsWhenLeft) {
  const CodeFieldCase& c = GetParam();
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& config) {
    config.GoodQualityCode = 1;
    config.HandshakeCode = 1;
  });
  forms::TextBox& field = s.valueBoxes[c.field];
  field.SetText("");
  Type(field, c.typed);
  // Clicking into a grid takes the focus from the field, and leaving it is what checks and stores
  // the number.
  ClickCell(s.attributesGrid, 1, 1);
  EXPECT_EQ(field.Text(), c.shown);
  EXPECT_EQ(c.field == 0 ? plant.Config.GoodQualityCode : plant.Config.HandshakeCode, c.stored);
  EXPECT_TRUE(s.editing.TagDataChanged);
}

// 40000 is above 32767 and is treated like "abc": the handshake code becomes -99, shown as X, and
// the good quality code goes to 1. TagDataChanged is set even when the text is replaced.
INSTANTIATE_TEST_SUITE_P(
    Fields, CodeField,
    ::testing::Values(CodeFieldCase{3, "abc", "X", -99}, CodeFieldCase{3, "7", "7", 7},
                      CodeFieldCase{3, "40000", "X", -99}, CodeFieldCase{0, "abc", "1", 1},
                      CodeFieldCase{0, "7", "7", 7}, CodeFieldCase{0, "40000", "1", 1}));

struct PredictionTimeCase {
  const char* typed;
  bool message;
  const char* cell;
};

class PredictionTimeCell : public Attributes,
                           public ::testing::WithParamInterface<PredictionTimeCase> {};

TEST_P(PredictionTimeCell, IsCheckedAgainstTheHorizonWhenTheEditEnds) {
  const PredictionTimeCase& c = GetParam();
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig&) {});
  if (c.message) ExpectTimeMessage();
  Enter(s, s.predictionsGrid, 1, 0, c.typed);
  EXPECT_EQ(s.predictionsGrid.TextMatrix(1, 0), c.cell);
  // Return moves on from the time in column 0 to the suffix beside it, also after a refusal.
  EXPECT_EQ(s.predictionsGrid.Col(), 1);
}

// Only a number outside 1 to 60 is refused here and replaced by 1. "2.6" and "abc" stay as typed,
// because rounding and the test for a number wait until Save.
INSTANTIATE_TEST_SUITE_P(Times, PredictionTimeCell,
                         ::testing::Values(PredictionTimeCase{"0", true, "1"},
                                           PredictionTimeCase{"61", true, "1"},
                                           PredictionTimeCase{"60", false, "60"},
                                           PredictionTimeCase{"2.6", false, "2.6"},
                                           PredictionTimeCase{"abc", false, "abc"}));

// `name` becomes part of the test's name. `stored` is the cell's text afterwards, which after a
// refusal is the old suffix.
struct SuffixCase {
  const char* name;
  int grid;  // 1 attributes, 2 prediction points
  int row;
  const char* typed;
  const char* refusal;  // the message, or empty when taken
  const char* stored;
};

class SuffixCell : public Attributes, public ::testing::WithParamInterface<SuffixCase> {};

// A suffix completes a link tag, so it is checked as a tag name when its cell is left, and the
// refusal names the attribute or point.
TEST_P(SuffixCell, IsCheckedWhenTheEditEnds) {
  const SuffixCase& c = GetParam();
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& config) {
    // Slot 1 feeds row 1 of the attributes grid and slot 33 row 1 of the prediction points. Both
    // differ from the typed texts, so a restored suffix can be told from an accepted one.
    config.AttributeSuffixes[1] = ".OLD";
    config.AttributeSuffixes[33] = "01T";
  });
  forms::Grid& grid = c.grid == 1 ? s.attributesGrid : s.predictionsGrid;
  if (*c.refusal != '\0') {
    env.dialogs.ExpectMessage(
        {online::OnlineTitle, c.refusal, ui::Icon::Exclamation, ui::Buttons::OK});
  }
  Enter(s, grid, c.row, 1, c.typed);
  EXPECT_EQ(grid.TextMatrix(c.row, 1), c.stored);
}

// Trailing blanks are cut before the check, so "P01  " passes as "P01", while a blank inside
// refuses the suffix. After a refusal the cell goes back to ".OLD" or "01T".
INSTANTIATE_TEST_SUITE_P(
    Texts, SuffixCell,
    ::testing::Values(
        SuffixCase{"Taken", 1, 1, ".VH", "", ".VH"},
        SuffixCase{"TrailingBlanksCut", 2, 1, "P01  ", "", "P01"},
        SuffixCase{"Blank", 1, 1, ".V H",
                   "Invalid DCS Tag Suffix for Validity High: Blanks Are Not Allowed", ".OLD"},
        SuffixCase{"Quote", 2, 1, "0\"1",
                   "Invalid DCS Tag Suffix for Prediction Point 1: Double Quotes and Commas Are "
                   "Not Allowed",
                   "01T"}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening the screen does not check suffixes, so one loaded with a blank inside is first caught by
// Save. Save makes its row current and leaves the file untouched.
TEST_F(Attributes, SaveRefusesASuffixFromTheFileThatBreaksTheRule) {
  TagAttributesScreen& s =
      Open([](processlink::DcsTagConfig& c) { c.AttributeSuffixes[9] = ".S P"; });
  const std::string before = FileBytes(".tvf");
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Invalid DCS Tag Suffix for Present SetPoint: Blanks Are Not Allowed",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(s.attributesGrid.Row(), 9);
  EXPECT_EQ(FileBytes(".tvf"), before);
}

TEST_F(Attributes, SaveRoundsATimeAndRefusesOneThatIsNotANumber) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig&) {});
  // The cell keeps "2.6"; it is Save that rounds it to 3.
  Enter(s, s.predictionsGrid, 2, 0, "2.6");
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.PredictionTimes[2], 3);
  Enter(s, s.predictionsGrid, 4, 0, "abc");
  // A valid edit in another grid shows that Save is all or nothing: the bad time in row 4 also
  // keeps this suffix out of the configuration.
  Enter(s, s.attributesGrid, 1, 1, "CHANGED");
  // Taken after the first save, so it is the state that the refused second save must leave alone.
  const std::string before = FileBytes(".tvf");
  ExpectTimeMessage();
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(s.predictionsGrid.Row(), 4);
  EXPECT_EQ(s.predictionsGrid.Col(), 0);
  EXPECT_EQ(plant.Config.AttributeSuffixes[1], "");
  EXPECT_EQ(FileBytes(".tvf"), before);
  // The edits are still pending after the refusal, so Exit must still have a reason to ask.
  EXPECT_TRUE(s.editing.TagDataChanged);
}

TEST_F(Attributes, DcsCodesSaveAsNumbersOrNoCode) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig&) {});
  const std::string typed[] = {"X", "", "q", "5", "-99"};
  for (int i = 0; i < 5; ++i) {
    if (typed[i].empty()) {
      // Enter would send no character for an empty text, so the cell is emptied directly.
      s.codesGrid.SetTextMatrix(i + 1, 0, "");
    } else {
      Enter(s, s.codesGrid, i + 1, 0, typed[i]);
    }
  }
  ChooseMenu(s.mnuSave);
  // "X", an empty cell and a text that is not a number all become -99, the same as a typed -99.
  // Only "5" is kept as a real code.
  const int expected[] = {-99, -99, -99, 5, -99};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plant.Config.InitRequestCodes[i + 1], expected[i]) << i;
}

TEST_F(Attributes, ACodeBeyondSixteenBitsIsRefusedAtSave) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig&) {});
  // The cell takes 40000 without a message, because the sixteen-bit limit is checked only at Save.
  // Row 6, column 1 is InitAckCodes[6], which keeps its -99.
  Enter(s, s.codesGrid, 6, 1, "40000");
  env.dialogs.ExpectMessageText(DcsCodeRangeText);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(s.codesGrid.Row(), 6);
  EXPECT_EQ(s.codesGrid.Col(), 1);
  EXPECT_EQ(plant.Config.InitAckCodes[6], -99);
}

// The version cell is locked while the link program is the link library, whatever its letter case.
// The lock follows the program cell in row 4 of the link details as soon as that edit ends,
// without a save.
TEST_F(Attributes, TheLinkLibraryLocksTheInterfaceVersionCell) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& c) {
    c.LinkProgram = "torvelnk";
    c.VersionTags = {"", "V1", "V2"};
  });
  EXPECT_EQ(s.versionGrid.BackColorAt(1, 1), Grey);
  ClickCell(s.versionGrid, 1, 1);
  // A click on the locked cell starts no edit, so no grid is marked as active.
  EXPECT_EQ(s.editing.ActiveGrid, 0);
  EXPECT_FALSE(s.editing.TagDataChanged);
  Type(s, "Z");
  // Typing does make the version grid, number 5, the active one, but its edit box stays hidden and
  // the cell keeps "V2".
  EXPECT_EQ(s.editing.ActiveGrid, 5);
  EXPECT_FALSE(s.txtEdit5.Visible());
  EXPECT_EQ(s.versionGrid.TextMatrix(1, 1), "V2");
  Enter(s, s.linkDetailsGrid, 4, 1, "TORVEOPC");
  EXPECT_EQ(s.versionGrid.BackColorAt(1, 1), White);
  Enter(s, s.versionGrid, 1, 1, "V3");
  EXPECT_EQ(s.versionGrid.TextMatrix(1, 1), "V3");
  // The trailing blank is ignored in the comparison, so the cell locks again.
  Enter(s, s.linkDetailsGrid, 4, 1, "TORVELNK ");
  EXPECT_EQ(s.versionGrid.BackColorAt(1, 1), Grey);
}

TEST_F(Attributes, CopyOfTheVersionGridGivesItsFourTexts) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig& c) {
    c.VersionTags = {"", "V1", "V2"};
  });
  forms::testing::RightClick(s.versionGrid);
  // The copy takes the grid that was right-clicked just before. Columns are parted by a tab and
  // rows by a carriage return, with none after the last row.
  s.mnuCopy.OnClick.Fire();
  EXPECT_EQ(env.clipboard.Text(), "TORVE Ver\tV1\r" + VersionLabel() + "\tV2");
}

TEST_F(Attributes, ExitAskedNoClosesWithoutWritingAndYesSaves) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig&) {});
  const std::string before = FileBytes(".tvf");
  Enter(s, s.attributesGrid, 2, 1, ".VL");
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, SaveQuestion, ui::Icon::Question, ui::Buttons::YesNo}, ui::Answer::No);
  ChooseMenu(s.mnuExit);
  EXPECT_EQ(FileBytes(".tvf"), before);
  EXPECT_TRUE(setup.InputTags()->Visible());
  ChooseMenu(setup.InputTags()->mnuAttributes);
  // The first screen was closed by Exit, so the reopened one is fetched anew and `s` is not used
  // again.
  TagAttributesScreen& again = setup.InputTags()->Attributes();
  Enter(again, again.attributesGrid, 2, 1, ".VL");
  env.dialogs.ExpectMessageText(SaveQuestion, ui::Answer::Yes);
  ChooseMenu(again.mnuExit);
  EXPECT_EQ(plant.Config.AttributeSuffixes[2], ".VL");
}

// The keys typed after a click on a link-details cell go into that cell, not into the cell of the
// grid that had the keyboard before, also when the click is the one that activates the window.
TEST_F(Attributes, KeysTypedAfterAClickOnALinkDetailsCellGoIntoThatCell) {
  TagAttributesScreen& s = Open([](processlink::DcsTagConfig&) {});
  const std::string validityHigh = s.attributesGrid.TextMatrix(1, 1);
  // The attributes grid must have the keyboard at the start; otherwise the test could not show
  // that the click takes it away.
  ASSERT_EQ(s.ActiveControl(), &s.attributesGrid);
  // The click comes before the activation on purpose: this is the order when the click itself
  // brings the window to the front.
  ClickCellOnDesktop(s, s.linkDetailsGrid, 4, 1);
  ActivateOnDesktop(s, s.linkDetailsGrid);
  TypeOnDesktop("OPC");
  // txtEdit3 is the edit box of the link details and txtEdit1 that of the attributes grid, so this
  // shows which grid took the keys.
  EXPECT_TRUE(s.txtEdit3.Visible());
  EXPECT_FALSE(s.txtEdit1.Visible());
  Key(s, forms::key::Return);
  EXPECT_EQ(s.linkDetailsGrid.TextMatrix(4, 1), "OPC");
  EXPECT_EQ(s.attributesGrid.TextMatrix(1, 1), validityHigh);
}

}  // namespace
}  // namespace torve::tags
