#pragma once
// A folder picker in place of the drive and folder lists. Like the desktop's folder list it shows
// the path of the open folder, one entry per folder from the root down, each indented below the
// one before and the open folder marked current, and under it, indented once more, the open
// folder's sub-folders. A double click on an entry, or Return on the current entry, opens that
// folder; opening a folder (or setting Path) fires Change.

#include <filesystem>
#include <vector>

#include "torve/forms/Control.h"

class QListWidget;

namespace torve::forms {

class FolderPicker : public Control {
 public:
  FolderPicker(Container& container, std::string name, int index = -1);

  const std::filesystem::path& Path() const { return path_; }
  // Opens `folder`; a folder that does not exist is refused with std::invalid_argument.
  void SetPath(const std::filesystem::path& folder);
  // The entries shown: the folders of the path from the root ("/") to the open folder, then the
  // open folder's sub-folders sorted by name. An entry gives the folder's name.
  int ListCount() const;
  std::string List(int position) const;
  // Opens the folder of entry `position`, as a double click does.
  void OpenEntry(int position);
  bool CanFocus() const override { return true; }

  Event<> OnChange;

 protected:
  // Up and Down move the current entry, Return opens it.
  void DefaultKeyDown(int keyCode, int shiftState) override;

 private:
  void Refill();
  const std::filesystem::path& Entry(int position) const;
  QListWidget* list_;
  std::filesystem::path path_;
  std::vector<std::filesystem::path> entries_;  // the folder of each entry shown
};

}  // namespace torve::forms
