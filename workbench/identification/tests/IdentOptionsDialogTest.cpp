// The identification options dialog: its grids mirror the workbench's choices, and every click
// writes straight into them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/IdentificationOptions.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::ClickCell;

// Compared as text with what the help request carries; the tests do not open it.
constexpr const char* kHelpFile = "/opt/torve/torve.hlp";
const ui::Message kAllExcluded{"TORVEID",
                               "ALL Independent Tags Cannot Be Excluded From Identification",
                               ui::Icon::Exclamation, ui::Buttons::OK};

// Builds a table of padded names CV1, CV2... and MV1, MV2... counted from 1, as the dialog's grids
// and the choices are. Entry 0 is left alone.
common::TagTable Tags(int cvs, int inputs) {
  common::TagTable tags;
  tags.NumCV = cvs;
  tags.NumMV = inputs;
  for (int cv = 1; cv <= cvs; ++cv)
    tags.OutputNames[cv] = common::PadName("CV" + std::to_string(cv));
  for (int in = 1; in <= inputs; ++in)
    tags.InputNames[in] = common::PadName("MV" + std::to_string(in));
  return tags;
}

// Shows the dialog on a made-up table and keeps the choices it edits, so a test can compare the
// grid's text with the stored value after a click. The dialog is declared last and therefore
// destroyed first, before the tags and choices it was built with.
class IdentOptionsDialogTest : public ::testing::Test {
 protected:
  // Calling this again replaces the dialog, so a reference returned earlier must not be used
  // afterwards. The choices are kept, which lets a test set them before the first showing.
  IdentificationOptions& Show(int cvs, int inputs) {
    tags = Tags(cvs, inputs);
    dialog = std::make_unique<IdentificationOptions>("R1      ", tags, choices, kHelpFile);
    dialog->Show();
    return *dialog;
  }

  std::vector<std::string> CvRow(int cv) const {
    std::vector<std::string> texts;
    // Rows 0 to 3 are two heading rows, Set and Reset, so CV 1 is on row 4. Columns 1 to 5 are
    // identification type, detrend, filter, identify and save; column 0 holds the name.
    for (int col = 1; col <= 5; ++col) texts.push_back(dialog->optionsGrid.TextMatrix(cv + 3, col));
    return texts;
  }

  forms::testing::TestEnvironment env;
  common::TagTable tags;
  IdentChoices choices;
  std::unique_ptr<IdentificationOptions> dialog;
};

