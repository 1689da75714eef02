#pragma once
// A horizontal or vertical scroll bar. Change fires whenever Value changes, from the user or from
// code; Scroll fires while the user drags the thumb.

#include "torve/forms/Control.h"

class QScrollBar;

namespace torve::forms {

enum class Orientation { Horizontal, Vertical };

class ScrollBar : public Control {
 public:
  ScrollBar(Container& container, std::string name, int index = -1,
            Orientation orientation = Orientation::Horizontal);

  // Min may lie above Max (the bar then runs the other way). A Value that the new range leaves
  // outside it moves to the nearest end, and Change fires.
  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  int Value() const { return value_; }
  // Values outside the range are refused with std::out_of_range, as the original control did.
  void SetValue(int value);
  void SetSmallChange(int step);
  void SetLargeChange(int step);
  int LargeChange() const;
  bool CanFocus() const override { return true; }
  // What a control array's new element is built with (see ControlArray).
  Orientation DesignKind() const { return orientation_; }

  Event<> OnChange;
  Event<> OnScroll;

 private:
  void ApplyRange();
  QScrollBar* bar_;
  Orientation orientation_;
  int min_ = 0;
  int max_ = 32767;
  int value_ = 0;
  bool updating_ = false;
};

}  // namespace torve::forms
