#pragma once
// A screen: a top-level window holding controls at fixed places. A screen class derives from
// Form, declares its controls as members with the names the screens use, and binds each handler
// (a member function named control_Event) with TORVE_BIND in its constructor:
//
//   class TagTableEditor : public forms::Form {
//    public:
//     TagTableEditor() : Form("TagTableEditor") { TORVE_BIND(Form, Load); TORVE_BIND(cmdSave,
//     Click); } forms::CommandButton cmdSave{*this, "cmdSave"}; void Form_Load(); void
//     cmdSave_Click();
//   };
//
// Handlers of a control array take the element's index first. Binding a name that no control,
// menu or timer of the form carries, an event the control does not raise, or a handler whose
// arguments do not match the event throws std::logic_error naming them.
//
// Building a screen:
// - Lay the controls out in the constructor in twips on the design area (9450 x 7050, see
//   screens::FitFormToScreen), set captions, fonts and colours there: that is the design state.
// - Texts are the program's Windows-1252 bytes everywhere (controls, dialogs, files).
// - Keep a screen that other screens open in a FormSlot (FormSlot.h): it is created on first use
//   and, once unloaded, built again from its design state when next used.
// - Shared behaviour attaches to a control's events with Event::Attach, so the screen binds only
//   its own handlers: screens::CellEditSession (in-cell grid editing), screens::ChartPages (pages
//   of small charts), the menu commands of ScreenCommands.h and SaveScreenImage with the
//   program's ProgramProfile (common/ui).
// - Never include a desktop (Qt) header in a screen: everything a screen needs is a property here.
//
// Testing a screen (forms/testing/Harness.h): create a TestEnvironment, show the screen, work it
// with Click, Type, Key, Select, ClickCell, ... (each refuses a control the user could not reach),
// script the dialogs and modal forms it will show, and read the controls. SavePng writes what it
// looks like; open the file and look at it.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "torve/forms/Canvas.h"
#include "torve/forms/Color.h"
#include "torve/forms/Control.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Event.h"
#include "torve/forms/Font.h"
#include "torve/forms/Picture.h"

class QMainWindow;
class QImage;
class QMenuBar;

namespace torve::forms {

class Menu;
class Timer;
class FormWindow;
class FocusMark;

enum class Modality { Modeless, Modal };
enum class WindowState { Normal, Minimized, Maximized };
// The frame of a window: none (a splash), fixed, sizable, a fixed dialog, or a tool window.
enum class BorderStyle {
  None = 0,
  FixedSingle = 1,
  Sizable = 2,
  FixedDialog = 3,
  FixedToolWindow = 4,
  SizableToolWindow = 5
};
// The unit of ScaleWidth and ScaleHeight. Control places and sizes, and mouse positions, are in
// twips whatever the scale mode; a formula that divides a twips size by TwipsPerPixel gets
// pixels, and pixels is what ScaleWidth gives in Pixels mode, so no size is converted twice.
enum class ScaleMode { Twips = 1, Pixels = 3 };

// Why a form is being unloaded, as QueryUnload receives it: 0 the user closed it, 1 code did.
enum UnloadMode { kUnloadByUser = 0, kUnloadByCode = 1 };

class Form : public Container {
 public:
  // `name` is the screen's name (MainMenuScreen, TagTableEditor, ...); the caption starts out the
  // same.
  explicit Form(std::string name);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Outer size and place in twips; ScaleWidth and ScaleHeight are the inner (client) size.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void Move(double left, double top, double width, double height);
  // The inner (client) size, in the form's scale mode.
  double ScaleWidth() const;
  double ScaleHeight() const;
  forms::ScaleMode ScaleMode() const { return scaleMode_; }
  void SetScaleMode(forms::ScaleMode mode) { scaleMode_ = mode; }
  WindowState State() const;
  void SetState(WindowState state);
  void SetBackColor(Color color);
  Color BackColor() const { return backColor_; }

  // Window properties. BorderStyle None gives a frameless window; without the control box the
  // window has no system menu and close box; ShowInTaskbar puts a button on the task bar.
  forms::BorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(forms::BorderStyle style);
  bool ControlBox() const { return controlBox_; }
  void SetControlBox(bool shown);
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void SetShowInTaskbar(bool shown);
  // A disabled form takes no clicks or keys: none of its controls is reachable.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The font of the form and of every control without one of its own.
  forms::Font Font() const { return font_; }
  void SetFont(const forms::Font& font);
  // 0 brings the window in front of the program's other windows, 1 puts it behind them.
  void ZOrder(int position = 0);
  MousePointer Pointer() const { return pointer_; }
  void SetMousePointer(MousePointer pointer);

  // Help topic of the window; SendHelpKey opens `helpFile` at it (as the F1 key did).
  int HelpContextID = 0;
  void SendHelpKey(const std::string& helpFile);