TEST_F(IdentOptionsDialogTest, FirstShowingReadsTheDefaults) {
  IdentificationOptions& form = Show(2, 3);
  EXPECT_EQ(form.Caption(), "TORVEID - Identification");
  EXPECT_EQ(form.controllerLabel.Caption(), "Controller: R1      ");
  // Four fixed rows and one for each of the two CVs.
  EXPECT_EQ(form.optionsGrid.Rows(), 6);
  EXPECT_EQ(form.optionsGrid.TextMatrix(0, 3), "FILTER, 1-5");
  EXPECT_EQ(form.optionsGrid.TextMatrix(1, 3), "AUTO,None");
  EXPECT_EQ(form.optionsGrid.TextMatrix(2, 1), "Set - 1stOrder");
  EXPECT_EQ(form.optionsGrid.TextMatrix(3, 3), "Reset - Auto");
  EXPECT_EQ(form.optionsGrid.TextMatrix(5, 0), "CV2             ");
  EXPECT_EQ(CvRow(1), (std::vector<std::string>{"Full ID", "NO", "Auto", "NO", "NO"}));
  // One heading row and three inputs, so an input's number is also its row here, unlike in the
  // options grid.
  EXPECT_EQ(form.exclusionGrid.Rows(), 4);
  EXPECT_EQ(form.exclusionGrid.TextMatrix(0, 0), "SAFETY/DISTURBANCE");
  EXPECT_EQ(form.exclusionGrid.TextMatrix(2, 0), "MV2             ");
  // The column tells whether an input takes part, so YES goes with an exclusion flag of kNo.
  for (int input = 1; input <= 3; ++input)
    EXPECT_EQ(form.exclusionGrid.TextMatrix(input, 1), "YES");
  // The prompt, the grid and the note are stacked without gaps, so a change in the grid's height
  // has to move the note with it.
  EXPECT_EQ(form.exclusionGrid.Top(),
            form.exclusionPromptLabel.Top() + form.exclusionPromptLabel.Height());
  EXPECT_EQ(form.exclusionNoteLabel.Top(), form.exclusionGrid.Top() + form.exclusionGrid.Height());
  EXPECT_TRUE(forms::testing::SavePng(
      form, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-options.png"));
}

// One cell clicked a number of times on a fresh dialog with two CVs, and what CV 1 must then show
// and store. Both are listed because the text alone does not tell how a choice is encoded.
struct ClickCase {
  const char* label;
  int row;
  int col;
  int clicks;
  std::vector<std::string> cv1;         // the texts of CV 1's row afterwards
  std::vector<std::int16_t> cv1Values;  // identify, save, filter, detrend, first order
  bool bothCvs;                         // CV 2 reads the same (a Set or Reset row)
};

class IdentOptionsClicks : public IdentOptionsDialogTest,
                           public ::testing::WithParamInterface<ClickCase> {};

TEST_P(IdentOptionsClicks, ChangeTheCellAndTheTable) {
  const ClickCase& c = GetParam();
  IdentificationOptions& form = Show(2, 2);
  // Repeated clicks step a cell through its values. The filter goes Auto (0), None (-1), then 1 to
  // 5 and back to Auto: four clicks give level 3, six give level 5 and seven return to the start.
  for (int k = 0; k < c.clicks; ++k) ClickCell(form.optionsGrid, c.row, c.col);
  EXPECT_EQ(CvRow(1), c.cv1);
  // Read straight after the clicks, with no confirming step, because the dialog edits this object
  // itself.
  const IdentOptions& o = choices.Options;
  EXPECT_EQ((std::vector<std::int16_t>{o.CvIdentify[1], o.CvSaveModel[1], o.CvFilterLevel[1],
                                       o.CvDetrend[1], o.CvFirstOrder[1]}),
            c.cv1Values);
  // A click on CV 1's own row must leave CV 2 at its defaults; a click on Set or Reset must change
  // both alike.
  const std::vector<std::string> defaults{"Full ID", "NO", "Auto", "NO", "NO"};
  EXPECT_EQ(CvRow(2), c.bothCvs ? c.cv1 : defaults);
}

// Yes is not stored alike in every column: detrend and first order hold 1, identify and save hold
// -1. Rows 2 and 3 are Set and Reset. The last four cases click headings and the name column,
// where neither text nor value may change.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentOptionsClicks,
    ::testing::Values(
        ClickCase{"first_order",
                  4,
                  1,
                  1,
                  {"1st Order", "NO", "Auto", "NO", "NO"},
                  {0, 0, 0, 0, 1},
                  false},
        ClickCase{"full_id_again",
                  4,
                  1,
                  2,
                  {"Full ID", "NO", "Auto", "NO", "NO"},
                  {0, 0, 0, 0, 0},
                  false},
        ClickCase{"detrend_stores_1",
                  4,
                  2,
                  1,
                  {"Full ID", "YES", "Auto", "NO", "NO"},
                  {0, 0, 0, 1, 0},
                  false},
        ClickCase{
            "filter_none", 4, 3, 1, {"Full ID", "NO", "None", "NO", "NO"}, {0, 0, -1, 0, 0}, false},
        ClickCase{
            "filter_level_3", 4, 3, 4, {"Full ID", "NO", "3", "NO", "NO"}, {0, 0, 3, 0, 0}, false},
        ClickCase{"filter_level_5",
                  4,
                  3,
                  7 - 1,
                  {"Full ID", "NO", "5", "NO", "NO"},
                  {0, 0, 5, 0, 0},
                  false},
        ClickCase{"filter_cycles_back",
                  4,
                  3,
                  7,
                  {"Full ID", "NO", "Auto", "NO", "NO"},
                  {0, 0, 0, 0, 0},
                  false},
        ClickCase{
            "identify", 4, 4, 1, {"Full ID", "NO", "Auto", "YES", "NO"}, {-1, 0, 0, 0, 0}, false},
        ClickCase{"save", 4, 5, 1, {"Full ID", "NO", "Auto", "NO", "YES"}, {0, -1, 0, 0, 0}, false},
        ClickCase{"set_first_order",
                  2,
                  1,
                  1,
                  {"1st Order", "NO", "Auto", "NO", "NO"},
                  {0, 0, 0, 0, 1},
                  true},
        ClickCase{
            "set_detrend", 2, 2, 1, {"Full ID", "YES", "Auto", "NO", "NO"}, {0, 0, 0, 1, 0}, true},
        ClickCase{"set_filter_none",
                  2,
                  3,
                  1,
                  {"Full ID", "NO", "None", "NO", "NO"},
                  {0, 0, -1, 0, 0},
                  true},
        ClickCase{"set_identify",
                  2,
                  4,
                  1,
                  {"Full ID", "NO", "Auto", "YES", "NO"},
                  {-1, 0, 0, 0, 0},
                  true},
        ClickCase{
            "reset_filter", 3, 3, 1, {"Full ID", "NO", "Auto", "NO", "NO"}, {0, 0, 0, 0, 0}, true},
        ClickCase{
            "header_cell", 0, 3, 1, {"Full ID", "NO", "Auto", "NO", "NO"}, {0, 0, 0, 0, 0}, false},
        ClickCase{"second_header_row",
                  1,
                  4,
                  1,
                  {"Full ID", "NO", "Auto", "NO", "NO"},
                  {0, 0, 0, 0, 0},
                  false},
        ClickCase{
            "name_column", 4, 0, 1, {"Full ID", "NO", "Auto", "NO", "NO"}, {0, 0, 0, 0, 0}, false},
        ClickCase{"set_row_name_column",
                  2,
                  0,
                  1,
                  {"Full ID", "NO", "Auto", "NO", "NO"},
                  {0, 0, 0, 0, 0},
                  false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IdentOptionsDialogTest, ChoicesCarryOverButSaveModelStartsAtNoEachShowing) {
  choices.Options.CvFirstOrder[1] = 1;
  choices.Options.CvFilterLevel[1] = 4;
  choices.Options.CvDetrend[1] = 1;
  choices.Options.CvIdentify[1] = kYes;
  // Stored as yes on purpose: showing the dialog must clear it in the choices, not merely display
  // NO, while the other four columns keep what they held.
  choices.Options.CvSaveModel[1] = kYes;
  choices.ExcludedInputs[2] = kYes;
  IdentificationOptions& form = Show(1, 2);
  EXPECT_EQ(CvRow(1), (std::vector<std::string>{"1st Order", "YES", "4", "YES", "NO"}));
  EXPECT_EQ(choices.Options.CvSaveModel[1], kNo);
  EXPECT_EQ(form.exclusionGrid.TextMatrix(2, 1), "NO");
  // Column 5 of row 4 is CV 1's save choice, chosen again after the showing cleared it.
  ClickCell(form.optionsGrid, 4, 5);
  EXPECT_TRUE(forms::testing::CloseByUser(form));
  EXPECT_EQ(choices.Options.CvSaveModel[1], kYes);  // closing keeps every choice
}

TEST_F(IdentOptionsDialogTest, EveryInputButOneMayBeExcluded) {
  IdentificationOptions& form = Show(1, 3);
  // Inputs 1 and 3 go out first, which leaves input 2 as the last one taking part.
  ClickCell(form.exclusionGrid, 1, 1);
  ClickCell(form.exclusionGrid, 3, 1);
  EXPECT_EQ(form.exclusionGrid.TextMatrix(1, 1), "NO");
  EXPECT_EQ(choices.ExcludedInputs[3], kYes);
  // Queued before the click because the message comes up while the click is being handled. The
  // refused click must leave both the cell and the flag as they were.
  env.dialogs.ExpectMessage(kAllExcluded);
  ClickCell(form.exclusionGrid, 2, 1);
  EXPECT_EQ(form.exclusionGrid.TextMatrix(2, 1), "YES");
  EXPECT_EQ(choices.ExcludedInputs[2], kNo);
  ClickCell(form.exclusionGrid, 1, 1);  // included again
  EXPECT_EQ(form.exclusionGrid.TextMatrix(1, 1), "YES");
  EXPECT_EQ(choices.ExcludedInputs[1], kNo);
  // The heading row and the name column take no clicks. Input 1 was included again just above, so
  // a toggle by mistake would show as kYes.
  ClickCell(form.exclusionGrid, 0, 1);
  ClickCell(form.exclusionGrid, 1, 0);
  EXPECT_EQ(choices.ExcludedInputs[1], kNo);
}

// With one input the limit is reached by the very first click, so no earlier exclusion is needed
// to bring up the message.
TEST_F(IdentOptionsDialogTest, ASingleInputCannotBeExcluded) {
  IdentificationOptions& form = Show(1, 1);
  env.dialogs.ExpectMessage(kAllExcluded);
  ClickCell(form.exclusionGrid, 1, 1);
  EXPECT_EQ(form.exclusionGrid.TextMatrix(1, 1), "YES");
  EXPECT_EQ(choices.ExcludedInputs[1], kNo);
}

TEST_F(IdentOptionsDialogTest, WithoutCvsSetAndResetChangeNothing) {
  IdentificationOptions& form = Show(0, 1);
  // Just the four fixed rows remain, so Set and Reset are still there to click but have no CV to
  // act on.
  EXPECT_EQ(form.optionsGrid.Rows(), 4);
  ClickCell(form.optionsGrid, 2, 4);
  ClickCell(form.optionsGrid, 3, 3);
  // The whole array is compared, so a write to an entry outside the CV count would be noticed too.
  EXPECT_EQ(choices.Options.CvIdentify, CvFlags{});
  EXPECT_EQ(choices.Options.CvFilterLevel, CvFlags{});
}

struct SizeCase {
  int cvsBeyondVisible;  // CVs beyond the rows the grid shows: 29, or 20 on a small screen
  int inputs;
};

class IdentOptionsSizes : public IdentOptionsDialogTest,
                          public ::testing::WithParamInterface<SizeCase> {};

// Checks the height of both grids around the point where they start to scroll. The expected height
// is summed from the grid's own row heights plus a scaled margin, so it holds on whatever screen
// size the test runs with.
TEST_P(IdentOptionsSizes, GridsShowTheirVisibleRowsAndWidenTheMarginWhenScrolling) {
  const SizeCase& c = GetParam();
  IdentificationOptions& form = Show(1, 1);  // fits the form to this screen first
  // Read after the first showing, then used to pick a CV count just below, at or above what the
  // grid can show.
  const int visible = screens::SmallScreen ? 20 : 29;
  // The next Show destroys this dialog, so from there on the test goes through the fixture's
  // pointer and not through `form`.
  form.Unload();
  Show(visible + c.cvsBeyondVisible, c.inputs);
  const double scale = screens::ScreenScaleX;
  double rows = 0;
  // Four fixed rows and the CV rows in view. With 29 visible, one CV fewer gives 4 + 28 = 32 rows,
  // while five too many still give 4 + 29 = 33.
  for (int row = 0; row < 4 + visible + std::min(c.cvsBeyondVisible, 0); ++row) {
    rows += dialog->optionsGrid.RowHeight(row);
  }
  // Once there are more CVs than visible rows the margin goes from 85.5 to 290.7 units; at exactly
  // the visible count it is still the narrow one.
  EXPECT_DOUBLE_EQ(dialog->optionsGrid.Height(),
                   rows + (c.cvsBeyondVisible > 0 ? 290.7 : 85.5) * scale);
  double inputRows = 0;
  // Row 0 is the heading and at most 15 inputs are in view, so 40 inputs still count 16 rows. This
  // grid keeps the 85.5 margin even when it scrolls.
  for (int row = 0; row <= std::min(c.inputs, 15); ++row) {
    inputRows += dialog->exclusionGrid.RowHeight(row);
  }
  EXPECT_DOUBLE_EQ(dialog->exclusionGrid.Height(), inputRows + 85.5 * scale);
  EXPECT_DOUBLE_EQ(dialog->clickHintLabel.Width(), dialog->optionsGrid.Width());
  EXPECT_DOUBLE_EQ(dialog->exclusionNoteLabel.Width(), dialog->exclusionGrid.Width());
}

// The pairs straddle both limits: one CV below, at and above the visible rows, and 15 against 16
// inputs.
INSTANTIATE_TEST_SUITE_P(Cases, IdentOptionsSizes,
                         ::testing::Values(SizeCase{-1, 3}, SizeCase{0, 15}, SizeCase{1, 16},
                                           SizeCase{5, 40}));

TEST_F(IdentOptionsDialogTest, UpdateAndReturnUnloadsAndHelpOpensTopic63) {
  IdentificationOptions& form = Show(1, 1);
  ChooseMenu(form.Help1);
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0].second, 63);
  EXPECT_EQ(env.media.helpTopics[0].first, kHelpFile);
  ChooseMenu(form.Okay1);
  // Unloading does not destroy the object, which the fixture still owns, so the form can be asked
  // about its state here.
  EXPECT_FALSE(form.IsLoaded());
}

}  // namespace
}  // namespace torve::identification
