/*
 * Gives two lists of control names that can be compared: the order in which Tab really moves
 * through a form, and the order in which its controls read by position, row by row from left to
 * right. TabWalk presses the key and follows the active control, so it moves the form's focus;
 * ReadingOrder works from coordinates alone. Both name controls through LabelOf, which keeps the
 * entries comparable.
 */
#include "torve/forms/testing/TabOrder.h"

#include <algorithm>

#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms::testing {
namespace {

std::string LabelOf(const Control& control) {
  return control.Index() < 0 ? control.Name()
                             : control.Name() + "(" + std::to_string(control.Index()) + ")";
}

bool TabReaches(const Control& control) {
  return control.TabStop() && control.CanFocus() && control.IsReachable();
}

// The control's place on the form: its containers' places added.
struct Place {
  const Control* control;
  double left, top, height;
};

Place PlaceOf(const Control& control) {
  Place place{&control, control.Left(), control.Top(), control.Height()};
  // Climbs outwards until the holder is no control itself: a control at left 60 in a frame at left
  // 4000 gets 4060.
  for (const Container* holder = &control.ContainerOf();;) {
    const auto* framing = dynamic_cast<const Control*>(holder);
    if (framing == nullptr) break;
    place.left += framing->Left();
    place.top += framing->Top();
    holder = &framing->ContainerOf();
  }
  return place;
}

}  // namespace

std::vector<std::string> TabWalk(Form& form) {
  std::vector<std::string> walk;
  if (form.ActiveControl() == nullptr) form.TabToNext();
  const Control* first = form.ActiveControl();
  for (const Control* at = first; at != nullptr;) {
    walk.push_back(LabelOf(*at));
    Key(form, key::Tab);
    at = form.ActiveControl();
    // The size limit ends a walk that settles into a loop without coming back to its first
    // control.
    if (at == first || walk.size() > form.Controls().size()) break;
  }
  return walk;
}

std::vector<std::string> ReadingOrder(const Form& form) {
  std::vector<Place> places;
  for (const Control* control : form.Controls()) {
    if (TabReaches(*control)) places.push_back(PlaceOf(*control));
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.top < b.top; });
  std::vector<std::vector<Place>> rows;
  for (const Place& place : places) {
    const double middle = place.top + place.height / 2;
    // A control joins the row if its middle lies above the bottom of the row's topmost control.
    // With that one at top 100 and 300 high, a middle of 350 joins and 450 starts a new row.
    const bool onLastRow =
        !rows.empty() && middle < rows.back().front().top + rows.back().front().height;
    if (!onLastRow) rows.emplace_back();
    rows.back().push_back(place);
  }
  std::vector<std::string> order;
  // Sorting by left waits until the rows are complete, because the grouping needs the topmost
  // control at the front.
  for (std::vector<Place>& row : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const Place& a, const Place& b) { return a.left < b.left; });
    for (const Place& place : row) order.push_back(LabelOf(*place.control));
  }
  return order;
}

}  // namespace torve::forms::testing
