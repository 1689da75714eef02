#pragma once
// A file list: the files of Path whose names match Pattern ("*.csv", several patterns joined by
// ";", matched without regard to case), sorted by name. ListIndex is the chosen entry (-1 none);
// setting it fires Click.

#include <filesystem>

#include "torve/forms/Control.h"

class QListWidget;

namespace torve::forms {

class FileList : public Control {
 public:
  FileList(Container& container, std::string name, int index = -1);

  const std::filesystem::path& Path() const { return path_; }
  void SetPath(const std::filesystem::path& folder);
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(const std::string& pattern);
  // Reads the folder again.
  void Refresh() override;
  int ListCount() const;
  std::string List(int position) const;
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int position);
  // The chosen file's name, empty when none is chosen.
  std::string FileName() const;
  bool CanFocus() const override { return true; }
  // Return's choice in a list where no entry is chosen yet: the current entry (the first when
  // the desktop marks none) becomes the chosen one, and Click fires. Returns whether an entry is
  // chosen.
  bool ChooseCurrentEntry();
  // Up and Down move the chosen entry, as the desktop's list does.
  void DefaultKeyDown(int keyCode, int shiftState) override;

 private:
  QListWidget* list_;
  std::filesystem::path path_;
  std::string pattern_ = "*.*";
  int listIndex_ = -1;
  bool updating_ = false;
};

// True when `name` matches one of the ";"-separated wildcard patterns (* and ?), ignoring case.
bool MatchesPattern(const std::string& name, const std::string& patterns);

}  // namespace torve::forms
