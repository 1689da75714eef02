#pragma once
// The report of a print that failed, as every print command of the history windows gives it.

#include <string>

namespace torve::history {

// "Unable to Print, Error # <number>: <description>" (critical icon, title "TORVEON").
void ShowPrintError(int number, const std::string& description);

}  // namespace torve::history
