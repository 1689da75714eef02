#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCheckBox>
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

// How far a label may stand from the control it names, in pixels: above or below it, to its left
// or to its right.
constexpr int kLabelAboveReach = 40;
constexpr int kLabelLeftReach = 80;
// Edges that touch or overlap by this much still count as beside.
constexpr int kEdgeSlack = 4;

// A check box without a caption says nothing of itself: a label beside it names it.
bool IsUncaptionedCheckBox(const QWidget& widget) {
  const auto* box = qobject_cast<const QCheckBox*>(&widget);
  return box != nullptr && box->text().trimmed().isEmpty();
}

bool TakesInput(const QWidget& widget) {
  return IsUncaptionedCheckBox(widget) || qobject_cast<const QLineEdit*>(&widget) != nullptr ||
         qobject_cast<const QTextEdit*>(&widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
         qobject_cast<const QAbstractItemView*>(&widget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
         qobject_cast<const QComboBox*>(&widget) != nullptr;
}

constexpr int kNotBeside = std::numeric_limits<int>::max();

// The distance from `label` to `input` when the label stands right above it or right to its left
// (sharing some of its width or height), or, where `after` is set, right below it or right to its
// right; none otherwise.
int DistanceBeside(const QRect& label, const QRect& input, bool after) {
  const bool sharesColumns = label.left() < input.right() && input.left() < label.right();
  const bool sharesRows = label.top() < input.bottom() && input.top() < label.bottom();
  const int above = after ? label.top() - input.bottom() : input.top() - label.bottom();
  if (sharesColumns && above >= -kEdgeSlack && above <= kLabelAboveReach) return std::max(above, 0);
  const int left = after ? label.left() - input.right() : input.left() - label.right();
  if (sharesRows && left >= -kEdgeSlack && left <= kLabelLeftReach) return std::max(left, 0);
  return kNotBeside;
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

bool IsTextBox(const QWidget& widget) {
  return qobject_cast<const QLineEdit*>(&widget) != nullptr ||
         qobject_cast<const QTextEdit*>(&widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
}

// The grid among `grids` whose cells the text box `input` edits, if any: the grid it is laid
// over, or, for a box kept hidden until an edit places it, the only grid beside it.
const QWidget* GridUnder(const std::vector<const QWidget*>& grids, const QWidget& input) {
  if (!IsTextBox(input)) return nullptr;
  const QWidget* onlyBeside = nullptr;
  int beside = 0;
  for (const QWidget* grid : grids) {
    if (grid->parentWidget() != input.parentWidget()) continue;
    if (grid->geometry().intersects(input.geometry())) return grid;
    onlyBeside = grid;
    ++beside;
  }
  return input.isHidden() && beside == 1 ? onlyBeside : nullptr;
}

}  // namespace

// The names assistive technology gives the form's input controls.
void Form::NameInputsByTheirLabels() {
  // A text box laid over a grid edits that grid's cells: it is named after the grid, once the
  // grid has its name, never by a label or frame that names the grid.
  std::vector<const QWidget*> grids;
  for (Control* control : Controls()) {
    if (dynamic_cast<Grid*>(control) != nullptr) grids.push_back(control->Widget());
  }
  std::vector<std::pair<QWidget*, const QWidget*>> cellEditors;
  for (Control* control : Controls()) {
    QWidget* input = control->Widget();
    if (!TakesInput(*input) || input->parentWidget() == nullptr) continue;
    if (!input->accessibleName().isEmpty() || IsBuddyOfAny(*input)) continue;
    if (const QWidget* grid = GridUnder(grids, *input)) {
      cellEditors.emplace_back(input, grid);
      continue;
    }
    // A label above or to the left names the control; only where none stands there, one below or
    // to the right.
    QLabel* nearest = nullptr;
    for (const bool after : {false, true}) {
      int nearestDistance = kNotBeside;
      for (Control* other : Controls()) {
        if (dynamic_cast<Label*>(other) == nullptr) continue;
        auto* label = qobject_cast<QLabel*>(other->Widget());
        if (label == nullptr || label->parentWidget() != input->parentWidget()) continue;
        if (label->buddy() != nullptr || label->text().trimmed().isEmpty()) continue;
        const int distance = DistanceBeside(label->geometry(), input->geometry(), after);
        if (distance < nearestDistance) {
          nearest = label;
          nearestDistance = distance;
        }
      }
      if (nearest != nullptr) break;
    }
    if (nearest != nullptr) {
      nearest->setBuddy(input);
      // The desktop names lists, tables and check boxes by their own name only, not by a buddy's
      // caption.
      if (qobject_cast<QAbstractItemView*>(input) != nullptr || IsUncaptionedCheckBox(*input)) {
        input->setAccessibleName(nearest->text().remove('&').simplified());
      }
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(input->parentWidget());
               frame != nullptr && !frame->title().trimmed().isEmpty()) {
      input->setAccessibleName(frame->title().remove('&'));
    } else if (auto* grid = dynamic_cast<Grid*>(control)) {
      grid->NameByHeadings();
    }
  }
  for (const auto& [input, grid] : cellEditors) {
    const QString name = NameOf(*grid);
    if (!name.isEmpty()) input->setAccessibleName(name + " cell");
  }
}

}  // namespace torve::forms
