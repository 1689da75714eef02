#include "Widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

#include "torve/forms/Canvas.h"
#include "torve/forms/Control.h"
#include "torve/forms/Form.h"
#include "torve/forms/Keys.h"

namespace torve::forms {

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (canvas_ == nullptr) return;
  QPainter painter(this);
  painter.drawImage(0, 0, canvas_->Image());
}

FormWindow::FormWindow(Form& form) : form_(form) {}

QMenuBar* FormWindow::MenuBarWithEscape() {
  QMenuBar* bar = menuBar();
  if (!watchingMenuBar_) {
    bar->installEventFilter(this);
    watchingMenuBar_ = true;
  }
  return bar;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != menuBar() || event->type() != QEvent::KeyPress) return false;
  const auto* keyEvent = static_cast<QKeyEvent*>(event);
  if (keyEvent->key() != Qt::Key_Escape || keyEvent->modifiers() != Qt::NoModifier) return false;
  // A highlighted menu title: Esc leaves the menus, as the desktop does.
  if (menuBar()->activeAction() != nullptr) return false;
  bool taken = false;
  RunAtBoundary("KeyDown", form_.Name(), [&] { taken = form_.PressCancel(); });
  return taken;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The desktop's close command: the form decides, through QueryUnload and Unload. A fault in
  // those handlers leaves the window open.
  bool closed = !form_.IsLoaded();
  RunAtBoundary("close", form_.Name(), [&] { closed = closed || form_.Unload(kUnloadByUser); });
  if (!closed) {
    event->ignore();
    return;
  }
  event->accept();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  bool taken = false;
  RunAtBoundary("KeyDown", form_.Name(), [&] { taken = form_.PressCancel(); });
  if (!taken) QMainWindow::keyPressEvent(event);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (form_.IsLoaded()) RunAtBoundary("Resize", form_.Name(), [this] { form_.OnResize.Fire(); });
}

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  int state = shift::None;
  if (modifiers & Qt::ShiftModifier) state += shift::Shift;
  if (modifiers & Qt::ControlModifier) state += shift::Ctrl;
  if (modifiers & Qt::AltModifier) state += shift::Alt;
  return state;
}

int MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return mouse::Left;
    case Qt::RightButton:
      return mouse::Right;
    case Qt::MiddleButton:
      return mouse::Middle;
    default:
      return 0;
  }
}

int KeyCodeOfQtKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return key::F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return key::Back;
    case Qt::Key_Tab:
      return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return key::Return;
    case Qt::Key_Shift:
      return key::Shift;
    case Qt::Key_Control:
      return key::Control;
    case Qt::Key_Escape:
      return key::Escape;
    case Qt::Key_Space:
      return key::Space;
    case Qt::Key_PageUp:
      return key::PageUp;
    case Qt::Key_PageDown:
      return key::PageDown;
    case Qt::Key_End:
      return key::End;
    case Qt::Key_Home:
      return key::Home;
    case Qt::Key_Left:
      return key::Left;
    case Qt::Key_Up:
      return key::Up;
    case Qt::Key_Right:
      return key::Right;
    case Qt::Key_Down:
      return key::Down;
    case Qt::Key_Insert:
      return key::Insert;
    case Qt::Key_Delete:
      return key::Delete;
    default:
      return qtKey > 0 && qtKey < 128 ? qtKey : 0;
  }
}

QPalette WithDisabledColors(QPalette palette, const QPalette& from, QPalette::ColorGroup group) {
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto colorRole = static_cast<QPalette::ColorRole>(role);
    if (colorRole == QPalette::NoRole) continue;
    palette.setBrush(QPalette::Disabled, colorRole, from.brush(group, colorRole));
  }
  return palette;
}

void WatchWidget(Control& control, QWidget* widget) {
  auto* filter = new ControlEventFilter(control);
  filter->setParent(widget);
  widget->installEventFilter(filter);
}

