#include "torve/forms/Form.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "FocusMark.h"
#include "Widgets.h"
#include "WindowFrame.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Menu.h"
#include "torve/forms/Services.h"
#include "torve/forms/Timer.h"
#include "torve/sys/FlagScope.h"

namespace torve::forms {
namespace {

std::vector<Form*>& AllForms() {
  static std::vector<Form*> forms;
  return forms;
}

double ToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

}  // namespace

void ControlArrayBase::AddBinder(Binder binder) {
  ForEachElement(binder);
  binders_.push_back(std::move(binder));
}

void ControlArrayBase::ApplyBinders(EventTable& events, int index) const {
  for (const Binder& binder : binders_) binder(events, index);
}

void RegisterArray(Container& container, const std::string& name, ControlArrayBase& array) {
  container.OwnerForm().RegisterNamed(name, nullptr, &array);
}

void UnregisterArray(Container& container, const std::string& name) {
  container.OwnerForm().UnregisterNamed(name);
}

Form::Form(std::string name)
    : name_(std::move(name)),
      window_(std::make_unique<FormWindow>(*this)),
      focusMark_(std::make_unique<FocusMark>()) {
  auto* client = new SurfaceWidget;
  window_->setCentralWidget(client);
  canvas_.reset(new Canvas(*client));
  client->SetCanvas(canvas_.get());
  window_->setWindowTitle(ToQ(name_));
  client->setFont(ToQFont(font_));
  SetBackColor(backColor_);
  formEvents_.Add("Load", OnLoad);
  formEvents_.Add("QueryUnload", OnQueryUnload);
  formEvents_.Add("Unload", OnUnload);
  formEvents_.Add("Resize", OnResize);
  formEvents_.Add("Activate", OnActivate);
  RegisterNamed("Form", &formEvents_, nullptr);
  AllForms().push_back(this);
}

Form::~Form() {
  auto& all = AllForms();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  DropQueuedWork(*this);
  focused_ = nullptr;
  // The controls (members of the screen) are gone by now; the window goes with its children.
}

std::string Form::Caption() const {
  return FromQ(window_->windowTitle());
}

void Form::SetCaption(const std::string& caption) {
  window_->setWindowTitle(ToQ(caption));
}

double Form::Left() const {
  return ToTwips(window_->x());
}
double Form::Top() const {
  return ToTwips(window_->y());
}
double Form::Width() const {
  return ToTwips(window_->width() + FrameExtra(*window_).width());
}
double Form::Height() const {
  return ToTwips(window_->height() + FrameExtra(*window_).height());
}

void Form::Move(double left, double top, double width, double height) {
  // The size is the frame's: the client area is what is left inside the window manager's frame.
  const QSize frame = FrameExtra(*window_);
  window_->move(ToPixels(left), ToPixels(top));
  window_->resize(std::max(1, ToPixels(width) - frame.width()),
                  std::max(1, ToPixels(height) - frame.height()));
}

double Form::ScaleWidth() const {
  const double twips = ToTwips(window_->width());
  return scaleMode_ == forms::ScaleMode::Pixels ? twips / kTwipsPerPixel : twips;
}

double Form::ScaleHeight() const {
  QMenuBar* bar = window_->menuBar();
  const bool hasMenus =
      std::any_of(menus_.begin(), menus_.end(), [](const Menu* m) { return m->IsOnMenuBar(); });
  const int barHeight = hasMenus ? bar->sizeHint().height() : 0;
  const double twips = ToTwips(std::max(0, window_->height() - barHeight));
  return scaleMode_ == forms::ScaleMode::Pixels ? twips / kTwipsPerPixel : twips;
}

WindowState Form::State() const {
  if (window_->isMinimized()) return WindowState::Minimized;
  if (window_->isMaximized()) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form::SetState(WindowState state) {
  switch (state) {
    case WindowState::Normal:
      window_->setWindowState(Qt::WindowNoState);
      break;
    case WindowState::Minimized:
      window_->setWindowState(Qt::WindowMinimized);
      break;
    case WindowState::Maximized:
      window_->setWindowState(Qt::WindowMaximized);
      break;
  }
}

void Form::SetBackColor(Color color) {
  backColor_ = color;
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  // A form disabled while another window is in front (a dialog, an editor) keeps the look of its
  // controls, as windows disabled that way do on the desktop the screens were designed for: its
  // client area draws disabled in its normal colours. A control disabled itself still looks
  // disabled (Control::SetEnabled).
  window_->centralWidget()->setPalette(WithDisabledColors(palette, palette, QPalette::Active));
  window_->centralWidget()->setAutoFillBackground(true);
}

void Form::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case forms::BorderStyle::None:
      flags |= Qt::FramelessWindowHint;
      break;
    case forms::BorderStyle::FixedToolWindow:
    case forms::BorderStyle::SizableToolWindow:
      flags = Qt::Tool;
      break;
    case forms::BorderStyle::FixedDialog:
      flags = Qt::Dialog;
      break;
    default:
      break;
  }
  if (borderStyle_ != forms::BorderStyle::None) {
    flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (controlBox_) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  // A window without a task-bar button is a tool window of the program.
  if (!showInTaskbar_ && (flags & Qt::WindowType_Mask) == Qt::Window) {
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
  }
  // A window of another window is one the desktop keeps in front of its owner: the window
  // managers honour that for dialog windows.
  if (owner_ != nullptr && (flags & Qt::WindowType_Mask) == Qt::Window) {
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowMinMaxButtonsHint;
  }
  const bool shown = window_->isVisible();
  window_->setWindowFlags(flags);
  if (shown) {
    ApplyOwner();
    window_->show();
  }
}

void Form::SetOwnedBy(Form& owner) {
  owner_ = &owner;
  ApplyWindowFlags();
}

void Form::ApplyOwner() {
  if (owner_ == nullptr) return;
  // A new flag set gives the widget a new desktop window: the owner is given to each.
  window_->winId();
  owner_->window_->winId();
  window_->windowHandle()->setTransientParent(owner_->window_->windowHandle());
}

void Form::SetBorderStyle(forms::BorderStyle style) {
  borderStyle_ = style;
  ApplyWindowFlags();
}

void Form::SetControlBox(bool shown) {
  controlBox_ = shown;
  ApplyWindowFlags();
}

void Form::SetShowInTaskbar(bool shown) {
  showInTaskbar_ = shown;
  ApplyWindowFlags();
}

void Form::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // The enabled controls that keep the desktop's disabled colours from an earlier time they were
  // disabled themselves give them back, so that they keep their look (SetBackColor).
  if (!enabled) {
    for (Control* control : controls_) {
      if (!control->disabledColors_ || !control->Enabled()) continue;
      control->widget_->setPalette(QPalette());
      control->disabledColors_ = false;
    }
  }
  window_->setEnabled(enabled);
  if (!enabled) DropUnreachableFocus();
}

