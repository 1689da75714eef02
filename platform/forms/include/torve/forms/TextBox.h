#pragma once
// A text box, single- or multi-line. Change fires whenever the text changes, whether typed or set
// from code. A locked box shows its text but takes no typing.

#include "torve/forms/Control.h"

class QLineEdit;
class QPlainTextEdit;

namespace torve::forms {

class TextBox : public Control {
 public:
  TextBox(Container& container, std::string name, int index = -1, bool multiLine = false);

  std::string Text() const;
  void SetText(const std::string& text);
  // Caret position (0 = before the first character) and selected length.
  int SelStart() const;
  void SetSelStart(int position);
  int SelLength() const;
  void SetSelLength(int length);
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);
  bool MultiLine() const { return edit_ == nullptr; }
  bool CanFocus() const override { return true; }

  Event<> OnChange;

 protected:
  void DefaultKeyDown(int keyCode, int shiftState) override;
  void DefaultKeyPress(int charCode) override;

 private:
  void ReplaceSelection(const std::string& with);
  // Puts `text` in the widget without firing Change.
  void ShowText(const std::string& text);
  void Changed(const std::string& before);

  QLineEdit* edit_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  bool locked_ = false;
  bool settingText_ = false;
};

}  // namespace torve::forms
