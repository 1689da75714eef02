// Form properties, screen lifetimes, control arrays and event listeners: what screens build on
// without touching the desktop's types.
#include <gtest/gtest.h>

#include <string>

#include "torve/forms/Canvas.h"
#include "torve/forms/Chart.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Image.h"
#include "torve/forms/Label.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

// Form settings are read back as they were set. For fonts, the name a control holds and the family
// it is drawn in are separate: an unknown name is kept as given while the text is shown in
// kFallbackFamily.
TEST(FormProperties, WindowFontAndPointerSettingsHold) {
  TestEnvironment env;
  Form form("PROPS");
  Label label(form, "Label1");
  form.SetBorderStyle(BorderStyle::FixedDialog);
  form.SetControlBox(false);
  form.SetShowInTaskbar(false);
  form.SetMousePointer(MousePointer::Hourglass);
  EXPECT_EQ(form.BorderStyle(), BorderStyle::FixedDialog);
  EXPECT_FALSE(form.ControlBox());
  EXPECT_FALSE(form.ShowInTaskbar());
  EXPECT_EQ(form.Pointer(), MousePointer::Hourglass);

  form.SetFont({"No Such Family Anywhere", 12, true});
  EXPECT_EQ(label.Font().name, "No Such Family Anywhere");  // a label without a font of its own
  EXPECT_EQ(label.ShownFontFamily(), kFallbackFamily);
  // A font set on the label itself takes the place of the form's.
  label.SetFont({"DejaVu Sans Mono", 9, false});
  EXPECT_EQ(label.ShownFontFamily(), "DejaVu Sans Mono");

  SetApplicationTitle("TORVEON - UNIT1");
  EXPECT_EQ(ApplicationTitle(), "TORVEON - UNIT1");
  {
    // The pointer is an hourglass for the lifetime of this object, so the inner block decides when
    // it ends.
    HourglassPointer busy;
    EXPECT_TRUE(IsHourglass());
  }
  EXPECT_FALSE(IsHourglass());
}

// Pairs the face a screen asks for with the family it is drawn in.
struct FaceCase {
  const char* named;
  const char* shown;
};

class ShownFace : public ::testing::TestWithParam<FaceCase> {};

// The Windows faces the screens name are drawn in a face of their widths, so that texts sized for
// them fit their controls; a family nobody knows is drawn in the fallback.
TEST_P(ShownFace, AWindowsFaceIsDrawnInAFaceOfItsWidths) {
  TestEnvironment env;
  EXPECT_EQ(ShownFamily({GetParam().named, 8.25, false}), GetParam().shown);
}

// "small fonts" in lower case checks that a face is found whatever the case of its name.
INSTANTIATE_TEST_SUITE_P(Faces, ShownFace,
                         ::testing::Values(FaceCase{"Arial", "Liberation Sans"},
                                           FaceCase{"MS Sans Serif", "Liberation Sans"},
                                           FaceCase{"small fonts", "Liberation Sans"},
                                           FaceCase{"Times New Roman", "Liberation Serif"},
                                           FaceCase{"Courier New", "Liberation Mono"},
                                           FaceCase{"No Such Family Anywhere", kFallbackFamily}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) {
                           // Names each case by its index, because the faces contain blanks, which
                           // GoogleTest does not allow in test names.
                           return std::to_string(info.index);
                         });

TEST(FormProperties, LabelsSizeToTheirCaptionAndZOrderStacksControls) {
  TestEnvironment env;
  Form form("PROPS");
  Label label(form, "Label1");
  Label other(form, "Label2");
  label.Move(300, 300, 100, 100);
  label.SetAutoSize(true);
  label.SetCaption("A caption much wider than a hundred twips");
  // The label was 100 twips wide, so a width above 1000 can come just from sizing to the caption.
  // The left edge stays at 300, and the shorter caption shrinks the label again.
  EXPECT_GT(label.Width(), 1000);
  EXPECT_EQ(label.Left(), 300);
  const double wide = label.Width();
  label.SetCaption("A");
  EXPECT_LT(label.Width(), wide);

  // The control created later starts in front. ZOrder(0) brings a control to the front and
  // ZOrder(1) sends it to the back.
  EXPECT_TRUE(other.IsInFrontOf(label));
  label.ZOrder(0);
  EXPECT_TRUE(label.IsInFrontOf(other));
  label.ZOrder(1);
  EXPECT_TRUE(other.IsInFrontOf(label));
}

