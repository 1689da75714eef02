/*
 * Ties several grids and their edit boxes into one screen's editing. Add builds a cell-edit
 * session for a grid and listens to the grid's events; clicks, keys and commits then feed two
 * shared marks, ActiveGrid and TagDataChanged. CopyActiveGrid reads the first to find its grid.
 * The listeners hold this object, so the destructor detaches them, and the grids must still exist
 * then.
 */
#include "torve/tags/TagGridEditing.h"

#include "torve/common/ui/ScreenCommands.h"

namespace torve::tags {

struct TagGridEditing::Entry {
  int number;
  forms::Grid& grid;
  std::unique_ptr<screens::CellEditSession> session;
  std::vector<std::function<void()>> detach;
};

namespace {

template <typename... Args>
std::function<void()> AttachTo(forms::Event<Args...>& event,
                               typename forms::Event<Args...>::Handler listener) {
  const auto id = event.Attach(std::move(listener));
  return [&event, id] { event.Detach(id); };
}

}  // namespace

TagGridEditing::TagGridEditing(forms::Form& form, forms::Menu& editMenu)
    : form_(form), editMenu_(editMenu) {}

TagGridEditing::~TagGridEditing() {
  for (const auto& entry : grids_) {
    for (const auto& detach : entry->detach) detach();
  }
}

void TagGridEditing::Add(int number, forms::Grid& grid, forms::TextBox& box,
                         screens::CellEditRules rules,
                         std::function<bool(int row, int col)> locked) {
  box.SetFont(grid.Font());
  // An edit made by keys alone is a change to save as much as one begun by a click.
  rules.committed = [this, committed = std::move(rules.committed)](int row, int col,
                                                                   bool focusPath) {
    TagDataChanged = true;
    if (committed) committed(row, col, focusPath);
  };
  if (locked) {
    auto canOpen = std::move(rules.canOpen);
    // The lock is asked first, so the caller's own canOpen is not consulted for a locked cell.
    rules.canOpen = [locked, canOpen](int row, int col) {
      return !locked(row, col) && (!canOpen || canOpen(row, col));
    };
  }
  auto entry = std::make_unique<Entry>(Entry{
      number, grid, std::make_unique<screens::CellEditSession>(grid, box, std::move(rules)), {}});
  entry->detach.push_back(AttachTo(grid.OnClick, [this, number, &grid, locked] {
    // A click on a locked cell changes neither mark; on an open cell the click alone counts as a
    // change, before anything is typed.
    if (locked && locked(grid.Row(), grid.Col())) return;
    ActiveGrid = number;
    TagDataChanged = true;
  }));
  entry->detach.push_back(AttachTo(grid.OnKeyPress, [this, number](int&) { ActiveGrid = number; }));
  entry->detach.push_back(AttachTo(grid.OnDblClick, [this, number] { ActiveGrid = number; }));
  entry->detach.push_back(AttachTo(grid.OnMouseUp, [this, number](int button, int, float, float) {
    if (button != forms::mouse::Right) return;
    // Set before the menu opens, so that a copy chosen there takes the grid that was
    // right-clicked.
    ActiveGrid = number;
    screens::PopupGridMenu(form_, editMenu_, button);
  }));
  grids_.push_back(std::move(entry));
}

void TagGridEditing::CopyActiveGrid() {
  for (const auto& entry : grids_) {
    if (entry->number == ActiveGrid) screens::CopyGrid(entry->grid);
  }
}

}  // namespace torve::tags
