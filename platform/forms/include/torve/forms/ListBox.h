#pragma once
// A list box: plain, sorted (entries kept in case-insensitive order), or with a check box per
// entry. ListIndex is the current entry (-1 none); setting it fires Click. In a check list,
// Selected(i) is entry i's tick, and ticking or unticking fires ItemCheck(i), from code too.

#include <vector>

#include "torve/forms/Control.h"

class QListWidget;

namespace torve::forms {

enum class ListStyle { Plain, Sorted, CheckBoxes };

class ListBox : public Control {
 public:
  ListBox(Container& container, std::string name, int index = -1,
          ListStyle style = ListStyle::Plain);

  // Adds an entry at `position` (-1: at the end, or in order in a sorted list).
  void AddItem(const std::string& text, int position = -1);
  void RemoveItem(int position);
  void Clear();
  int ListCount() const;
  std::string List(int position) const;
  void SetList(int position, const std::string& text);
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int position);
  // The current entry's text, empty when there is none.
  std::string Text() const;
  bool Selected(int position) const;
  void SetSelected(int position, bool selected);
  bool CanFocus() const override { return true; }
  // Return's choice in a list where no entry is chosen yet: the current entry (the first when
  // the desktop marks none) becomes the chosen one, and Click fires. Returns whether an entry is
  // chosen.
  bool ChooseCurrentEntry();
  // Up and Down move the chosen entry, as the desktop's list does.
  void DefaultKeyDown(int keyCode, int shiftState) override;
  // What a control array's new element is built with (see ControlArray).
  ListStyle DesignKind() const { return style_; }
  // A click of the user on entry `position` (a check list also toggles its tick).
  void ClickEntry(int position);

  Event<int> OnItemCheck;

 private:
  void CheckPosition(int position) const;
  QListWidget* list_;
  ListStyle style_;
  int listIndex_ = -1;
  bool updating_ = false;
};

}  // namespace torve::forms
