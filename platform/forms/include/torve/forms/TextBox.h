#pragma once
// A text box, single- or multi-line. Change fires whenever the text changes, whether typed or set
// from code. A locked box shows its text but takes no typing. Text, SelStart and SelLength count
// Windows-1252 bytes, one per character.

#include "torve/forms/Alignment.h"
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
  // The selected text; setting it replaces the selection (or inserts at the caret) and puts the
  // caret after the new text.
  std::string SelText() const;
  void SetSelText(const std::string& text);
  Alignment TextAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);
  // A single-line border (on by default) or none.
  bool Border() const { return border_; }
  void SetBorder(bool framed);
  void CopyDesignFrom(const Control& model) override;
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);
  bool MultiLine() const { return edit_ == nullptr; }
  // What a control array's new element is built with (see ControlArray).
  bool DesignKind() const { return MultiLine(); }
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
  Alignment alignment_ = Alignment::Left;
  bool locked_ = false;
  bool border_ = true;
  bool settingText_ = false;
};

}  // namespace torve::forms
