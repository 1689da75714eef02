#pragma once
// A Dialogs double for tests: it answers from a queue of expected questions and records every
// message shown. A question that is not expected throws UnexpectedDialog with its text, so a test
// never blocks on a window and an unforeseen message fails the test.

#include <deque>
#include <stdexcept>
#include <vector>

#include "torve/ui/Dialogs.h"

namespace torve::ui {

class UnexpectedDialog : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ScriptedDialogs : public Dialogs {
 public:
  // Expects the next message box to show exactly `message`, and answers it with `answer`.
  void ExpectMessage(const Message& message, Answer answer = Answer::OK);
  // Expects the next message box to show `text` (any title, icon and buttons).
  void ExpectMessageText(const std::string& text, Answer answer = Answer::OK);
  // Expects the next input box with this prompt; nullopt answers Cancel.
  void ExpectInput(const std::string& prompt, std::optional<std::string> answer);
  // Expects the printer set-up dialog.
  void ExpectPrinterSetup(bool accepted);

  Answer ShowMessage(const Message& message) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
  std::optional<std::string> AskTypedText(const std::string& prompt, const std::string& title,
                                          const std::string& typed) override;
  bool ShowPrinterSetup() override;

  // Everything shown so far, in order: message boxes (input boxes are recorded with the prompt as
  // text and Buttons::OKCancel).
  const std::vector<Message>& Shown() const { return shown_; }
  // The text each input box held when it was shown, in order.
  const std::vector<std::string>& InputDefaults() const { return inputDefaults_; }
  // For each input box, in order: whether it was asked with typed text, the caret after it
  // (AskTypedText), rather than with a proposed text.
  const std::vector<bool>& InputsTyped() const { return inputsTyped_; }
  // True when every expected dialog has been shown.
  bool AllAnswered() const { return expected_.empty(); }

 private:
  enum class Kind { Message, MessageText, Input, PrinterSetup };
  struct Expected {
    Kind kind;
    Message message;
    Answer answer = Answer::OK;
    std::optional<std::string> input;
    bool accepted = true;
  };
  Expected TakeNext(Kind kind, const std::string& shownText);

  std::deque<Expected> expected_;
  std::vector<Message> shown_;
  std::vector<std::string> inputDefaults_;
  std::vector<bool> inputsTyped_;
};

}  // namespace torve::ui