  // Life of the form. Load fires the Load event once until the form is unloaded; Show loads the
  // form first and gives the focus to the first control in tab order that can take it, when no
  // control has it. A modal Show returns when the form has been hidden or unloaded. Unload fires
  // OnBeforeCommand, then asks QueryUnload and Unload (either may cancel) and returns false when
  // cancelled.
  void Load();
  bool IsLoaded() const { return loaded_; }
  void Show(Modality modality = Modality::Modeless);
  void Hide();
  bool Visible() const;
  bool Unload(int mode = kUnloadByCode);
  // Unloads the form without asking and without events, as the end of the program does.
  void Dismiss();
  // Runs `then` each time the form has been unloaded (by Unload or Dismiss).
  void WhenUnloaded(std::function<void()> then) { whenUnloaded_ = std::move(then); }
  // Makes the form a window of `owner`'s until it is unloaded: the desktop keeps it in front of
  // its owner, whichever of the two the user works in. Takes effect from the next Show.
  void SetOwnedBy(Form& owner);
  Form* OwnedBy() const { return owner_; }

  // The control that has the focus, if any.
  Control* ActiveControl() const { return focused_; }
  // True while the layer moves the focus and the control it leaves runs its LostFocus.
  bool LeavingFocus() const { return leavingFocus_; }
  // The desktop gives the focus back to the window's last focused control, as it does when a
  // message box over the window closes or the window is activated again; the layer's record
  // follows it (GotFocus fires there when the record had moved elsewhere).
  void ReturnDesktopFocus();
  // After a message box over the window closed: the window is the active one again and the
  // control that has the focus takes the keys again, whatever widget the desktop gave them to (the
  // menu bar whose access key opened the box keeps them otherwise).
  void RefocusAfterMessage();
  // Moves the focus as Tab (forward) or Shift+Tab does; nothing when no control can take it.
  void TabToNext(bool forward = true);
  // What Esc does when no KeyDown handler took it: clicks the first of the form's cancel buttons
  // (CommandButton::SetCancel) that can be reached now, else runs the escape action. Returns
  // whether either was done. Esc pressed while no control has the focus does the same.
  bool PressCancel();
  // What Esc does on a window without a cancel button (a read-only view closes).
  void SetEscapeAction(std::function<void()> action) { escapeAction_ = std::move(action); }
  // The form's focusable controls in tab order.
  const std::vector<Control*>& TabOrder() const { return tabOrder_; }
  // Shows `menu`'s items as a pop-up at the pointer, without waiting.
  void PopupMenu(Menu& menu);
  Menu* LastPopupMenu() const { return lastPopup_; }

  // Drawing on the form's client area, under its controls.
  Canvas& Drawing() { return *canvas_; }
  // The form as it looks now: its client area (controls and drawing) with the menu bar.
  Picture Snapshot() const;

  // Controls, menus and timers by name, for binding and for the test harness.
  const std::vector<Control*>& Controls() const { return controls_; }
  const std::vector<Timer*>& Timers() const { return timers_; }
  const std::vector<Menu*>& Menus() const { return menus_; }

  Event<> OnLoad;
  Event<int&, int> OnQueryUnload;  // cancel, unload mode
  Event<int&> OnUnload;            // cancel
  Event<> OnResize;
  Event<> OnActivate;
  // Fired before a menu command of the form runs and before its unload handlers: neither moves
  // the focus, so an edit still open in one of the form's controls commits here.
  Event<> OnBeforeCommand;

  // Container
  Form& OwnerForm() override { return *this; }

  // Registration by the controls, menus and timers themselves.
  void RegisterNamed(const std::string& name, EventTable* events, ControlArrayBase* array);
  void UnregisterNamed(const std::string& name);
  void AddControl(Control& control);
  void RemoveControl(Control& control);
  void AddTimer(Timer& timer);
  void RemoveTimer(Timer& timer);
  void AddMenu(Menu& menu);
  void RemoveMenu(Menu& menu);
  // Focus bookkeeping used by Control.
  void MoveFocus(Control* target);
  // Fires LostFocus when the control that has the focus can no longer be reached.
  void DropUnreachableFocus();
  void SetTabIndexOf(Control& control, int index);
  // Makes `control` one of the buttons Esc clicks, or no longer one.
  void SetCancelControl(Control& control, bool cancel);

  // Binds a handler by the names of its control and event (see TORVE_BIND).
  template <typename F, typename... Args>
  void BindHandler(const std::string& target, const std::string& event,
                   void (F::*handler)(Args...));

