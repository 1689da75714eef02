#pragma once
// Message boxes, input boxes and the printer set-up dialog on the desktop.

#include "torve/ui/Dialogs.h"

class QPrinter;

namespace torve::forms {

class QtDialogs : public ui::Dialogs {
 public:
  // The printer set-up dialog sets the copies and orientation of `printer`.
  explicit QtDialogs(QPrinter& printer) : printer_(printer) {}

  ui::Answer ShowMessage(const ui::Message& message) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
  std::optional<std::string> AskTypedText(const std::string& prompt, const std::string& title,
                                          const std::string& typed) override;
  bool ShowPrinterSetup() override;

 private:
  // The input box holding `text`, selected, or with the caret after it.
  std::optional<std::string> AskInput(const std::string& prompt, const std::string& title,
                                      const std::string& text, bool caretAfterText);

  QPrinter& printer_;
};

// The answer a message box gives when it is closed without a button: Cancel where it has one,
// else its only or first button.
ui::Answer AnswerOnClose(ui::Buttons buttons);

}  // namespace torve::forms