TEST(FormProperties, GraphicalCheckBoxesToggleAndImagesShowDrawings) {
  TestEnvironment env;
  Form form("PROPS");
  CheckBox toggle(form, "chkRun", -1, CheckStyle::Graphical);
  int clicks = 0;
  toggle.OnClick.Bind([&] { ++clicks; });
  form.Show();
  testing::Click(toggle);
  testing::Click(toggle);
  // Two clicks switch the box on and off again, so its value is back at 0 while both clicks were
  // counted.
  EXPECT_EQ(toggle.Value(), 0);
  EXPECT_EQ(clicks, 2);

  // A canvas is measured in twips and its snapshot in pixels, hence the factor. Pixel (15, 15)
  // lies in the yellow box that starts at (10, 10), while (100, 50) shows the blue fill.
  Canvas drawing(150 * kTwipsPerPixel, 100 * kTwipsPerPixel);
  drawing.Fill(colors::Blue);
  drawing.Box(10 * kTwipsPerPixel, 10 * kTwipsPerPixel, 20 * kTwipsPerPixel, 20 * kTwipsPerPixel,
              colors::Yellow, true);
  const Picture picture = drawing.Snapshot();
  EXPECT_EQ(picture.Width(), 150);
  EXPECT_EQ(picture.PixelAt(15, 15), colors::Yellow);
  EXPECT_EQ(picture.PixelAt(100, 50), colors::Blue);
  Image image(form, "Image1");
  image.Move(0, 0, 2250, 1500);
  image.SetPicture(picture);
  const Picture shown = form.Snapshot();
  EXPECT_EQ(shown.PixelAt(100, 50), colors::Blue);
}

// A screen that unloads itself from its own handler.
class SelfClosing : public Form {
 public:
  SelfClosing() : Form("SelfClosing") {
    TORVE_BIND(cmdClose, Click);
    // Set in the constructor, this text is the design state that a fresh screen shows again.
    txtValue.SetText("design");
  }
  CommandButton cmdClose{*this, "cmdClose"};
  TextBox txtValue{*this, "txtValue"};
  void cmdClose_Click() {
    Unload();
    txtValue.SetText("after unload");  // the screen is still alive inside its handler
  }
};

TEST(FormSlot, AScreenUnloadedInItsOwnHandlerReopensFromItsDesignState) {
  TestEnvironment env;
  // The slot holds no screen at first; using it through -> creates one.
  FormSlot<SelfClosing> slot;
  EXPECT_FALSE(slot.Exists());
  slot->Show();
  slot->txtValue.SetText("typed");
  SelfClosing* first = &slot.Get();
  testing::Click(slot->cmdClose);
  // The slot gives up the screen as soon as it unloads, although the object lives on until its
  // handler has returned and the event loop runs.
  EXPECT_FALSE(slot.Exists());
  env.Idle();  // the event loop has control: the unloaded screen goes
  slot->Show();
  // "design" shows that this is a new screen: the old one held "typed" and then "after unload".
  EXPECT_EQ(slot->txtValue.Text(), "design");
  EXPECT_TRUE(slot.Exists());

  // Reopened before the event loop had control: a fresh screen all the same.
  testing::Click(slot->cmdClose);
  slot->Show();
  EXPECT_EQ(slot->txtValue.Text(), "design");
  // Lets the old screen go while the new one is open; the new one must stay loaded.
  env.Idle();
  EXPECT_TRUE(slot->IsLoaded());
  (void)first;
}

