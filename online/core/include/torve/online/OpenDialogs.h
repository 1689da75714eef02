#pragma once
// The message boxes and secondary windows open over the main window, owned by the main window
// (online/console, OnlineMainWindow), which alone changes them and forgets them all when a
// controller is loaded. The main window notes its own boxes and its menu items' work for their
// scope by a DialogOpen; the other modules' windows and work that hold it (the link switch, the
// tag set-up, the history windows) ask it through the console's NoteOpenedOverMainWindow and
// NoteClosedOverMainWindow (WindowsOverMainWindow.h). The display cycle reads whether any is open,
// and then leaves the grids alone.

#include <array>
#include <cstddef>

namespace torve::online {

enum class Dialog {
  Busy,         // a message box of the main window, or a menu item's work that holds it
  Statistics,   // the service-factor or prediction-error window
  Predictions,  // the prediction charts
  Message,      // a message box of the program's own routines
  Trends,       // the trend charts
};

class OpenDialogs {
 public:
  // -1 while the dialog is open, else 0.
  int Flag(Dialog dialog) const { return open_[Index(dialog)] ? -1 : 0; }
  bool AnyOpen() const {
    for (const bool open : open_) {
      if (open) return true;
    }
    return false;
  }

  void NoteOpened(Dialog dialog) { open_[Index(dialog)] = true; }
  void NoteClosed(Dialog dialog) { open_[Index(dialog)] = false; }
  // A controller was loaded: whatever was open over the window before is over.
  void NoteAllClosed() { open_.fill(false); }

 private:
  static constexpr std::size_t Index(Dialog dialog) { return static_cast<std::size_t>(dialog); }
  std::array<bool, static_cast<std::size_t>(Dialog::Trends) + 1> open_{};
};

// Notes a dialog open for the life of the object: a message box of the main window shown, a menu
// item's work.
class DialogOpen {
 public:
  DialogOpen(OpenDialogs& dialogs, Dialog dialog) : dialogs_(dialogs), dialog_(dialog) {
    dialogs_.NoteOpened(dialog_);
  }
  ~DialogOpen() { dialogs_.NoteClosed(dialog_); }
  DialogOpen(const DialogOpen&) = delete;
  DialogOpen& operator=(const DialogOpen&) = delete;

 private:
  OpenDialogs& dialogs_;
  Dialog dialog_;
};

}  // namespace torve::online