void Form::SetFont(const forms::Font& font) {
  font_ = font;
  ClientWidget()->setFont(ToQFont(font));
  for (Control* control : controls_) {
    if (!control->font_) control->FontChanged();
  }
}

void Form::ZOrder(int position) {
  Stack(*window_, position);
}

void Form::SetMousePointer(MousePointer pointer) {
  pointer_ = pointer;
  ShowPointer(*window_, pointer);
}

void Form::SendHelpKey(const std::string& helpFile) {
  Env().Media().ShowHelp(helpFile, HelpContextID);
}

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  for (Timer* timer : timers_) timer->FormLoaded();
  OnLoad.Fire();
}

void Form::Show(Modality modality) {
  Load();
  if (!loaded_) return;  // the Load handler unloaded the form again
  if (modality == Modality::Modal) window_->setWindowModality(Qt::ApplicationModal);
  ApplyOwner();
  NameInputsByTheirLabels();
  // A window shown again (its view closed) gives the desktop's focus back to the control the
  // layer recorded, not to whatever the desktop chose in it while it was hidden.
  if (focused_ != nullptr && focused_->IsReachable()) {
    focused_->Widget()->setFocus(Qt::ActiveWindowFocusReason);
  }
  window_->show();
  OnActivate.Fire();
  if (focused_ == nullptr && loaded_) TabToNext();
  if (modality == Modality::Modal) {
    Env().Modal().RunModal(*this);
    window_->setWindowModality(Qt::NonModal);
  }
}

