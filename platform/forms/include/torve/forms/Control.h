#pragma once
// The base of every visible control. Positions and sizes are in twips (15 per pixel) relative to
// the control's container, whatever the form's drawing scale. Every text a control takes or gives
// (captions, text, list entries, typed characters) is the program's Windows-1252 text, one byte a
// character, so byte rules and caret positions hold as written. The control's desktop widget
// belongs to the control and stays inside the layer; the layer, not the desktop, decides which
// control has the focus and fires GotFocus and LostFocus, so that the order of events is the same
// on a desktop and offscreen.

#include <optional>
#include <string>

#include "torve/forms/Color.h"
#include "torve/forms/Event.h"
#include "torve/forms/Font.h"

class QWidget;

namespace torve::forms {

class Form;
class Control;

inline constexpr double kTwipsPerPixel = 15.0;

// The pointer shown over a control or form.
enum class MousePointer { Default = 0, Arrow = 1, IBeam = 3, Hourglass = 11 };

// Something that holds controls: a form, a frame or a picture box.
class Container {
 public:
  virtual ~Container() = default;
  virtual Form& OwnerForm() = 0;

 protected:
  friend class Control;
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
  // The object name of the control's desktop widget: its name, with "(index)" for an element of a
  // control array ("interfaceOptions(2)").
  std::string DesktopName() const;
  Form& Parent() const { return form_; }
  Container& ContainerOf() const { return container_; }
  // True when `container` holds this control, directly or through other containers.
  bool IsInside(const Container& container) const;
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
  // own value but takes no input (IsReachable). Hiding or disabling a control changes its state
  // first; then, if it or (for a container) one of its controls had the focus, LostFocus fires
  // there and no control has the focus.
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // True when the control is visible and enabled together with all its containers, and its form
  // is loaded and enabled: only then does a click or a key reach it.
  bool IsReachable() const;

  Color BackColor() const { return backColor_; }
  void SetBackColor(Color color);
  // A caption is drawn in the fore colour as far as that reads on the back colour, else mixed
  // toward black or white until it does (ReadableOn); ForeColor stays as set.
  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color color);
  // The control's font; until one is set, the form's.
  forms::Font Font() const;
  void SetFont(const forms::Font& font);
  // The name a screen reader says for a control that has no caption and no label beside it.
  void SetAccessibleName(const std::string& name);
  void SetFont(const std::string& family, double pointSize, bool bold) {
    SetFont(forms::Font{family, pointSize, bold});
  }
  // The family the text is drawn in (see ShownFamily).
  std::string ShownFontFamily() const;
  MousePointer Pointer() const { return pointer_; }
  void SetMousePointer(MousePointer pointer);
  // 0 puts the control in front of the others of its container, 1 behind them.
  void ZOrder(int position = 0);
  // Whether the control is in front of `other` (same container).
  bool IsInFrontOf(const Control& other) const;

  // The order of the Tab key: TabIndex is the control's place among the form's controls
  // (0 first; setting it moves the others up or down one place); Tab skips controls whose TabStop
  // is off and those that cannot take the focus now.
  int TabIndex() const;
  void SetTabIndex(int index);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop) { tabStop_ = stop; }

  // Takes the design settings of `model` (an element of the same control array): size, colours,
  // font and what each kind adds (captions, chart settings, ...). Place and visibility stay.
  virtual void CopyDesignFrom(const Control& model);

  // Brings the control's drawing up to date with its data now (a chart builds its lines).
  virtual void Refresh() {}

  // Whether the control can hold the focus (buttons, text and list boxes, grids, ...).
  virtual bool CanFocus() const { return false; }
  // Moves the focus here: LostFocus of the control that had it, then GotFocus of this one.
  void SetFocus();
  bool HasFocus() const;

  // Keys as a desktop control receives them: KeyDown with the key code (a handler may set it to 0
  // to swallow the key), then for a character KeyPress with its Windows-1252 code (0 swallows
  // it), then the control's own handling of the key. Tab (Shift+Tab) fires Tab instead and, unless
  // a handler kept the key in the control, moves the focus to the next (previous) control in tab
  // order.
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
  // Tab (forward true) or Shift+Tab pressed on the control, before the focus moves on: a handler
  // that uses the key within the control (a grid moving to its next cell) sets `kept`, and the
  // focus stays.
  Event<bool, bool&> OnTab;  // forward, kept

 protected:
  // The control's desktop widget, for the layer's own control classes.
  QWidget* Widget() const { return widget_; }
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
  // Called after the font changed (a label that sizes itself to its caption resizes).
  virtual void FontChanged() {}
  // What Tab (forward) or Shift+Tab on the control does: Tab fires, then the focus moves on
  // unless a handler kept the key.
  void PressTab(bool forward);
  friend class ControlEventFilter;
  friend class Form;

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
  bool ownColors_ = false;  // a colour was set: the control draws in its colours, enabled or not
  bool disabledColors_ = false;  // the desktop's disabled colours were given (SetEnabled)
  std::optional<forms::Font> font_;
  MousePointer pointer_ = MousePointer::Default;
  bool tabStop_ = true;
};

}  // namespace torve::forms