bool ControlEventFilter::eventFilter(QObject* watched, QEvent* event) {
  const char* name = nullptr;
  switch (event->type()) {
    case QEvent::FocusIn:
      name = "GotFocus";
      break;
    case QEvent::KeyPress:
      name = "KeyDown";
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      name = "MouseDown";
      break;
    default:
      return false;
  }
  // A key or a click whose handler failed goes no further; the focus arrives all the same.
  bool consumed = event->type() != QEvent::FocusIn;
  Deliver(control_, name, [&] { consumed = Route(watched, event); });
  return consumed;
}

bool ControlEventFilter::Route(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn: {
      // Whatever moved the desktop's focus here (the user, or the desktop giving it back after a
      // message box or when the window is activated again), the layer's record follows; a move
      // the layer made itself finds the record already there. Only Qt passing its focus along
      // the window's chain because a LostFocus handler hid the control being left is no move:
      // the layer's move goes on to its own target. Nor is a move inside a hidden window (the X
      // server can activate a window just hidden, when the focus it gave back after a menu
      // arrives late): the record keeps the control the user left, for when the window returns.
      if (!control_.Parent().OwnerForm().Visible()) return false;
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      const bool passedOn = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
      if (!(passedOn && control_.Parent().LeavingFocus())) control_.SetFocus();
      return false;
    }
    case QEvent::KeyPress: {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      const int keyCode = KeyCodeOfQtKey(keyEvent->key());
      const int shiftState = ShiftStateOf(keyEvent->modifiers());
      if (keyCode == key::Tab || keyEvent->key() == Qt::Key_Backtab) {
        // The layer keeps the tab order, so Tab moves the focus the same way headless.
        control_.PressTab((shiftState & shift::Shift) == 0 && keyEvent->key() != Qt::Key_Backtab);
        return true;
      }
      const QString text = keyEvent->text();
      int charCode = text.size() == 1 ? CharCodeOf(text[0]) : 0;
      // A control character is no typing (the Delete key's DEL among them), but for Return,
      // Escape and Backspace, which type theirs. Nor is a key held with Alt or Ctrl: it is a
      // command (an access key, a shortcut) or nothing, though the desktop gives it a text.
      constexpr int DelCharacter = 127;
      const bool commandKey = (shiftState & (shift::Alt | shift::Ctrl)) != 0;
      if (commandKey || ((charCode < 32 || charCode == DelCharacter) && keyCode != key::Return &&
                         keyCode != key::Escape && keyCode != key::Back)) {
        charCode = 0;
      }
      if (keyCode == 0 && charCode == 0) return false;
      int code = keyCode != 0 ? keyCode : charCode;
      control_.OnKeyDown.Fire(code, shiftState);
      if (code == key::Escape && control_.Parent().PressCancel()) return true;
      const int typed = charCode;
      if (charCode != 0) control_.OnKeyPress.Fire(charCode);
      if (control_.WidgetHandlesKeys()) {
        // The widget would type the text of an Alt key itself.
        const bool altText = (shiftState & shift::Alt) != 0 && !text.isEmpty() && text[0].isPrint();
        if (code == 0 || altText || (typed != 0 && charCode == 0)) return true;
        if (charCode != typed) {
          control_.DefaultKeyPress(charCode);
          return true;
        }
        return false;
      }
      if (code != 0) control_.DefaultKeyDown(code, shiftState);
      if (charCode != 0) control_.DefaultKeyPress(charCode);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* mouseEvent = static_cast<QMouseEvent*>(event);
      const auto action = event->type() == QEvent::MouseButtonPress ? Control::MouseAction::Press
                          : event->type() == QEvent::MouseButtonRelease
                              ? Control::MouseAction::Release
                              : Control::MouseAction::DoubleClick;
      // Positions are reported against the control's own widget, whichever child got the event.
      QPoint at = mouseEvent->position().toPoint();
      if (auto* widget = qobject_cast<QWidget*>(watched); widget != control_.Widget()) {
        at = widget->mapTo(control_.Widget(), at);
      }
      control_.HandleMouse(action, MouseButtonOf(mouseEvent->button()),
                           ShiftStateOf(mouseEvent->modifiers()), at.x(), at.y());
      return false;
    }
    default:
      return false;
  }
}

}  // namespace torve::forms
