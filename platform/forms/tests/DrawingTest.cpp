/*
 * Checks drawing on a picture box and on a form by reading back pixels of a canvas snapshot, and
 * the current position each drawing call leaves behind. Further tests count a form's resize events
 * around its first show and give a progress bar and an image input they must refuse. Each test
 * builds its own environment before its form.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "torve/forms/Form.h"
#include "torve/forms/Image.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

TEST(Drawing, LinesLandWhereTheScalePutsThem) {
  TestEnvironment env;
  Form form("DRAW");
  PictureBox picture(form, "Picture1");
  picture.Move(0, 0, 1500, 1500);  // 100 x 100 pixels
  form.Show();
  Canvas& canvas = picture.Drawing();
  struct Case {
    bool twips;                       // else the user scale below
    double left, top, right, bottom;  // user scale: corners
    double y;                         // a horizontal line across the whole width at this y
    int pixelY;                       // where it lands
  };
  // At 15 twips to a pixel, 750 lands on row 50. With 100 at the top, y = 10 is 90 hundredths
  // down, row 90; from 1 down to -1, 0.5 is a quarter down, row 25.
  const Case cases[] = {
      {true, 0, 0, 0, 0, 750, 50},      // twips from the top
      {false, 0, 100, 100, 0, 10, 90},  // 0 at the bottom, 100 at the top
      {false, -1, 1, 1, -1, 0.5, 25},   // -1..1 both ways, up positive
  };
  for (const Case& c : cases) {
    canvas.Cls();
    if (c.twips) {
      canvas.ScaleTwips();
    } else {
      canvas.Scale(c.left, c.top, c.right, c.bottom);
    }
    const double x1 = c.twips ? 0 : c.left;
    const double x2 = c.twips ? 1500 : c.right;
    canvas.Line(x1, c.y, x2, c.y, colors::Red);
    EXPECT_EQ(canvas.Snapshot().PixelAt(50, c.pixelY), colors::Red) << c.y;
    EXPECT_EQ(canvas.CurrentX, x2);
    EXPECT_EQ(canvas.CurrentY, c.y);
  }
  // The last case left its red line on row 25, so that pixel shows whether Cls erased it.
  canvas.Cls();
  EXPECT_NE(canvas.Snapshot().PixelAt(50, 25), colors::Red);  // cleared
}

TEST(Drawing, PrintWritesTextAndMovesDownOneLine) {
  TestEnvironment env;
  Form form("DRAW");
  form.Move(0, 0, 3000, 3000);
  form.Show();
  Canvas& canvas = form.Drawing();
  canvas.CurrentX = 150;
  canvas.CurrentY = 150;
  canvas.ForeColor = colors::Blue;
  canvas.Print("TORVE");
  EXPECT_EQ(canvas.CurrentX, 0);
  EXPECT_DOUBLE_EQ(canvas.CurrentY, 150 + canvas.TextHeight("TORVE"));
  EXPECT_GT(canvas.TextWidth("TORVE"), canvas.TextWidth("T"));
  // Counts only exact matches, since smoothed glyph edges may blend with the background; one pure
  // blue pixel is enough.
  int blue = 0;
  const Picture image = canvas.Snapshot();
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) blue += image.PixelAt(x, y) == colors::Blue;
  }
  EXPECT_GT(blue, 0);
}

TEST(Form, ResizeFiresWhileLoaded) {
  TestEnvironment env;
  Form form("SIZES");
  int resized = 0;
  form.OnResize.Bind([&] { ++resized; });
  form.Move(0, 0, 3000, 2000);
  EXPECT_EQ(resized, 0);
  form.Show();
  // Showing may itself raise Resize, so the count afterwards is the baseline for the single event
  // the next Move must add.
  const int afterShow = resized;
  form.Move(0, 0, 6000, 4000);
  EXPECT_EQ(resized, afterShow + 1);
  EXPECT_EQ(form.Width(), 6000);
}

TEST(Controls, ProgressBarAndImageRefuseWhatTheyCannotShow) {
  TestEnvironment env;
  Form form("MISC");
  ProgressBar bar(form, "ProgressBar1");
  bar.SetRange(0, 20);
  // The upper bound belongs to the range: 20 is accepted, 21 throws.
  bar.SetValue(20);
  EXPECT_EQ(bar.Value(), 20);
  EXPECT_THROW(bar.SetValue(21), std::out_of_range);
  Image image(form, "Img1");
  EXPECT_FALSE(image.LoadPicture("/nonexistent/picture.bmp"));
}

}  // namespace
}  // namespace torve::forms
