#pragma once
// The base of every visible control. Positions and sizes are in twips (15 per pixel) relative to
// the control's container, whatever the form's drawing scale. The control's Qt widget belongs to
// the control; the layer, not Qt, decides which control has the focus and fires GotFocus and
// LostFocus, so that the order of events is the same on a desktop and offscreen.

#include <string>

#include "torve/forms/Color.h"
#include "torve/forms/Event.h"

class QWidget;

namespace torve::forms {

class Form;
class Control;

inline constexpr double kTwipsPerPixel = 15.0;

// Something that holds controls: a form, a frame or a picture box.
class Container {
 public:
  virtual ~Container() = default;
  virtual Form& OwnerForm() = 0;
  // The widget that child controls are placed on.
  virtual QWidget* ClientWidget() = 0;
};

class Control {
 public:
  // `index` is the element number within a control array, or -1 for a single control (which is
  // then known to its form by `name`).
  Control(Container& container, std::string name, int index, QWidget* widget);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  Form& Parent() const { return form_; }
  Container& ContainerOf() const { return container_; }
  QWidget* Widget() const { return widget_; }
  EventTable& Events() { return events_; }

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetLeft(double twips) { Move(twips, top_, width_, height_); }
  void SetTop(double twips) { Move(left_, twips, width_, height_); }
  void SetWidth(double twips) { Move(left_, top_, twips, height_); }
  void SetHeight(double twips) { Move(left_, top_, width_, twips); }
  void Move(double left, double top, double width, double height);

  // The control's own Visible and Enabled; a control in a hidden or disabled container keeps its
  // own value but takes no input (IsReachable).
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // True when the control is visible and enabled together with all its containers and its form
  // is loaded: only then does a click or a key reach it.
  bool IsReachable() const;

  Color BackColor() const { return backColor_; }
  void SetBackColor(Color color);
  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color color);
  void SetFont(const std::string& family, double pointSize, bool bold);

  // Brings the control's drawing up to date with its data now (a chart builds its lines).
  virtual void Refresh() {}

  // Whether the control can hold the focus (buttons, text and list boxes, grids, ...).
  virtual bool CanFocus() const { return false; }
  // Moves the focus here: LostFocus of the control that had it, then GotFocus of this one.
  void SetFocus();
  bool HasFocus() const;

  // Keys as the original controls received them: KeyDown with the key code (a handler may set it
  // to 0 to swallow the key), then for a character KeyPress with its code (0 swallows it), then
  // the control's own handling of the key.
  void PressKey(int keyCode, int shiftState);
  void TypeChar(char c);
  // What a click of the user does: the focus moves here (where the control takes it), then the
  // control acts (a check box toggles, an option button is chosen) and Click fires.
  virtual void ClickByUser();

  Event<> OnClick;
  Event<> OnDblClick;
  Event<> OnGotFocus;
  Event<> OnLostFocus;
  Event<int&, int> OnKeyDown;                 // key code, shift state
  Event<int&> OnKeyPress;                     // character code
  Event<int, int, float, float> OnMouseDown;  // button, shift, x, y (twips)
  Event<int, int, float, float> OnMouseUp;

 protected:
  // What the control does with a key nobody swallowed (a text box moves its caret, ...).
  virtual void DefaultKeyDown(int /*keyCode*/, int /*shiftState*/) {}
  virtual void DefaultKeyPress(int /*charCode*/) {}
  virtual void ApplyColors();
  // True when the desktop widget does the default action of a key itself (text entry, list
  // moves); false when the control does it in DefaultKeyDown and DefaultKeyPress.
  virtual bool WidgetHandlesKeys() const { return true; }
  // Whether releasing the left button over the control is a click (labels, images); controls
  // whose widget reports clicks itself fire Click from there.
  virtual bool ClickOnRelease() const { return false; }
  // A mouse event from the desktop at `pixel` (widget coordinates).
  enum class MouseAction { Press, Release, DoubleClick };
  virtual void HandleMouse(MouseAction action, int button, int shiftState, int pixelX, int pixelY);
  friend class ControlEventFilter;

 private:
  Container& container_;
  Form& form_;
  std::string name_;
  int index_;
  QWidget* widget_;
  EventTable events_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Color backColor_ = colors::ButtonFace;
  Color foreColor_ = colors::Black;
};

}  // namespace torve::forms
