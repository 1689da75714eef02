#include "torve/forms/testing/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include "torve/forms/Control.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms::testing {
namespace {

// The roles of the controls a user gives input to, by the keys or the mouse.
const char* InputRoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::EditableText:
      return "text";
    case QAccessible::List:
      return "list";
    case QAccessible::Table:
      return "table";
    case QAccessible::Tree:
      return "tree";
    case QAccessible::ComboBox:
      return "combo box";
    case QAccessible::ScrollBar:
      return "scroll bar";
    case QAccessible::Slider:
      return "slider";
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<std::string> InputsWithoutAccessibleName(const Form& form) {
  std::vector<std::string> faults;
  for (const Control* control : form.Controls()) {
    QWidget* widget = DesktopWidgetOf(*control);
    if (widget == nullptr) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) continue;
    const char* role = InputRoleName(accessible->role());
    if (role == nullptr) continue;
    if (!accessible->text(QAccessible::Name).trimmed().isEmpty()) continue;
    faults.push_back(control->DesktopName() + " (" + role + ")");
  }
  return faults;
}

std::vector<std::string> OptionButtonsNotAnnouncedAsRadio(const Form& form) {
  std::vector<std::string> faults;
  for (const Control* control : form.Controls()) {
    if (dynamic_cast<const OptionButton*>(control) == nullptr) continue;
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(DesktopWidgetOf(*control));
    if (accessible != nullptr && accessible->role() == QAccessible::RadioButton) continue;
    faults.push_back(control->DesktopName());
  }
  return faults;
}

}  // namespace torve::forms::testing
