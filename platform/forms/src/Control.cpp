#include "torve/forms/Control.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "Widgets.h"
#include "torve/forms/ColorContrast.h"
#include "torve/forms/Form.h"
#include "torve/forms/Keys.h"

namespace torve::forms {
Control::Control(Container& container, std::string name, int index, QWidget* widget)
    : container_(container),
      form_(container.OwnerForm()),
      name_(std::move(name)),
      index_(index),
      widget_(widget) {
  widget_->setParent(container.ClientWidget());
  widget_->setObjectName(ToQ(DesktopName()));
  WatchWidget(*this, widget_);
  widget_->show();
  events_.Add("Click", OnClick);
  events_.Add("DblClick", OnDblClick);
  events_.Add("GotFocus", OnGotFocus);
  events_.Add("LostFocus", OnLostFocus);
  events_.Add("KeyDown", OnKeyDown);
  events_.Add("KeyPress", OnKeyPress);
  events_.Add("MouseDown", OnMouseDown);
  events_.Add("MouseUp", OnMouseUp);
  events_.Add("Tab", OnTab);
  if (index_ < 0) form_.RegisterNamed(name_, &events_, nullptr);
  form_.AddControl(*this);
}

std::string Control::DesktopName() const {
  return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

bool Control::IsInside(const Container& container) const {
  for (const Control* c = this;;) {
    if (&c->container_ == &container) return true;
    c = dynamic_cast<const Control*>(&c->container_);
    if (c == nullptr) return false;
  }
}

Control::~Control() {
  form_.RemoveControl(*this);
  if (index_ < 0) form_.UnregisterNamed(name_);
  delete widget_;
}

void Control::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  // The edges are rounded to pixels, not the sizes: controls that meet in twips meet on the
  // desktop, neither overlapping nor leaving a gap, however they were stretched.
  const int x = ToPixels(left_);
  const int y = ToPixels(top_);
  widget_->setGeometry(x, y, ToPixels(left_ + width_) - x, ToPixels(top_ + height_) - y);
}

void Control::SetAccessibleName(const std::string& name) {
  widget_->setAccessibleName(ToQ(name));
}

bool Control::Visible() const {
  return !widget_->isHidden();
}

void Control::SetVisible(bool visible) {
  widget_->setVisible(visible);
  if (!visible) form_.DropUnreachableFocus();
}

bool Control::Enabled() const {
  return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void Control::SetEnabled(bool enabled) {
  widget_->setEnabled(enabled);
  // The form draws its controls disabled in their normal colours (a disabled form keeps its look),
  // so a control disabled itself takes the desktop's disabled colours back; one with colours of
  // its own keeps them. They are given once and kept while it is enabled, where they do not show
  // (the form takes them back when it is disabled itself): a palette given anew at each change
  // would draw the control and all it holds as new images, every time.
  if (!enabled && !ownColors_ && !disabledColors_) {
    widget_->setPalette(
        WithDisabledColors(QPalette(), QApplication::palette(widget_), QPalette::Disabled));
    disabledColors_ = true;
  }
  if (!enabled) form_.DropUnreachableFocus();
}

bool Control::IsReachable() const {
  return form_.IsLoaded() && form_.Enabled() && widget_->isEnabled() &&
         widget_->isVisibleTo(&form_.Window());
}

void Control::SetBackColor(Color color) {
  backColor_ = color;
  ownColors_ = true;
  ApplyColors();
}

void Control::SetForeColor(Color color) {
  foreColor_ = color;
  ownColors_ = true;
  ApplyColors();
}

void Control::ApplyColors() {
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, ToQColor(backColor_));
  palette.setColor(QPalette::Base, ToQColor(backColor_));
  palette.setColor(QPalette::Button, ToQColor(backColor_));
  // A caption (a label's, a check box's, a frame's) is drawn in its colour as far as that reads
  // on the control's background, else mixed toward black or white until it does.
  palette.setColor(QPalette::WindowText, ToQColor(ReadableOn(foreColor_, backColor_)));
  palette.setColor(QPalette::Text, ToQColor(foreColor_));
  palette.setColor(QPalette::ButtonText, ToQColor(foreColor_));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
}

Font Control::Font() const {
  return font_ ? *font_ : form_.Font();
}

void Control::SetFont(const forms::Font& font) {
  font_ = font;
  widget_->setFont(ToQFont(font));
  FontChanged();
}

std::string Control::ShownFontFamily() const {
  return FromQ(widget_->font().family());
}

void Control::SetMousePointer(MousePointer pointer) {
  pointer_ = pointer;
  ShowPointer(*widget_, pointer);
}

void Control::ZOrder(int position) {
  Stack(*widget_, position);
}

bool Control::IsInFrontOf(const Control& other) const {
  const QObjectList& siblings = widget_->parentWidget()->children();
  return siblings.indexOf(widget_) > siblings.indexOf(other.widget_);
}

int Control::TabIndex() const {
  const auto& order = form_.TabOrder();
  return static_cast<int>(std::find(order.begin(), order.end(), this) - order.begin());
}

void Control::SetTabIndex(int index) {
  form_.SetTabIndexOf(*this, index);
}

void Control::CopyDesignFrom(const Control& model) {
  Move(left_, top_, model.width_, model.height_);
  SetBackColor(model.backColor_);
  SetForeColor(model.foreColor_);
  if (model.font_) SetFont(*model.font_);
  SetMousePointer(model.pointer_);
  tabStop_ = model.tabStop_;
}

void Control::SetFocus() {
  if (!CanFocus() || !IsReachable()) return;
  form_.MoveFocus(this);
}

bool Control::HasFocus() const {
  return form_.ActiveControl() == this;
}

void Control::PressKey(int keyCode, int shiftState) {
  if (!IsReachable()) return;
  if (keyCode == key::Tab) {
    PressTab((shiftState & shift::Shift) == 0);
    return;
  }
  int code = keyCode;
  OnKeyDown.Fire(code, shiftState);
  if (code == key::Escape && form_.PressCancel()) return;
  if (code != 0) DefaultKeyDown(code, shiftState);
  // Keys that produce a character of their own also raise KeyPress.
  if (keyCode == key::Return || keyCode == key::Escape || keyCode == key::Back) {
    int charCode = keyCode;
    OnKeyPress.Fire(charCode);
    if (charCode != 0) DefaultKeyPress(charCode);
  }
}

void Control::PressTab(bool forward) {
  bool kept = false;
  OnTab.Fire(forward, kept);
  if (!kept) form_.TabToNext(forward);
}

void Control::TypeChar(char c) {
  if (!IsReachable()) return;
  int code = KeyCodeOf(c);
  OnKeyDown.Fire(code, shift::None);
  int charCode = static_cast<unsigned char>(c);
  OnKeyPress.Fire(charCode);
  if (charCode != 0) DefaultKeyPress(charCode);
}

void Control::ClickByUser() {
  if (!IsReachable()) return;
  SetFocus();
  OnClick.Fire();
}

void Control::HandleMouse(MouseAction action, int button, int shiftState, int pixelX, int pixelY) {
  const float x = static_cast<float>(pixelX * kTwipsPerPixel);
  const float y = static_cast<float>(pixelY * kTwipsPerPixel);
  switch (action) {
    case MouseAction::Press:
      OnMouseDown.Fire(button, shiftState, x, y);
      break;
    case MouseAction::Release:
      OnMouseUp.Fire(button, shiftState, x, y);
      if (button == mouse::Left && ClickOnRelease()) OnClick.Fire();
      break;
    case MouseAction::DoubleClick:
      OnDblClick.Fire();
      break;
  }
}

}  // namespace torve::forms
