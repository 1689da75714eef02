#pragma once
// The menu commands every workbench screen offers: "Print Sc&reen", "Print To &File",
// "&Print Setup...", "&Help", and on grids a right-button pop-up with "&Copy".

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Menu.h"

namespace torve::screens {

// A print that could not be done: the error number and what failed, where (the printer or file
// and the cause, as the platform reports it).
struct PrintFailure {
  int number = 0;
  std::string description;
};
// The error number of a print the printer or file did not take.
inline constexpr int kPrinterErrorNumber = 482;

// How a print ended: printed (true), or its failure; and the file it replaced, when it printed
// into a file that was there before.
struct PrintOutcome {
  std::optional<PrintFailure> failure;
  std::optional<std::filesystem::path> replacedFile;
  explicit operator bool() const { return !failure.has_value(); }
};

// Runs `print` as one document: every page it prints, copies too, goes out in one print job (one
// file), sent when `print` returns. Returns how `print` ended, or the failure to send the
// document, with the file the document replaced.
PrintOutcome PrintDocument(const std::function<PrintOutcome()>& print);

// What a print into a file says when the file was there before: that it is replaced, in an
// information box titled `title`. Nothing for any other print.
void ReportReplacedFile(const PrintOutcome& outcome, const std::string& title);

// Prints the window PrintCopies times, as one document (hourglass meanwhile), waiting 1 s after
// each copy. With charts: their backdrops turn white and the command waits 1 s first, waits 2 s
// after each copy, and turns the backdrops black again at the end. A screen whose printer needs
// longer per copy gives `secondsAfterCopy`. A print that fails ends the command: the backdrops turn
// black and the pointer comes back all the same, and the failure is returned.
PrintOutcome PrintScreen(forms::Form& form, const std::vector<forms::Chart*>& charts = {},
                         std::optional<float> secondsAfterCopy = std::nullopt);

// The warning box titled "TORVE": "Error #: " number "; - " and what failed; the pointer is
// normal afterwards.
void ReportPrintFailure(const PrintFailure& failure);

// What a print says when no printer, nor a file to print into, has been chosen.
inline constexpr const char* NoPrinterText =
    "No printer is set up.\r\nChoose a printer, or Print to File (PDF), in Printer Setup on the "
    "File menu, then print again.";

// How a print ended, in a box titled "TORVE": for a print that failed, that no printer is set up
// when none has been chosen, else `outcome`'s failure (ReportPrintFailure); for one that printed,
// the file it replaced (ReportReplacedFile).
void ReportPrintOutcome(const PrintOutcome& outcome);

// A workbench screen's "Print Sc&reen": PrintScreen, and how it ended reported by
// ReportPrintOutcome. Returns whether it printed.
bool PrintScreenOrReport(forms::Form& form, const std::vector<forms::Chart*>& charts = {},
                         std::optional<float> secondsAfterCopy = std::nullopt);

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
