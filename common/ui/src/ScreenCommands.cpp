#include "torve/common/ui/ScreenCommands.h"

#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/textio/FormatPattern.h"

namespace torve::screens {

namespace {

constexpr const char* kLayoutNote =
    "Known Bug: - Problem Occurs When Printer Layout is Changed After a Page\r\n"
    "Has Been Printed in Previous Layout -- Work Around, Change Layout Before Printing";

// The warning box of a print that failed; the pointer is normal afterwards.
void ShowPrintWarning(const std::string& text) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, ui::Icon::Exclamation,
             common::WorkbenchTitle);
  forms::SetHourglass(false);
}

}  // namespace

PrintFailure PrinterFailure() {
  return {482, "Printer error"};
}

void ReportPrintFailure(const PrintFailure& failure) {
  ShowPrintWarning("Error #: " + textio::FormatNumber(failure.number, "#####0") + "; - " +
                   failure.description + common::CrLf + kLayoutNote);
}

void ReportPrinterFailure() {
  if (forms::Env().Printing().HasPrinter()) return ReportPrintFailure(PrinterFailure());
  ShowPrintWarning(NoPrinterText);
}

bool PrintScreen(forms::Form& form, const std::vector<forms::Chart*>& charts,
                 std::optional<float> secondsAfterCopy) {
  forms::HourglassPointer busy;
  // Charts print on white paper, not on their black screen backdrop.
  for (forms::Chart* chart : charts) SetChartBackdropColor(*chart, 255, 255, 255);
  bool printed = true;
  try {
    if (!charts.empty()) Wait(1);
    for (int copy = 0; copy < PrintCopies; ++copy) {
      forms::Env().Printing().PrintForm(form);
      Wait(secondsAfterCopy.value_or(charts.empty() ? 1.0f : 2.0f));
    }
  } catch (const std::runtime_error&) {
    printed = false;
  }
  for (forms::Chart* chart : charts) SetChartBackdropColor(*chart, 0, 0, 0);
  return printed;
}

void ShowPrinterSetup() {
  forms::Env().Dialogs().ShowPrinterSetup();
}

void ShowHelpTopic(forms::Form& form, int topic, const std::filesystem::path& helpFile) {
  form.HelpContextID = topic;
  form.SendHelpKey(helpFile.string());
}

void PopupGridMenu(forms::Form& form, forms::Menu& editMenu, int button) {
  if (button == forms::mouse::Right) form.PopupMenu(editMenu);
}

void CopyGrid(forms::Grid& grid) {
  forms::SetHourglass(true);
  grid.CopyToClipboard();
  forms::SetHourglass(false);
}

}  // namespace torve::screens
