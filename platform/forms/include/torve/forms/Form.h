#pragma once
// A screen: a top-level window holding controls at fixed places. A screen class derives from
// Form, declares its controls as members with the names the screens use, and binds each handler
// (a member function named control_Event) with TORVE_BIND in its constructor:
//
//   class GOALS : public forms::Form {
//    public:
//     GOALS() : Form("GOALS") { TORVE_BIND(Form, Load); TORVE_BIND(cmdSave, Click); }
//     forms::CommandButton cmdSave{*this, "cmdSave"};
//     void Form_Load();
//     void cmdSave_Click();
//   };
//
// Handlers of a control array take the element's index first. Binding a name that no control,
// menu or timer of the form carries, an event the control does not raise, or a handler whose
// arguments do not match the event throws std::logic_error naming them.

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

class QMainWindow;
class QImage;
class QMenuBar;

namespace torve::forms {

class Menu;
class Timer;
class FormWindow;

enum class Modality { Modeless, Modal };
enum class WindowState { Normal, Minimized, Maximized };

// Why a form is being unloaded, with the numbers the original QueryUnload passed.
enum UnloadMode { kUnloadByUser = 0, kUnloadByCode = 1 };

class Form : public Container {
 public:
  // `name` is the screen's name (OPTIONS, GOALS, ...); the caption starts out the same.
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
  double ScaleWidth() const;
  double ScaleHeight() const;
  WindowState State() const;
  void SetState(WindowState state);
  void SetBackColor(Color color);
  Color BackColor() const { return backColor_; }

  // Help topic of the window; SendHelpKey opens `helpFile` at it (as the F1 key did).
  int HelpContextID = 0;
  void SendHelpKey(const std::string& helpFile);

  // Life of the form. Load fires the Load event once until the form is unloaded; Show loads the
  // form first. A modal Show returns when the form has been hidden or unloaded. Unload asks
  // QueryUnload and Unload (either may cancel) and returns false when cancelled.
  void Load();
  bool IsLoaded() const { return loaded_; }
  void Show(Modality modality = Modality::Modeless);
  void Hide();
  bool Visible() const;
  bool Unload(int mode = kUnloadByCode);
  // Unloads the form without asking and without events, as the end of the program does.
  void Dismiss();

  // The control that has the focus, if any.
  Control* ActiveControl() const { return focused_; }
  // Shows `menu`'s items as a pop-up at the pointer, without waiting.
  void PopupMenu(Menu& menu);
  Menu* LastPopupMenu() const { return lastPopup_; }

  // Drawing on the form's client area, under its controls.
  Canvas& Drawing() { return *canvas_; }
  // The form as it looks now: its client area (controls and drawing) with the menu bar.
  QImage Grab() const;
  QMainWindow& Window() const;

  // Controls, menus and timers by name, for binding and for the test harness.
  const std::vector<Control*>& Controls() const { return controls_; }
  const std::vector<Timer*>& Timers() const { return timers_; }
  const std::vector<Menu*>& Menus() const { return menus_; }

  Event<> OnLoad;
  Event<int&, int> OnQueryUnload;  // cancel, unload mode
  Event<int&> OnUnload;            // cancel
  Event<> OnResize;
  Event<> OnActivate;

  // Container
  Form& OwnerForm() override { return *this; }
  QWidget* ClientWidget() override;
  QMenuBar* MenuBarWidget();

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
  void FocusLeaves(Control& control);

  // Binds a handler by the names of its control and event (see TORVE_BIND).
  template <typename F, typename... Args>
  void BindHandler(const std::string& target, const std::string& event,
                   void (F::*handler)(Args...));

 private:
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
  std::unique_ptr<Canvas> canvas_;
  EventTable formEvents_;
  std::vector<std::pair<std::string, Named>> named_;
  std::vector<Control*> controls_;
  std::vector<Timer*> timers_;
  std::vector<Menu*> menus_;
  Control* focused_ = nullptr;
  Menu* lastPopup_ = nullptr;
  Color backColor_ = colors::ButtonFace;
  bool loaded_ = false;
};

// Every form now loaded, in the order they were created.
std::vector<Form*> LoadedForms();
// The loaded form whose caption is `caption`, or nullptr.
Form* FindLoadedForm(const std::string& caption);

// The hourglass pointer over every window of the program, on or off.
void SetHourglass(bool on);
bool IsHourglass();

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
