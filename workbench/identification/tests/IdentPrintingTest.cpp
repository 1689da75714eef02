// The print menu of the identification screen and its two result views: prints on the recording
// printer on the virtual clock, the pages of "Print A&ll", the error report, the screen image and
// the copy of the right-clicked chart.

#include <gtest/gtest.h>

#include <QPrinter>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IdentScreenFixture.h"
#include "PictureSize.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/DesktopServices.h"
#include "torve/identification/IdentificationPrinting.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::RightClick;

// A failed print names the printer and the cause, and gives no advice.
const std::string kPrinterReport =
    std::string("Error #: 482; - ") + forms::testing::kFailingPrinterText;
// A missing printer is something the user can put right, so this report carries steps to follow
// and no error number.
constexpr const char* kNoPrinterReport =
    "No printer is set up.\r\nChoose a printer, or Print to File (PDF), in Printer Setup on the "
    "File menu, then print again.";
// Shown when Print All finds no chart on the page, before anything is sent to the printer.
const std::string kNoChartReport =
    "Error #: 11; - No chart on the page to print: choose the tags to plot first";

// `pages` is empty when there is no chart on the page, since a page count cannot be worked out by
// dividing by zero.
struct PageCountCase {
  int tags;
  int chartsPerPage;
  std::optional<int> pages;
};

class PrintPageCountTest : public ::testing::TestWithParam<PageCountCase> {};

// 7, 8 and 9 tags at three to a page all need 3 pages, and the tenth starts a fourth. With no
// charts per page the result is empty whether or not tags are chosen.
TEST_P(PrintPageCountTest, RoundsTheChosenTagsUpToWholePages) {
  const PageCountCase& c = GetParam();
  EXPECT_EQ(PrintPageCount(c.tags, c.chartsPerPage), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintPageCountTest,
                         ::testing::Values(PageCountCase{7, 3, 3}, PageCountCase{8, 3, 3},
                                           PageCountCase{9, 3, 3}, PageCountCase{10, 3, 4},
                                           PageCountCase{3, 3, 1}, PageCountCase{2, 2, 1},
                                           PageCountCase{1, 1, 1},
                                           PageCountCase{0, 0, std::nullopt},
                                           PageCountCase{5, 0, std::nullopt}),
                         [](const auto& info) {
                           return std::to_string(info.param.tags) + "TagsOn" +
                                  std::to_string(info.param.chartsPerPage) + "Charts";
                         });

// Notes each print: when it came (ms of virtual time since `start`), and what the window showed.
class NotingPrinter : public forms::Printing {
 public:
  // The times count from construction, so a test creates the printer just before it chooses the
  // menu item, after any opening and plotting. The clock is held by reference and has to outlive
  // the printer.
  NotingPrinter(ui::Clock& clock, std::function<std::string()> shown)
      : clock_(clock), shown_(std::move(shown)), start_(clock.Monotonic()) {}
  void PrintForm(const forms::Form& form) override {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Monotonic() - start_);
    times.push_back(static_cast<int>(ms.count()));
    // `shown_` runs inside the print call, so it sees the window as it goes to paper, before the
    // screen puts its colours back.
    pages.push_back(form.Caption() + ": " + shown_());
  }
  std::vector<int> times;
  std::vector<std::string> pages;

 private:
  ui::Clock& clock_;
  std::function<std::string()> shown_;
  std::chrono::steady_clock::time_point start_;
};

// Each print came at its expected time: a wait ends once more than its seconds have passed, so
// on the clock's next tick after it.
void ExpectTimes(const std::vector<int>& times, const std::vector<int>& expected) {
  // The assertion leaves this helper alone, not the calling test; it keeps the loop from reading
  // past the shorter list.
  ASSERT_EQ(times.size(), expected.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_GE(times[i], expected[i]) << i;
    // The upper bound allows for that tick: a print due at 1000 ms may come up to 1099 ms.
    EXPECT_LT(times[i], expected[i] + 100) << i;
  }
}

