#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <limits>
#include <vector>

#include "torve/forms/Control.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"

namespace torve::forms {
namespace {

// How far a label may stand from the control it names, in pixels: above it, or to its left.
constexpr int kLabelAboveReach = 40;
constexpr int kLabelLeftReach = 80;
// Edges that touch or overlap by this much still count as beside.
constexpr int kEdgeSlack = 4;

bool TakesInput(const QWidget& widget) {
  return qobject_cast<const QLineEdit*>(&widget) != nullptr ||
         qobject_cast<const QTextEdit*>(&widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
         qobject_cast<const QAbstractItemView*>(&widget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
         qobject_cast<const QComboBox*>(&widget) != nullptr;
}

// The distance from `label` to `input` when the label stands right above it or right to its left
// (sharing some of its width or height); none otherwise.
int DistanceBeside(const QRect& label, const QRect& input) {
  const bool sharesColumns = label.left() < input.right() && input.left() < label.right();
  const bool sharesRows = label.top() < input.bottom() && input.top() < label.bottom();
  const int above = input.top() - label.bottom();
  if (sharesColumns && above >= -kEdgeSlack && above <= kLabelAboveReach) return std::max(above, 0);
  const int left = input.left() - label.right();
  if (sharesRows && left >= -kEdgeSlack && left <= kLabelLeftReach) return std::max(left, 0);
  return std::numeric_limits<int>::max();
}

bool IsBuddyOfAny(const QWidget& input) {
  for (const QObject* sibling : input.parentWidget()->children()) {
    const auto* label = qobject_cast<const QLabel*>(sibling);
    if (label != nullptr && label->buddy() == &input) return true;
  }
  return false;
}

// The name a control has for assistive technology now: its own, or its buddy label's caption.
QString NameOf(const QWidget& widget) {
  if (!widget.accessibleName().isEmpty()) return widget.accessibleName();
  for (const QObject* sibling : widget.parentWidget()->children()) {
    const auto* label = qobject_cast<const QLabel*>(sibling);
    if (label != nullptr && label->buddy() == &widget) return label->text().remove('&');
  }
  return {};
}

}  // namespace

// The names assistive technology gives the form's input controls.
void Form::NameInputsByTheirLabels() {
  std::vector<Control*> unnamed;
  for (Control* control : Controls()) {
    QWidget* input = control->Widget();
    if (!TakesInput(*input) || input->parentWidget() == nullptr) continue;
    if (!input->accessibleName().isEmpty() || IsBuddyOfAny(*input)) continue;
    QLabel* nearest = nullptr;
    int nearestDistance = std::numeric_limits<int>::max();
    for (Control* other : Controls()) {
      if (dynamic_cast<Label*>(other) == nullptr) continue;
      auto* label = qobject_cast<QLabel*>(other->Widget());
      if (label == nullptr || label->parentWidget() != input->parentWidget()) continue;
      if (label->buddy() != nullptr || label->text().trimmed().isEmpty()) continue;
      const int distance = DistanceBeside(label->geometry(), input->geometry());
      if (distance < nearestDistance) {
        nearest = label;
        nearestDistance = distance;
      }
    }
    if (nearest != nullptr) {
      nearest->setBuddy(input);
      // The desktop names lists and tables by their own name only, not by a buddy's caption.
      if (qobject_cast<QAbstractItemView*>(input) != nullptr) {
        input->setAccessibleName(nearest->text().remove('&').simplified());
      }
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(input->parentWidget());
               frame != nullptr && !frame->title().trimmed().isEmpty()) {
      input->setAccessibleName(frame->title().remove('&'));
    } else if (auto* grid = dynamic_cast<Grid*>(control)) {
      grid->NameByHeadings();
    } else {
      unnamed.push_back(control);
    }
  }
  // A text box laid over a grid edits that grid's cells: it is named after the grid.
  for (Control* control : unnamed) {
    QWidget* input = control->Widget();
    for (Control* other : Controls()) {
      if (dynamic_cast<Grid*>(other) == nullptr) continue;
      const QWidget* grid = other->Widget();
      if (grid->parentWidget() != input->parentWidget()) continue;
      if (!grid->geometry().intersects(input->geometry())) continue;
      const QString name = NameOf(*grid);
      if (!name.isEmpty()) input->setAccessibleName(name + " cell");
      break;
    }
  }
}

}  // namespace torve::forms
