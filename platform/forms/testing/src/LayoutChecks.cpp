#include "torve/forms/testing/LayoutChecks.h"

#include <QGroupBox>
#include <QRect>
#include <QWidget>

#include "torve/forms/Control.h"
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

}  // namespace torve::forms::testing
