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

// The warning box of a print that failed; the pointer is normal afterwards.
void ShowPrintWarning(const std::string& text) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, ui::Icon::Exclamation,
             common::WorkbenchTitle);
  forms::SetHourglass(false);
}

}  // namespace

void ReportPrintFailure(const PrintFailure& failure) {
  ShowPrintWarning("Error #: " + textio::FormatNumber(failure.number, "#####0") + "; - " +
                   failure.description);
}

PrintOutcome PrintDocument(const std::function<PrintOutcome()>& print) {
  forms::Printing& printing = forms::Env().Printing();
  printing.BeginDocument();
  PrintOutcome outcome = print();
  try {
    outcome.replacedFile = printing.EndDocument();
  } catch (const std::runtime_error& error) {
    if (outcome) outcome.failure = PrintFailure{kPrinterErrorNumber, error.what()};
  }
  return outcome;
}

void ReportReplacedFile(const PrintOutcome& outcome, const std::string& title) {
  if (!outcome || !outcome.replacedFile) return;
  ui::MsgBox(forms::Env().Dialogs(),
             "Printed into " + outcome.replacedFile->string() +
                 ": the file of that name that was there before is replaced.",
             ui::Buttons::OK, ui::Icon::Information, title);
}

void ReportPrintOutcome(const PrintOutcome& outcome) {
  if (outcome) return ReportReplacedFile(outcome, common::WorkbenchTitle);
  if (!forms::Env().Printing().HasPrinter()) return ShowPrintWarning(NoPrinterText);
  ReportPrintFailure(*outcome.failure);
}

PrintOutcome PrintScreen(forms::Form& form, const std::vector<forms::Chart*>& charts,
                         std::optional<float> secondsAfterCopy) {
  forms::HourglassPointer busy;
  // Charts print on white paper, not on their black screen backdrop.
  for (forms::Chart* chart : charts) SetChartBackdropColor(*chart, 255, 255, 255);
  PrintOutcome outcome = PrintDocument([&] {
    try {
      if (!charts.empty()) Wait(1);
      for (int copy = 0; copy < PrintCopies; ++copy) {
        forms::Env().Printing().PrintForm(form);
        Wait(secondsAfterCopy.value_or(charts.empty() ? 1.0f : 2.0f));
      }
    } catch (const std::runtime_error& error) {
      return PrintOutcome{PrintFailure{kPrinterErrorNumber, error.what()}, std::nullopt};
    }
    return PrintOutcome{};
  });
  for (forms::Chart* chart : charts) SetChartBackdropColor(*chart, 0, 0, 0);
  return outcome;
}

bool PrintScreenOrReport(forms::Form& form, const std::vector<forms::Chart*>& charts,
                         std::optional<float> secondsAfterCopy) {
  const PrintOutcome outcome = PrintScreen(form, charts, secondsAfterCopy);
  ReportPrintOutcome(outcome);
  return static_cast<bool>(outcome);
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