// The trimmed names of the data charts shown and whether they are on white ("w") or black ("b").
std::string ShownCharts(IdentificationScreen& screen) {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    forms::Chart& chart = screen.dataCharts[i];
    // Hidden charts are skipped, so the text also tells how many charts the page has.
    if (!chart.Visible()) continue;
    text += common::TrimRight(chart.ColumnLabel(1));
    // A backdrop that is neither white nor black gives a question mark, which makes the comparison
    // fail with the chart named.
    text += chart.BackdropColor() == forms::colors::White   ? "w "
            : chart.BackdropColor() == forms::colors::Black ? "b "
                                                            : "? ";
  }
  return text;
}

// Restores the workbench's one print count after a test changed it.
struct PrintCopiesScope {
  explicit PrintCopiesScope(int copies) {
    screens::PrintCopies = static_cast<std::int16_t>(copies);
  }
  // Goes back to 1, not to the value found on entry, so scopes of this kind must not be nested.
  ~PrintCopiesScope() { screens::PrintCopies = 1; }
};

// Lifts the inherited helpers to public because the free functions that open the three screens get
// the test by reference and are not members. Also adds a way to plot many tags and to swap the
// printer.
class IdentPrintingTest : public testing::IdentScreenFixture {
 public:
  using IdentScreenFixture::Controller;
  using IdentScreenFixture::env;
  using IdentScreenFixture::Open;
  using IdentScreenFixture::PutStandardController;
  using IdentScreenFixture::PutTags;

  // Tags T1..T<count> of 50 points each, all plotted: CVs and, last in the order of the pages,
  // the MV T<count>.
  IdentificationScreen& OpenAndPlotTags(int count) {
    std::vector<testing::TagDef> defs;
    for (int i = 1; i <= count; ++i)
      defs.push_back({"T" + std::to_string(i), i < count ? 'C' : 'M'});
    PutTags(defs);
    for (int i = 1; i <= count; ++i) PutData("T" + std::to_string(i), 50, 10.0f * i);
    IdentificationScreen& screen = Open();
    // Plotting through the menu chooses the tags as a user would, which is what sets the selected
    // count and the charts per page that Print All depends on.
    ChooseMenu(screen.PlotAll);
    return screen;
  }

  // Installs `printer` in place of the recording printer for the rest of the test.
  void Use(forms::Printing& printer) {
    // Starts from the services in force and changes the printer alone, so the clock, dialogs and
    // clipboard are still those of the test environment. The printer is kept by address and must
    // live as long as the test prints.
    forms::Services services = forms::Env();
    services.printing = &printer;
    scope_.emplace(services);
  }

 private:
  std::optional<forms::ScopedServices> scope_;
};

TEST_F(IdentPrintingTest, PrintScreenPrintsEachCopyTwoSecondsApartWithTheChartsOnWhite) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  // The page as it goes to the printer is kept as a picture to look at.
  const auto png = std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-printed-page.png";
  std::filesystem::create_directories(png.parent_path());
  // The picture is saved from inside the print call, while the charts are on white; after the menu
  // command returns they are black again.
  NotingPrinter printer(env.clock, [&] {
    EXPECT_TRUE(forms::testing::SavePng(screen, png));
    return ShownCharts(screen);
  });
  Use(printer);
  PrintCopiesScope copies(2);
  ChooseMenu(screen.PrintScreen);
  // One second passes for the repaint, then the second copy follows two seconds after the first:
  // 1000 and 3000 ms.
  ExpectTimes(printer.times, {1000, 3000});
  EXPECT_EQ(printer.pages, (std::vector<std::string>(2, "TORVEID: CV1w CV2w MV1w ")));
  // The same charts are back on black once the last copy is done.
  EXPECT_EQ(ShownCharts(screen), "CV1b CV2b MV1b ");
  EXPECT_FALSE(forms::IsHourglass());
}

