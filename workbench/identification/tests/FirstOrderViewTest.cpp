// The first-order parameter view opened from the identification screen.

#include <gtest/gtest.h>

#include "IdentScreenFixture.h"
#include "torve/fs/Files.h"
#include "torve/identification/FirstOrderTable.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseMenu;

// Opens the screen on a small controller and reaches the parameter view through the screen's own
// pointer, so a test has to choose the view's menu item before it calls View.
class FirstOrderViewTest : public testing::IdentScreenFixture {
 protected:
  // 2 MVs, 1 DV and 3 CVs, with a parameter file naming three pairs (one in lower case).
  IdentificationScreen& OpenWithParameters() {
    PutTags({{"CV1", 'C'}, {"CV2", 'C'}, {"CV3", 'C'}, {"MV1", 'M'}, {"MV2", 'M'}, {"DV1", 'D'}});
    // Three quoted heading lines come first; each line after them names a CV and an input, then
    // gives the gain, time constant and delay.
    EXPECT_TRUE(
        fs::ReplaceFile(Controller() / "TEST.tip",
                        "\"        TEST    \"\r\n\"2026/12/13\"\r\n\"19: 0: 0\"\r\n"
                        "CV1             ,MV1             ,    1.2346,   12.00,    0.25\r\n"
                        "CV2             ,DV1             ,   -0.5000,    3.50,    1.00\r\n"
                        "cv3             ,mv2             ,    2.0000,    4.00,    0.00\r\n"));
    IdentificationScreen& screen = Open();
    // A pair the file does not name is zeroed by the menu command.
    workbench.controller.model.ModelParams[3][3] = {0, 9, 9, 9};
    return screen;
  }
  FirstOrderTable& View(IdentificationScreen& screen) {
    EXPECT_NE(screen.ParamsView, nullptr);
    return *screen.ParamsView;
  }
};

TEST_F(FirstOrderViewTest, ShowsEveryPairOnItsRowAndHidesTheScreen) {
  IdentificationScreen& screen = OpenWithParameters();
  ChooseMenu(screen.mnuViewParams);
  FirstOrderTable& view = View(screen);
  EXPECT_TRUE(view.Visible());
  EXPECT_FALSE(screen.Visible());
  EXPECT_FALSE(screen.Timer_Replot.Enabled());
  EXPECT_EQ(view.controllerLabel.Caption(), "Controller: TEST    ");
  // Two heading rows plus 3 CVs times 3 inputs make 11.
  ASSERT_EQ(view.parametersGrid.Rows(), 11);
  EXPECT_EQ(view.parametersGrid.TextMatrix(0, 1), "SAFETY/DISTURBANCE");
  EXPECT_EQ(view.parametersGrid.TextMatrix(2, 0), "CV1             ");
  // A CV's name stands on the first of its three rows, which are 2, 5 and 8; the others leave the
  // column blank.
  EXPECT_EQ(view.parametersGrid.TextMatrix(3, 0), "");
  EXPECT_EQ(view.parametersGrid.TextMatrix(5, 0), "CV2             ");
  EXPECT_EQ(view.parametersGrid.TextMatrix(2, 2), "1.2346");
  // The grid drops trailing zeros but keeps one decimal, so 12.00 reads 12.0 and -0.5000 reads
  // -0.5.
  EXPECT_EQ(view.parametersGrid.TextMatrix(2, 3), "12.0");
  EXPECT_EQ(view.parametersGrid.TextMatrix(2, 4), "0.25");
  // A pair's row is 2 + 3 * (CV - 1) + (input - 1), with the MVs numbered before the DV: CV2 with
  // DV1, the third input, gives 2 + 3 + 2 = 7.
  EXPECT_EQ(view.parametersGrid.TextMatrix(7, 1), "DV1             ");
  EXPECT_EQ(view.parametersGrid.TextMatrix(7, 2), "-0.5");
  // Row 9 is CV3 with MV2, the pair written in lower case in the file, so names are matched
  // without regard to case.
  EXPECT_EQ(view.parametersGrid.TextMatrix(9, 2), "2.0");
  EXPECT_EQ(view.parametersGrid.TextMatrix(10, 3), "0.0");
  for (int row = 2; row < 11; ++row) {
    // A remainder of 2 is the third input of a CV, the DV, whose values are blue; those of the MVs
    // are red.
    const bool dv = (row - 2) % 3 == 2;
    EXPECT_EQ(view.parametersGrid.ForeColorAt(row, 2),
              dv ? forms::RGB(0, 0, 255) : forms::RGB(255, 0, 0))
        << row;
  }
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  EXPECT_TRUE(forms::testing::SavePng(
      view, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-first-order.png"));

  ChooseMenu(view.mnuReturn);
  EXPECT_TRUE(screen.Visible());
  EXPECT_TRUE(screen.Timer_Replot.Enabled());
  // The first index is the CV and the second the input; within a pair, 1 is the gain, 2 the time
  // constant and 3 the delay. The values read for the view stay in the model after it is left.
  const auto& params = workbench.controller.model.ModelParams;
  EXPECT_FLOAT_EQ(params[1][1][1], 1.2346f);
  EXPECT_FLOAT_EQ(params[2][3][2], 3.5f);
  EXPECT_FLOAT_EQ(params[3][2][1], 2.0f);
  EXPECT_EQ(params[3][3], (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(FirstOrderViewTest, CopyPutsTheWholeTableOnTheClipboard) {
  PutTags({{"CV1", 'C'}, {"MV1", 'M'}});
  ASSERT_TRUE(
      fs::ReplaceFile(Controller() / "TEST.tip",
                      "\"        TEST    \"\r\n\"2026/12/13\"\r\n\"19: 0: 0\"\r\n"
                      "CV1             ,MV1             ,    1.5000,    2.00,    3.00\r\n"));
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.mnuViewParams);
  FirstOrderTable& view = View(screen);
  forms::testing::RightClick(view.parametersGrid);
  EXPECT_EQ(view.LastPopupMenu(), &view.mnuEdit);
  // An item of the hidden menu is chosen as its pop-up would.
  view.mnuCopy.OnClick.Fire();
  // Tabs part the columns and a lone carriage return parts the rows, with none after the last.
  // Both heading rows are copied, and names keep their padding.
  EXPECT_EQ(env.clipboard.text,
            "QUALITY\tSAFETY/DISTURBANCE\tGAIN\tTIME\tDELAY\r"
            "TAGNAME\tTAGNAME\tK\tCONSTANT\tTIME\r"
            "CV1             \tMV1             \t1.5\t2.0\t3.0");
}

TEST_F(FirstOrderViewTest, AMissingFileIsReportedAndTheTableShowsZeros) {
  PutTags({{"CV1", 'C'}, {"MV1", 'M'}});
  IdentificationScreen& screen = Open();
  // Set after the screen has opened, so zeros in the grid can come from the menu command alone;
  // otherwise the row would read 4.0, 5.0 and 6.0.
  workbench.controller.model.ModelParams[1][1] = {0, 4, 5, 6};
  env.dialogs.ExpectMessage({kIdentTitle, "First Order Parameter File .tip Not Found",
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(screen.mnuViewParams);
  FirstOrderTable& view = View(screen);
  EXPECT_EQ(view.parametersGrid.TextMatrix(2, 2), "0.0");
  EXPECT_EQ(view.parametersGrid.TextMatrix(2, 4), "0.0");
}

}  // namespace
}  // namespace torve::identification
