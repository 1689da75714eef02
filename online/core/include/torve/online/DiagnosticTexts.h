#pragma once
// The texts the banner and the diagnostic lists show of what went wrong last, owned by the
// reporting (Report.h, FileAccess.h): the alarm line of the banner, the last failure that ended a
// cycle pass, the last output file waited for and the last file found cut short, whether the
// last file opening failed, and how many refusals of a file's content were said (a reader that
// compares the count before and after a read knows whether it took the file whole). The
// reporting alone changes them, through the calls below; every other part reports through the
// reporting's routines (SayAlarm, SayCycleError, SayRefusal, NoteFileWait, NoteFileEof, ...) and
// reads the texts.

#include <cstddef>
#include <string>
#include <utility>

namespace torve::online {

class DiagnosticTexts {
 public:
  // The banner's alarm line ("" when none).
  const std::string& AlarmMessage() const { return alarm_; }
  // The last failure that ended a cycle pass early, with its date and time; the debug list shows
  // it.
  const std::string& CycleErrorText() const { return cycleError_; }
  // The last output file waited for, and the last input file found cut short, with date and time.
  const std::string& OutFileWaitText() const { return outFileWait_; }
  const std::string& FileEofText() const { return fileEof_; }
  // -1 when the last opening of a file for reading or writing failed, else 0.
  int OpenFailed() const { return openFailed_; }
  // The refusals of a file's content said so far; it only grows.
  std::size_t RefusalsSaid() const { return refusalsSaid_; }

  void SayAlarm(std::string text) { alarm_ = std::move(text); }
  void ClearAlarm() { alarm_.clear(); }
  void NoteCycleError(std::string text) { cycleError_ = std::move(text); }
  void NoteOutFileWait(std::string text) { outFileWait_ = std::move(text); }
  void NoteFileEof(std::string text) { fileEof_ = std::move(text); }
  // Forgets the file notes (another controller comes in).
  void ClearFileNotes() {
    outFileWait_.clear();
    fileEof_.clear();
  }
  void NoteOpen(bool failed) { openFailed_ = failed ? -1 : 0; }
  void NoteRefusalSaid() { ++refusalsSaid_; }

 private:
  std::string alarm_;
  std::string cycleError_;
  std::string outFileWait_;
  std::string fileEof_;
  int openFailed_ = 0;
  std::size_t refusalsSaid_ = 0;
};

}  // namespace torve::online
