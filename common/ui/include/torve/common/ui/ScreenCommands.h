#pragma once
// The menu commands every workbench screen offers: "Print &Screen", "Print To &File",
// "&Print Setup...", "&Help", and on grids a right-button pop-up with "&Copy".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Menu.h"

namespace torve::screens {

// Prints the window PrintCopies times (hourglass meanwhile), waiting 1 s after each copy. With
// charts: their backdrops turn white and the command waits 1 s first, waits 2 s after each copy,
// and turns the backdrops black again at the end. A screen whose printer needs longer per copy
// gives `secondsAfterCopy`. A print that fails ends the command: the backdrops turn black and the
// pointer comes back all the same, and false is returned.
bool PrintScreen(forms::Form& form, const std::vector<forms::Chart*>& charts = {},
                 std::optional<float> secondsAfterCopy = std::nullopt);

// A print that could not be done: the error number and description of the report.
struct PrintFailure {
  int number = 0;
  std::string description;
};
// The printer failed (no printer, or one that fails while printing).
PrintFailure PrinterFailure();

// The warning box titled "TORVE": "Error #: " number "; - " description, then the note on
// changing the printer layout; the pointer is normal afterwards.
void ReportPrintFailure(const PrintFailure& failure);

// What a print says when no printer, nor a file to print into, has been chosen.
inline constexpr const char* NoPrinterText =
    "No printer is set up.\r\nChoose a printer, or Print to File (PDF), in Printer Setup on the "
    "File menu, then print again.";

// A print on the printer failed: the warning box titled "TORVE" says that no printer is set up
// when none has been chosen, else it is the report of PrinterFailure().
void ReportPrinterFailure();

// Shows the printer set-up dialog; the copies and orientation chosen go to the printer, and
// cancelling changes nothing, silently.
void ShowPrinterSetup();

// Sets the window's help topic and opens the help file there, as the help key does.
void ShowHelpTopic(forms::Form& form, int topic, const std::filesystem::path& helpFile);

// Releasing the right mouse button over a grid pops up the edit menu (the grid's MouseUp).
void PopupGridMenu(forms::Form& form, forms::Menu& editMenu, int button);

// "&Copy": the whole grid on the clipboard, cells joined by tabs and rows by carriage returns.
void CopyGrid(forms::Grid& grid);

}  // namespace torve::screens
