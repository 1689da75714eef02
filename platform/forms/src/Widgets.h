#pragma once
// Qt widgets that the layer's forms and controls are built from (internal).

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "torve/forms/Color.h"
#include "torve/forms/Control.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/Font.h"
#include "torve/forms/Picture.h"

class QImage;

namespace torve::forms {

class Control;
class Form;
class Canvas;

inline QColor ToQColor(Color c) {
  return QColor(c.red, c.green, c.blue);
}
inline Color FromQColor(const QColor& c) {
  return RGB(c.red(), c.green(), c.blue());
}
inline int ToPixels(double twips) {
  return static_cast<int>(twips / 15.0 + 0.5);
}

// Text crosses between the program (Windows-1252 bytes) and the desktop (Unicode) only here.
QString ToQ(std::string_view cp1252);
std::string FromQ(const QString& text);
// The Windows-1252 code of a typed character; 0 when the code page has none.
int CharCodeOf(QChar c);

QFont ToQFont(const Font& font);
// Shows `pointer` over `widget` (Default: the pointer of what holds it).
void ShowPointer(QWidget& widget, MousePointer pointer);
// ZOrder: 0 puts `widget` in front of its siblings, anything else behind them.
void Stack(QWidget& widget, int position);
// `palette` with the colours it draws disabled in taken from group `group` of `from`.
QPalette WithDisabledColors(QPalette palette, const QPalette& from, QPalette::ColorGroup group);

// The pixels behind a Picture.
struct PictureAccess {
  static Picture Wrap(QImage image);
  static const QImage& Pixels(const Picture& picture);
};

// A plain widget that shows a Canvas's image under its children.
class SurfaceWidget : public QWidget {
 public:
  explicit SurfaceWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetCanvas(Canvas* canvas) { canvas_ = canvas; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Canvas* canvas_ = nullptr;
};

// The top-level window of a form: turns the desktop's close and resize into the form's events.
class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(Form& form);
  Form& OwnerForm() const { return form_; }
  // The window's menu bar (made on first use), on which Esc is watched (see eventFilter).
  QMenuBar* MenuBarWithEscape();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Keys that reach the window itself: no control has the focus. Esc does what it does there.
  void keyPressEvent(QKeyEvent* event) override;
  // Esc on the menu bar while no menu is being chosen: the menu bar keeps the focus after a
  // command chosen by keys when no control of the window can take it back.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Form& form_;
  bool watchingMenuBar_ = false;
};

// Routes the desktop's focus, mouse and key events of a control's widgets to the control.
class ControlEventFilter : public QObject {
 public:
  explicit ControlEventFilter(Control& control) : control_(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Passes one focus, key or mouse event on; true when the control consumed it.
  bool Route(QObject* watched, QEvent* event);
  Control& control_;
};

// Runs `work` as the desktop delivers `event` to `control`: a fault in it is reported there.
template <typename F>
void Deliver(const Control& control, const char* event, F&& work) {
  RunAtBoundary(event, control.Name(), std::forward<F>(work));
}

// Routes the events of `widget` (the control's widget or one of its children) to `control`.
void WatchWidget(Control& control, QWidget* widget);

// Maps a desktop key to the program's key code (Keys.h); 0 when it has none.
int KeyCodeOfQtKey(int qtKey);
int ShiftStateOf(Qt::KeyboardModifiers modifiers);
int MouseButtonOf(Qt::MouseButton button);

}  // namespace torve::forms
