#pragma once
// A fresh folder per test holding a copy of the hand-made controller TEST of tests/data, with
// helpers to change single lines, cut files short, and look at the event log and error file.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library::testing {

// A change to one line of a fixture file: line `line` (1-based) of file "test.<ext>" becomes
// `text`. Line 0 means: keep only the lines before `cutAt`, and of line `cutAt` its first
// `keepChars` characters (the file then ends without a line end).
struct LineChange {
  std::string ext;
  int line = 0;
  std::string text;
  int cutAt = 0;
  int keepChars = 0;
};

// The value the library keeps for a variable read through a log transform.
inline float Log10(float v) {
  return static_cast<float>(std::log10(static_cast<long double>(v)));
}

class ControllerFolder {
 public:
  ControllerFolder();

  const std::filesystem::path& path() const { return temp_.path(); }
  // "test.<ext>" as the fixtures spell it, or "TEST.<ext>" for a file the library created.
  std::filesystem::path File(const std::string& ext) const;

  void Apply(const LineChange& change);
  void Apply(const std::vector<LineChange>& changes);
  void Remove(const std::string& ext);
  std::vector<std::string> Lines(const std::string& name) const;  // empty when missing

  // Entries in TEST.log (records 2.. that are not blank).
  int LogEntries() const;

  // A context on this folder with a fixed clock (7 May 2026, 09:05:03) and a wait that only
  // counts its calls.
  LibraryContext Context();
  int waits() const { return *waits_; }

 private:
  fs::testing::TempFolder temp_;
  std::shared_ptr<int> waits_ = std::make_shared<int>(0);
};

// Reads the tag, model and tuning files (expecting them sound) and returns the status of the
// process-data reader, as a call at an interval of 60 s reads them.
std::int32_t ReadControllerFiles(const LibraryContext& ctx, ControllerCommon& cc, int mode,
                                 const char* startMode);

// A data area with CTRL_NAME "TEST".
std::unique_ptr<ControllerCommon> NewArea();

// The fixed clock reading of ControllerFolder::Context.
DateTime FixedNow();

}  // namespace torve::library::testing
