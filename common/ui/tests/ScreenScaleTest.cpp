/*
 * Checks the small-screen width limit, the stretching of a form to the screen and its shrinking
 * for print. Both form tests create a TestEnvironment, build a LayoutForm, scale it once and
 * compare its controls with the design positions times a factor. The fit test also reads the
 * shared SmallScreen, ScreenScaleX, ScreenScaleY and TwipsPerPixel after the call.
 */
#include <gtest/gtest.h>

#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Frame.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

using forms::testing::TestEnvironment;

TEST(ScreenScale, SmallScreensAreAtMost12500TwipsWide) {
  // 12500 and 12515 lie one 15-twip pixel apart, so they pin the limit as inclusive.
  const std::pair<double, bool> cases[] = {
      {9600, true}, {12000, true}, {12500, true}, {12515, false}, {19200, false}};
  for (const auto& [width, small] : cases) EXPECT_EQ(IsSmallScreen(width), small) << width;
}

class LayoutForm : public forms::Form {
 public:
  LayoutForm() : Form("LAYOUT") {
    cmdOK.Move(945, 705, 945, 705);
    Frame1.Move(1890, 1410, 3000, 2000);
    cmdInFrame.Move(100, 200, 1000, 400);
    PictureS.Move(300, 600, 1500, 1500);
    Dir1.Move(500, 500, 2000, 2000);
  }
  forms::CommandButton cmdOK{*this, "cmdOK"};
  forms::Frame Frame1{*this, "Frame1"};
  // Takes Frame1 as its parent, so it must be declared after it: members are built in declaration
  // order.
  forms::CommandButton cmdInFrame{Frame1, "cmdInFrame"};
  forms::PictureBox PictureS{*this, "PictureS"};
  forms::FolderPicker Dir1{*this, "Dir1"};
};

TEST(ScreenScale, FitStretchesEveryControlByTheInnerSizeAgainstTheDesignArea) {
  TestEnvironment env;
  LayoutForm form;
  FitFormToScreen(form);
  const forms::ScreenArea screen = forms::ScreenSize();
  EXPECT_EQ(SmallScreen, IsSmallScreen(screen.width));
  EXPECT_EQ(form.Width(), screen.width);
  EXPECT_FLOAT_EQ(ScreenScaleX, static_cast<float>(form.ScaleWidth() / 9450));
  EXPECT_FLOAT_EQ(ScreenScaleY, static_cast<float>(form.ScaleHeight() / 7050));
  // At a factor of 1 the products below would equal the design values, and a fit that moved
  // nothing would pass.
  ASSERT_NE(ScreenScaleX, 1.0f);  // the offscreen screen is not the design size
  const double x = ScreenScaleX;
  const double y = ScreenScaleY;
  EXPECT_DOUBLE_EQ(form.cmdOK.Left(), 945 * x);
  EXPECT_DOUBLE_EQ(form.cmdOK.Height(), 705 * y);
  EXPECT_DOUBLE_EQ(form.cmdInFrame.Top(), 200 * y);  // controls in frames too
  EXPECT_DOUBLE_EQ(form.PictureS.Left(), 300 * x);   // picture boxes move only
  EXPECT_DOUBLE_EQ(form.PictureS.Width(), 1500);
  EXPECT_DOUBLE_EQ(form.Dir1.Left(), 500);  // folder lists stay
  EXPECT_FLOAT_EQ(TwipsPerPixel, 15);
}

TEST(ScreenScale, PrintScaleShrinksToThePage) {
  TestEnvironment env;
  LayoutForm form;
  form.Move(0, 0, 9000, 6000);
  ScaleFormForPrint(form);
  const forms::ScreenArea screen = forms::ScreenSize();
  // The smaller ratio keeps both sides on the page: 19200 x 14400 gives 0.76875 and 0.75, so f is
  // 0.75.
  const double f = std::min(14760 / screen.width, 10800 / screen.height);
  EXPECT_DOUBLE_EQ(form.cmdOK.Left(), 945 * f);
  EXPECT_DOUBLE_EQ(form.cmdOK.Height(), 705 * f);
  EXPECT_DOUBLE_EQ(form.PictureS.Width(), 1500);
  // The tolerance is one pixel of 15 twips.
  EXPECT_NEAR(form.Width(), 9000 * f, 15);
  EXPECT_LE(form.Left(), 30);
  EXPECT_EQ(form.State(), forms::WindowState::Normal);
}

}  // namespace
}  // namespace torve::screens
