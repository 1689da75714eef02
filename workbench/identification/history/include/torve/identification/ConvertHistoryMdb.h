#pragma once
// The history conversion: the online program's history database of the active controller becomes
// plant-data csv files in the controller's offline folder. The database named by the engineer is
// first copied, as a consistent snapshot, into the offline folder (<NAME>.MDB), so that the
// online program's own file is never held; the copy is then read and <NAME>.csv written (and
// <NAME>_CV.csv when the CV values do not fit beside the others). Lines: the field names, the
// start time, the number of points, then one line per control cycle in ascending Date_Time.

#include <filesystem>
#include <string>

#include "torve/identification/Progress.h"
#include "torve/ui/Dialogs.h"

namespace torve::identification {

struct HistoryConversionContext {
  ui::Dialogs& dialogs;
  // The status label, the busy pointer and the pauses that let window events run.
  Progress& progress;
  std::filesystem::path onlineDir;         // the online program's folder
  std::filesystem::path controllerFolder;  // the controller's offline folder
  std::string controller;                  // the active controller, without trailing blanks
  // Whether the explanatory note was shown since the identification screen opened; set here.
  bool& noteShown;
};

enum class HistoryConversionOutcome { NothingWritten, Written };

// The note shown before the first conversion after the identification screen opened.
std::string HistoryConversionNote();

// Runs the conversion with its note (the first time), its questions and messages. Every path
// that ends early leaves the csv files as they were.
HistoryConversionOutcome ConvertHistoryMdb(HistoryConversionContext& context);

}  // namespace torve::identification
