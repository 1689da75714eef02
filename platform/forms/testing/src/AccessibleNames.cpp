#include "torve/forms/testing/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <map>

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
    case QAccessible::CheckBox:
      return "check box";
    default:
      return nullptr;
  }
}

// Each input control of the form with its role and the name the desktop gives it.
struct NamedInput {
  const Control* control;
  const char* role;
  QString name;
};

std::vector<NamedInput> InputsOf(const Form& form) {
  std::vector<NamedInput> inputs;
  for (const Control* control : form.Controls()) {
    QWidget* widget = DesktopWidgetOf(*control);
    if (widget == nullptr) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) continue;
    const char* role = InputRoleName(accessible->role());
    if (role == nullptr) continue;
    inputs.push_back({control, role, accessible->text(QAccessible::Name).simplified()});
  }
  return inputs;
}

}  // namespace

std::vector<std::string> InputsWithoutAccessibleName(const Form& form) {
  std::vector<std::string> faults;
  for (const NamedInput& input : InputsOf(form)) {
    if (input.name.isEmpty()) {
      faults.push_back(input.control->DesktopName() + " (" + input.role + ")");
    }
  }
  return faults;
}

std::vector<std::string> InputsSharingAName(const Form& form) {
  std::map<QString, std::vector<std::string>> byName;
  for (const NamedInput& input : InputsOf(form)) {
    if (!input.name.isEmpty()) byName[input.name].push_back(input.control->DesktopName());
  }
  std::vector<std::string> faults;
  for (const auto& [name, controls] : byName) {
    if (controls.size() < 2) continue;
    std::string fault = name.toStdString() + ":";
    for (const std::string& control : controls) fault += " " + control;
    faults.push_back(fault);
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
