#pragma once
// The pre- and post-process scripts as the online program holds them, owned by the scripts
// (online/scripting): the text loaded and its on/off switch, the marks a run sets (started,
// finished, an error code) and the last load or run error. Only the scripts change them, through
// the calls below: the main window asks them to switch a script on or off and to forget the run
// marks when another controller is displayed (ScriptSwitches.h); the result reading reads a run's
// marks and the diagnostic list the last error.

#include <string>
#include <utility>

namespace torve::online {

// One script's text, switch and run marks: started and finished -1 once set, the error a code
// 1..9, the switch -1 on and 0 off.
class ScriptSlot {
 public:
  const std::string& Text() const { return text_; }
  int Enabled() const { return enabled_; }
  int Started() const { return started_; }
  int Finished() const { return finished_; }
  int Error() const { return error_; }
  // A run that did not finish as it began, or that set an error code.
  bool Failed() const { return started_ != finished_ || error_ > 0; }

  void SetText(std::string text) { text_ = std::move(text); }
  void SetEnabled(int enabled) { enabled_ = enabled; }
  void MarkStarted() { started_ = MarkSet; }
  void MarkFinished() { finished_ = MarkSet; }
  void SetError(int code) { error_ = code; }
  // Forgets the run marks and the error code before a run.
  void ClearMarks() { started_ = finished_ = error_ = 0; }

 private:
  static constexpr int MarkSet = -1;
  std::string text_;
  int enabled_ = 0;
  int started_ = 0, finished_ = 0, error_ = 0;
};

class ScriptRunState {
 public:
  ScriptSlot& Pre() { return pre_; }
  ScriptSlot& Post() { return post_; }
  const ScriptSlot& Pre() const { return pre_; }
  const ScriptSlot& Post() const { return post_; }
  // The last failed load or run of a script: date and time, the script, line, column and error;
  // listed by the diagnostic list.
  const std::string& ErrorText() const { return errorText_; }
  void NoteError(std::string text) { errorText_ = std::move(text); }
  // Forgets the run marks and error codes of both scripts (another controller's scripts come in).
  void ClearMarks() {
    pre_.ClearMarks();
    post_.ClearMarks();
  }

 private:
  ScriptSlot pre_, post_;
  std::string errorText_;
};

}  // namespace torve::online
