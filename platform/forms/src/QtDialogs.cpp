#include "torve/forms/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "Widgets.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/Form.h"

namespace torve::forms {
namespace {

// Runs `dialog` modally with the keyboard: once shown, it asks the window manager to make it the
// active window, as a box opened by a timer rather than by a key or click is not made so by itself.
// Once it closes, the form's window it came up over has its focused control back.
int ExecWithKeyboard(QDialog& dialog) {
  const QPointer<QWidget> over = QApplication::activeWindow();
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.raise();
    dialog.activateWindow();
  });
  int result = 0;
  {
    const NestedLoopScope nested;
    result = dialog.exec();
  }
  if (auto* window = dynamic_cast<FormWindow*>(over.data()))
    window->OwnerForm().RefocusAfterMessage();
  return result;
}

using ui::Answer;
using ui::Buttons;

QMessageBox::StandardButton ToQt(Answer answer) {
  switch (answer) {
    case Answer::OK:
      return QMessageBox::Ok;
    case Answer::Cancel:
      return QMessageBox::Cancel;
    case Answer::Abort:
      return QMessageBox::Abort;
    case Answer::Retry:
      return QMessageBox::Retry;
    case Answer::Ignore:
      return QMessageBox::Ignore;
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

std::vector<Answer> AnswersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK:
      return {Answer::OK};
    case Buttons::OKCancel:
      return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
      return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel:
      return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo:
      return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel:
      return {Answer::Retry, Answer::Cancel};
  }
  return {Answer::OK};
}

QMessageBox::Icon ToQt(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Stop:
      return QMessageBox::Critical;
    case ui::Icon::Question:
      return QMessageBox::Question;
    case ui::Icon::Exclamation:
      return QMessageBox::Warning;
    case ui::Icon::Information:
      return QMessageBox::Information;
    case ui::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Answer AnswerOnClose(Buttons buttons) {
  const std::vector<Answer> answers = AnswersOf(buttons);
  for (Answer answer : answers) {
    if (answer == Answer::Cancel) return answer;
  }
  return answers.front();
}

Answer QtDialogs::ShowMessage(const ui::Message& message) {
  QMessageBox box(ToQt(message.icon), ToQ(message.title), ToQ(message.text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  const std::vector<Answer> answers = AnswersOf(message.buttons);
  for (Answer answer : answers) box.addButton(ToQt(answer));
  box.setDefaultButton(ToQt(answers.front()));
  ExecWithKeyboard(box);
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == nullptr) return AnswerOnClose(message.buttons);
  const auto chosen = box.standardButton(clicked);
  for (Answer answer : answers) {
    if (ToQt(answer) == chosen) return answer;
  }
  return AnswerOnClose(message.buttons);
}

std::optional<std::string> QtDialogs::AskText(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) {
  return AskInput(prompt, title, defaultText, false);
}

std::optional<std::string> QtDialogs::AskTypedText(const std::string& prompt,
                                                   const std::string& title,
                                                   const std::string& typed) {
  return AskInput(prompt, title, typed, true);
}

std::optional<std::string> QtDialogs::AskInput(const std::string& prompt, const std::string& title,
                                               const std::string& text, bool caretAfterText) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(ToQ(title));
  dialog.setLabelText(ToQ(prompt));
  dialog.setTextValue(ToQ(text));
  // The box selects its text as it is shown; typed text stays, the caret after it.
  if (caretAfterText) {
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (auto* edit = dialog.findChild<QLineEdit*>()) edit->end(false);
    });
  }
  if (ExecWithKeyboard(dialog) != QDialog::Accepted) return std::nullopt;
  return FromQ(dialog.textValue());
}

bool QtDialogs::ShowPrinterSetup() {
  // The dialog works on the shared printer: confirming keeps the chosen copies and orientation
  // there, cancelling leaves the printer as it was.
  QPrintDialog dialog(&printer_, QApplication::activeWindow());
  // It sets the printer up and prints nothing, so the button that keeps the settings says OK.
  for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText("OK");
  }
  const NestedLoopScope nested;
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace torve::forms
