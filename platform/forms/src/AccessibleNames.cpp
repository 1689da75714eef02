#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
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

// A control too small for a caption of its own: a label below it or to its right may name it.
bool TakesLabelAfter(const QWidget& widget) {
  return IsUncaptionedCheckBox(widget) || qobject_cast<const QAbstractSlider*>(&widget) != nullptr;
}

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

// Whether a control of `shown` other than the two stands in the gap between `label` and `input`:
// the label then captions that control, not this one.
bool SomethingBetween(const std::vector<const QWidget*>& shown, const QWidget& label,
                      const QWidget& input) {
  const QRect l = label.geometry();
  const QRect i = input.geometry();
  const bool sharesRows = l.top() < i.bottom() && i.top() < l.bottom();
  const QRect gap = sharesRows ? QRect(QPoint(std::min(l.right(), i.right()) + 1, i.top()),
                                       QPoint(std::max(l.left(), i.left()) - 1, i.bottom()))
                               : QRect(QPoint(i.left(), std::min(l.bottom(), i.bottom()) + 1),
                                       QPoint(i.right(), std::max(l.top(), i.top()) - 1));
  if (!gap.isValid()) return false;
  for (const QWidget* other : shown) {
    if (other == &label || other == &input || other->parentWidget() != input.parentWidget()) {
      continue;
    }
    if (other->geometry().intersects(gap)) return true;
  }
  return false;
}

// Ties `input` to the nearest free label beside it (see DistanceBeside) with nothing between
// them; returns whether one was found.
bool TieToLabel(const std::vector<QLabel*>& labels, const std::vector<const QWidget*>& shown,
                QWidget& input, bool after) {
  QLabel* nearest = nullptr;
  int nearestDistance = kNotBeside;
  for (QLabel* label : labels) {
    if (label->parentWidget() != input.parentWidget() || label->buddy() != nullptr) continue;
    const int distance = DistanceBeside(label->geometry(), input.geometry(), after);
    if (distance < nearestDistance && !SomethingBetween(shown, *label, input)) {
      nearest = label;
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) return false;
  nearest->setBuddy(&input);
  // The desktop names lists, tables and check boxes by their own name only, not by a buddy's
  // caption.
  if (qobject_cast<QAbstractItemView*>(&input) != nullptr || IsUncaptionedCheckBox(input)) {
    input.setAccessibleName(nearest->text().remove('&').simplified());
  }
  return true;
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
  std::vector<const QWidget*> grids;
  std::vector<const QWidget*> shown;
  std::vector<QLabel*> labels;
  for (Control* control : Controls()) {
    QWidget* widget = control->Widget();
    if (!widget->isHidden()) shown.push_back(widget);
    if (dynamic_cast<Grid*>(control) != nullptr) grids.push_back(widget);
    auto* label = qobject_cast<QLabel*>(widget);
    if (dynamic_cast<Label*>(control) != nullptr && label != nullptr &&
        !label->text().trimmed().isEmpty()) {
      labels.push_back(label);
    }
  }
  // A text box laid over a grid edits that grid's cells: it is named after the grid, once the
  // grid has its name, never by a label or frame that names the grid.
  std::vector<std::pair<QWidget*, const QWidget*>> cellEditors;
  std::vector<Control*> unlabelled;
  for (Control* control : Controls()) {
    QWidget* input = control->Widget();
    if (!TakesInput(*input) || input->parentWidget() == nullptr) continue;
    if (!input->accessibleName().isEmpty() || IsBuddyOfAny(*input)) continue;
    if (const QWidget* grid = GridUnder(grids, *input)) {
      cellEditors.emplace_back(input, grid);
    } else if (!TieToLabel(labels, shown, *input, false)) {
      unlabelled.push_back(control);
    }
  }
  // Only once every label above or to the left has named its control, a label below or to the
  // right names a small control; the rest are named by their frame, a grid by its headings.
  for (Control* control : unlabelled) {
    QWidget* input = control->Widget();
    if (TakesLabelAfter(*input) && TieToLabel(labels, shown, *input, true)) continue;
    if (const auto* frame = qobject_cast<const QGroupBox*>(input->parentWidget());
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
