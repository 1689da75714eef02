// Printing pages of charts into a PDF file: Print All puts every page of the window, each as many
// times as copies are asked for in the printer set-up dialog, into one document, so the file holds
// them all, and Print Screen the window as many times; a print into a file that was there before
// says that it replaced it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <regex>

#include "ScreensFixture.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/QuickView.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::screens::testing {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;

// The pages of a PDF file: its page objects.
int PdfPages(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex kPage(R"(/Type\s*/Page(?!s))");
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), kPage), std::sregex_iterator()));
}

// The desktop's printing, aimed at a PDF file, in place of the recording double.
class PdfPrinting {
 public:
  explicit PdfPrinting(const std::filesystem::path& file)
      : printing_(Aimed(printer_, file)), scope_(WithPrinting(printing_)) {}

  // Sets the copies in the desktop's printer set-up dialog and confirms it, as the user does.
  void AskCopies(int copies) {
    QPrintDialog dialog(&printer_);
    bool set = false;
    QTimer::singleShot(0, &dialog, [&] {
      if (auto* field = dialog.findChild<QSpinBox*>("copies")) {
        field->setValue(copies);
        set = true;
      }
      dialog.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_TRUE(set) << "the dialog has no copies field";
    ASSERT_EQ(printer_.copyCount(), copies);
  }

 private:
  static QPrinter& Aimed(QPrinter& printer, const std::filesystem::path& file) {
    forms::PrintToPdf(printer, file);
    return printer;
  }
  static forms::Services WithPrinting(forms::Printing& printing) {
    forms::Services services = forms::Env();
    services.printing = &printing;
    return services;
  }
  QPrinter printer_;
  forms::QtPrinting printing_;
  forms::ScopedServices scope_;
};

// A page of one chart through Display Format.
void OneChartAPage(ScreensFixture& f, forms::Menu& displayFormat) {
  f.Dialogs().ExpectInput("Enter # of Rows", "1");
  f.Dialogs().ExpectInput("Enter # of Columns", "1");
  ChooseMenu(displayFormat);
}

// Opens a window of pages of charts and chooses its Print All, with two copies asked for; returns
// the pages it shows.
struct PrintAllCase {
  const char* name;
  std::function<int(ScreensFixture&)> printAll;
};

void PrintTo(const PrintAllCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintAll : public ScreensFixture, public ::testing::WithParamInterface<PrintAllCase> {};

TEST_P(PrintAll, TheFileHoldsEveryPageWithItsCopies) {
  const std::filesystem::path file = Temp() / "printed.pdf";
  PdfPrinting printing(file);
  printing.AskCopies(2);
  const int pages = GetParam().printAll(*this);
  EXPECT_GT(pages, 1);
  EXPECT_EQ(PdfPages(file), 2 * pages);
}

const PrintAllCase kPrintAllCases[] = {
    {"quick_view",
     [](ScreensFixture& f) {
       identification::QuickView& viewer = f.QuickViewOfSixColumns();
       ChooseMenu(viewer.PrintAll);
       return 2;
     }},
    {"online_trends",
     [](ScreensFixture& f) {
       history::HistoryWindows& windows = f.OnlineHistory();
       windows.ShowTrends();
       OneChartAPage(f, windows.Trends()->DisFormat);
       ChooseMenu(windows.Trends()->PrintAll);
       return 5;  // 2 CVs, 2 MVs, 1 DV
     }},
    {"online_predictions",
     [](ScreensFixture& f) {
       history::HistoryWindows& windows = f.OnlineHistory();
       windows.ShowPredictions();
       OneChartAPage(f, windows.Predictions()->DisFormat);
       ChooseMenu(windows.Predictions()->PrintAll);
       return 4;  // 2 MVs, 2 CVs
     }},
    {"simulation_results",
     [](ScreensFixture& f) {
       f.ReadShell();
       // A tuning run of one MV, one CV and one DV: three charts.
       f.FillSimulationResults();
       auto& results =
           dynamic_cast<simulation::SimulationCharts&>(f.Shown("workbench/SimulationCharts"));
       OneChartAPage(f, results.mnuFormat);
       ChooseMenu(results.mnuPrintAll);
       return results.Pages().Layout().pages;
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryPagedWindow, PrintAll, ::testing::ValuesIn(kPrintAllCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Print Screen into a file with copies asked for in the dialog: the window as many times.
using PrintScreenCase = NamedCase<std::function<void(ScreensFixture&)>>;

class PrintScreenCopies : public ScreensFixture,
                          public ::testing::WithParamInterface<PrintScreenCase> {};

TEST_P(PrintScreenCopies, TheFileHoldsTheWindowOnceACopy) {
  const std::filesystem::path file = Temp() / "printed.pdf";
  PdfPrinting printing(file);
  printing.AskCopies(3);
  GetParam().action(*this);
  EXPECT_EQ(PdfPages(file), 3);
}

const PrintScreenCase kPrintScreenCases[] = {
    {"quick_view", [](ScreensFixture& f) { ChooseMenu(f.QuickViewOfSixColumns().PrintScreen); }},
    {"online_trends",
     [](ScreensFixture& f) {
       history::HistoryWindows& windows = f.OnlineHistory();
       windows.ShowTrends();
       ChooseMenu(windows.Trends()->PrintScreen);
     }},
    {"workbench_main_menu",
     [](ScreensFixture& f) {
       auto& menu = dynamic_cast<workbench::MainMenuScreen&>(f.Shown("workbench/MainMenuScreen"));
       ChooseMenu(menu.mnuPrintScreen);
     }},
};

INSTANTIATE_TEST_SUITE_P(SomeWindows, PrintScreenCopies, ::testing::ValuesIn(kPrintScreenCases),
                         CaseName());

// A print into a file that was there before says so; one into a new file says nothing.
TEST_F(ScreensFixture, PrintScreenIntoAFileThatWasThereSaysItReplacedIt) {
  const std::filesystem::path file = Temp() / "printed.pdf";
  PdfPrinting printing(file);
  identification::QuickView& viewer = QuickViewOfSixColumns();
  PrintCopies = 1;
  ChooseMenu(viewer.PrintScreen);
  EXPECT_EQ(PdfPages(file), 1);
  Dialogs().ExpectMessageText("Printed into " + file.string() +
                              ": the file of that name that was there before is replaced.");
  ChooseMenu(viewer.PrintScreen);
  EXPECT_EQ(PdfPages(file), 1);
  EXPECT_EQ(Dialogs().Shown().size(), 2u);  // the file's count of fields, then the replacement
}

}  // namespace
}  // namespace torve::screens::testing