// The pages expected on paper in order, and the charts on screen afterwards, each as title or tag
// names with the backdrop letter.
struct PrintAllCase {
  int tags;
  std::vector<std::string> pages;
  std::string shownAfter;
};

class IdentPrintAllTest : public IdentPrintingTest,
                          public ::testing::WithParamInterface<PrintAllCase> {};

TEST_P(IdentPrintAllTest, PrintsEveryPageOfChosenTagsFromThePageOnScreen) {
  const PrintAllCase& c = GetParam();
  IdentificationScreen& screen = OpenAndPlotTags(c.tags);
  // Stops here if plotting did not choose the whole set, since the expected pages would then mean
  // nothing.
  ASSERT_EQ(screen.SelectedTagCount, c.tags);
  NotingPrinter printer(env.clock, [&] { return ShownCharts(screen); });
  Use(printer);
  ChooseMenu(screen.PrintAll);
  EXPECT_EQ(printer.pages, c.pages);
  // Each page: 1 s for the repaint, the print, 2 s, then 1 s before the next page is drawn.
  std::vector<int> times;
  for (std::size_t page = 0; page < c.pages.size(); ++page) {
    // The 1 + 2 + 1 seconds make 4 s from print to print, so three pages come at 1000, 5000 and
    // 9000 ms.
    times.push_back(1000 + 4000 * static_cast<int>(page));
  }
  ExpectTimes(printer.times, times);
  EXPECT_EQ(ShownCharts(screen), c.shownAfter);
  EXPECT_FALSE(forms::IsHourglass());
}

// The last page is filled up by wrapping to the first tags: with 7 tags it holds T7, T1 and T2.
// The screen then moves on one more page, to T3, T4 and T5. When the tags fit on one page, that
// next page is the same one again.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentPrintAllTest,
    ::testing::Values(
        PrintAllCase{7,
                     {"TORVEID: T1w T2w T3w ", "TORVEID: T4w T5w T6w ", "TORVEID: T7w T1w T2w "},
                     "T3b T4b T5b "},
        PrintAllCase{8,
                     {"TORVEID: T1w T2w T3w ", "TORVEID: T4w T5w T6w ", "TORVEID: T7w T8w T1w "},
                     "T2b T3b T4b "},
        PrintAllCase{3, {"TORVEID: T1w T2w T3w "}, "T1b T2b T3b "},
        PrintAllCase{2, {"TORVEID: T1w T2w "}, "T1b T2b "}));

