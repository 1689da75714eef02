#pragma once
// A folder picker in place of the drive and folder lists: it lists ".." and the sub-folders of
// Path; a double click on an entry (or setting Path) opens that folder and fires Change.

#include <filesystem>

#include "torve/forms/Control.h"

class QListWidget;

namespace torve::forms {

class FolderPicker : public Control {
 public:
  FolderPicker(Container& container, std::string name, int index = -1);

  const std::filesystem::path& Path() const { return path_; }
  // Opens `folder`; a folder that does not exist is refused with std::invalid_argument.
  void SetPath(const std::filesystem::path& folder);
  // The entries shown: ".." (unless at the root) and the sub-folder names, sorted.
  int ListCount() const;
  std::string List(int position) const;
  // Opens entry `position`, as a double click does.
  void OpenEntry(int position);
  bool CanFocus() const override { return true; }

  Event<> OnChange;

 private:
  void Refill();
  QListWidget* list_;
  std::filesystem::path path_;
};

}  // namespace torve::forms
