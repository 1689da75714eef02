// The input tags screen checks a cell when it is left, by what its column holds: a DCS tag name
// (letters, digits and marks, no blanks, no double quote or comma, 64 characters at most, a
// letter or a digit in it) or nothing. A refused text is named with its cell and stays in the
// cell as typed, to be corrected (Save refuses it until it is); Delete, and Backspace then Enter,
// empty a cell. Save checks every cell before it asks to switch the link off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DesktopInput.h"
#include "TagSetupFixture.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

using forms::testing::ChooseMenu;
using testing::ActivateOnDesktop;
using testing::ClickCellOnDesktop;
using testing::PressOnDesktop;
using testing::TypeOnDesktop;

struct CellCase {
  const char* name;
  int grid;  // 1 CV, 2 MV, 4 switches
  int row, col;
  std::string typed;
  const char* refusal;  // the message, or empty when taken
  std::string stored;   // the cell's text afterwards: a refused text stays, to be corrected
};

forms::Grid& GridOf(InputTagsScreen& s, int number) {
  switch (number) {
    case 1:
      return s.cvGrid;
    case 2:
      return s.mvGrid;
    default:
      return s.switchGrid;
  }
}

class TagCells : public testing::TagSetupFixture {
 protected:
  // The screen of PU01 whose every cell of the case holds "OLD.TAG", with its window active.
  InputTagsScreen& OpenWithOldTags() {
    StartWith("PU01", [](processlink::DcsTagConfig& c) {
      c.CvDcsTags[1][7] = "OLD.TAG";
      c.CvLabYearTag[1] = "OLD.TAG";
      c.InputDcsTags[1][5] = "OLD.TAG";
      c.MasterSwitchTag = "OLD.TAG";
    });
    InputTagsScreen& s = OpenInputTags();
    ActivateOnDesktop(s, s.cvGrid);
    return s;
  }
};

class TagCell : public TagCells, public ::testing::WithParamInterface<CellCase> {};

TEST_P(TagCell, IsCheckedWhenLeftAndARefusalNamesTheCell) {
  const CellCase& c = GetParam();
  InputTagsScreen& s = OpenWithOldTags();
  forms::Grid& grid = GridOf(s, c.grid);
  ClickCellOnDesktop(s, grid, c.row, c.col);
  if (*c.refusal != '\0') {
    env.dialogs.ExpectMessage(
        {online::OnlineTitle, c.refusal, ui::Icon::Exclamation, ui::Buttons::OK});
  }
  TypeOnDesktop(c.typed);
  PressOnDesktop(Qt::Key_Return);
  EXPECT_EQ(grid.TextMatrix(c.row, c.col), c.stored);
}

const std::string kLongName(65, 'T');

INSTANTIATE_TEST_SUITE_P(
    Texts, TagCell,
    ::testing::Values(
        CellCase{"TagName", 2, 2, 5, "FIC101.SP", "", "FIC101.SP"},
        CellCase{"AddressWithMarks", 1, 2, 7, "ns=2;s=Tank/Level_1", "", "ns=2;s=Tank/Level_1"},
        CellCase{"TrailingBlanksAreCut", 4, 1, 1, "MASTER1  ", "", "MASTER1"},
        CellCase{"LongestName", 2, 2, 5, std::string(64, 'T'), "", std::string(64, 'T')},
        CellCase{"BlankInside", 2, 2, 5, "FIC 101",
                 "Invalid DCS Tag Name for MV1 - PRESENT SETPOINT: Blanks Are Not Allowed",
                 "FIC 101"},
        CellCase{"NoLetterOrDigit", 1, 2, 7, "!!",
                 "Invalid DCS Tag Name for CV1 - PROCESS VALUE: A Tag Name Needs a Letter or a "
                 "Digit",
                 "!!"},
        CellCase{"TooLong", 1, 2, 22, kLongName,
                 "Invalid DCS Tag Name for CV1 - LAB SAMPLE yyyy: At Most 64 Characters",
                 kLongName},
        CellCase{"DoubleQuote", 4, 1, 1, "A\"B",
                 "Invalid DCS Tag Name for MASTER ON/OFF: Double Quotes and Commas Are Not "
                 "Allowed",
                 "A\"B"},
        CellCase{"Comma", 2, 2, 5, "A,B",
                 "Invalid DCS Tag Name for MV1 - PRESENT SETPOINT: Double Quotes and Commas Are "
                 "Not Allowed",
                 "A,B"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClearCase {
  const char* name;
  std::function<void()> keys;
};

class TagCellClear : public TagCells, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(TagCellClear, EmptiesTheCellAndSaveStoresItEmpty) {
  InputTagsScreen& s = OpenWithOldTags();
  ClickCellOnDesktop(s, s.mvGrid, 2, 5);
  GetParam().keys();
  EXPECT_EQ(s.mvGrid.TextMatrix(2, 5), "");
  EXPECT_EQ(s.mvGrid.Row(), 2);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.InputDcsTags[1][5], "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TagCellClear,
    ::testing::Values(ClearCase{"Delete", [] { PressOnDesktop(Qt::Key_Delete, "\x7f"); }},
                      ClearCase{"BackspaceThenEnter",
                                [] {
                                  PressOnDesktop(Qt::Key_Backspace, "\b");
                                  PressOnDesktop(Qt::Key_Return);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A tag read from an older file that the cells would refuse stops the save before the link is
// switched off, with the cell named and made current.
TEST_F(TagCells, SaveRefusesACellThatBreaksTheRuleBeforeTheLinkQuestion) {
  StartWith(
      "PU01", [](processlink::DcsTagConfig& c) { c.InputDcsTags[2][3] = "FIC 202"; }, "ON");
  InputTagsScreen& s = OpenInputTags();
  const std::string before = FileBytes(".tvf");
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             "Invalid DCS Tag Name for MV2 - LIMIT HIGH: Blanks Are Not Allowed",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(FileBytes(".tvf"), before);
  EXPECT_EQ(s.mvGrid.Row(), 3);
  EXPECT_EQ(s.mvGrid.Col(), 3);
}

}  // namespace
}  // namespace torve::tags
