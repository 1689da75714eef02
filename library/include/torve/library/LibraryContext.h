#pragma once
// What the library's file and clock services need from outside: the controller's folder, in which
// every file of a call is opened by its bare name, the clock, the wait between two tries of an
// open, and where a run collects its output files to place them together at its end. Tests
// replace the clock and the wait; the export passes the current folder.

#include <chrono>
#include <filesystem>
#include <functional>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

class OutputBatch;

// The local date and time now (hundredths are the milliseconds divided by 10).
DateTime GET_DATE_TIME();

// Sleeps for the given time.
void SleepFor(std::chrono::milliseconds duration);

struct LibraryContext {
  std::filesystem::path folder;  // the controller's folder
  std::function<DateTime()> clock = GET_DATE_TIME;
  std::function<void(std::chrono::milliseconds)> wait = SleepFor;
  // When set, the output files are collected here instead of being written at once
  // (LibraryFiles.h).
  OutputBatch* outputs = nullptr;
};

}  // namespace torve::library
