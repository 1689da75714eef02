#include "torve/ui/ScriptedDialogs.h"

namespace torve::ui {

void ScriptedDialogs::ExpectMessage(const Message& message, Answer answer) {
  expected_.push_back({Kind::Message, message, answer, std::nullopt, true});
}

void ScriptedDialogs::ExpectMessageText(const std::string& text, Answer answer) {
  expected_.push_back({Kind::MessageText, Message{"", text}, answer, std::nullopt, true});
}

void ScriptedDialogs::ExpectInput(const std::string& prompt, std::optional<std::string> answer) {
  expected_.push_back({Kind::Input, Message{"", prompt}, Answer::OK, std::move(answer), true});
}

void ScriptedDialogs::ExpectPrinterSetup(bool accepted) {
  expected_.push_back({Kind::PrinterSetup, Message{}, Answer::OK, std::nullopt, accepted});
}

ScriptedDialogs::Expected ScriptedDialogs::TakeNext(Kind kind, const std::string& shownText) {
  if (expected_.empty()) throw UnexpectedDialog("unexpected dialog: " + shownText);
  Expected next = expected_.front();
  const bool kindMatches =
      next.kind == kind || (kind == Kind::Message && next.kind == Kind::MessageText);
  if (!kindMatches) {
    throw UnexpectedDialog("unexpected dialog: " + shownText + " (expected: " + next.message.text +
                           ")");
  }
  expected_.pop_front();
  return next;
}

Answer ScriptedDialogs::ShowMessage(const Message& message) {
  shown_.push_back(message);
  Expected next = TakeNext(Kind::Message, message.text);
  const bool matches =
      next.kind == Kind::MessageText ? next.message.text == message.text : next.message == message;
  if (!matches) {
    throw UnexpectedDialog("unexpected message: [" + message.title + "] " + message.text +
                           " (expected: [" + next.message.title + "] " + next.message.text + ")");
  }
  return next.answer;
}

std::optional<std::string> ScriptedDialogs::AskText(const std::string& prompt,
                                                    const std::string& title,
                                                    const std::string& defaultText) {
  shown_.push_back(Message{title, prompt, Icon::None, Buttons::OKCancel});
  inputDefaults_.push_back(defaultText);
  inputsTyped_.push_back(false);
  Expected next = TakeNext(Kind::Input, prompt);
  if (next.message.text != prompt) {
    throw UnexpectedDialog("unexpected input box: " + prompt + " (expected: " + next.message.text +
                           ")");
  }
  return next.input;
}

std::optional<std::string> ScriptedDialogs::AskTypedText(const std::string& prompt,
                                                         const std::string& title,
                                                         const std::string& typed) {
  std::optional<std::string> answer = AskText(prompt, title, typed);
  inputsTyped_.back() = true;
  return answer;
}

bool ScriptedDialogs::ShowPrinterSetup() {
  shown_.push_back(Message{"", "printer set-up", Icon::None, Buttons::OKCancel});
  return TakeNext(Kind::PrinterSetup, "printer set-up").accepted;
}

}  // namespace torve::ui