void Form::Hide() {
  window_->hide();
}

bool Form::Visible() const {
  return window_->isVisible();
}

bool Form::Unload(int mode) {
  if (!loaded_) return true;
  OnBeforeCommand.Fire();
  int cancel = 0;
  OnQueryUnload.Fire(cancel, mode);
  if (cancel != 0) return false;
  OnUnload.Fire(cancel);
  if (cancel != 0) return false;
  if (Control* had = focused_; had != nullptr) {
    SetFocused(nullptr);
    had->OnLostFocus.Fire();
  }
  Dismiss();
  return true;
}

void Form::Dismiss() {
  SetFocused(nullptr);
  for (Timer* timer : timers_) timer->FormUnloaded();
  const bool wasLoaded = loaded_;
  loaded_ = false;
  window_->hide();
  if (owner_ != nullptr) {
    if (window_->windowHandle() != nullptr) window_->windowHandle()->setTransientParent(nullptr);
    owner_ = nullptr;
    ApplyWindowFlags();
  }
  if (wasLoaded && whenUnloaded_) {
    std::function<void()> then = whenUnloaded_;
    then();
  }
}

void Form::ReturnDesktopFocus() {
  QWidget* last = window_->focusWidget();
  if (last == nullptr) return;
  QFocusEvent returned(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(last, &returned);
}

void Form::RefocusAfterMessage() {
  if (!window_->isVisible()) return;
  window_->activateWindow();
  if (focused_ != nullptr && focused_->IsReachable()) {
    focused_->Widget()->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void Form::PopupMenu(Menu& menu) {
  lastPopup_ = &menu;
  menu.PopUp();
}

Picture Form::Snapshot() const {
  return PictureAccess::Wrap(Grab());
}

QImage Form::Grab() const {
  for (Control* control : controls_) control->Refresh();
  window_->ensurePolished();
  if (QLayout* layout = window_->layout()) layout->activate();
  return window_->grab().toImage();
}

QMainWindow& Form::Window() const {
  return *window_;
}

QWidget* Form::ClientWidget() {
  return window_->centralWidget();
}

QMenuBar* Form::MenuBarWidget() {
  return window_->MenuBarWithEscape();
}

void Form::RegisterNamed(const std::string& name, EventTable* events, ControlArrayBase* array) {
  UnregisterNamed(name);
  named_.emplace_back(name, Named{events, array});
}

void Form::UnregisterNamed(const std::string& name) {
  named_.erase(std::remove_if(named_.begin(), named_.end(),
                              [&](const auto& entry) { return entry.first == name; }),
               named_.end());
}

const Form::Named& Form::FindNamed(const std::string& target) const {
  for (const auto& [name, named] : named_) {
    if (name == target) return named;
  }
  throw std::logic_error("form " + name_ + " has no control, menu or timer named " + target);
}

EventBase& Form::FindEvent(EventTable& events, const std::string& target,
                           const std::string& event) const {
  EventBase* found = events.Find(event);
  if (found == nullptr) {
    throw std::logic_error("control " + target + " of form " + name_ + " has no event " + event);
  }
  return *found;
}

void Form::MismatchedHandler(const std::string& target, const std::string& event) const {
  throw std::logic_error("handler " + target + "_" + event + " of form " + name_ +
                         " does not take the arguments of the event");
}

void Form::AddControl(Control& control) {
  controls_.push_back(&control);
  tabOrder_.push_back(&control);
}

void Form::RemoveControl(Control& control) {
  if (focused_ == &control) SetFocused(nullptr);
  cancelControls_.erase(std::remove(cancelControls_.begin(), cancelControls_.end(), &control),
                        cancelControls_.end());
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  tabOrder_.erase(std::remove(tabOrder_.begin(), tabOrder_.end(), &control), tabOrder_.end());
}

void Form::SetTabIndexOf(Control& control, int index) {
  tabOrder_.erase(std::remove(tabOrder_.begin(), tabOrder_.end(), &control), tabOrder_.end());
  index = std::clamp(index, 0, static_cast<int>(tabOrder_.size()));
  tabOrder_.insert(tabOrder_.begin() + index, &control);
}

void Form::TabToNext(bool forward) {
  const int count = static_cast<int>(tabOrder_.size());
  if (count == 0) return;
  const auto at = std::find(tabOrder_.begin(), tabOrder_.end(), focused_);
  int start =
      at == tabOrder_.end() ? (forward ? count - 1 : 0) : static_cast<int>(at - tabOrder_.begin());
  for (int step = 1; step <= count; ++step) {
    const int i = ((start + (forward ? step : -step)) % count + count) % count;
    Control* candidate = tabOrder_[static_cast<std::size_t>(i)];
    if (candidate->TabStop() && candidate->CanFocus() && candidate->IsReachable()) {
      MoveFocus(candidate);
      return;
    }
  }
}

bool Form::PressCancel() {
  for (Control* cancel : cancelControls_) {
    if (cancel->IsReachable()) {
      cancel->OnClick.Fire();
      return true;
    }
  }
  if (!escapeAction_ || !IsLoaded() || !Enabled()) return false;
  escapeAction_();
  return true;
}

void Form::SetCancelControl(Control& control, bool cancel) {
  cancelControls_.erase(std::remove(cancelControls_.begin(), cancelControls_.end(), &control),
                        cancelControls_.end());
  if (cancel) cancelControls_.push_back(&control);
}

void Form::SetFocused(Control* control) {
  focused_ = control;
  focusMark_->Follow(control != nullptr ? control->Widget() : nullptr);
}

void Form::DropUnreachableFocus() {
  if (focused_ == nullptr || focused_->IsReachable()) return;
  Control* had = focused_;
  SetFocused(nullptr);
  had->OnLostFocus.Fire();
}

void Form::AddTimer(Timer& timer) {
  timers_.push_back(&timer);
}

void Form::RemoveTimer(Timer& timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
}

void Form::AddMenu(Menu& menu) {
  menus_.push_back(&menu);
}

void Form::RemoveMenu(Menu& menu) {
  if (lastPopup_ == &menu) lastPopup_ = nullptr;
  menus_.erase(std::remove(menus_.begin(), menus_.end(), &menu), menus_.end());
}

void Form::MoveFocus(Control* target) {
  if (focused_ == target) return;
  Control* previous = focused_;
  SetFocused(nullptr);
  if (previous != nullptr) {
    const sys::FlagScope leaving(leavingFocus_);
    previous->OnLostFocus.Fire();
    // A LostFocus handler that moved the focus itself has the last word.
    if (focused_ != nullptr) return;
  }
  SetFocused(target);
  if (target == nullptr) return;
  target->Widget()->setFocus(Qt::OtherFocusReason);
  target->OnGotFocus.Fire();
}

std::vector<Form*> LoadedForms() {
  std::vector<Form*> loaded;
  for (Form* form : AllForms()) {
    if (form->IsLoaded()) loaded.push_back(form);
  }
  return loaded;
}

Form* FindLoadedForm(const std::string& caption) {
  for (Form* form : AllForms()) {
    if (form->IsLoaded() && form->Caption() == caption) return form;
  }
  return nullptr;
}

namespace {
bool hourglass = false;
std::string applicationTitle;
}  // namespace

void SetApplicationTitle(const std::string& title) {
  // Kept as the program's own: as Qt's display name it would be appended to every caption.
  applicationTitle = title;
}

std::string ApplicationTitle() {
  return applicationTitle;
}

void SetHourglass(bool on) {
  if (on == hourglass) return;
  hourglass = on;
  if (on) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool IsHourglass() {
  return hourglass;
}

ScreenArea ScreenSize() {
  const QRect r = QGuiApplication::primaryScreen()->geometry();
  return {ToTwips(r.x()), ToTwips(r.y()), ToTwips(r.width()), ToTwips(r.height())};
}

ScreenArea WorkArea() {
  const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
  return {ToTwips(r.x()), ToTwips(r.y()), ToTwips(r.width()), ToTwips(r.height())};
}

}  // namespace torve::forms