// Designs element 0 of each array in the constructor. Elements loaded later copy that design, so
// the test can compare element 1 with the values set here.
class ArrayForm : public Form {
 public:
  ArrayForm() : Form("ArrayForm") {
    TORVE_BIND(optKind, Click);
    optKind[0].SetCaption("Linear");
    optKind[0].SetFont({"Arial", 10, true});
    optKind[0].SetForeColor(colors::Red);
    chart[0].SetBackdropColor(colors::Black);
    chart[0].SetColumnCount(3);
    chart[0].SetSeriesColor(2, colors::Cyan);
    chart[0].SetLegendVisible(true);
    AxisSettings y;
    y.autoScale = false;
    y.maximum = 5;
    chart[0].SetAxis(AxisId::Y, y);
  }
  ControlArray<OptionButton> optKind{*this, "optKind"};
  // The function given here makes the elements, as multi-line is passed to the TextBox
  // constructor. Without it, a loaded element would not get that true from the array's
  // declaration.
  ControlArray<TextBox> txtNote{
      *this, "txtNote", 1, [](Container& c, const std::string& name, int index, const TextBox*) {
        return std::make_unique<TextBox>(c, name, index, true);
      }};
  ControlArray<Chart> chart{*this, "chart"};
  void optKind_Click(int index) { clicked = index; }
  int clicked = -1;
};

TEST(ControlArray, LoadedElementsTakeTheDesignOfTheFirstAndItsHandlers) {
  TestEnvironment env;
  ArrayForm form;
  form.optKind.Load(1);
  form.txtNote.Load(1);
  form.chart.Load(1);
  EXPECT_EQ(form.optKind[1].Caption(), "Linear");
  EXPECT_EQ(form.optKind[1].Font(), (Font{"Arial", 10, true}));
  EXPECT_EQ(form.optKind[1].ForeColor(), colors::Red);
  // A loaded element starts hidden even though its other settings are copied, so it has to be made
  // visible before the click below.
  EXPECT_FALSE(form.optKind[1].Visible());
  EXPECT_TRUE(form.txtNote[0].MultiLine());
  EXPECT_TRUE(form.txtNote[1].MultiLine());
  const Chart& copy = form.chart[1];
  EXPECT_EQ(copy.BackdropColor(), colors::Black);
  EXPECT_EQ(copy.ColumnCount(), 3);
  EXPECT_EQ(copy.SeriesColor(2), colors::Cyan);
  EXPECT_TRUE(copy.LegendVisible());
  EXPECT_EQ(copy.Axis(AxisId::Y).maximum, 5);
  form.Show();
  form.optKind[1].SetVisible(true);
  testing::Click(form.optKind[1]);
  // The one handler bound for the array also serves the loaded element and receives its index,
  // replacing the initial -1.
  EXPECT_EQ(form.clicked, 1);
}

TEST(Events, ListenersRunAfterTheHandlerUntilDetached) {
  Event<int&> event;
  std::string log;
  // The handler runs first and takes the key by reference, so setting it to 0 changes what later
  // listeners see: 13 goes in and "first0" is logged.
  event.Bind([&](int& key) {
    log += "handler" + std::to_string(key) + ";";
    key = 0;
  });
  // Attach returns a token that Detach needs. The second listener's token is not kept, so that one
  // stays attached.
  const auto first = event.Attach([&](int& key) { log += "first" + std::to_string(key) + ";"; });
  event.Attach([&](int&) { log += "second;"; });
  int key = 13;
  event.Fire(key);
  event.Detach(first);
  // Set anew because the handler zeroed the variable in the first round.
  key = 27;
  event.Fire(key);
  EXPECT_EQ(log, "handler13;first0;second;handler27;second;");
}

}  // namespace
}  // namespace torve::forms
