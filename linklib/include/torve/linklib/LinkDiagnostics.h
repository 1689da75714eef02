#pragma once
// The link library's files: the diagnostic log (in diagnostic mode only, with the previous log
// kept beside it, each of a bounded number of lines; written from any thread, a line at a time), the caller's debug file, and the snapshot of
// the read tags' values in the layout of the link input file. The log files lie in the folder set
// (the host's at INITIALIZE), or in the current folder before one is set; the debug file in the
// current folder.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>

namespace torve::linklib {

// A local date and time, as written into the files.
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime ToLocalTime(std::int64_t wallTimeMs);

class LinkDiagnostics {
 public:
  // Logs into the current folder until a folder is set.
  LinkDiagnostics();

  bool Enabled() const;
  void SetEnabled(bool enabled);
  // The folder of the log files from now on, whatever the current folder; another folder's log
  // has its lines counted anew at its first line.
  void SetFolder(const std::filesystem::path& folder);
  // The controller's name the lines carry from now on.
  void SetName(const std::string& name);

  // In diagnostic mode appends "text, name, "yyyy/mm/dd", "hh:mm:ss"" to the log; a full log
  // is first set aside as the previous log and a new one begun, so that a line costs the same
  // however long the log. Lines from several threads are written one after another. Files that
  // cannot be opened are passed over.
  void Log(const std::string& text, const LocalTime& when);

  // Appends the text and a line end to the debug file: 0, or -1 when it could not be written.
  static std::int32_t Debug(const char* text);

  // Renames `<base>.in` to `<base>.in0` and writes `<base>.in` anew with the name, date, time and
  // one value per line. False when a value could not be written; a folder that cannot hold the
  // file is passed over silently.
  static bool WriteSnapshot(const std::filesystem::path& base, const std::string& name,
                            const LocalTime& when, std::span<const float> values);

 private:
  void SetAside();

  mutable std::mutex mutex_;  // guards every member
  std::filesystem::path log_;  // the log, and the previous log beside it
  std::filesystem::path previous_;
  std::string name_ = " ";
  bool enabled_ = false;
  bool counted_ = false;
  std::int64_t lineCount_ = 0;
};

}  // namespace torve::linklib