TEST_F(IdentPrintingTest, PrintAllWithoutAChartOnThePageIsReported) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  // Nothing has been plotted yet, so the page has no charts and there is no page count to print
  // by.
  ASSERT_EQ(screen.ChartsPerPage, 0);
  env.dialogs.ExpectMessage({"TORVE", kNoChartReport, ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(screen.PrintAll);
  EXPECT_TRUE(env.printing.printed.empty());
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(IdentPrintingTest, AFailedPageEndsPrintAllOnThatPage) {
  IdentificationScreen& screen = OpenAndPlotTags(7);
  env.printing.failing = true;
  env.dialogs.ExpectMessage({"TORVE", kPrinterReport, ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(screen.PrintAll);
  // One attempt in all: the two pages still to come are not tried after the failure.
  EXPECT_EQ(env.printing.failed.size(), 1u);
  // The first page is still on screen, and its charts are back on black although the print failed.
  EXPECT_EQ(ShownCharts(screen), "T1b T2b T3b ");
  EXPECT_FALSE(forms::IsHourglass());
}

// One screen's print menu, opened from the identification screen.
struct ScreenMenus {
  forms::Form* form;
  forms::Menu* setup;
  forms::Menu* print;
  forms::Menu* imageFile;
};

// The opener is a function because the screen can be built only once the fixture of the running
// test exists.
struct ScreenCase {
  const char* name;
  std::function<ScreenMenus(IdentPrintingTest&)> open;
};

// Plots first, so that there is a chart on the page when the print menu is chosen.
ScreenMenus OpenIdent1(IdentPrintingTest& test) {
  test.PutStandardController();
  IdentificationScreen& screen = test.Open();
  ChooseMenu(screen.PlotAll);
  return {&screen, &screen.PSetup, &screen.PrintScreen, &screen.PrintFile};
}

ScreenMenus OpenCompareView(IdentPrintingTest& test) {
  test.PutStandardController();
  IdentificationScreen& screen = test.Open();
  ChooseMenu(screen.mnuCompare);
  FitComparison& view = *screen.CompareView;
  return {&view, &view.PSetup, &view.PrintScreen, &view.PrintFile};
}

ScreenMenus OpenParamsView(IdentPrintingTest& test) {
  test.PutStandardController();
  IdentificationScreen& screen = test.Open();
  // The standard controller has no parameter file, so opening this view brings up a message that
  // has to be expected before the menu item is chosen.
  test.env.dialogs.ExpectMessageText("First Order Parameter File .tip Not Found");
  ChooseMenu(screen.mnuViewParams);
  FirstOrderTable& view = *screen.ParamsView;
  return {&view, &view.PSetup, &view.PrintScreen, &view.PrintFile};
}

class IdentScreenPrintMenuTest : public IdentPrintingTest,
                                 public ::testing::WithParamInterface<ScreenCase> {};

// A failing print must be reported once, leave the form open and give the normal pointer back, on
// all three screens.
TEST_P(IdentScreenPrintMenuTest, AFailingPrinterIsReported) {
  const ScreenMenus menus = GetParam().open(*this);
  env.printing.failing = true;
  env.dialogs.ExpectMessage({"TORVE", kPrinterReport, ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(*menus.print);
  EXPECT_EQ(env.printing.failed.size(), 1u);
  EXPECT_TRUE(menus.form->IsLoaded());
  EXPECT_FALSE(forms::IsHourglass());
}

// On the desktop's printer: a print before any printer is chosen says how to choose one, and once
// "Print to File (PDF)" is chosen the screen prints there.
TEST_P(IdentScreenPrintMenuTest, WithNoPrinterSetUpSaysSoAndPrintsOnceOneIsChosen) {
  const ScreenMenus menus = GetParam().open(*this);
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("");
  // Works on the `printer` object itself, so a change made to that object later in the test takes
  // effect without installing the service again.
  forms::QtPrinting printing(printer);
  Use(printing);
  env.dialogs.ExpectMessage({"TORVE", kNoPrinterReport, ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(*menus.print);
  EXPECT_FALSE(forms::IsHourglass());

  const auto file = Controller() / "screen.pdf";
  // Stands for the user's choice in Printer Setup: the same printer now writes to this file, and
  // the same menu item that was refused above succeeds.
  forms::PrintToPdf(printer, file);
  ChooseMenu(*menus.print);
  std::ifstream in(file, std::ios::binary);
  // Starts as four zero characters, so a file that is missing or too short fails the comparison. A
  // PDF file begins with %PDF.
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

TEST_P(IdentScreenPrintMenuTest, CancelledSetupAndEmptyImageNameChangeNothing) {
  const ScreenMenus menus = GetParam().open(*this);
  env.dialogs.ExpectPrinterSetup(false);
  ChooseMenu(*menus.setup);
  // Cancelling must leave the copy count alone and must not start a print.
  EXPECT_EQ(screens::PrintCopies, 1);
  EXPECT_TRUE(env.printing.printed.empty());

  // Joining an empty name puts the separator at the end of the folder, as the prompt shows it.
  const std::string prompt = "Screen Image will be Saved in Sub Directory - \r\n" +
                             (Controller() / "").string() +
                             " With .BMP Extension - Enter File Name: ";
  // Lists the folder anew at each call, so it can be used before and after a save. The extension
  // is compared in capitals, as the screen writes it.
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Controller())) {
      if (entry.path().extension() == ".BMP") names.push_back(entry.path().filename().string());
    }
    return names;
  };
  // A name of blanks counts as no name: the command ends without a file and without a message.
  env.dialogs.ExpectInput(prompt, "  ");
  ChooseMenu(*menus.imageFile);
  EXPECT_TRUE(files().empty());
  // The extension is added by the screen, so shot becomes shot.BMP.
  env.dialogs.ExpectInput(prompt, "shot");
  ChooseMenu(*menus.imageFile);
  EXPECT_EQ(files(), (std::vector<std::string>{"shot.BMP"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, IdentScreenPrintMenuTest,
                         ::testing::Values(ScreenCase{"Ident1", OpenIdent1},
                                           ScreenCase{"CompareView", OpenCompareView},
                                           ScreenCase{"ParamsView", OpenParamsView}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdentPrintingTest, CompareViewPrintsItsChartOnWhite) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.mnuCompare);
  FitComparison& view = *screen.CompareView;
  forms::Chart& chart = view.comparisonChart[0];
  // The colour is read during the print, since before and after it the chart is black.
  NotingPrinter printer(env.clock, [&] {
    return chart.BackdropColor() == forms::colors::White ? std::string("white") : "not white";
  });
  Use(printer);
  ChooseMenu(view.PrintScreen);
  // With one copy there is a single print, after the second allowed for the repaint.
  ExpectTimes(printer.times, {1000});
  EXPECT_EQ(printer.pages, (std::vector<std::string>{"TORVEID - Compare: white"}));
  EXPECT_EQ(chart.BackdropColor(), forms::colors::Black);
}

TEST_F(IdentPrintingTest, ParamsViewPrintsWithItsWaitsOnly) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  env.dialogs.ExpectMessageText("First Order Parameter File .tip Not Found");
  ChooseMenu(screen.mnuViewParams);
  FirstOrderTable& view = *screen.ParamsView;
  NotingPrinter printer(env.clock, [] { return std::string(); });
  Use(printer);
  PrintCopiesScope copies(2);
  const auto before = env.clock.Monotonic();
  ChooseMenu(view.PrintScreen);
  // This view has no chart to recolour, so the first copy goes out at once and the second two
  // seconds later, unlike the 1000 and 3000 ms of the identification screen.
  ExpectTimes(printer.times, {0, 2000});
  // Two copies take four seconds in all, so the last one is followed by its two seconds as well;
  // the upper bound leaves one tick of slack.
  EXPECT_GE(env.clock.Monotonic() - before, std::chrono::seconds(4));
  EXPECT_LT(env.clock.Monotonic() - before, std::chrono::milliseconds(4100));
}

TEST_F(IdentPrintingTest, RightClickOnADataChartThenCopyCopiesThatChart) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  // Zoomed, chart 1 is taller than the others, so its picture tells it apart.
  forms::testing::ClickOutsidePlot(screen.dataCharts[1]);
  RightClick(screen.dataCharts[1]);
  // The right click records which chart was hit, and the copy command reads that record later, so
  // the click has to come first.
  EXPECT_EQ(screen.CopyChartKind, kDataCopyChart);
  EXPECT_EQ(screen.CopyChartIndex, 1);
  EXPECT_EQ(screen.LastPopupMenu(), &screen.mnuEdit);
  screen.mnuCopy.OnClick.Fire();  // as the pop-up chooses it (an item of a hidden menu)
  ASSERT_FALSE(env.clipboard.image.IsEmpty());
  EXPECT_EQ(testing::PictureSize(env.clipboard.image), testing::PictureSize(screen.dataCharts[1]));
  // The two sizes must differ, or the match above could not tell chart 1 from chart 0.
  EXPECT_NE(testing::PictureSize(screen.dataCharts[1]), testing::PictureSize(screen.dataCharts[0]));
}

}  // namespace
}  // namespace torve::identification