 private:
  // Ties each input control (a text box, a list, a grid, a scroll bar, a check box without a
  // caption) that has no name of its own to the label beside it (above or to its left, else below
  // or to its right), as that label's buddy, so that a screen reader says the label's caption; a
  // control with no label beside it is named by the caption of its frame, if any.
  void NameInputsByTheirLabels();
  friend class Control;
  friend class Menu;
  friend class FormWindow;
  friend class QtPrinting;
  QWidget* ClientWidget() override;
  QMenuBar* MenuBarWidget();
  QMainWindow& Window() const;
  QImage Grab() const;
  void ApplyWindowFlags();
  // Gives the desktop's window the owner's window as the one it stays in front of.
  void ApplyOwner();
  // Records the control that has the focus (null: none) and puts the focus mark around it.
  void SetFocused(Control* control);

  struct Named {
    EventTable* events = nullptr;
    ControlArrayBase* array = nullptr;
  };
  const Named& FindNamed(const std::string& target) const;
  EventBase& FindEvent(EventTable& events, const std::string& target,
                       const std::string& event) const;
  [[noreturn]] void MismatchedHandler(const std::string& target, const std::string& event) const;
  template <typename F, typename... Rest>
  void BindArrayHandler(ControlArrayBase& array, const std::string& target,
                        const std::string& event, F* self, void (F::*handler)(int, Rest...));

  std::string name_;
  std::unique_ptr<FormWindow> window_;
  Form* owner_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
  EventTable formEvents_;
  std::vector<std::pair<std::string, Named>> named_;
  std::vector<Control*> controls_;
  std::vector<Timer*> timers_;
  std::vector<Menu*> menus_;
  Control* focused_ = nullptr;
  bool leavingFocus_ = false;
  Menu* lastPopup_ = nullptr;
  std::unique_ptr<FocusMark> focusMark_;
  std::vector<Control*> tabOrder_;
  std::vector<Control*> cancelControls_;
  std::function<void()> escapeAction_;
  Color backColor_ = colors::ButtonFace;
  forms::Font font_;
  forms::BorderStyle borderStyle_ = forms::BorderStyle::Sizable;
  forms::ScaleMode scaleMode_ = forms::ScaleMode::Twips;
  MousePointer pointer_ = MousePointer::Default;
  std::function<void()> whenUnloaded_;
  bool controlBox_ = true;
  bool showInTaskbar_ = true;
  bool enabled_ = true;
  bool loaded_ = false;
};

// Every form now loaded, in the order they were created.
std::vector<Form*> LoadedForms();
// The loaded form whose caption is `caption`, or nullptr.
Form* FindLoadedForm(const std::string& caption);

// The hourglass pointer over every window of the program, on or off.
void SetHourglass(bool on);
bool IsHourglass();
// The hourglass for the life of the object, restored however the scope is left.
class HourglassPointer {
 public:
  HourglassPointer() : before_(IsHourglass()) { SetHourglass(true); }
  ~HourglassPointer() { SetHourglass(before_); }
  HourglassPointer(const HourglassPointer&) = delete;
  HourglassPointer& operator=(const HourglassPointer&) = delete;

 private:
  bool before_;
};

// The program's title, as the task list shows it (empty until set).
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

// The screen and its work area (the screen less task bars), in twips.
struct ScreenArea {
  double left = 0, top = 0, width = 0, height = 0;
};
ScreenArea ScreenSize();
ScreenArea WorkArea();

template <typename F, typename... Args>
void Form::BindHandler(const std::string& target, const std::string& event,
                       void (F::*handler)(Args...)) {
  F* self = dynamic_cast<F*>(this);
  const Named& named = FindNamed(target);
  if (named.array != nullptr) {
    if constexpr (sizeof...(Args) >= 1) {
      using First = std::tuple_element_t<0, std::tuple<Args...>>;
      if constexpr (std::is_same_v<First, int>) {
        BindArrayHandler(*named.array, target, event, self, handler);
        return;
      }
    }
    MismatchedHandler(target, event);
  }
  auto* typed = dynamic_cast<Event<Args...>*>(&FindEvent(*named.events, target, event));
  if (typed == nullptr) MismatchedHandler(target, event);
  typed->Bind([self, handler](Args... args) { (self->*handler)(args...); });
}

template <typename F, typename... Rest>
void Form::BindArrayHandler(ControlArrayBase& array, const std::string& target,
                            const std::string& event, F* self, void (F::*handler)(int, Rest...)) {
  if (dynamic_cast<Event<Rest...>*>(&FindEvent(array.PrototypeEvents(), target, event)) ==
      nullptr) {
    MismatchedHandler(target, event);
  }
  array.AddBinder([self, handler, event](EventTable& events, int index) {
    static_cast<Event<Rest...>*>(events.Find(event))->Bind([self, handler, index](Rest... args) {
      (self->*handler)(index, args...);
    });
  });
}

}  // namespace torve::forms

// Binds the member function control_event of the screen to the event `event` of its control,
// menu or timer `control` (`Form` names the form itself: TORVE_BIND(Form, Load) binds Form_Load).
#define TORVE_BIND(control, event) \
  this->BindHandler(#control, #event, &std::remove_cvref_t<decltype(*this)>::control##_##event)
