#include "torve/forms/testing/LayoutChecks.h"

#include <QGroupBox>
#include <QRect>
#include <QWidget>

#include "torve/forms/Control.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms::testing {
namespace {

// The area of `container` that a control can show in: a frame's border line is drawn on its
// outermost pixels, the rest of any container is all inside.
QRect Inside(const QWidget& container) {
  const QRect area = container.rect();
  if (qobject_cast<const QGroupBox*>(&container) != nullptr) return area.adjusted(1, 1, -1, -1);
  return area;
}

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// Whether `control` stands wholly on `picture`, a picture box beneath it that the window draws as
// its backdrop (a diagram its buttons are placed on).
bool LiesOnBackdrop(const Control& control, const Control& picture) {
  if (dynamic_cast<const PictureBox*>(&picture) == nullptr) return false;
  const QWidget* above = DesktopWidgetOf(control);
  const QWidget* below = DesktopWidgetOf(picture);
  if (!below->geometry().contains(above->geometry())) return false;
  const QObjectList& stack = below->parentWidget()->children();
  return stack.indexOf(below) < stack.indexOf(above);
}

}  // namespace

std::vector<std::string> ControlsOutsideTheirContainers(const Form& form) {
  std::vector<std::string> faults;
  for (const Control* control : form.Controls()) {
    if (!control->Visible()) continue;
    const QWidget* widget = DesktopWidgetOf(*control);
    const QWidget* container = widget->parentWidget();
    if (container == nullptr) continue;
    const QRect inside = Inside(*container);
    if (inside.contains(widget->geometry())) continue;
    faults.push_back(control->DesktopName() + ": " + Describe(widget->geometry()) + " outside " +
                     container->objectName().toStdString() + " " + Describe(inside));
  }
  return faults;
}

std::vector<std::string> ControlsOverlappingSiblings(const Form& form) {
  std::vector<std::string> faults;
  std::vector<const Control*> shown;
  for (const Control* control : form.Controls()) {
    const QWidget* widget = DesktopWidgetOf(*control);
    if (widget->isVisibleTo(widget->window())) shown.push_back(control);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QWidget* widget = DesktopWidgetOf(*shown[i]);
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const QWidget* other = DesktopWidgetOf(*shown[j]);
      if (other->parentWidget() != widget->parentWidget()) continue;
      const QRect shared = widget->geometry().intersected(other->geometry());
      if (shared.isEmpty()) continue;
      if (LiesOnBackdrop(*shown[i], *shown[j]) || LiesOnBackdrop(*shown[j], *shown[i])) continue;
      faults.push_back(shown[i]->DesktopName() + " over " + shown[j]->DesktopName() + ": " +
                       Describe(shared));
    }
  }
  return faults;
}

}  // namespace torve::forms::testing
