#pragma once
// What the loader and the import show while they work: a progress label and bar (fileNameLabel and
// readProgress of the splash or of the screen), the screen's status label, the busy pointer and
// the short pauses that let window events run so the progress is seen.

#include <string>

namespace torve::identification {

class Progress {
 public:
  virtual ~Progress() = default;
  // Shows the progress label with `text`.
  virtual void SetLabel(const std::string& text) = 0;
  // Sets the bar's value to 0 and its maximum to `maximum`, and shows it.
  virtual void ResetBar(int maximum) = 0;
  // Adds 1 to the bar's value.
  virtual void Step() = 0;
  // Hides the label and the bar.
  virtual void Hide() = 0;
  // The screen's status label (lblStatusShow).
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetBusy(bool busy) = 0;
  // Waits `seconds`, letting window events run.
  virtual void Pause(float seconds) = 0;
};

}  // namespace torve::identification
