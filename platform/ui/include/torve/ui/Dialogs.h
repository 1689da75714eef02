#pragma once
// Modal questions and messages, as an interface so that code without windows can ask them and be
// tested. Texts are the program's Windows-1252 text, as in files and controls; the desktop
// implementation converts them at the window.

#include <optional>
#include <string>

namespace torve::ui {

enum class Icon { None, Stop, Question, Exclamation, Information };

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// The answer to a message box, with the numbers message boxes return.
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message {
  std::string title;
  std::string text;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::OK;

  bool operator==(const Message&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows a message box and returns the button chosen. Closing the box answers Cancel where the
  // box has a Cancel button, else the only or first button.
  virtual Answer ShowMessage(const Message& message) = 0;

  // Shows an input box holding defaultText; returns the text entered, or nothing on Cancel.
  virtual std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) = 0;

  // Shows an input box holding `typed` with the caret after it and nothing selected, so that the
  // keys typed next add to it: the box a key typed on a cell opens, that key its first character.
  // Returns as AskText; by default it is AskText.
  virtual std::optional<std::string> AskTypedText(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::string& typed) {
    return AskText(prompt, title, typed);
  }

  // Shows the printer set-up dialog; returns false when it was cancelled.
  virtual bool ShowPrinterSetup() = 0;
};

// Shorthand for the common call shape: text, buttons and icon, title.
Answer MsgBox(Dialogs& dialogs, const std::string& text, Buttons buttons, Icon icon,
              const std::string& title);

}  // namespace torve::ui
