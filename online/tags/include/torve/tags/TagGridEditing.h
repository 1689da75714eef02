#pragma once
// The grids of a tag set-up screen, edited in place through their edit boxes: each grid is
// numbered, a click or a commit marks the screen's data as changed, typing or a double click opens
// the edit box (CellEditSession), a right click pops up the screen's edit menu, and "&Copy" puts
// the grid last used on the clipboard.

#include <functional>
#include <memory>
#include <vector>

#include "torve/common/ui/CellEditSession.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Menu.h"
#include "torve/forms/TextBox.h"

namespace torve::tags {

// The font of the tag set-up's grids.
inline constexpr const char* TagGridFont = "Arial";
inline constexpr double TagGridPoints = 7.5;

class TagGridEditing {
 public:
  // `editMenu` is the screen's hidden "&Edit" menu with its "&Copy".
  TagGridEditing(forms::Form& form, forms::Menu& editMenu);
  ~TagGridEditing();
  TagGridEditing(const TagGridEditing&) = delete;
  TagGridEditing& operator=(const TagGridEditing&) = delete;

  // Adds grid `number` with its edit box, which takes the grid's font. `locked` tells a cell that
  // is neither edited nor marks the data changed when clicked (unset: none).
  void Add(int number, forms::Grid& grid, forms::TextBox& box, screens::CellEditRules rules = {},
           std::function<bool(int row, int col)> locked = {});
  // "&Copy": the grid numbered ActiveGrid on the clipboard; nothing while none was used.
  void CopyActiveGrid();

  // The grid last clicked, typed into, double-clicked or right-clicked (0: none yet).
  int ActiveGrid = 0;
  // The screen holds edits not yet saved.
  bool TagDataChanged = false;

 private:
  struct Entry;
  forms::Form& form_;
  forms::Menu& editMenu_;
  std::vector<std::unique_ptr<Entry>> grids_;
};

}  // namespace torve::tags
